#pragma once

// A link's key script as the page takes it: the keys it types, or the one line that says why it is
// refused. Standard C++ only, so that the native suite tests it and the link fuzzer feeds it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/scripts/key_script.h"

// The longest script a link may carry, in bytes of UTF-8: a long session's keys, and well under the
// two megabytes or so an address may hold in a browser.
inline constexpr size_t kMostLinkScriptBytes = size_t{1} << 20;

struct LinkScript {
    std::vector<ScriptKey> keys;
    std::string refusal;  // empty when the script is taken
};

// How a link's keys come: each when the program waits for one (the first links, v=1), or as the
// session had them, on the machine's clock (v=2: {at T}, {after N} and {pace P} as the runner takes
// them), replayed without waiting for the wall clock.
enum class LinkTiming : uint8_t { WhenWaited, MachineTime };

// The script as a whole (a NUL in it is a character like any other, which the parser refuses).
LinkScript ReadLinkScript(std::string_view script, LinkTiming timing = LinkTiming::WhenWaited);
