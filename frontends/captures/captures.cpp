#include "frontends/captures/captures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "frontends/captures/png_file.h"
#include "frontends/pc/monitor.h"
#include "frontends/pc/shown_text.h"
#include "frontends/system/host_process.h"
#include "frontends/system/numbered_files.h"
#include "frontends/system/whole_file.h"

namespace {

constexpr std::string_view kPrefix = "mandel48-";

// This session's next number once it has saved the highest.
constexpr int kUsedUp = 0;

// The next mandel48-NNNN with the extension (".png", or the movie format's) after the highest there and after this
// session's last, without its extension; nothing, with a line on standard error, when the folder
// cannot be made or read. A folder that is not there is made, as the headless runner's --shots is.
// The folder is UTF-8 and stays so: a narrow path is the host's code page, which on Windows is not.
std::optional<std::string> NextFreeStem(const Captures& captures, int& number, std::string_view extension)
{
    const std::string directory = captures.folder && !captures.folder->empty() ? *captures.folder : ".";
    std::error_code made;
    std::filesystem::create_directories(PathOfUtf8(directory), made);
    NextNumber next = NumberAfterHighest(directory, kPrefix, extension);
    if (!next.failure && number == kUsedUp)
        next.failure = std::string{kNumbersUsedUp};
    if (next.failure) {
        std::fprintf(stderr, "mandel48: cannot save a %s in %s: %s\n",
                     extension == kMovieExtension ? "movie" : "screenshot", ShownText(directory).c_str(),
                     ShownText(made ? made.message() : *next.failure).c_str());
        return std::nullopt;
    }
    const int chosen = std::max(number, next.number);
    number = chosen < kHighestNumber ? chosen + 1 : kUsedUp;
    return Utf8OfPath(PathOfUtf8(directory) / NumberedName(kPrefix, chosen, ""));
}

void ReportWritten(const std::string& path, const std::optional<std::string>& failure)
{
    if (!failure)
        std::fprintf(stderr, "mandel48: saved %s\n", ShownText(path).c_str());
    else
        std::fprintf(stderr, "mandel48: cannot write %s: %s\n", ShownText(path).c_str(), ShownText(*failure).c_str());
}

}  // namespace

void SaveScreenshot(const Machine& machine, const Palette& palette, Captures& captures)
{
    const std::optional<std::string> chosen = NextFreeStem(captures, captures.nextShot, ".png");
    if (!chosen)
        return;
    const std::string& stem = *chosen;
    const std::string path = stem + ".png";
    if (!InGraphicsMode(machine)) {
        std::vector<uint8_t> rgb(kTextScreenBytes);
        DrawTextScreen(machine, palette, {false, true}, rgb);
        ReportWritten(path, WriteRgbPng(path, kTextScreenWidth, kTextScreenHeight, rgb.data()).failure);
        return;
    }
    ReportWritten(path, WritePicturePng(path, machine.graphics, palette).failure);
    if (captures.blownUpShots) {
        const std::string copy = stem + "-" + PixelBlockText(kMonitorBlock) + ".png";
        ReportWritten(copy, WritePicturePng(copy, machine.graphics, palette, kMonitorBlock).failure);
    }
}

std::string StartOrStopMovie(Captures& captures, const Machine& machine, const Palette& palette, uint64_t nowMs)
{
    if (!captures.movie) {
        const std::optional<std::string> stem = NextFreeStem(captures, captures.nextMovie, kMovieExtension);
        if (!stem)
            return {};
        captures.moviePath = *stem + std::string{kMovieExtension};
        captures.movie = kMovieFormats[0].startSink(palette);
        RecordMovieFrame(captures, machine, nowMs);
        std::fprintf(stderr, "mandel48: recording %s\n", ShownText(captures.moviePath).c_str());
        return captures.moviePath;
    }
    const FrameSink movie = std::move(*captures.movie);
    captures.movie.reset();
    std::optional<std::string> failure;
    if (std::optional<std::vector<uint8_t>> bytes = movie.finish(nowMs))
        failure = WriteWholeFile(captures.moviePath, *bytes);
    else
        failure = movie.failure().value_or("no picture was shown while it recorded");
    ReportWritten(captures.moviePath, failure);
    return {};
}

void RecordMovieFrame(Captures& captures, const Machine& display, uint64_t nowMs)
{
    if (captures.movie && InGraphicsMode(display))
        captures.movie->add(VisiblePicture(display.graphics), nowMs);
}
