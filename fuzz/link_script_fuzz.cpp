// Arbitrary bytes as the key script of a page's link, through the page's own reading of it. A script
// is taken or refused with one line; a taken script types only keys the page can type, and the script
// the page would write for those keys (its links' form) reads back as the same keys. Anything else
// aborts.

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
        a.timing == b.timing;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const LinkScript taken = ReadLinkScript({reinterpret_cast<const char*>(data), size});
    if (!taken.refusal.empty()) {
        Require(taken.keys.empty() && taken.refusal.find('\n') == std::string::npos);
        return 0;
    }
    std::string again;
    for (const ScriptKey& key : taken.keys) {
        Require(key.timing == ScriptTiming::WhenWaited);
        const auto text = ScriptKeyText(key);
        Require(text.has_value());
        again += *text;
    }
    const LinkScript reread = ReadLinkScript(again);
    Require(reread.refusal.empty() && reread.keys.size() == taken.keys.size());
    for (size_t at = 0; at < taken.keys.size(); ++at)
        Require(SameKey(reread.keys[at], taken.keys[at]));
    return 0;
}
