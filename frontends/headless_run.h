#pragma once

// Runs the program on the calling thread with its keys taken from a script, one key at a time, each
// when the program waits for one (or, with {after N}, while a picture is drawn).

#include <functional>
#include <vector>

#include "app/program.h"
#include "frontends/key_script.h"
#include "machine/machine.h"

inline constexpr int kScriptUsedUp = 3;  // no end of the program itself uses 3

// Called each time a picture has been drawn (completely or until a key stopped it).
using PictureSink = std::function<void(const Machine& machine)>;

// The program's exit code, or kScriptUsedUp when the program waits for a key after the last one.
int RunScripted(Machine& machine, const std::vector<ScriptKey>& keys, const ProgramSettings& settings,
                const PictureSink& onPicture);
