/*
 * Checks both directions of the key script format: ParseKeyScript turning text into a list of
 * entries, and ScriptKeyText turning an entry back into text. Tests of plain keys go through Keys,
 * which fails on a parse error and flattens the entries to Typed values that GoogleTest can
 * compare and print. Tests of {at T} and {pace P} read the ParsedScript itself, because Typed
 * carries neither a clock time nor a pace. Refusals are checked in two parts, the position of the
 * mistake and the wording of its message. The last test closes the circle by writing a list of
 * entries, parsing the text and comparing field by field.
 */
#include "frontends/scripts/key_script.h"

#include <gtest/gtest.h>

#include "frontends/pc/pc_keys.h"

namespace {

// The defaults let a case name just what matters: {'a', 0} is an untimed key that is no
// Ctrl-Break.
struct Typed {
    uint8_t character;
    uint8_t scanCode;
    bool ctrlBreak = false;
    // Empty means the key has no {after N} of its own, which is different from 0: {after 0} is a
    // timing too and must not compare equal to none.
    std::optional<uint32_t> after = std::nullopt;
};

// A parse error fails the test but does not stop it, so the comparison in the caller still runs on
// whatever keys were returned.
std::vector<Typed> Keys(std::string_view script)
{
    ParsedScript parsed = ParseKeyScript(script);
    // GoogleTest evaluates the streamed part only when the expectation fails, so the error is
    // dereferenced only when there is one.
    EXPECT_FALSE(parsed.error) << script << ": " << parsed.error->message;
    std::vector<Typed> keys;
    for (const auto& key : parsed.keys)
        keys.push_back({key.key.character, key.key.scanCode, key.ctrlBreak,
                        key.timing == ScriptTiming::AfterBlocks ? std::optional{key.afterBlocks} : std::nullopt});
    return keys;
}

// EXPECT_EQ on two vectors of Typed needs this to compare their elements; a field added to Typed
// goes unchecked until it is compared here as well.
bool operator==(const Typed& a, const Typed& b)
{
    return a.character == b.character && a.scanCode == b.scanCode && a.ctrlBreak == b.ctrlBreak && a.after == b.after;
}

// GoogleTest finds this by its name and argument type when it prints a mismatch. The casts to int
// keep the uint8_t codes from being printed as raw characters.
void PrintTo(const Typed& key, std::ostream* out)
{
    *out << "{" << int(key.character) << "," << int(key.scanCode) << (key.ctrlBreak ? ",break" : "")
         << (key.after ? ",after " + std::to_string(*key.after) : "") << "}";
}

TEST(KeyScript, CharactersTypeThemselves)
{
    EXPECT_EQ(Keys("a+ 8"), (std::vector<Typed>{{'a', 0}, {'+', 0}, {' ', 0}, {'8', 0}}));
    // A doubled brace stands for the brace itself, so these four characters are two keys and open
    // no name.
    EXPECT_EQ(Keys("{{}}"), (std::vector<Typed>{{'{', 0}, {'}', 0}}));
    EXPECT_EQ(Keys("\xc3\xa9"), (std::vector<Typed>{{0x82, 0}}));  // é in the PC character set
}

TEST(KeyScript, LineEndsAreEnter)
{
    // LF, CR LF and a lone CR each give a single Enter. The pair must not count as two, or a
    // script saved with CR LF line ends would press Enter twice a line.
    EXPECT_EQ(Keys("1\n2\r\n3\r"),
              (std::vector<Typed>{{'1', 0}, {13, 0x1C}, {'2', 0}, {13, 0x1C}, {'3', 0}, {13, 0x1C}}));
}

TEST(KeyScript, NamedKeysGiveThePcCodes)
{
    struct Case {
        std::string_view script;
        Typed key;
    };
    // Keys that type no character have character 0 and are told apart by scan code, as {Up} is {0,
    // 72}. A modifier may change either half: {Shift-A} keeps 0x1E but types 'A', while {Shift-F1}
    // goes from 59 to 84. The order of two modifiers makes no difference, both spellings giving
    // 95. {Ctrl-Break} has zero for both codes, so its flag alone identifies it.
    const Case cases[] = {
        {"{Enter}", {13, 0x1C}},
        {"{Esc}", {27, 0x01}},
        {"{Backspace}", {8, 0x0E}},
        {"{Tab}", {9, 0x0F}},
        {"{Home}", {0, 71}},
        {"{End}", {0, 79}},
        {"{PgUp}", {0, 73}},
        {"{PgDn}", {0, 81}},
        {"{Ins}", {0, 82}},
        {"{Del}", {0, 83}},
        {"{Up}", {0, 72}},
        {"{Down}", {0, 80}},
        {"{Left}", {0, 75}},
        {"{Right}", {0, 77}},
        {"{F1}", {0, 59}},
        {"{F10}", {0, 68}},
        {"{Ctrl-A}", {1, 0x1E}},
        {"{Ctrl-D}", {4, 0x20}},
        {"{Ctrl-Z}", {26, 0x2C}},
        {"{Ctrl-Break}", {0, 0, true}},
        {"{F9}", {0, 67}},
        {"{Shift-F1}", {0, 84}},
        {"{Alt-F1}", {0, 104}},
        {"{Ctrl-Home}", {0, 119}},
        {"{Alt-X}", {0, 0x2D}},
        {"{Alt-1}", {0, 120}},
        {"{Ctrl-Shift-F2}", {0, 95}},
        {"{Shift-Ctrl-F2}", {0, 95}},
        {"{A}", {'a', 0x1E}},
        {"{Shift-A}", {'A', 0x1E}},
        {"{Space}", {' ', 0x39}},
        {"{Alt-Minus}", {0, 130}},
    };
    for (const auto& [script, key] : cases)
        EXPECT_EQ(Keys(script), std::vector<Typed>{key}) << script;
}

TEST(KeyScript, AfterBelongsToTheNextKeyOnly)
{
    // The x has no pause: {after 132} is used up by {Esc} and does not carry on to later keys.
    EXPECT_EQ(Keys("{after 0}+{after 132}{Esc}x"),
              (std::vector<Typed>{{'+', 0, false, 0}, {27, 0x01, false, 132}, {'x', 0}}));
}

TEST(KeyScript, MistakesAreRefusedWithTheirPosition)
{
    struct Case {
        std::string_view script;
        size_t position;
    };
    // Positions start at 1 and point at the opening brace of the entry at fault. In "{after
    // 1}{after 2}x" the first entry takes 9 characters, so the second, refused because a timing is
    // already pending, is at 10. In "x{after 5}" the timing at 2 has no key to apply to. In
    // "a{b{Enter}" the brace left open at 2 is blamed, not the one that follows it.
    const Case cases[] = {
        {"12{Foo}", 3},
        {"{Enter", 1},
        {"ab}", 3},
        {"a{b{Enter}", 2},
        {"{after}x", 1},
        {"{after -1}x", 1},
        {"x{after 5}", 2},
        {"{after 1}{after 2}x", 10},
        {"\x01", 1},
        {"\xff", 1},
        {"\xe2\x82\xac", 1},  // the euro sign: no PC code
        {"{ctrl-a}", 1},
        {"{Ctrl-1}", 1},
        {"{Alt-Home}", 1},
        {"{Ctrl-Ctrl-A}", 1},
        {"{Alt-}", 1},
        {"{Meta-A}", 1},
        {"{F11}", 1},
        {"{at}x", 1},
        {"{at 1.}x", 1},
        {"{at 1.0000000001}x", 1},
        {"{pace 5000}x", 1},
        {"{at -1}x", 1},
        {"{at 5}{after 2}x", 7},
        {"{after 2}{at 5}x", 10},
        {"x{at 5}", 2},
        {"{at 1e3}x", 1},
        {"{at 9223372037}x", 1},
    };
    for (const auto& [script, position] : cases) {
        ParsedScript parsed = ParseKeyScript(script);
        // This has to be an ASSERT, since the next line dereferences the error.
        ASSERT_TRUE(parsed.error) << script;
        EXPECT_EQ(parsed.error->position, position) << script << ": " << parsed.error->message;
    }
}

// A position counts characters, however many bytes each takes, also inside a name.
TEST(KeyScript, PositionsCountCharactersNotBytes)
{
    // In the second case é is 1 character and {Enter} is 7, so the euro sign is character 9,
    // although it begins at byte 10.
    const std::pair<std::string_view, size_t> cases[] = {
        {"\xc3\xa9\xc3\xa9}", 3},
        {"\xc3\xa9{Enter}\xe2\x82\xac", 9},
        {"a\xc3\xa9{\xc3\xa9t\xc3\xa9}", 3},
    };
    for (const auto& [script, position] : cases) {
        ParsedScript parsed = ParseKeyScript(script);
        ASSERT_TRUE(parsed.error) << testing::PrintToString(script);
        EXPECT_EQ(parsed.error->position, position) << testing::PrintToString(script);
    }
}

// What is wrong, in words a user can act on, and nothing of the script that could reach a terminal.
TEST(KeyScript, MistakesSayWhatIsWrong)
{
    struct Case {
        std::string_view script;
        std::string message;
    };
    // One character more than the message quotes: 40 are shown and "..." stands for the rest.
    const std::string longName = "{" + std::string(41, 'x') + "}";
    // The UTF-8 messages count bytes, unlike the error's position: after the two bytes of é the
    // bad sequence starts at byte 3, though it is the second character. Bad bytes inside a name
    // are reported as an unknown key instead, with each byte escaped. Some literals are split
    // because a hex escape would otherwise take in a following b or c as another digit.
    const Case cases[] = {
        {"{after -1}x", "{after N} needs a whole number from 0 to 4294967295"},
        {"{after 999999999999}x", "{after N} needs a whole number from 0 to 4294967295"},
        {"{after 4294967296}x", "{after N} needs a whole number from 0 to 4294967295"},
        {"{after}x", "{after N} needs a whole number from 0 to 4294967295"},
        {"{after 1x}x", "{after N} needs a whole number from 0 to 4294967295"},
        {"{after +1}x", "{after N} needs a whole number from 0 to 4294967295"},
        {"ab\xc0\xaf", "not UTF-8, at byte 3"},
        {"\xc3\xa9\xed\xa0\x80", "not UTF-8, at byte 3"},
        {"\xf4\x90\x80\x80", "not UTF-8, at byte 1"},
        {"{Foo}", "unknown key {Foo}, or one a PC keyboard gives no code for"},
        {"{\x1b[2J\x07}", "unknown key {\\x1B[2J\\x07}, or one a PC keyboard gives no code for"},
        {"{a\xc2\x9b"
         "b\xe2\x80\xae"
         "c}",
         "unknown key {a\\u{009B}b\\u{202E}c}, or one a PC keyboard gives no code for"},
        {"{\xc0\xaf\xff}", "unknown key {\\xC0\\xAF\\xFF}, or one a PC keyboard gives no code for"},
        {"{\xc3\xa9t\xc3\xa9}", "unknown key {\xc3\xa9t\xc3\xa9}, or one a PC keyboard gives no code for"},
        {longName, "unknown key {" + std::string(40, 'x') + "...}, or one a PC keyboard gives no code for"},
    };
    for (const auto& [script, message] : cases) {
        ParsedScript parsed = ParseKeyScript(script);
        ASSERT_TRUE(parsed.error) << testing::PrintToString(script);
        EXPECT_EQ(parsed.error->message, message) << testing::PrintToString(script);
    }
    // The largest value the messages allow is accepted, one below the refused 4294967296.
    EXPECT_EQ(Keys("{after 4294967295}x"), (std::vector<Typed>{{'x', 0, false, 4294967295U}}));
}

// {at T} comes as an entry of its own before the key it times.
TEST(KeyScript, AtTimesTheNextKeyOnTheMachinesClock)
{
    const ParsedScript parsed = ParseKeyScript("{at 2500}x{at 0}{Esc}y");
    ASSERT_FALSE(parsed.error);
    // Five entries for three keys, since each {at T} adds one. The indexing below relies on this
    // count.
    ASSERT_EQ(parsed.keys.size(), 5u);
    EXPECT_TRUE(IsClockEntry(parsed.keys[0]));
    EXPECT_EQ(ClockEntryPicoseconds(parsed.keys[0]), int64_t{2'500'000'000'000});
    EXPECT_EQ(parsed.keys[1].key, (KeyEntry{'x', 0}));
    // The time stays in the entry before, so the key itself looks like an untimed one.
    EXPECT_EQ(parsed.keys[1].timing, ScriptTiming::WhenWaited);
    EXPECT_TRUE(IsClockEntry(parsed.keys[2]));
    EXPECT_EQ(ClockEntryPicoseconds(parsed.keys[2]), 0);
    EXPECT_FALSE(IsClockEntry(parsed.keys[3]));
    EXPECT_FALSE(IsClockEntry(parsed.keys[4]));
    // The millisecond count may fill 32 bits: the time is about 4.29e18 picoseconds, which still
    // fits in an int64_t.
    EXPECT_EQ(ParseKeyScript("{at 4294967295}x").keys.size(), 2u);
}

// {at T} holds the machine's time to the picosecond: up to nine decimals, up to the clock's latest
// time, and written back in full.
TEST(KeyScript, AtTakesMillisecondsToThePicosecond)
{
    // A millisecond is 10^9 picoseconds, so the ninth decimal is one picosecond and 12.5 is
    // 12'500'000'000. Zeros at the end are dropped in writing, which is why 12.500000000 comes
    // back as 12.5. The last case is the largest int64_t, 2^63 - 1 picoseconds.
    const struct {
        std::string_view text;
        int64_t picoseconds;
        std::string_view written;
    } cases[] = {
        {"0", 0, "0"},
        {"0.000000001", 1, "0.000000001"},
        {"12.5", 12'500'000'000, "12.5"},
        {"12.500000000", 12'500'000'000, "12.5"},
        {"3018.123456789", 3'018'123'456'789, "3018.123456789"},
        {"9223372036.854775807", kLatestClockPicoseconds, "9223372036.854775807"},
    };
    for (const auto& [text, picoseconds, written] : cases) {
        const ParsedScript parsed = ParseKeyScript("{at " + std::string{text} + "}x");
        ASSERT_FALSE(parsed.error) << text << ": " << parsed.error->message;
        EXPECT_EQ(ClockEntryPicoseconds(parsed.keys[0]), picoseconds) << text;
        EXPECT_EQ(ScriptKeyText(parsed.keys[0]), "{at " + std::string{written} + "}") << text;
    }
    const std::string refused = "{at T} needs milliseconds from 0 to 9223372036.854775807, with up to 9 decimals";
    // 9223372036.854775808 is a single picosecond too late. A decimal point needs digits on both
    // sides, and signs, spaces, exponents and commas are refused.
    for (std::string_view text : {"1.", ".5", "1.0000000001", "9223372036.854775808", "9223372037", "1.-5", "-1", "1e3",
                                  "1.2.3", "+1", " 1", "1,5"}) {
        const ParsedScript parsed = ParseKeyScript("{at " + std::string{text} + "}x");
        ASSERT_TRUE(parsed.error) << text;
        EXPECT_EQ(parsed.error->message, refused) << text;
    }
}

// {pace P} changes the pace where a key would come: timed by {after N} or {at T} as a key is, typing
// nothing, naming fast or a preset only.
TEST(KeyScript, PaceEntriesNameFastOrAPreset)
{
    const ParsedScript parsed = ParseKeyScript("1{pace 486}{after 7}{pace fast}{at 2.5}{pace 286}x");
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    // {after 7} is folded into the pace entry it times, while {at 2.5} stays an entry of its own:
    // 1, pace, timed pace, clock, pace and x make six.
    ASSERT_EQ(parsed.keys.size(), 6u);
    ASSERT_TRUE(IsPaceEntry(parsed.keys[1]));
    EXPECT_EQ(*parsed.keys[1].pace, "486");
    EXPECT_EQ(parsed.keys[1].timing, ScriptTiming::WhenWaited);
    ASSERT_TRUE(IsPaceEntry(parsed.keys[2]));
    EXPECT_EQ(*parsed.keys[2].pace, kFastPace);
    EXPECT_EQ(parsed.keys[2].timing, ScriptTiming::AfterBlocks);
    EXPECT_EQ(parsed.keys[2].afterBlocks, 7u);
    EXPECT_TRUE(IsClockEntry(parsed.keys[3]));
    EXPECT_EQ(*parsed.keys[4].pace, "286");
    EXPECT_FALSE(IsPaceEntry(parsed.keys[5]));
    std::string again;
    // An entry that has no text would show up as "?" in the comparison instead of being passed
    // over.
    for (const ScriptKey& key : parsed.keys)
        again += ScriptKeyText(key).value_or("?");
    EXPECT_EQ(again, "1{pace 486}{after 7}{pace fast}{at 2.5}{pace 286}x");
    // Built from the preset table, so a preset added there is expected in the message without a
    // change here.
    std::string names{kFastPace};
    for (const PacePreset& preset : kPacePresets)
        names += ", " + std::string{preset.name};
    // Names match exactly: a leading zero, a capital or a second space is enough to be refused.
    for (std::string_view text : {"{pace}", "{pace 5000}", "{pace 0386}", "{pace Fast}", "{pace  486}"}) {
        const ParsedScript refused = ParseKeyScript(std::string{text} + "x");
        ASSERT_TRUE(refused.error) << text;
        EXPECT_EQ(refused.error->message, "{pace P} names one of " + names) << text;
    }
    EXPECT_FALSE(ParseKeyScript("{at 5}{pace 486}").error);  // a pace entry needs no key after it
}

// A long script's keys take the room they need and no more.
TEST(KeyScript, KeysTakeNoMoreRoomThanTheyNeed)
{
    std::string script;
    // Each turn adds exactly one entry, since {after 5} is stored in the + it times; hence 100'000
    // keys.
    for (int i = 0; i < 100'000; ++i)
        script += i % 3 == 0 ? "{after 5}+" : "8";
    ParsedScript parsed = ParseKeyScript(script);
    ASSERT_FALSE(parsed.error);
    EXPECT_EQ(parsed.keys.size(), 100'000U);
    // Spare room left over from growing the vector would fail this, even with the right keys in
    // it.
    EXPECT_EQ(parsed.keys.capacity(), parsed.keys.size());
    // A clock entry's picoseconds take 8 bytes and a pace entry's name a pointer into its table.
    EXPECT_LE(sizeof(ScriptKey), 24U);
}

// What the viewer records reads back as the same keys: every code of the key table, characters and
// braces, Ctrl-Break and the pauses.
TEST(KeyScript, WrittenKeysReadBackTheSame)
{
    // Character 13 without a scan code is here beside kEnter because the two must stay different
    // after the round trip. Characters 1 and 21 cannot be written as raw control bytes, which the
    // parser refuses. The clock entry needs the x behind it, as a time with nothing to apply to is
    // an error.
    std::vector<ScriptKey> keys{{{'a', 0}},
                                {{'{', 0}},
                                {{'}', 0}},
                                {{0x82, 0}},
                                {{' ', 0}},
                                {{255, 0}},
                                {{1, 0}},
                                {{21, 0}},
                                {{13, 0}},
                                {{0, 0}, true},
                                {{'+', 0}, false, ScriptTiming::AfterBlocks, 7},
                                {kEnter, false, ScriptTiming::AfterBlocks, 0},
                                ClockEntryAt(2'500'000'000'123),
                                {{'x', 0}},
                                *PaceEntry("486"),
                                *PaceEntry(kFastPace)};
    for (int index = 0; index < kPcKeyCount; ++index) {
        for (PcModifiers held : {kNoModifiers, kShift, kCtrl, kAlt}) {
            // Combinations for which the table has no code give no entry and are left out.
            if (auto entry = PcKeyEntry(static_cast<PcKey>(index), held))
                keys.push_back({*entry});
        }
    }
    std::string script;
    for (const auto& key : keys) {
        auto text = ScriptKeyText(key);
        ASSERT_TRUE(text) << int(key.key.character) << "," << int(key.key.scanCode);
        // All the texts are joined into one script, so the test also shows that neighbouring
        // entries do not run together when read.
        script += *text;
    }
    ParsedScript parsed = ParseKeyScript(script);
    ASSERT_FALSE(parsed.error) << parsed.error->message << " in " << script;
    // Stops here on a different count, as the loop below indexes both lists with the same i.
    ASSERT_EQ(parsed.keys.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(parsed.keys[i].key, keys[i].key) << i;
        EXPECT_EQ(parsed.keys[i].ctrlBreak, keys[i].ctrlBreak) << i;
        EXPECT_EQ(parsed.keys[i].timing, keys[i].timing) << i;
        EXPECT_EQ(parsed.keys[i].afterBlocks, keys[i].afterBlocks) << i;
        EXPECT_EQ(parsed.keys[i].atPicoseconds, keys[i].atPicoseconds) << i;
        EXPECT_EQ(parsed.keys[i].pace, keys[i].pace) << i;
    }
    EXPECT_EQ(ScriptKeyText({{'1', 0}}), "1");
    EXPECT_EQ(ScriptKeyText({kEnter}), "\n");
    // The timing is written before the key it belongs to, in the order the parser expects.
    EXPECT_EQ(ScriptKeyText({{0, 119}, false, ScriptTiming::AfterBlocks, 12}), "{after 12}{Ctrl-Home}");
    EXPECT_EQ(ScriptKeyText({{21, 0}}), "\u00a7");     // a character without its key: its glyph, §
    EXPECT_EQ(ScriptKeyText({{0, 0}}), std::nullopt);  // no character and no key
}

}  // namespace
