// The pace models: the cost table against the model's document, and the pace's names and numbers.

#include <gtest/gtest.h>

#include <string>

#include "machine/machine.h"
#include "tests/support/markdown_table.h"

namespace {

TEST(PaceModel, CostTableIsTheDocumentedOne)
{
    // The document and the program must agree in order as well as in content, because row i is
    // compared with preset i.
    const auto rows = MarkdownTable(MANDEL48_PACE_DOCUMENT, "## Costs per item");
    ASSERT_EQ(rows.size(), kPacePresets.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const PacePreset& preset = kPacePresets[i];
        const auto& row = rows[i];
        ASSERT_EQ(row.size(), 10u);
        EXPECT_EQ(row[0], preset.name);
        EXPECT_EQ(row[1], preset.machine);
        const PaceCosts& cycles = preset.cycles;
        // Kept in the order of the document's columns: the first two are texts, so column 2 is
        // compared with program[0] and column 9 with program[7].
        const int64_t program[] = {preset.cyclesPerSecond, cycles.iteration, cycles.countSetUp, cycles.pixelStore,
                                   cycles.pairStore,       cycles.keyPoll,   cycles.modeSwitch, cycles.character};
        for (size_t column = 2; column < row.size(); ++column)
            EXPECT_EQ(row[column], std::to_string(program[column - 2])) << preset.name << ", column " << column;
    }
}

TEST(PaceModel, NamesAndNumbers)
{
    EXPECT_EQ(PaceNamed("fast"), PaceCosts{});
    // 2,741 cycles at 25 MHz: 109.64 microseconds.
    EXPECT_EQ(PaceNamed("386")->iteration, 109'640'000);
    EXPECT_EQ(PaceNamed("386"), CostsOfPreset(*PacePresetNamed("386")));
    // 10,000 iterations per second: 100 microseconds each, the rest in the 386's proportions
    // (131 of 2,741 for the set-up).
    const PaceCosts rate = *PaceNamed("10000");
    EXPECT_EQ(rate.iteration, 100'000'000);
    // 100,000,000 * 131 / 2,741 is about 4,779,277.6 picoseconds, rounded to the nearest.
    EXPECT_EQ(rate.countSetUp, 4'779'278);
    // A name must match exactly, and a number must be plain digits with no sign, space or leading
    // zero, from 1 to 1000000000. Both sides of the upper limit are tried.
    for (const char* wrong : {"", "Fast", "0", "-5", "386x", "1e3", "1000000001", " 386", "0386", "01"})
        EXPECT_FALSE(PaceNamed(wrong)) << '"' << wrong << '"';
    EXPECT_TRUE(PaceNamed("1000000000"));
    std::string forms = "fast";
    for (const PacePreset& preset : kPacePresets) {
        forms += ", " + std::string{preset.name};
        // Compares addresses: the lookup returns the table's own entry, not a copy.
        EXPECT_EQ(PacePresetNamed(preset.name), &preset);
        EXPECT_EQ(PaceNamed(preset.name), CostsOfPreset(preset));
    }
    EXPECT_EQ(PaceForms(), forms + " or a number of iterations per second from 1 to 1000000000");
    // The fast pace has no row in the preset table, so PaceNamed accepts the word but the preset
    // lookup gives null.
    EXPECT_EQ(PacePresetNamed("fast"), nullptr);
}

}  // namespace
