#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio_files/AudioFile.h"
#include "editor/AudioOutput.h"
#include "module/EffectInstance.h"

namespace veltrane::host {

// An audio file played in a loop through an instance, block by block, on a thread of its own and at
// the pace of its output; what comes out of the effect may be recorded as well. The instance's curve
// may be edited meanwhile from the main thread: the engine takes it up without waiting for the editor.
class StreamPlayer {
 public:
  static constexpr std::uint32_t kBlockFrames = 512;

  // Opens the input, the record and the instance's stream; call on the instance's main thread.
  // record may be empty. Throws std::runtime_error naming the file at fault.
  StreamPlayer(const EffectInstance& instance, const std::string& input, const std::string& record);
  // Stops the thread and closes the stream; an uncommitted record is removed.
  ~StreamPlayer();
  StreamPlayer(const StreamPlayer&) = delete;
  StreamPlayer& operator=(const StreamPlayer&) = delete;

  int channels() const { return reader_.channels(); }
  int sampleRate() const { return reader_.sampleRate(); }

  // Starts the thread playing into output.
  void Start(std::unique_ptr<AudioOutput> output);
  // Stops the thread, closes the stream and puts the record in place; rethrows what failed on the thread.
  void Finish();
  // [any-thread] The frames handed through ProcessStream so far: a stream position no edit made
  // later than it was read can precede.
  std::int64_t framesPlayed() const noexcept { return played_.load(std::memory_order_acquire); }
  // [any-thread] False once the thread has stopped, by Finish or by a failure that Finish rethrows.
  bool playing() const noexcept { return playing_.load(std::memory_order_acquire); }

 private:
  static std::int32_t VELTRANE_CALL Deliver(void* userData, StreamBuffer* buffer) noexcept;
  void Run() noexcept;
  void FillBlock();
  void Stop() noexcept;

  const EffectInstance& instance_;
  AudioReader reader_;
  std::unique_ptr<AudioWriter> record_;
  std::unique_ptr<AudioOutput> output_;
  std::vector<std::vector<float>> storage_;
  std::vector<float*> pointers_;
  std::vector<float*> unfilled_;  // where FillBlock reads to next
  bool streamOpen_ = false;
  std::atomic<bool> stopping_{false};
  std::atomic<std::int64_t> played_{0};
  std::atomic<bool> playing_{false};
  std::exception_ptr error_;
  std::thread thread_;
};

}  // namespace veltrane::host
