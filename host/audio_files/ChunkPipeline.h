#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace veltrane::host {

// One stretch of the stream, its frames interleaved as the file holds them: the file's thread only
// decodes into it and encodes from it, and each group picks out its own channels.
struct Chunk {
  std::vector<float> samples;  // chunkFrames x channels
  std::size_t frames = 0;
  bool last = false;  // nothing follows it
};

// Thrown to a thread waiting in the pipeline once another thread has failed.
class PipelineAborted : public std::runtime_error {
 public:
  PipelineAborted() : std::runtime_error("stopped after a failure on another thread") {}
};

// Chunks passed between the thread that reads and writes a file and the threads that stream groups
// of its channels through instances of their own. The file thread fills input chunks and writes out
// output chunks; every group reads each input chunk (its own channels of it) and fills its channels of
// the output chunk of the same index. At most `slots` chunks are in flight each way, so memory does
// not grow with the file. One lock for everything: a chunk is thousands of frames, so waits are rare;
// each side is woken only by what it waits for, since a wake-up costs more than the lock.
class ChunkPipeline {
 public:
  ChunkPipeline(int channels, int groups, std::size_t chunkFrames, int slots);

  int channels() const { return channels_; }
  std::size_t chunkFrames() const { return chunkFrames_; }

  // [file thread] Waits until an output chunk is ready (WriteOutput, preferred, so that the groups
  // never stall on a full output), an input chunk can be filled (ReadInput), or the last output
  // chunk has been written (Done). Throws PipelineAborted after a failure.
  enum class Turn { ReadInput, WriteOutput, Done };
  Turn WaitForTurn();
  Chunk& InputToFill();
  void InputFilled(std::size_t frames, bool last);
  const Chunk& OutputToWrite();
  void OutputWritten();

  // [group thread] The next input chunk, after the one the group last took; its input slot stays
  // taken until InputDone. Throws PipelineAborted after a failure.
  const Chunk& NextInput(int group);
  void InputDone(int group);
  // The group's next output chunk, waiting for a free slot; OutputFilled with the same frames and
  // last flag from every group makes it ready.
  Chunk& OutputToFill(int group);
  void OutputFilled(int group, std::size_t frames, bool last);

  // [any thread] Keeps the first failure and wakes every waiting thread.
  void Fail(std::exception_ptr error) noexcept;
  void RethrowFailure() const;

 private:
  struct Slot {
    Chunk chunk;
    int pending = 0;  // input: groups yet to read it; output: groups yet to fill it
    bool ready = false;
  };

  Slot& InputSlot(std::int64_t index) { return input_[static_cast<std::size_t>(index % slots_)]; }
  Slot& OutputSlot(std::int64_t index) { return output_[static_cast<std::size_t>(index % slots_)]; }
  bool InputSlotFree() const;
  bool OutputReady() const;
  void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, auto ready);

  const int channels_;
  const int groups_;
  const std::size_t chunkFrames_;
  const int slots_;
  std::vector<Slot> input_;
  std::vector<Slot> output_;
  std::int64_t inputFilled_ = 0;  // input chunks the file thread has filled
  bool inputEnded_ = false;
  std::int64_t outputWritten_ = 0;  // output chunks written to the file
  bool outputEnded_ = false;
  std::vector<std::int64_t> inputTaken_;   // per group: input chunks taken
  std::vector<std::int64_t> outputTaken_;  // per group: output chunks taken to fill
  mutable std::mutex lock_;
  std::condition_variable fileThreadWakes_;  // an output ready, an input slot free
  std::condition_variable groupsWake_;       // an input filled, an output slot free
  std::exception_ptr failure_;
};

}  // namespace veltrane::host
