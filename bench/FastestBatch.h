#pragma once

#include <algorithm>
#include <chrono>
#include <limits>

namespace veltrane::bench {

// The fastest of runs of kBatch consecutive calls, per call: on a shared machine the least disturbed,
// where a repetition's mean takes in every interruption within it, and short enough that most runs
// meet none.
class FastestBatch {
 public:
  static constexpr int kBatch = 16;

  // [benchmark thread] One run of kBatch calls of `call`, timed.
  template <class Call>
  void Run(Call&& call) {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kBatch; ++k) call();
    const auto time = std::chrono::steady_clock::now() - start;
    fastest_ = std::min(fastest_, std::chrono::duration<double, std::nano>(time).count() / kBatch);
  }
  // [benchmark thread] Nanoseconds per call; infinite before a run.
  double Nanoseconds() const noexcept { return fastest_; }

 private:
  double fastest_ = std::numeric_limits<double>::infinity();
};

}  // namespace veltrane::bench
