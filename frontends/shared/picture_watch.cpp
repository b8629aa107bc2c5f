#include "frontends/shared/picture_watch.h"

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
        // The poll before the next pass's first block proves this pass done. The 50-pixel pass has
        // 7 by 4 blocks, so the entries begin 1, 29.
        polls[pass++] = blocks + 1;
        blocks += static_cast<uint64_t>((kScreenWidth + step - 1) / step) * ((kScreenHeight + step - 1) / step);
    }
    polls[pass] = blocks + 1;
    return polls;
}

constexpr std::array<uint64_t, 6> kPassEndPolls = CountPassEndPolls();

}  // namespace

PictureMoment WatchKeyboardCall(PictureWatch& watch, Machine& machine, KeyboardCall call)
{
    if (call == KeyboardCall::Test) {
        // Looked at before every block: the next pass end alone is compared.
        ++watch.pollsSinceRead;
        const bool passEnd =
            watch.passEndsSeen < kPassEndPolls.size() && watch.pollsSinceRead == kPassEndPolls[watch.passEndsSeen];
        watch.passEndsSeen += passEnd ? 1 : 0;
        return passEnd && !watch.pictureReported && TypeAheadEmpty(machine) ? PictureMoment::PassDrawn
                                                                            : PictureMoment::None;
    }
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
