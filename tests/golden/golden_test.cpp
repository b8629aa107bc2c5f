// The program against the golden windows that the straightforward reference recorded on the x87: the
// same window, standard output, exit status and number of pictures on every machine, counted by the
// engine on all threads and on one, and on one on every lane set.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/lanes.h"
#include "tests/support/golden_windows.h"
#include "tests/support/sha256.h"

namespace {

const GoldenTable& Table()
{
    static const GoldenTable table = ReadGoldenTable(MANDEL48_GOLDEN_TABLE);
    return table;
}

std::vector<size_t> RowIndices()
{
    std::vector<size_t> indices(Table().windows.size());
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = i;
    return indices;
}

int AllThreads() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// What differs between the table's row and this run; the window against the reference's stored dump,
// to say where it first differs.
std::string Differences(const GoldenWindow& expected, const GoldenWindow& got, const ScriptOutcome& outcome)
{
    std::string text;
    if (got.pictures != expected.pictures)
        text += "\n  pictures: " + std::to_string(got.pictures) + ", the table " + std::to_string(expected.pictures);
    if (got.exitStatus != expected.exitStatus)
        text +=
            "\n  exit status: " + std::to_string(got.exitStatus) + ", the table " + std::to_string(expected.exitStatus);
    if (got.windowDigest != expected.windowDigest) {
        const std::string reference = ReadWindowDump(WindowDumpPath(MANDEL48_GOLDEN_TABLE, expected));
        if (const auto where = FirstWindowDifference(outcome.window, reference))
            text += "\n  window first differs at " + *where;
        else
            text += "\n  window equals the stored dump, but the table's digest is " + expected.windowDigest +
                ": regenerate the table";
    }
    if (got.outputDigest != expected.outputDigest)
        text += "\n  standard output \"" + outcome.output + "\" has the digest " + got.outputDigest + ", the table " +
            expected.outputDigest;
    return text;
}

// How the program counts: on all threads or one, on the lanes it takes by itself or on a lane set
// named (skipped where this build or processor lacks it; "none": the scalar kernel).
struct CountingRun {
    std::string name;
    bool oneThread;
    const char* lanes;  // nullptr: the fastest the processor runs
};

// On one thread, on each lane set of this build's table.
std::vector<CountingRun> CountingRuns()
{
    std::vector<CountingRun> runs{{"all_threads", false, nullptr}, {"one_thread", true, nullptr}};
    for (const NamedLaneKernel& lanes : LaneKernelsOfThisBuild())
        runs.push_back({"one_thread_on_" + std::string{lanes.name} + "_lanes", true, lanes.name});
    runs.push_back({"one_thread_without_lanes", true, "none"});
    return runs;
}

class GoldenWindows : public testing::TestWithParam<std::tuple<size_t, CountingRun>> {};

TEST_P(GoldenWindows, TheProgramShowsAndWritesWhatTheReferenceRecorded)
{
    const auto [index, run] = GetParam();
    ProgramSettings settings{.threads = run.oneThread ? 1 : AllThreads()};
    if (run.lanes != nullptr) {
        const LaneChoice choice = ChooseLanes(run.lanes);
        if (!choice.kernel)
            GTEST_SKIP() << choice.refusal;
        if (*choice.kernel == VectorLaneKernel())
            GTEST_SKIP() << "the lanes the one_thread run takes by itself (" << run.lanes << ")";
        settings.lanes = choice.kernel;
    }
    const GoldenWindow& expected = Table().windows[index];
    const ScriptOutcome outcome = RunScript(expected.keys, settings);
    const std::string differences = Differences(expected, RecordOutcome(expected, outcome), outcome);
    if (!differences.empty())
        ADD_FAILURE() << expected.name << ":" << differences;
}

INSTANTIATE_TEST_SUITE_P(Table, GoldenWindows,
                         testing::Combine(testing::ValuesIn(RowIndices()), testing::ValuesIn(CountingRuns())),
                         [](const auto& test) {
                             std::string name = Table().windows[std::get<0>(test.param)].name;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name + "_" + std::get<1>(test.param).name;
                         });

// The dumps that mismatches are shown against are the ones the table's digests were taken of.
TEST(GoldenTable, StoredDumpsHaveTheTablesDigests)
{
    for (const GoldenWindow& row : Table().windows)
        EXPECT_EQ(Sha256Hex(ReadWindowDump(WindowDumpPath(MANDEL48_GOLDEN_TABLE, row))), row.windowDigest) << row.name;
}

// A mismatch names the column and the row of the first differing byte and both values.
TEST(GoldenWindowDifference, NamesTheFirstDifferingByte)
{
    const std::string reference(kFrameBytes, '\x07');
    struct Case {
        size_t byte;
        std::string expected;
    } cases[] = {
        {0, "column 0, row 0 (byte 0): 9 here, 7 in the reference"},
        {321, "column 1, row 1 (byte 321): 9 here, 7 in the reference"},
        {63999, "column 319, row 199 (byte 63999): 9 here, 7 in the reference"},
        {64000, "column 0, row 200, past the visible picture (byte 64000): 9 here, 7 in the reference"},
    };
    for (const Case& c : cases) {
        std::string window = reference;
        window[c.byte] = '\x09';
        window[kFrameBytes - 1] = '\x09';  // only the first difference counts
        EXPECT_EQ(FirstWindowDifference(window, reference), c.expected);
    }
    EXPECT_EQ(FirstWindowDifference(reference, reference), std::nullopt);
    EXPECT_EQ(FirstWindowDifference(reference.substr(0, 10), reference),
              "column 10, row 0 (byte 10): nothing here, 7 in the reference");
}

TEST(Sha256, GivesTheStandardDigests)
{
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Two blocks: the padding does not fit after 56 bytes.
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

}  // namespace
