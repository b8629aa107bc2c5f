#pragma once

// Golden windows: key scripts, each with what the program shows and writes for it, recorded once by
// the straightforward reference on the x87 (tools/golden_windows.cpp) and held against the program
// on every machine (tests/golden/).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"

struct GoldenWindow {
    std::string name;
    int pictures = 0;          // drawn completely or until a key stopped them
    int exitStatus = 0;        // as mandel48-headless exits: 3 when the script is used up
    std::string windowDigest;  // SHA-256 of the 65,536 bytes that --window-dump writes
    std::string outputDigest;  // SHA-256 of standard output
    std::string keys;          // the script, as --keys takes it
};

struct GoldenTable {
    std::string heading;  // the comment lines above the rows, kept when the table is rewritten
    std::vector<GoldenWindow> windows;
};

// Throws std::runtime_error naming the file and the line when the table cannot be read.
GoldenTable ReadGoldenTable(const std::string& path);
std::string FormatGoldenTable(const GoldenTable& table);

// What one run of a script leaves behind.
struct ScriptOutcome {
    std::string window;  // as --window-dump writes it
    std::string output;
    int exitStatus = 0;
    int pictures = 0;
};

// Runs the program on a fresh machine with an empty environment; throws std::invalid_argument when
// the script does not parse.
ScriptOutcome RunScript(std::string_view keys, const ProgramSettings& settings);

// The table's row for an outcome of the script in `row`.
GoldenWindow RecordOutcome(const GoldenWindow& row, const ScriptOutcome& outcome);

// The reference's window for a row, kept gzip-compressed beside the table (windows/NAME.gz) so that a
// mismatch can say where it is without running the reference again. Both throw std::runtime_error.
std::string WindowDumpPath(const std::string& tablePath, const GoldenWindow& row);
std::string ReadWindowDump(const std::string& path);
void WriteWindowDump(const std::string& path, std::string_view window);

// Where two windows first differ, as "column C, row R (byte B): X here, Y in the reference".
std::optional<std::string> FirstWindowDifference(std::string_view window, std::string_view reference);
