#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace veltrane::host {

// The progress of a run of one or more files, drawn as one bar on standard error when that is a
// terminal. The threads that process the files advance it and print through it, so that their lines
// do not tear the bar.
class Progress {
 public:
  // sampleRate: for a single file, the bar counts seconds of its audio; 0 counts files instead.
  Progress(std::int64_t totalFrames, int files, int sampleRate);

  // [any thread]
  void Advance(std::int64_t frames);
  void FileDone();
  void Print(std::FILE* stream, const std::string& line);

  // Draws the bar a last time and ends its line.
  void Finish();

 private:
  void Draw();
  void Erase();

  const bool enabled_;
  const std::int64_t totalFrames_;
  const int files_;
  const int sampleRate_;
  std::mutex lock_;
  std::int64_t framesDone_ = 0;
  int filesDone_ = 0;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace veltrane::host
