#pragma once

// The window's icon: the program's own picture as the desktop icons show it, made at build time from
// the icon tools/make_pictures.sh renders (embed_icon.cmake writes its bytes).

#include <cstdint>

inline constexpr int kWindowIconSize = 64;

// kWindowIconSize by kWindowIconSize pixels, each red, green, blue and alpha, row by row.
extern const uint8_t kWindowIconRgba[kWindowIconSize * kWindowIconSize * 4];
