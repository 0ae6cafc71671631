/*
 * Redraws one line of standard error in place: a bar, a percentage and the seconds of audio done.
 * The constructor decides once whether to draw, and Update and Finish return at once if not.
 */
#include "Progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace veltrane::host {

namespace {

constexpr int kBarWidth = 40;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

// A total of zero also turns drawing off, which keeps Draw from dividing by it.
Progress::Progress(std::int64_t totalFrames, int sampleRate)
    : enabled_(isatty(2) != 0 && totalFrames > 0), totalFrames_(totalFrames), sampleRate_(sampleRate) {}

void Progress::Update(std::int64_t framesDone) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastDraw_ < kRedrawInterval) return;
  lastDraw_ = now;
  Draw(framesDone);
}

void Progress::Finish() {
  if (!enabled_) return;
  // Skips the interval check, since the last Update may have been dropped and left the bar short.
  Draw(totalFrames_);
  std::fputc('\n', stderr);
}

void Progress::Draw(std::int64_t framesDone) {
  const double fraction =
      std::clamp(static_cast<double>(framesDone) / static_cast<double>(totalFrames_), 0.0, 1.0);
  // Half done gives 20 of 40 cells; the clamp above keeps both string lengths from going negative.
  const int filled = static_cast<int>(fraction * kBarWidth);
  const std::string bar = std::string(filled, '=') + std::string(kBarWidth - filled, ' ');
  const double rate = sampleRate_ > 0 ? sampleRate_ : 1.0;
  std::fprintf(stderr, "\r[%s] %3d%%  %.1f of %.1f s", bar.c_str(), static_cast<int>(fraction * 100.0),
               static_cast<double>(framesDone) / rate, static_cast<double>(totalFrames_) / rate);
  std::fflush(stderr);
}

}  // namespace veltrane::host
