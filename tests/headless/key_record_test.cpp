#include "frontends/key_record.h"

#include <gtest/gtest.h>

namespace {

// Where the program stood decides how a key is written: plain while it waited, {after N} while it drew
// (N its key tests since its last read), {after 0} behind keys still waiting.
TEST(KeyRecord, TheProgramsStateGivesTheKeysPause)
{
    const struct {
        const char* name;
        KeyArrival arrival;
        bool ctrlBreak;
        std::string text;
    } cases[] = {
        {"waiting", {true, true, 0, 0}, false, "+"},
        {"waiting after tests", {true, true, 0, 9}, false, "+"},
        {"drawing", {true, false, 0, 312}, false, "{after 312}+"},
        {"before the first test", {true, false, 0, 0}, false, "{after 0}+"},
        {"behind another key", {true, false, 1, 312}, false, "{after 0}+"},
        {"Ctrl-Break while drawing", {true, false, 0, 40}, true, "{after 40}{Ctrl-Break}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptKeyText(RecordedKey({'+', 0}, c.ctrlBreak, c.arrival)), c.text) << c.name;
}

}  // namespace
