#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace veltrane::lv2 {

// The preset texts a UI sends, on their way from the audio thread to the worker. Two buffers of a
// fixed size: the worker reads one while the audio thread fills the other, and a text sent while the
// worker is busy replaces any text still waiting, so the newest one is always the one loaded. The
// state belongs to the audio thread; the worker only reads the buffer it was handed, and the host's
// worker queue orders the hand-over both ways.
class PresetInbox {
 public:
  // Above the text of a preset of 65535 points (2 MiB of hex and a few hundred bytes beside).
  static constexpr std::size_t kMaxTextBytes = 2 * 1024 * 1024 + 64 * 1024;

  PresetInbox();  // [instantiation] allocates both buffers
  PresetInbox(const PresetInbox&) = delete;
  PresetInbox& operator=(const PresetInbox&) = delete;

  // [audio] Copies the text in, replacing one still waiting; false (nothing kept) when too long.
  bool Put(std::string_view text) noexcept;
  // [audio] A text waits and the worker holds none: the worker may be handed one.
  bool CanHandOver() const noexcept { return waiting_ && working_ < 0; }
  // [audio] Hands the waiting text to the worker: the number of its buffer, for the job.
  int HandOver() noexcept;
  // [audio] The hand-over did not reach the worker (its queue was full): the text waits again.
  void TakeBack() noexcept;
  // [audio] The worker has done with its buffer.
  void Done() noexcept { working_ = -1; }

  // [worker] The text of the buffer it was handed; empty for any other number.
  std::string_view Text(int buffer) const noexcept;

 private:
  std::array<std::vector<char>, 2> buffers_;
  std::array<std::size_t, 2> sizes_{};
  int filling_ = 0;   // the buffer the audio thread writes into
  int working_ = -1;  // the buffer the worker reads, or -1
  bool waiting_ = false;
};

}  // namespace veltrane::lv2
