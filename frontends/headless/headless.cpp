// mandel48-headless: runs the program without a window, its keys from a script, and writes what the
// display shows to files.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontends/captures/movie.h"
#include "frontends/captures/png_file.h"
#include "frontends/pc/monitor.h"
#include "frontends/pc/shown_text.h"
#include "frontends/scripts/key_script.h"
#include "frontends/scripts/scripted_keyboard.h"
#include "frontends/session/host_settings.h"
#include "frontends/system/host_process.h"
#include "frontends/system/numbered_files.h"
#include "frontends/system/whole_file.h"

namespace {

// Also the exit code for a keys file that cannot be read and a script that does not parse.
constexpr int kUsageError = 2;
constexpr int kOutputError = 4;

// The names of a table's rows for the usage line: a|b|c.
template <typename Table>
std::string OneOf(const Table& table)
{
    std::string text;
    for (const auto& row : table)
        text += (text.empty() ? "" : "|") + std::string{row.name};
    return text;
}

// --movie's file: FILE.gif, or each ending a movie format has, FILE.a|FILE.b.
std::string MovieFile()
{
    std::string text;
    for (const MovieFormat& format : kMovieFormats)
        text += (text.empty() ? "FILE" : "|FILE") + std::string{format.extension};
    return text;
}

// The scales and movie endings come from their tables, so a row added there shows up here by
// itself; the option names are typed out and have to be kept in step with kValueOptions.
std::string Usage()
{
    return "usage: mandel48-headless [--keys SCRIPT | --keys-file FILE] [--shots DIR [--shots-scale " +
        OneOf(kShotScales) +
        "]]\n"
        "                         [--movie " +
        MovieFile() +
        "] [--window-dump FILE] [--screen-dump FILE]\n"
        "                         [--pace PACE [--movie-interval MS]] [--timeline FILE]\n"
        "       mandel48-headless --help | --version\n";
}

// The longest line HelpLine makes out of several words. It is counted in bytes, which equals
// columns only while the text is ASCII.
constexpr size_t kHelpColumns = 100;
// Its length is also the column where descriptions start, so the lines laid out by hand in Help
// must begin their text at the same place.
constexpr std::string_view kHelpIndent = "                      ";

// An option's line of --help, its words wrapped under the first line's.
std::string HelpLine(std::string_view option, std::string_view words)
{
    std::string text = "  " + std::string{option};
    // resize cuts as well as pads: an option longer than the indent would lose its end, so option
    // and value name together have to fit in front of the description.
    text.resize(kHelpIndent.size(), ' ');
    size_t column = text.size();
    size_t at = 0;
    while (at < words.size()) {
        // find gives npos at the last word and min turns that into the end of the text; at then
        // becomes one past the end, which stops the loop.
        const size_t space = std::min(words.find(' ', at), words.size());
        const std::string_view word = words.substr(at, space - at);
        // The 1 is the blank before the word: at column 90 a word of 9 letters ends at 100 and
        // stays, one of 10 goes to the next line. The first word of a line is not wrapped, so one
        // too long for any line overruns instead of leaving an empty line above it.
        if (column > kHelpIndent.size() && column + 1 + word.size() > kHelpColumns) {
            text += "\n" + std::string{kHelpIndent};
            column = kHelpIndent.size();
        } else if (column > kHelpIndent.size()) {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
        at = space + 1;
    }
    return text + "\n";
}

// Printed straight after Usage, hence the empty line it opens with. Entries whose words depend on
// a table go through HelpLine, which wraps them whatever the table's length.
std::string Help()
{
    return "\n"
           "Runs mandel48 without a window: its keys come from a script, what it shows goes to files.\n"
           "\n"
           "  --keys SCRIPT       the keys to type, e.g. '300{Enter}' ({Esc}, {Home}, {F1}, {after N}, ...)\n"
           "  --keys-file FILE    the keys from a file, where a line end is Enter\n"
           "  --shots DIR         write DIR/0001.png, DIR/0002.png, ... as each picture is finished or stopped\n"
           "                      (after the highest number already in DIR)\n" +
        HelpLine("--shots-scale WxH",
                 "also write DIR/0001-WxH.png, ..., each pixel a W by H block: " + OneOf(kShotScales) + " (" +
                     std::string{std::begin(kShotScales)->name} + ", the default, writes no copy)") +
        HelpLine("--movie " + MovieFile(),
                 "write the drawing as an animated GIF: a frame at the start of each "
                 "picture, after each pass and where a key stopped it") +
        "  --window-dump FILE  write the 65,536 bytes of graphics memory at the end\n"
        "  --screen-dump FILE  write the text screen at the end, as UTF-8\n" +
        HelpLine("--pace PACE",
                 "run on the clock of a period machine: " + PaceForms() + " (" + std::string{kFastPace} +
                     ", the default); {at T} keys come at T ms of it") +
        "  --movie-interval MS at a period pace, a movie frame every MS ms of its clock (default 100)\n"
        "  --timeline FILE     write each picture's start and end on that clock, as a table\n"
        "  --help              show this and exit\n"
        "  --version           show the version and exit\n"
        "\n"
        "Exit status: the program's own exit code (0 after Esc, 255 after Ctrl-Break, 106 or 205 for a\n"
        "run-time error); 2 for a wrong command line or script, 3 when the script ran out while the program\n"
        "waited for a key, 4 when an output file could not be written, 5 when the memory ran out.\n"
        "See mandel48-headless(6).\n";
}

// The program's own licence and the fonts' beside it, as the package's copyright file gives them whole.
constexpr char kLicences[] =
    "Copyright (c) 2026 The mandel48 project. The program is under the MIT licence.\n"
    "Its fonts are made from Terminus Font (SIL Open Font License 1.1) and the public-domain misc-fixed\n"
    "fonts. The full texts: LICENSE and FONT-LICENSE, installed in share/doc/mandel48/copyright.\n";

// An unset value means the option was not given, which is not the same as given empty;
// ParseArguments tells a repeated option by it.
struct Options {
    // Takes the contents of --keys-file too, so what follows in main has one script to parse
    // wherever it came from.
    std::optional<std::string> keys;
    std::optional<std::string> keysFile;
    std::optional<std::string> shotsDirectory;
    std::optional<std::string> shotsScale;
    std::optional<std::string> movie;
    std::optional<std::string> windowDump;
    std::optional<std::string> screenDump;
    std::optional<std::string> pace;
    std::optional<std::string> timeline;
    std::optional<std::string> movieInterval;
    bool help = false;
    bool version = false;
};

// An option followed by a value. The pointer to member says which field of Options it fills, so
// parsing and the comparison of outputs treat the rows alike, with no branch for each name.
struct ValueOption {
    std::string_view name;
    std::optional<std::string> Options::*value;
    bool path = false;    // an empty one would name the current directory, or nothing
    bool output = false;  // a file or folder the run writes
};

// --shots has to stay ahead of the other outputs: OutputsApart compares a row with the later ones,
// and looks for a file inside the shots folder only when --shots is the first of the two.
constexpr ValueOption kValueOptions[] = {
    {"--keys", &Options::keys},
    {"--keys-file", &Options::keysFile, true},
    {"--shots", &Options::shotsDirectory, true, true},
    {"--shots-scale", &Options::shotsScale},
    {"--movie", &Options::movie, true, true},
    {"--window-dump", &Options::windowDump, true, true},
    {"--screen-dump", &Options::screenDump, true, true},
    {"--pace", &Options::pace, false},
    {"--timeline", &Options::timeline, true, true},
    {"--movie-interval", &Options::movieInterval},
};

// Returns false in every case, so a check can print its message and fail in one return statement.
bool Refuse(const std::string& message)
{
    std::cerr << "mandel48-headless: " << message << "\n" << Usage();
    return false;
}

// Whether the path is one of the shots the folder gets (DIR/0001.png).
bool NamesAShot(const std::string& shots, const std::string& path)
{
    const std::filesystem::path file = PathOfUtf8(path);
    const std::string folder = Utf8OfPath(file.parent_path());
    // A bare 0007.png has no parent path; it would land in the current directory, so "." is
    // compared with the shots folder in its place.
    return NumberInName(Utf8OfPath(file.filename()), "", ".png") && NameOneFile(shots, folder.empty() ? "." : folder);
}

// Two outputs naming one file (by identity: a link, another spelling) would leave only the last one
// written; refused, naming both.
bool OutputsApart(const Options& options)
{
    // Starting the second row after the first compares each pair once and no option with itself.
    // When the first was not given or is no output, the inner loop ends before its first round.
    for (const ValueOption* first = std::begin(kValueOptions); first != std::end(kValueOptions); ++first) {
        const auto& one = options.*first->value;
        for (const ValueOption* second = first + 1; one && first->output && second != std::end(kValueOptions);
             ++second) {
            const auto& other = options.*second->value;
            if (!other || !second->output)
                continue;
            // Here the first names a folder and the second perhaps a file in it: with --shots out,
            // --movie out is caught by NameOneFile, --screen-dump out/0001.png by NamesAShot.
            const bool shots = first->value == &Options::shotsDirectory;
            if (NameOneFile(*one, *other) || (shots && NamesAShot(*one, *other)))
                return Refuse(std::string{first->name} + " and " + std::string{second->name} + " name one file, " +
                              ShownText(*other));
        }
    }
    return true;
}

// Fills options from the command line; a message on standard error and false when it is wrong.
bool ParseArguments(const std::vector<std::string>& argv, Options& options)
{
    const size_t argc = argv.size();
    // Index 0 is passed over. An option takes the next argument whatever it looks like, so in
    // --keys --help the second word is the script and no help is shown.
    for (size_t i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        // The loop goes on instead of answering at once, so a wrong option after --help is still
        // refused.
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        if (argument == "--version") {
            options.version = true;
            continue;
        }
        const auto* option = std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                                          [&](const ValueOption& known) { return known.name == argument; });
        if (option == std::end(kValueOptions))
            return Refuse("unknown option " + ShownText(argument));
        if (i + 1 == argc)
            return Refuse("missing value for " + std::string{argument});
        std::optional<std::string>& value = options.*option->value;
        // Tests whether the option was seen, not whether it has text: an empty --keys followed by
        // another --keys is refused as well.
        if (value)
            return Refuse(std::string{argument} + " given twice");
        value = argv[++i];
        if (option->path && value->empty())
            return Refuse(std::string{argument} + " needs a path, not an empty one");
    }
    // Checks that involve a value's meaning or a second option wait until the whole line is read,
    // so the options may come in any order.
    if (options.keys && options.keysFile)
        return Refuse("--keys and --keys-file: give one script, not both");
    // main looks this name up again and takes the result without a test, as it does for the pace
    // and the movie interval; these refusals are what makes that lookup succeed.
    if (options.shotsScale && !PixelBlockNamed(*options.shotsScale))
        return Refuse("--shots-scale is " + EitherOf(kShotScales));
    if (options.shotsScale && !options.shotsDirectory)
        return Refuse("--shots-scale needs --shots DIR");
    if (options.movieInterval && !MovieIntervalNamed(*options.movieInterval))
        return Refuse("--movie-interval is a number of milliseconds from " + std::to_string(kShortestFrameMs) + " to " +
                      std::to_string(kLongestMovieIntervalMs));
    if (options.movieInterval && !options.movie)
        return Refuse("--movie-interval needs --movie " + MovieFile());
    if (options.pace && !PaceNamed(*options.pace))
        return Refuse("--pace is " + PaceForms() + ", not " + ShownText(*options.pace) +
                      (options.pace->starts_with('0') ? " (a number with a leading 0 could be a preset's name)" : ""));
    return OutputsApart(options);
}

// A script is typed key by key into a program that waits for each; no session comes near this, and a
// file past it (an endless device, a huge file) is refused before it fills the memory.
constexpr size_t kMostScriptBytes = size_t{16} << 20;

// The whole file, or a message naming the path and the reason (a directory reads as an error too).
std::optional<std::string> ReadKeysFile(const std::string& path)
{
    std::string contents;
    // Opening a directory fails on some systems and succeeds on others: say the same on all.
    std::error_code unknown;
    // The error code is dropped on purpose: a path that does not exist counts as no directory, and
    // opening it then gives the reason to report.
    const bool directory = std::filesystem::is_directory(PathOfUtf8(path), unknown);
    std::FILE* file = directory ? nullptr : OpenFile(path, "rb");
    bool read = file != nullptr;
    if (read) {
        char buffer[65536];
        size_t count;
        // The size is tested before each read, so contents passes the limit by one buffer at most:
        // an endless device stops within 16 MiB and 64 KiB. A file of exactly 16 MiB gets one more
        // read, which shows whether anything follows.
        while (contents.size() <= kMostScriptBytes && (count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            contents.append(buffer, count);
        // fread returns 0 both at the end of the file and on an error; ferror tells the two apart.
        read = !std::ferror(file);
    }
    // Copied before fclose and the output to std::cerr, since either may change errno. A directory
    // was never opened, so errno says nothing about it and EISDIR is given instead.
    const int error = directory ? EISDIR : errno;
    if (file)
        std::fclose(file);
    if (!read) {
        std::cerr << "mandel48-headless: cannot read keys file " << ShownText(path) << ": " << std::strerror(error)
                  << "\n";
        return std::nullopt;
    }
    if (contents.size() > kMostScriptBytes) {
        std::cerr << "mandel48-headless: keys file " << ShownText(path)
                  << " is larger than 16 MiB, the most a script may be\n";
        return std::nullopt;
    }
    return contents;
}

// Turns a writer's result, where no text means success, into a bool for the caller to collect,
// after printing the reason for a failure.
bool Written(const std::string& path, const std::optional<std::string>& failure)
{
    if (failure)
        std::cerr << "mandel48-headless: cannot write " << ShownText(path) << ": " << ShownText(*failure) << "\n";
    return !failure;
}

// Replaces the whole file with contents; the callers in main gather the result into the exit code.
bool WriteFile(const std::string& path, const std::string& contents)
{
    return Written(path, WriteWholeFile(path, contents));
}

// Writes DIR/0001.png, DIR/0002.png, ... as pictures come, and with a scale DIR/0001-WxH.png, ...; in a
// directory of an earlier run, after its highest number.
struct ShotWriter {
    std::string directory;
    PixelBlock scale;
    // Not owned: the palette has to outlive the writer, which reads it at each picture.
    const Palette* palette;
    std::optional<int> next = 1;  // none past the highest
    // Once true it stays true, and main turns it into kOutputError after the run; a failed shot
    // does not stop the program.
    bool failed = false;

    void Write(const std::string& name, const Machine& machine, PixelBlock block)
    {
        const std::string path = Utf8OfPath(PathOfUtf8(directory) / name);
        // Written comes before || failed so that it is called even after an earlier failure; the
        // other way round, one failed shot would keep the later ones from being written.
        failed = !Written(path, WritePicturePng(path, machine.graphics, *palette, block).failure) || failed;
    }

    void operator()(const Machine& machine)
    {
        if (!next) {
            // exchange returns the old value, so the line is printed once at most, however many
            // pictures still come.
            if (!std::exchange(failed, true))
                std::cerr << "mandel48-headless: cannot write shots in " << ShownText(directory) << ": "
                          << kNumbersUsedUp << "\n";
            return;
        }
        const int number = *next;
        // Moved on before anything is written: a picture that fails uses up its number and the
        // next one gets its own. After kHighestNumber there is no next, and later pictures take
        // the branch above.
        next = number < kHighestNumber ? std::optional{number + 1} : std::nullopt;
        Write(NumberedName("", number, ".png"), machine, {});
        // The default block is what the plain shot was just written with, so a copy would hold the
        // same picture.
        if (scale == PixelBlock{})
            return;
        const std::string scaled = "-" + PixelBlockText(scale) + ".png";
        Write(NumberedName("", number, scaled), machine, scale);
    }
};

// The directory made when missing and read for the numbers already there; nothing, with a line on
// standard error, before anything runs, when it cannot be.
std::optional<ShotWriter> OpenShots(const std::string& directory, PixelBlock scale, const Palette& palette)
{
    std::error_code error;
    // A failure here does not end the run by itself; the folder may be there all the same. When it
    // cannot be read either, this error is shown in preference, as the earlier cause.
    std::filesystem::create_directories(PathOfUtf8(directory), error);
    NextNumber next = NumberAfterHighest(directory, "", ".png");
    if (next.failure) {
        std::cerr << "mandel48-headless: cannot write shots in " << ShownText(directory) << ": "
                  << (error ? error.message() : *next.failure) << "\n";
        return std::nullopt;
    }
    return ShotWriter{directory, scale, &palette, next.number};
}

// What went to standard output reached it; or a line on standard error, and the exit code for an
// output that could not be written (a full disk, /dev/full).
int Said(std::string_view what)
{
    // Output waits in a buffer, so a full disk may show only at the flush; ferror adds a write
    // that had already failed before it.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    std::cerr << "mandel48-headless: cannot write " << what << " to standard output: " << std::strerror(errno) << "\n";
    return kOutputError;
}

}  // namespace

// Wrong options, an unreadable or faulty script and an unusable shots folder end the run before
// the machine exists. The run follows, and the movie, dumps and timeline are written after it from
// what the machine and the sinks hold.
int main(int argc, char** argv)
{
    Options options;
    if (!ParseArguments(StartHostProcess("mandel48-headless", argc, argv), options))
        return kUsageError;
    if (options.help) {
        std::cout << Usage() << Help();
        return Said("the help");
    }
    if (options.version) {
        std::cout << "mandel48-headless " << MANDEL48_VERSION << "\n" << kLicences;
        return Said("the version");
    }
    if (options.keysFile) {
        // An empty file gives an empty script, not a failure; only an unset result stops here, its
        // reason already printed.
        options.keys = ReadKeysFile(*options.keysFile);
        if (!options.keys)
            return kUsageError;
    }
    ParsedScript script = ParseKeyScript(options.keys.value_or(""));
    if (script.error) {
        std::cerr << "mandel48-headless: key script, character " << script.error->position << ": "
                  << script.error->message << "\n";
        return kUsageError;
    }

    // The pictures and the movie are in the machine's colours.
    const Palette& palette = kDefaultPalette;
    std::optional<ShotWriter> shots;
    if (options.shotsDirectory) {
        shots = OpenShots(
            *options.shotsDirectory,
            PixelBlockNamed(options.shotsScale.value_or(std::string{std::begin(kShotScales)->name})).value(), palette);
        if (!shots)
            return kOutputError;
    }
    const HostSettings settings = ReadHostSettings("mandel48-headless", HostProgram::Runner);
    auto machine = std::make_unique<Machine>();
    ConnectToHost(*machine);
    // --pace goes before the pace in the host settings. This comes ahead of the IsPaced test
    // below, which asks the machine and not the options.
    SetPace(*machine, options.pace ? *PaceNamed(*options.pace) : settings.pace);
    if (options.movieInterval && !IsPaced(*machine))
        std::cerr << "mandel48-headless: --movie-interval is for a period pace; at the fast pace the movie has a "
                     "frame at each pass, and the interval is ignored\n";
    std::optional<SessionMovie> movie;
    // The 100 used without --movie-interval is the default the help states in words; change both
    // together. MovieFormatOf picks the format from the file's name.
    if (options.movie)
        movie = StartSessionMovie(*machine, MovieIntervalNamed(options.movieInterval.value_or("100")).value(),
                                  MovieFormatOf(*options.movie).startSink(palette));
    PictureSink onPass;
    PictureSink onPoll;
    // Without a movie both sinks stay empty functions. The lambdas here and below hold movie and
    // shots by reference, which works because those live in main until after RunScripted returns.
    if (movie) {
        onPass = [&](const Machine& shown) { FilmPass(*movie, shown); };
        onPoll = [&](const Machine& shown) { FilmPoll(*movie, shown); };
    }
    PictureSink onPicture = [&](const Machine& shown) {
        if (shots)
            (*shots)(shown);
        if (movie)
            FilmPictureEnd(*movie, shown);
    };
    options.keys.reset();  // the keys are parsed: only they stay
    std::vector<PictureTime> timeline;
    // A script that ran out comes back as an ordinary status, not an early exit, so the movie,
    // dumps and timeline below are still written and show how far the program got.
    int status = RunScripted(
        *machine, std::move(script.keys),
        {.threads = settings.threads,
         .lanes = settings.lanes,
         .countingThreads = [&](int counting) { SayCountingThreads("mandel48-headless", settings.threads, counting); }},
        onPicture, onPass, &timeline, onPoll);
    // Sends on what the program printed before the notes below go to standard error, so that on a
    // terminal they follow it.
    std::fflush(stdout);
    if (status == kScriptUsedUp)
        std::cerr << "mandel48-headless: the key script is used up and the program waits for a key\n";
    if (ClockPicoseconds(*machine) == kLatestClockPicoseconds)
        std::cerr << "mandel48-headless: the machine's clock stopped at its latest time, " << kLatestClockDays
                  << " days; the times past it read as that\n";

    // From here on each write stands to the left of && written, so a failed file is remembered but
    // does not keep the next from being tried.
    bool written = !(shots && shots->failed);
    if (movie) {
        std::optional<std::string> failure;
        // Without bytes the movie could not be finished: no file is written, and failure, filled
        // by the call, is reported in its place.
        auto bytes = FinishSessionMovie(*movie, failure);
        written = Written(*options.movie, bytes ? WriteWholeFile(*options.movie, *bytes) : failure) && written;
    }
    if (options.windowDump)
        written = WriteFile(*options.windowDump, WindowBytes(*machine)) && written;
    if (options.screenDump)
        written = WriteFile(*options.screenDump, ScreenText(*machine)) && written;
    if (options.timeline)
        written = WriteFile(*options.timeline, TimelineText(timeline)) && written;
    // A failed output takes the place of the program's own code: a run ended by Esc, 0 by itself,
    // exits with 4 when a dump could not be written.
    return written ? status : kOutputError;
}
