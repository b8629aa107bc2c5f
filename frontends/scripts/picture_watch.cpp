#include "frontends/scripts/picture_watch.h"

#include <algorithm>
#include <array>

#include "picture/blocks.h"

namespace {

// One poll before each block: a pass of blocks of size s has ceil(320 / s) by ceil(200 / s) of them.
constexpr std::array<uint64_t, 6> CountPassEndPolls()
{
    std::array<uint64_t, 6> polls{};
    uint64_t blocks = 0;
    size_t pass = 0;
    for (int step = kFirstBlockSize; step > 1; step /= 2) {
        polls[pass++] = blocks + 1;
        blocks += static_cast<uint64_t>((kScreenWidth + step - 1) / step) * ((kScreenHeight + step - 1) / step);
    }
    polls[pass] = blocks + 1;
    return polls;
}

constexpr std::array<uint64_t, 6> kPassEndPolls = CountPassEndPolls();

}  // namespace

static_assert(kPassEndPolls[0] == PictureWatch{}.nextPassEnd);

PictureMoment WatchPassEnd(PictureWatch& watch, Machine& machine)
{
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
    if (call == KeyboardCall::Read)
        watch = {};
    return moment;
}

std::span<const uint64_t> PassEndPolls() { return kPassEndPolls; }
