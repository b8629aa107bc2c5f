/*
 * Feeds key scripts, as a link would carry them, to the reader and checks that they are either
 * taken with the right number of entries or refused with the exact message. The table below holds
 * the scripts, and one parameterized test runs once per row. A row's timing decides which timing
 * entries its script may use: the default refuses {after N} and {pace P}, while machine time
 * accepts them.
 */
#include "frontends/web/link_script.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The timing comes last and has a default, so only rows about machine time need to name it.
struct LinkCase {
    const char* what;
    std::string script;
    size_t keys;          // typed, when taken
    const char* refusal;  // empty when taken
    LinkTiming timing = LinkTiming::WhenWaited;
};

// GoogleTest finds this by argument type and prints the row's short name instead of its contents,
// which for the size limit rows include a script of about a megabyte.
void PrintTo(const LinkCase& link, std::ostream* out) { *out << link.what; }

class Links : public testing::TestWithParam<LinkCase> {};

TEST_P(Links, AreTakenOrRefusedWithTheirReason)
{
    const LinkCase& link = GetParam();
    const LinkScript taken = ReadLinkScript(link.script, link.timing);
    EXPECT_EQ(taken.refusal, link.refusal);
    // Refused scripts are expected to hand over no keys at all, not the part before the mistake.
    EXPECT_EQ(taken.keys.size(), link.keys);
}

using namespace std::string_literals;

// The s suffix keeps the NUL inside the script; a plain literal would end at "1". Positions in
// messages count from 1. The machine time row expects 11 although only seven keys are typed,
// because timing entries count there too. The row names use underscores since they become test
// names.
INSTANTIATE_TEST_SUITE_P(
    Table, Links,
    testing::Values(
        LinkCase{"keys", "300{Enter}+6{Esc}", 7, ""},
        LinkCase{"at_moments_are_no_keys", "300{Enter}{at 2500}+{at 0}6", 6, ""},
        LinkCase{"at_the_limit", std::string(kMostLinkScriptBytes, '6'), kMostLinkScriptBytes, ""},
        LinkCase{"past_the_limit", std::string(kMostLinkScriptBytes + 1, '6'), 0,
                 "the script is 1048577 bytes, more than the 1048576 a link may carry"},
        LinkCase{"a_nul_is_a_character", "1\0{Enter}"s, 0, "character 2: a control character: write it as a named key"},
        LinkCase{"after_n", "1{Enter}{after 3}+", 0,
                 "{after N} is for the headless runner and links of version 2 only"},
        LinkCase{"pace", "1{Enter}{pace 486}+", 0, "{pace P} is for the headless runner and links of version 2 only"},
        LinkCase{"in_machine_time_every_entry_is_kept",
                 "300{Enter}{after 3}+{at 12.5}6{pace 486}{at 900.000000001}{pace fast}8", 11, "",
                 LinkTiming::MachineTime},
        LinkCase{"in_machine_time_a_mistake_is_refused", "1{at 1.}x", 0,
                 "character 2: {at T} needs milliseconds from 0 to 9223372036.854775807, with up to 9 "
                 "decimals",
                 LinkTiming::MachineTime},
        LinkCase{"a_parse_error", "1{Bogus}", 0,
                 "character 2: unknown key {Bogus}, or one a PC keyboard gives no code for"}),
    [](const testing::TestParamInfo<LinkCase>& row) { return std::string{row.param.what}; });

}  // namespace
