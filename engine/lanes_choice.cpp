/*
 * Picks the vector kernel that counts points, from the table LaneKernelsOfThisBuild gives. A
 * setting is looked up by name, and one that cannot be met falls back to auto with a message. Auto
 * means VectorLaneKernel, which settles its answer once: with several usable kernels it times each
 * on the same small grid of points, otherwise it takes the one there is or nullptr.
 */
#include <chrono>

#include "engine/fast_count.h"
#include "engine/lanes.h"
#include "engine/orbit_trap.h"

namespace {

// Points of the seahorse valley's edge, at a limit that keeps them short and below the first check
// of a trapping region, so that only the vector step is timed: about 30,000 iterations, a tenth of a
// millisecond on the lanes.
constexpr int kTrialSide = 16;
constexpr int16_t kTrialLimit = kFirstTrapCheck - 1;

// A grid of 256 points held as its 16 real and 16 imaginary parts; next is the cursor, which
// TimeOf rewinds so that every run counts the same points.
struct Trial {
    Extended cRe[kTrialSide];
    Extended cIm[kTrialSide];
    int next = 0;
};

Extended Thousandths(int32_t value) { return ExtendedDivide(ExtendedFromInt(value), ExtendedFromInt(1000)); }

// Seconds the kernel takes for the trial's points.
double TimeOf(LaneKernel kernel, Trial& trial)
{
    const LaneSource source{&trial,
                            [](void* context, LanePoint& point) {
                                Trial& t = *static_cast<Trial*>(context);
                                if (t.next == kTrialSide * kTrialSide)
                                    return false;
                                // Point 35 is cRe[2] and cIm[3], that is -0.754 and 0.095.
                                point = LanePoint{t.cRe[t.next / kTrialSide], t.cIm[t.next % kTrialSide], t.next};
                                ++t.next;
                                return true;
                            },
                            [](void*, int32_t, int32_t, const EscapeOrbit&) { return false; },
                            [](void*) { return false; }, false};
    // Value-initialised, so no lane is busy and the kernel fills them all from the trial; this is
    // done before the clock starts.
    LaneSet lanes{};
    LaneTally tally;
    trial.next = 0;
    const auto start = std::chrono::steady_clock::now();
    kernel(lanes, source, kTrialLimit, tally);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

LaneKernel FastestLaneKernel()
{
    Trial trial;
    for (int i = 0; i < kTrialSide; ++i) {
        trial.cRe[i] = Thousandths(-756 + i);
        trial.cIm[i] = Thousandths(92 + i);
    }
    LaneKernel fastest = nullptr;
    double best = 0;
    // Each kernel three times, in turns, its best time counting: a pause of the process spoils one run.
    for (int round = 0; round < 3; ++round) {
        for (const NamedLaneKernel& lanes : LaneKernelsOfThisBuild()) {
            if (lanes.kernel == nullptr)
                continue;
            const double seconds = TimeOf(lanes.kernel, trial);
            // The null test lets the first time in whatever best holds. On a tie the earlier table
            // entry stays.
            if (fastest == nullptr || seconds < best) {
                fastest = lanes.kernel;
                best = seconds;
            }
        }
    }
    return fastest;
}

}  // namespace

const NamedLaneKernel* LaneKernelNamed(std::string_view name)
{
    for (const NamedLaneKernel& lanes : LaneKernelsOfThisBuild())
        if (name == lanes.name)
            return &lanes;
    return nullptr;
}

LaneKernel VectorLaneKernel()
{
    // A local static is initialised once, even with several threads calling, so the trial runs at
    // most once and the choice holds for the process.
    static const LaneKernel kernel = [] {
        int available = 0;
        LaneKernel only = nullptr;
        for (const NamedLaneKernel& lanes : LaneKernelsOfThisBuild()) {
            if (lanes.kernel != nullptr) {
                ++available;
                only = lanes.kernel;
            }
        }
        return available > 1 ? FastestLaneKernel() : only;
    }();
    return kernel;
}

const char* LaneKernelName(LaneKernel kernel)
{
    for (const NamedLaneKernel& lanes : LaneKernelsOfThisBuild())
        if (lanes.kernel == kernel)
            return lanes.name;
    return "none";
}

LaneChoice ChooseLanes(std::string_view setting)
{
    if (setting == "auto")
        return {};
    // A set optional holding nullptr asks for the scalar kernel; the unset one returned for auto
    // means the fastest.
    if (setting == "none")
        return {LaneKernel{nullptr}, ""};
    const NamedLaneKernel* lanes = LaneKernelNamed(setting);
    if (lanes != nullptr && lanes->kernel != nullptr)
        return {lanes->kernel, ""};
    // Naming auto's kernel may run the timing trial here, if nothing has asked for it before.
    const std::string fallback = std::string("; using auto (") + LaneKernelName(VectorLaneKernel()) + ")";
    // A name found in the table gets this far only when its kernel is nullptr.
    if (lanes != nullptr)
        return {std::nullopt, std::string("this processor lacks ") + lanes->name + fallback};
    std::string accepted = "auto, none";
    for (const NamedLaneKernel& known : LaneKernelsOfThisBuild())
        accepted += std::string(", ") + known.name;
    return {std::nullopt,
            "\"" + std::string(setting) + "\" names no lane set of this build (" + accepted + ")" + fallback};
}
