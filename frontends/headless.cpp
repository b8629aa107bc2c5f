// mandel48-headless: runs the program without a window, its keys from a script, and writes what the
// display shows to files.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/headless_run.h"
#include "frontends/host.h"
#include "frontends/key_script.h"
#include "frontends/pc_charset.h"
#include "frontends/png_file.h"

namespace {

// Covers a wrong command line, a keys file that cannot be read and a script that does not parse;
// main returns it before the machine is created.
constexpr int kUsageError = 2;
// Takes the place of the program's own status at the end of main when a picture or a dump could
// not be written.
constexpr int kOutputError = 4;

constexpr char kUsage[] =
    "usage: mandel48-headless [--keys SCRIPT | --keys-file FILE] [--shots DIR] [--window-dump FILE]"
    " [--screen-dump FILE]\n";

struct Options {
    // The text of --keys or the contents of --keys-file; when neither is given, main parses an
    // empty script.
    std::optional<std::string> script;
    std::optional<std::string> shotsDirectory;
    std::optional<std::string> windowDump;
    std::optional<std::string> screenDump;
};

// Binary mode keeps line ends as they are, and the parser turns CR LF into one Enter. An empty
// file gives an empty string; nothing is returned only when the file cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::ifstream file{path, std::ios::binary};
    if (!file)
        return std::nullopt;
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// Fills options from the command line; a message on standard error and false when it is wrong.
bool ParseArguments(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // No option stands without a value, so an argument in last place is refused here, which
        // also keeps argv[++i] below argc.
        if (i + 1 == argc) {
            std::cerr << "mandel48-headless: " << argument << " needs a value\n" << kUsage;
            return false;
        }
        std::string value = argv[++i];
        // A second script of either form fails the !options.script test, falls through to the last
        // branch and is refused; the other options keep the last value given.
        if (argument == "--keys" && !options.script) {
            options.script = value;
        } else if (argument == "--keys-file" && !options.script) {
            options.script = ReadWholeFile(value);
            if (!options.script) {
                std::cerr << "mandel48-headless: cannot read " << value << "\n";
                return false;
            }
        } else if (argument == "--shots") {
            options.shotsDirectory = value;
        } else if (argument == "--window-dump") {
            options.windowDump = value;
        } else if (argument == "--screen-dump") {
            options.screenDump = value;
        } else {
            std::cerr << "mandel48-headless: unexpected " << argument << "\n" << kUsage;
            return false;
        }
    }
    return true;
}

std::string ScreenText(const Machine& machine)
{
    std::string text;
    int rows = ReportedTextRows(machine).value_or(kTextRows);
    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int column = 0; column < kTextColumns; ++column)
            AppendUtf8(line, PcCharToUnicode(ReadTextCell(machine, row, column).character));
        // In a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased; a row of "AB" and spaces is cut from index 2.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + '\n';
    }
    return text;
}

bool WriteFile(const std::string& path, const std::string& contents)
{
    std::ofstream file{path, std::ios::binary};
    file << contents;
    // Closing flushes the buffer, so the one test after it catches a failed open, write or flush.
    file.close();
    if (!file)
        std::cerr << "mandel48-headless: cannot write " << path << "\n";
    return static_cast<bool>(file);
}

// Writes DIR/0001.png, DIR/0002.png, ... as pictures come.
struct ShotWriter {
    std::string directory;
    int written = 0;
    // Stays true once set: a later picture that is written does not clear it.
    bool failed = false;

    void operator()(const Machine& machine)
    {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.png", ++written);
        std::string path = (std::filesystem::path{directory} / name).string();
        if (!WritePicturePng(path, machine.window)) {
            std::cerr << "mandel48-headless: cannot write " << path << "\n";
            failed = true;
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseArguments(argc, argv, options))
        return kUsageError;
    ParsedScript script = ParseKeyScript(options.script.value_or(""));
    if (script.error) {
        std::cerr << "mandel48-headless: key script, character " << script.error->position << ": "
                  << script.error->message << "\n";
        return kUsageError;
    }

    std::optional<ShotWriter> shots;
    if (options.shotsDirectory) {
        std::error_code error;
        std::filesystem::create_directories(*options.shotsDirectory, error);
        shots = ShotWriter{*options.shotsDirectory};
    }

    const HostSettings settings = ReadHostSettings("mandel48-headless");
    auto machine = std::make_unique<Machine>();
    ConnectToHost(*machine);
    PictureSink onPicture;
    // std::function copies its target; std::ref makes the calls reach this shots object, whose
    // failed flag main reads after the run.
    if (shots)
        onPicture = std::ref(*shots);
    int status = RunScripted(*machine, script.keys, {.threads = settings.threads}, onPicture);
    std::fflush(stdout);
    if (status == kScriptUsedUp)
        std::cerr << "mandel48-headless: the key script is used up and the program waits for a key\n";

    // WriteFile stands left of && below, so a later dump is still tried after an earlier output
    // failed.
    bool written = !(shots && shots->failed);
    if (options.windowDump)
        written = WriteFile(*options.windowDump, WindowBytes(*machine)) && written;
    if (options.screenDump)
        written = WriteFile(*options.screenDump, ScreenText(*machine)) && written;
    return written ? status : kOutputError;
}
