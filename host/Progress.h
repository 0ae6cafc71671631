#pragma once

#include <chrono>
#include <cstdint>

namespace veltrane::host {

// A progress bar on standard error, drawn only when that is a terminal.
class Progress {
 public:
  Progress(std::int64_t totalFrames, int sampleRate);
  void Update(std::int64_t framesDone);
  void Finish();

 private:
  void Draw(std::int64_t framesDone);

  bool enabled_;
  std::int64_t totalFrames_;
  int sampleRate_;
  std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace veltrane::host
