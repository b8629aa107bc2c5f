/*
 * Keeps recorded results of key scripts and compares new runs with them. ReadGoldenTable loads one
 * row per script; RunScript plays a row's keys on a fresh machine, and RecordOutcome turns the
 * outcome into a row that can be compared or written back by FormatGoldenTable. The table holds
 * only digests, so whole windows are kept as gzip files beside it, where FirstWindowDifference can
 * name the first byte that differs. Unreadable files and malformed rows throw std::runtime_error.
 */
#include "tests/support/golden_windows.h"

#include <zlib.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "frontends/scripts/scripted_keyboard.h"
#include "tests/support/sha256.h"

namespace {

constexpr int kColumns = 6;

// An empty field between two tabs is kept, but nothing comes after a final tab, so a row needs at
// least one character of keys to reach six fields.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream stream{line};
    for (std::string field; std::getline(stream, field, '\t');)
        fields.push_back(field);
    return fields;
}

// The whole text must be the number: "12a" stops early and is refused, as are "+5" and a value too
// large for int. "-5" is accepted.
std::optional<int> Number(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

GoldenTable ReadGoldenTable(const std::string& path)
{
    std::ifstream file{path};
    if (!file)
        throw std::runtime_error{"cannot read " + path};
    GoldenTable table;
    int lineNumber = 0;
    for (std::string line; std::getline(file, line);) {
        ++lineNumber;
        // Heading lines come only before the first row. A later line starting with # is read as a
        // row, and an empty line is refused like any row without six fields.
        if (line.starts_with('#') && table.windows.empty()) {
            table.heading += line + '\n';
            continue;
        }
        const auto fields = SplitTabs(line);
        // The field count is tested first, so the indexes are never out of range.
        const auto pictures = fields.size() == kColumns ? Number(fields[1]) : std::nullopt;
        const auto exitStatus = fields.size() == kColumns ? Number(fields[2]) : std::nullopt;
        if (!pictures || !exitStatus) {
            throw std::runtime_error{path + ", line " + std::to_string(lineNumber) +
                                     ": expected name, pictures, exit status, two digests and keys, tab-separated"};
        }
        table.windows.push_back({fields[0], *pictures, *exitStatus, fields[3], fields[4], fields[5]});
    }
    return table;
}

std::string FormatGoldenTable(const GoldenTable& table)
{
    // Heading lines carry their own line ends and go out unchanged.
    std::string text = table.heading;
    for (const GoldenWindow& row : table.windows) {
        text += row.name + '\t' + std::to_string(row.pictures) + '\t' + std::to_string(row.exitStatus) + '\t' +
            row.windowDigest + '\t' + row.outputDigest + '\t' + row.keys + '\n';
    }
    return text;
}

ScriptOutcome RunScript(std::string_view keys, const ProgramSettings& settings)
{
    // Parsed before a machine is made, so a bad script throws without running anything.
    const ParsedScript script = ParseKeyScript(keys);
    if (script.error) {
        throw std::invalid_argument{"key script, character " + std::to_string(script.error->position) + ": " +
                                    script.error->message};
    }
    auto machine = std::make_unique<Machine>();
    ScriptOutcome outcome;
    // The picture count is the number of times this callback runs.
    outcome.exitStatus = RunScripted(*machine, script.keys, settings, [&](const Machine&) { ++outcome.pictures; });
    // The machine ends with this call, so what the caller needs is taken from it here.
    outcome.window = WindowBytes(*machine);
    outcome.output = machine->standardOutput;
    return outcome;
}

// Name and keys come from the old row and the rest from the run, so an unchanged outcome gives an
// equal row.
GoldenWindow RecordOutcome(const GoldenWindow& row, const ScriptOutcome& outcome)
{
    return {row.name, outcome.pictures, outcome.exitStatus, Sha256Hex(outcome.window), Sha256Hex(outcome.output),
            row.keys};
}

// For a table dir/table.txt and a row named a, this gives dir/windows/a.gz.
std::string WindowDumpPath(const std::string& tablePath, const GoldenWindow& row)
{
    return (std::filesystem::path{tablePath}.parent_path() / "windows" / (row.name + ".gz")).string();
}

std::string ReadWindowDump(const std::string& path)
{
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr)
        throw std::runtime_error{"cannot read the window dump " + path};
    std::string window(kFrameBytes + 1, '\0');  // one more, to notice a longer file
    // A short file gives fewer bytes, a long one kFrameBytes + 1 and an error -1, so the one
    // comparison below refuses all three.
    const int read = gzread(file, window.data(), static_cast<unsigned>(window.size()));
    // Closed before the check, so that the throw does not leave the file open.
    gzclose(file);
    if (read != kFrameBytes)
        throw std::runtime_error{"the window dump " + path + " is not " + std::to_string(kFrameBytes) + " bytes"};
    window.resize(kFrameBytes);
    return window;
}

void WriteWindowDump(const std::string& path, std::string_view window)
{
    std::filesystem::create_directories(std::filesystem::path{path}.parent_path());
    gzFile file = gzopen(path.c_str(), "wb9");
    if (file == nullptr)
        throw std::runtime_error{"cannot write the window dump " + path};
    // Remembered rather than thrown at once, because the file must still be closed.
    const bool written =
        gzwrite(file, window.data(), static_cast<unsigned>(window.size())) == static_cast<int>(window.size());
    // Closing writes out the last compressed data and can fail too. It stands first in the
    // condition so that it runs even after a failed write.
    if (gzclose(file) != Z_OK || !written)
        throw std::runtime_error{"cannot write the window dump " + path};
}

// When one text is the start of the other, the difference is at the shorter one's end, and its
// value is given as "nothing".
std::optional<std::string> FirstWindowDifference(std::string_view window, std::string_view reference)
{
    size_t byte = 0;
    while (byte < window.size() && byte < reference.size() && window[byte] == reference[byte])
        ++byte;
    if (byte == window.size() && byte == reference.size())
        return std::nullopt;
    // The cast keeps bytes from 128 up from printing as negative numbers where char is signed.
    const auto value = [byte](std::string_view bytes) {
        return byte < bytes.size() ? std::to_string(static_cast<uint8_t>(bytes[byte])) : std::string{"nothing"};
    };
    std::string where =
        "column " + std::to_string(byte % kScreenWidth) + ", row " + std::to_string(byte / kScreenWidth);
    // The window is longer than the picture, so the row given may lie below the last visible one.
    if (byte >= kVisibleFrameBytes)
        where += ", past the visible picture";
    return where + " (byte " + std::to_string(byte) + "): " + value(window) + " here, " + value(reference) +
        " in the reference";
}
