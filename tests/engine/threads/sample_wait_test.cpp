// The renderer's wait for a sample that a worker is counting, under stress: hundreds of short pictures
// on two threads, so the renderer often needs the very sample a worker has just claimed. A wake-up
// lost between the renderer's look at the sample and its sleep would hang the picture for good; a
// watchdog turns that into a failure after a bound far above the test's usual second or two.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "core/view.h"
#include "engine/sample_engine.h"
#include "runtime/runtime.h"

namespace {

constexpr auto kHangBound = std::chrono::seconds(150);
// Sanitizer builds, which run them about twenty times slower, take a tenth of the pictures.
constexpr int kPictures = 400 / MANDEL48_STRESS_DIVISOR;

// Ends the process with a message unless disarmed within the bound: a hung thread cannot be joined.
class Watchdog {
public:
    explicit Watchdog(const char* what)
        : thread([this, what] {
              std::unique_lock guard{lock};
              if (!done.wait_for(guard, kHangBound, [this] { return disarmed; })) {
                  std::fprintf(stderr, "%s: no progress in %lld s, a wake-up was lost\n", what,
                               static_cast<long long>(kHangBound.count()));
                  std::_Exit(1);
              }
          })
    {}
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog()
    {
        {
            const std::lock_guard guard{lock};
            disarmed = true;
        }
        done.notify_all();
        thread.join();
    }

private:
    std::mutex lock;
    std::condition_variable done;
    bool disarmed = false;
    std::thread thread;
};

TEST(EngineWait, HundredsOfShortPicturesOnTwoThreadsNeverHang)
{
    const Watchdog watchdog{"EngineWait"};
    auto machine = std::make_unique<Machine>();
    Runtime runtime{*machine};
    const SampleEngineOwner engine = StartSampleEngine(2);
    AlwaysWakeWorkers(*engine);
    ViewState view;
    ResetView(view);
    // A new limit is a new scale for the count cache, so every picture counts all its samples; the
    // limits stay low, so each sample is short and the renderer meets the workers' claims often.
    for (int picture = 0; picture < kPictures; ++picture)
        RenderPicture(runtime, *engine, view, static_cast<int16_t>(2 + picture % 100));
    EXPECT_GT(SamplesCounted(*engine), kPictures * 30000);
}

}  // namespace
