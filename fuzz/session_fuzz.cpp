// Arbitrary bytes as a session: a small iteration limit, a number of threads, then up to four keys
// (zooms, pans, Home, a key the program ignores), each typed when the program waits for one or while
// a picture is drawn. The program runs the session twice, counting through the engine and
// straightforwardly; after every picture the two windows must be the same, byte for byte, and the
// runs must end alike. Anything else aborts.

#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/fast_count.h"
#include "frontends/scripts/scripted_keyboard.h"
#include "picture/blocks.h"
#include "tests/support/typed_keys.h"

namespace {

constexpr int kMostLimit = 40;  // small, so that a session takes milliseconds
constexpr int kMostThreads = 3;
constexpr size_t kMostKeys = 4;
constexpr ScriptKey kKeys[] = {{{'+', 0}}, {{'-', 0}}, {{'8', 0}}, {{'6', 0}},
                               {{'2', 0}}, {{'4', 0}}, {kHome},    {{'x', 0}}};

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// The straightforward walk's samples from the fast count, which other suites hold to EscapeCount.
// The walk asks for most samples several times; each is counted once per picture.
struct ReferenceSamples {
    bool ready = false;  // for the picture being drawn
    Extended cRe[kScreenWidth + 1];
    Extended cIm[kScreenHeight];
    std::array<int32_t, (kScreenWidth + 1) * kScreenHeight> counts{};  // kNotCounted or a number of iterations
};

constexpr int32_t kNotCounted = -3;

ReferenceSamples& reference = *new ReferenceSamples;

int32_t FastSample(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y)
{
    if (!reference.ready) {
        const EscapeView escape = SetUpEscapeView(view, iterationLimit);
        for (int column = 0; column <= kScreenWidth; ++column)
            reference.cRe[column] =
                PlaneCoordinate(escape.widthX, PlaneOffset(static_cast<int16_t>(column + kLeftEdge), view.panX));
        for (int row = 0; row < kScreenHeight; ++row)
            reference.cIm[row] =
                PlaneCoordinate(escape.widthY, PlaneOffset(static_cast<int16_t>(row + kTopEdge), view.panY));
        reference.counts.fill(kNotCounted);
        reference.ready = true;
    }
    int32_t& count = reference.counts[static_cast<size_t>((x - kLeftEdge) * kScreenHeight + (y - kTopEdge))];
    if (count == kNotCounted)
        count = EscapeIterationsOfPoint(reference.cRe[x - kLeftEdge], reference.cIm[y - kTopEdge], iterationLimit);
    return count;
}

using Window = std::array<uint8_t, kVisibleFrameBytes>;

struct Session {
    std::vector<Window> pictures;
    int exitCode = 0;
};

Session Run(const std::vector<ScriptKey>& keys, const ProgramSettings& settings)
{
    auto machine = std::make_unique<Machine>();
    Session session;
    reference.ready = false;
    session.exitCode = RunScripted(*machine, keys, settings, [&](const Machine& drawn) {
        reference.ready = false;  // the next picture's view and limit are new
        Window window;
        for (size_t i = 0; i < window.size(); ++i)
            window[i] = drawn.graphics.bytes[i].load(std::memory_order_relaxed);
        session.pictures.push_back(window);
    });
    return session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int limit = 1 + data[0] % kMostLimit;
    const int threads = 1 + data[1] % kMostThreads;
    std::vector<ScriptKey> keys;
    for (const TypedKey& typed : Typed(std::to_string(limit) + "\r"))
        keys.push_back({typed.key});
    for (size_t i = 2; i < size && i < 2 + kMostKeys; ++i) {
        ScriptKey key = kKeys[data[i] & 7];
        if ((data[i] & 8) != 0) {
            key.timing = ScriptTiming::AfterBlocks;  // while the picture is drawn
            key.afterBlocks = static_cast<uint32_t>(data[i] >> 4) * 5;
        }
        keys.push_back(key);
    }
    const Session engine = Run(keys, ProgramSettings{.threads = threads});
    const Session straightforward = Run(keys, ProgramSettings{.threads = 1, .straightforwardCount = FastSample});
    Require(engine.exitCode == straightforward.exitCode);
    Require(engine.pictures == straightforward.pictures);
    return 0;
}
