#pragma once

// The key commands of the picture loop.

#include <cstdint>
#include <string_view>

#include "core/view.h"
#include "runtime/runtime.h"

enum class PictureJob { ZoomIn, ZoomOut, PanUp, PanDown, PanLeft, PanRight, FirstView, End };

// A key the picture obeys: the character the PC's read gives, for a key without one (kNoCharacter)
// the scan code read after it; its name on the PC's keyboard, and what it does in a few words, for a
// front-end's help.
struct PictureKey {
    uint8_t character;
    uint8_t scanCode;  // read only when character is kNoCharacter
    std::string_view name;
    PictureJob job;
    std::string_view does;
};

// Every other key draws the picture again: the arrow keys too, as they always did in this program.
inline constexpr PictureKey kPictureKeys[] = {
    {'+', 0, "+", PictureJob::ZoomIn, "zooms in"},
    {'-', 0, "-", PictureJob::ZoomOut, "zooms out"},
    {'8', 0, "8", PictureJob::PanUp, "pans up"},
    {'2', 0, "2", PictureJob::PanDown, "down"},
    {'4', 0, "4", PictureJob::PanLeft, "left"},
    {'6', 0, "6", PictureJob::PanRight, "right"},
    {kHome.character, kHome.scanCode, "Home", PictureJob::FirstView, "the first view"},
    {kEscape.character, kEscape.scanCode, "Esc", PictureJob::End, "ends"},
};

// Obeys one key taken with GetKey; a key without a character takes its second code here. Escape ends
// the program.
void ObeyKey(Runtime& runtime, ViewState& view, uint8_t key);
