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

// Chunks passed between the threads that read and write a file and the threads that stream its
// channels through instances of their own: one per group of channels, or per group and stretch of time
// (StreamSplit.h). The reader fills input chunks and the writer writes out output chunks, each in the
// order of the file; a stream reads the input chunks it needs (its group's channels of them) and fills
// its channels of the output chunks it gives, each chunk by its index from the file's start. At most
// `slots` chunks are in flight each way, so memory does not grow with the file. One lock for
// everything: a chunk is thousands of frames, so waits are rare; each thread is woken only by what it
// waits for, since a wake-up costs more than the lock.
class ChunkPipeline {
 public:
  ChunkPipeline(int channels, int groups, std::size_t chunkFrames, int slots);

  int channels() const { return channels_; }
  std::size_t chunkFrames() const { return chunkFrames_; }

  // [reader] The next input chunk to fill, once its slot is free. Throws PipelineAborted after a
  // failure.
  Chunk& InputToFill();
  // readers: how many streams will read the chunk; its slot is free again once they all have.
  void InputFilled(std::size_t frames, bool last, int readers);

  // [writer] The next output chunk, once it is ready; nullptr once the last has been written. Throws
  // PipelineAborted after a failure.
  const Chunk* OutputToWrite();
  void OutputWritten();

  // [stream thread] Input chunk `index`, waiting until it is filled; nullptr when the input ended
  // before it. A stream counted among its readers keeps its slot taken until InputDone.
  // Throws PipelineAborted after a failure.
  const Chunk* Input(std::int64_t index);
  void InputDone(std::int64_t index);
  // Output chunk `index`, waiting for its slot to be free; OutputFilled with the same frames and last
  // flag from every group makes it ready.
  Chunk& OutputToFill(std::int64_t index);
  void OutputFilled(std::int64_t index, std::size_t frames, bool last);

  // [any thread] Keeps the first failure and wakes every waiting thread.
  void Fail(std::exception_ptr error) noexcept;
  void RethrowFailure() const;

 private:
  struct Slot {
    Chunk chunk;
    int pending = 0;  // input: streams yet to read it; output: groups yet to fill it
    bool ready = false;
  };

  Slot& InputSlot(std::int64_t index) { return input_[static_cast<std::size_t>(index % slots_)]; }
  Slot& OutputSlot(std::int64_t index) { return output_[static_cast<std::size_t>(index % slots_)]; }
  std::condition_variable& InputFilledWake(std::int64_t index) {
    return inputFilledWakes_[static_cast<std::size_t>(index % slots_)];
  }
  std::condition_variable& OutputFreeWake(std::int64_t index) {
    return outputFreeWakes_[static_cast<std::size_t>(index % slots_)];
  }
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
  mutable std::mutex lock_;
  std::condition_variable readerWakes_;  // an input slot free
  std::condition_variable writerWakes_;  // an output ready
  // Per slot: its input chunk filled, its output slot free. A stream waits for one chunk, and waking
  // every stream for each chunk would cost the file thread more than its reading and writing.
  std::vector<std::condition_variable> inputFilledWakes_;
  std::vector<std::condition_variable> outputFreeWakes_;
  std::exception_ptr failure_;
};

}  // namespace veltrane::host
