#include "frontends/shared/key_record.h"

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

// Ctrl-Break ends the program at its next read, whatever is still waiting: in the session it takes
// the place of the waiting keys, at the first one's moment, even when the full buffer dropped its entry.
TEST(KeyRecord, CtrlBreakTakesThePlaceOfTheKeysStillWaiting)
{
    std::vector<ScriptKey> session;
    EXPECT_EQ(AddToSession(session, {'1', 0}, false, {true, true, 0, 0}), SessionChange::Appended);
    EXPECT_EQ(AddToSession(session, {'+', 0}, false, {true, false, 0, 77}), SessionChange::Appended);
    EXPECT_EQ(AddToSession(session, {'6', 0}, false, {true, false, 1, 80}), SessionChange::Appended);
    EXPECT_EQ(AddToSession(session, {'6', 0}, false, {false, false, 15, 80}), SessionChange::None);
    EXPECT_EQ(SessionScript(session), "1{after 77}+{after 0}6");
    EXPECT_EQ(AddToSession(session, {}, true, {false, false, 2, 90}), SessionChange::Replaced);
    EXPECT_EQ(SessionScript(session), "1{after 77}{Ctrl-Break}");

    std::vector<ScriptKey> alone{{{'1', 0}}};
    EXPECT_EQ(AddToSession(alone, {}, true, {true, false, 0, 12}), SessionChange::Appended);
    EXPECT_EQ(SessionScript(alone), "1{after 12}{Ctrl-Break}");
}

}  // namespace
