#include "frontends/web/link_script.h"

#include <algorithm>

namespace {

LinkScript Refused(std::string reason) { return {{}, std::move(reason)}; }

}  // namespace

LinkScript ReadLinkScript(std::string_view script, LinkTiming timing)
{
    if (script.size() > kMostLinkScriptBytes)
        return Refused("the script is " + std::to_string(script.size()) + " bytes, more than the " +
                       std::to_string(kMostLinkScriptBytes) + " a link may carry");
    ParsedScript parsed = ParseKeyScript(script);
    if (parsed.error)
        return Refused("character " + std::to_string(parsed.error->position) + ": " + parsed.error->message);
    if (timing == LinkTiming::MachineTime)
        return {std::move(parsed.keys), {}};
    // The page types each key when the program waits for one: {after N} is refused, and an {at T} key
    // is typed as the runner types it when the program waits before T (its clock entry is no key).
    if (std::any_of(parsed.keys.begin(), parsed.keys.end(),
                    [](const ScriptKey& key) { return key.timing == ScriptTiming::AfterBlocks; }))
        return Refused("{after N} is for the headless runner and links of version 2 only");
    if (std::any_of(parsed.keys.begin(), parsed.keys.end(), IsPaceEntry))
        return Refused("{pace P} is for the headless runner and links of version 2 only");
    std::erase_if(parsed.keys, IsClockEntry);
    return {std::move(parsed.keys), {}};
}
