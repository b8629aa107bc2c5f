#pragma once

// Runs the program with its keys taken from a script, one key at a time, each when the program waits
// for one (or, with {after N}, while a picture is drawn). The same driver types keys for tests that run
// only a part of the program.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "frontends/scripts/key_script.h"
#include "frontends/scripts/picture_watch.h"
#include "machine/machine.h"

inline constexpr int kScriptUsedUp = 3;  // no end of the program itself uses 3

// Called each time a picture has been drawn (completely or until a key stopped it).
using PictureSink = std::function<void(const Machine& machine)>;

// Thrown out of a keyboard service when the program waits for a key after the script's last one.
struct ScriptUsedUp {};

// One picture on the machine's clock: its number from 1, its start and end, whether it was finished
// or stopped, the block size of the pass it ended in and the blocks it drew.
struct PictureTime {
    int number = 0;
    int64_t startPicoseconds = 0;
    int64_t endPicoseconds = 0;
    bool finished = false;
    int16_t pass = 0;
    uint32_t blocks = 0;
};

inline constexpr int64_t kNotTimed = INT64_MAX;

// A script being followed: the next key is typed when the program reads a key or idles with the
// type-ahead empty; a key with {after N} stops a picture before its check for block N + 1; a key with
// {at T} comes at the first keyboard service at or after T on the machine's clock, and a program
// waiting for it waits until T (the clock moves on to T).
struct ScriptedKeyboard {
    Machine& machine;
    std::vector<ScriptKey> keys;
    PictureSink onPicture;
    PictureSink onPass =
        nullptr;  // before a picture's first block and after each pass but its last, while no key waits
    PictureSink onPoll = nullptr;  // before each of the program's tests for a key
    size_t nextKey = 0;
    // When the next key is due, looked at before every block: on the machine's clock (or kNotTimed),
    // or at the picture's key poll of this number ({after N}: N + 1; 0 for none).
    int64_t nextKeyTime = kNotTimed;
    uint64_t nextKeyPoll = 0;
    PictureWatch watch{};
    uint64_t emptyPolls = 0;  // of the picture's key polls, the ones that found no key
    int64_t pictureStart = 0;
    std::vector<PictureTime> timeline{};  // every picture that has ended
    // Instead of ScriptUsedUp, when the program waits for a key after the last one: the script is done,
    // and the program waits for keys typed some other way.
    PictureSink onUsedUp = nullptr;
};

// Sets the machine's keyboard observer to follow the script; the script must outlive the run.
void FollowScript(ScriptedKeyboard& script);
// The observer that follows it, for a front-end whose own observer calls it.
KeyboardObserver ScriptObserver(ScriptedKeyboard& script);

// The program's exit code, or kScriptUsedUp when the program waits for a key after the last one.
int RunScripted(Machine& machine, std::vector<ScriptKey> keys, const ProgramSettings& settings,
                const PictureSink& onPicture, const PictureSink& onPass = {},
                std::vector<PictureTime>* timeline = nullptr, const PictureSink& onPoll = {});

// The timeline as --timeline writes it: a header line, then one tab-separated line per picture with
// its times in milliseconds.
std::string TimelineText(const std::vector<PictureTime>& timeline);

// The whole 64 KiB graphics window, as --window-dump writes it.
std::string WindowBytes(const Machine& machine);
