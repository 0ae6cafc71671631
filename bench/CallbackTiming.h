#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace veltrane::bench {

using Clock = std::chrono::steady_clock;

// The block of a live host run at a small latency.
inline constexpr std::uint32_t kCallbackFrames = 64;

inline double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The worst audio callback while the curve changes, against the worst while it does not: rounds of
// `callbacks` callbacks each, without changes and with them in turn, so both meet the same machine.
// In a round with changes, askChange() runs on the audio thread before every `spacing`-th callback,
// as a host sets a port or sends a message before run; what it starts finishes on other threads.
// Each figure is the round least disturbed by others on a shared machine: the smallest of the
// rounds' worst callbacks. A change that costs the audio thread shows in every round that has one.
template <class Callback, class AskChange>
void TimeCallbacksAroundChanges(benchmark::State& state, int rounds, int callbacks, int spacing,
                                Callback&& callback, AskChange&& askChange) {
  double quiet = 1e300;
  double changing = 1e300;
  for (auto _ : state) {
    for (int round = 0; round < 2 * rounds; ++round) {
      const bool changes = round % 2 == 1;
      double worst = 0.0;
      for (int k = 0; k < callbacks; ++k) {
        if (changes && k % spacing == 0) askChange();
        const auto start = Clock::now();
        callback();
        worst = std::max(worst, Microseconds(Clock::now() - start));
      }
      double& figure = changes ? changing : quiet;
      figure = std::min(figure, worst);
    }
  }
  state.counters["worst_quiet_us"] = quiet;
  state.counters["worst_change_us"] = changing;
  state.counters["ratio"] = changing / quiet;
}

// A thread of its own that runs whatever work() finds to do, as a host's worker or an editor does,
// until destroyed; work() returns whether it did anything.
class BusyThread {
 public:
  template <class Work>
  explicit BusyThread(Work work)
      : thread_([this, work]() mutable {
          while (running_.load()) {
            if (!work()) std::this_thread::yield();
          }
        }) {}
  ~BusyThread() {
    running_ = false;
    thread_.join();
  }
  BusyThread(const BusyThread&) = delete;
  BusyThread& operator=(const BusyThread&) = delete;

 private:
  std::atomic<bool> running_{true};
  std::thread thread_;
};

}  // namespace veltrane::bench
