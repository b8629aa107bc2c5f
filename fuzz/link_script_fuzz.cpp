// Arbitrary bytes as the key script of a page's link, through the page's own reading of it, as a first
// link and as one in the machine's time (the first byte's lowest bit chooses). A script is taken or
// refused with one line; a first link's taken script types only keys the page can type; the script the
// page would write for what it took (its links' form) reads back as the same keys, with the same
// moments, pauses and paces. Anything else aborts.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frontends/web/link_script.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

bool SameKey(const ScriptKey& a, const ScriptKey& b)
{
    return a.key.character == b.key.character && a.key.scanCode == b.key.scanCode && a.ctrlBreak == b.ctrlBreak &&
        a.timing == b.timing && a.afterBlocks == b.afterBlocks && a.atPicoseconds == b.atPicoseconds &&
        a.pace == b.pace;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const LinkTiming timing = size > 0 && (data[0] & 1) != 0 ? LinkTiming::MachineTime : LinkTiming::WhenWaited;
    const LinkScript taken = ReadLinkScript({reinterpret_cast<const char*>(data), size}, timing);
    if (!taken.refusal.empty()) {
        Require(taken.keys.empty() && taken.refusal.find('\n') == std::string::npos);
        return 0;
    }
    std::string again;
    for (const ScriptKey& key : taken.keys) {
        Require(timing == LinkTiming::MachineTime || key.timing == ScriptTiming::WhenWaited);
        const auto text = ScriptKeyText(key);
        Require(text.has_value());
        again += *text;
    }
    const LinkScript reread = ReadLinkScript(again, timing);
    Require(reread.refusal.empty() && reread.keys.size() == taken.keys.size());
    for (size_t at = 0; at < taken.keys.size(); ++at)
        Require(SameKey(reread.keys[at], taken.keys[at]));
    return 0;
}
