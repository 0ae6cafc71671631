/*
 * Counts finished frames and files and paints them as one bar that overwrites itself on standard
 * error. Advance, FileDone, Print and Finish share one mutex, which Draw and Erase expect their
 * caller to hold. Once drawn_ is set, a printed line first erases the bar and then has it painted
 * again.
 */
#include "command_line/Progress.h"

#include <unistd.h>

#include <algorithm>

namespace veltrane::host {

namespace {

constexpr int kBarWidth = 40;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

// Without a positive total the bar stays disabled, which also keeps Draw from dividing by zero.
Progress::Progress(std::int64_t totalFrames, int files, int sampleRate)
    : enabled_(isatty(2) != 0 && totalFrames > 0),
      totalFrames_(totalFrames),
      files_(files),
      sampleRate_(sampleRate) {}

void Progress::Advance(std::int64_t frames) {
  if (!enabled_) return;
  std::lock_guard<std::mutex> hold(lock_);
  framesDone_ += frames;
  const auto now = std::chrono::steady_clock::now();
  // The frames are already added here, so a skipped redraw loses nothing: the next one shows the
  // full sum.
  if (now - lastDraw_ < kRedrawInterval) return;
  lastDraw_ = now;
  Draw();
}

void Progress::FileDone() {
  std::lock_guard<std::mutex> hold(lock_);
  ++filesDone_;
}

void Progress::Print(std::FILE* stream, const std::string& line) {
  std::lock_guard<std::mutex> hold(lock_);
  Erase();
  std::fputs(line.c_str(), stream);
  std::fflush(stream);
  if (drawn_) Draw();
}

void Progress::Finish() {
  if (!enabled_) return;
  std::lock_guard<std::mutex> hold(lock_);
  framesDone_ = totalFrames_;
  Draw();
  std::fputc('\n', stderr);
  // The finished bar keeps its line: a later Print neither erases nor repaints it.
  drawn_ = false;
}

// Clears the bar's line, so that a line printed next starts at the left edge.
void Progress::Erase() {
  if (!drawn_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
}

void Progress::Draw() {
  const double fraction =
      std::clamp(static_cast<double>(framesDone_) / static_cast<double>(totalFrames_), 0.0, 1.0);
  // Cut off, not rounded: 0.99 gives 39 of 40 cells, so the bar is full only at the end.
  const int filled = static_cast<int>(fraction * kBarWidth);
  const std::string bar = std::string(filled, '=') + std::string(kBarWidth - filled, ' ');
  if (sampleRate_ > 0) {
    const double rate = sampleRate_;
    std::fprintf(stderr, "\r[%s] %3d%%  %.1f of %.1f s", bar.c_str(), static_cast<int>(fraction * 100.0),
                 static_cast<double>(std::min(framesDone_, totalFrames_)) / rate,
                 static_cast<double>(totalFrames_) / rate);
  } else {
    std::fprintf(stderr, "\r[%s] %3d%%  %d of %d files", bar.c_str(), static_cast<int>(fraction * 100.0),
                 filesDone_, files_);
  }
  std::fflush(stderr);
  drawn_ = true;
}

}  // namespace veltrane::host
