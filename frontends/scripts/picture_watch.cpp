/*
 * Turns the count of key tests into pass and picture boundaries. A table built at compile time
 * holds the poll that opens each pass; WatchPassEnd steps through it, while WatchProgramWait ends
 * the picture and, on a read, restarts the count.
 */
#include "frontends/scripts/picture_watch.h"

#include <algorithm>
#include <array>

#include "picture/blocks.h"

namespace {

// One poll before each block: a pass's first block is polled after those of the passes before it.
constexpr std::array<uint64_t, kPassCount> CountPassEndPolls()
{
    std::array<uint64_t, kPassCount> polls{};
    uint64_t blocks = 0;
    for (size_t pass = 0; pass < kPassCount; ++pass) {
        polls[pass] = blocks + 1;
        blocks += static_cast<uint64_t>(BlocksOfPass(kPassSteps[pass]));
    }
    return polls;
}

constexpr std::array<uint64_t, kPassCount> kPassEndPolls = CountPassEndPolls();

}  // namespace

static_assert(kPassEndPolls[0] == PictureWatch{}.nextPassEnd);

PictureMoment WatchPassEnd(PictureWatch& watch, Machine& machine)
{
    // Strictly above the current count, and moved on even when a waiting key suppresses the
    // report. The 0 past the end matches no poll, since counting starts at 1.
    const auto next = std::upper_bound(kPassEndPolls.begin(), kPassEndPolls.end(), watch.pollsSinceRead);
    watch.nextPassEnd = next == kPassEndPolls.end() ? 0 : *next;
    return !watch.pictureReported && TypeAheadEmpty(machine) ? PictureMoment::PassDrawn : PictureMoment::None;
}

PictureMoment WatchProgramWait(PictureWatch& watch, KeyboardCall call)
{
    PictureMoment moment = PictureMoment::None;
    if (watch.pollsSinceRead > 0 && !watch.pictureReported) {
        watch.pictureReported = true;
        moment = PictureMoment::PictureDrawn;
    }
    // An idle wait keeps the count and the flag, so the read after it does not report the picture
    // again.
    if (call == KeyboardCall::Read)
        watch = {};
    return moment;
}

std::span<const uint64_t> PassEndPolls() { return kPassEndPolls; }
