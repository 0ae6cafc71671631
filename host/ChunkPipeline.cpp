/*
 * Moves chunks through two rings of slots, one each way, with a chunk's index modulo the slot
 * count choosing its slot. The file's threads advance inputFilled_ and outputWritten_, and a
 * slot's pending count tells when the streams are done with it. Samples are copied outside the
 * lock, which works because a slot changes hands just through these counters and flags, under the
 * lock. So a chunk handed out must be given back by the matching call: InputFilled, InputDone,
 * OutputFilled or OutputWritten.
 */
#include "ChunkPipeline.h"

namespace veltrane::host {

namespace {

Chunk MakeChunk(int channels, std::size_t frames) {
  Chunk chunk;
  chunk.samples.assign(static_cast<std::size_t>(channels) * frames, 0.0f);
  return chunk;
}

}  // namespace

// The wake vectors get their size here and keep it, since a condition variable cannot be moved.
ChunkPipeline::ChunkPipeline(int channels, int groups, std::size_t chunkFrames, int slots)
    : channels_(channels),
      groups_(groups),
      chunkFrames_(chunkFrames),
      slots_(slots),
      inputFilledWakes_(static_cast<std::size_t>(slots)),
      outputFreeWakes_(static_cast<std::size_t>(slots)) {
  for (int s = 0; s < slots; ++s) {
    // An input slot starts free, with no reader pending; an output slot starts with all its groups
    // still to fill it.
    input_.push_back(Slot{MakeChunk(channels, chunkFrames), 0, false});
    output_.push_back(Slot{MakeChunk(channels, chunkFrames), groups, false});
  }
}

void ChunkPipeline::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, auto ready) {
  while (true) {
    // Failure comes before readiness, so a thread stops even if its chunk is there.
    if (failure_) throw PipelineAborted();
    if (ready()) return;
    wake.wait(lock);
  }
}

Chunk& ChunkPipeline::InputToFill() {
  std::unique_lock<std::mutex> lock(lock_);
  WaitUntil(lock, readerWakes_, [&] { return InputSlot(inputFilled_).pending == 0; });
  return InputSlot(inputFilled_).chunk;
}

void ChunkPipeline::InputFilled(std::size_t frames, bool last, int readers) {
  std::int64_t index = 0;
  {
    std::lock_guard<std::mutex> hold(lock_);
    Slot& slot = InputSlot(inputFilled_);
    slot.chunk.frames = frames;
    slot.chunk.last = last;
    slot.pending = readers;
    // Makes the chunk visible to Input, so its fields are set first.
    index = inputFilled_++;
    inputEnded_ = last;
  }
  // Past the end of the input there is nothing to wait for.
  if (last) {
    // A stream may be waiting for an index past the last chunk, on another slot's wake.
    for (std::condition_variable& wake : inputFilledWakes_) wake.notify_all();
  } else {
    InputFilledWake(index).notify_all();
  }
}

const Chunk* ChunkPipeline::OutputToWrite() {
  std::unique_lock<std::mutex> lock(lock_);
  WaitUntil(lock, writerWakes_, [&] { return outputEnded_ || OutputSlot(outputWritten_).ready; });
  return outputEnded_ ? nullptr : &OutputSlot(outputWritten_).chunk;
}

void ChunkPipeline::OutputWritten() {
  std::int64_t freed = 0;
  {
    std::lock_guard<std::mutex> hold(lock_);
    Slot& slot = OutputSlot(outputWritten_);
    // Taken before the slot is released, as the next chunk overwrites the flag.
    outputEnded_ = slot.chunk.last;
    slot.pending = groups_;
    slot.ready = false;
    freed = outputWritten_++;
  }
  OutputFreeWake(freed).notify_all();
}

const Chunk* ChunkPipeline::Input(std::int64_t index) {
  std::unique_lock<std::mutex> lock(lock_);
  WaitUntil(lock, InputFilledWake(index), [&] { return index < inputFilled_ || inputEnded_; });
  return index < inputFilled_ ? &InputSlot(index).chunk : nullptr;
}

void ChunkPipeline::InputDone(std::int64_t index) {
  bool free = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    free = --InputSlot(index).pending == 0;
  }
  if (free) readerWakes_.notify_one();
}

Chunk& ChunkPipeline::OutputToFill(std::int64_t index) {
  std::unique_lock<std::mutex> lock(lock_);
  // With 4 slots and 3 chunks written, indices 3 to 6 may be filled; 7 waits until chunk 3 is
  // written.
  WaitUntil(lock, OutputFreeWake(index), [&] { return index < outputWritten_ + slots_; });
  return OutputSlot(index).chunk;
}

void ChunkPipeline::OutputFilled(std::int64_t index, std::size_t frames, bool last) {
  bool ready = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    Slot& slot = OutputSlot(index);
    // Still the full count: this is the first group to finish, and its values become the ones the
    // others must match.
    if (slot.pending == groups_) {
      slot.chunk.frames = frames;
      slot.chunk.last = last;
    } else if (slot.chunk.frames != frames || slot.chunk.last != last) {
      // Every group streams the same frames through the same effect, so their outputs keep step.
      throw std::logic_error("the channel groups' outputs fell out of step");
    }
    ready = --slot.pending == 0;
    slot.ready = ready;
  }
  if (ready) writerWakes_.notify_one();
}

void ChunkPipeline::Fail(std::exception_ptr error) noexcept {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Later errors, such as the PipelineAborted it sets off in other threads, do not replace the
    // cause.
    if (!failure_) failure_ = error;
  }
  readerWakes_.notify_all();
  writerWakes_.notify_all();
  for (std::condition_variable& wake : inputFilledWakes_) wake.notify_all();
  for (std::condition_variable& wake : outputFreeWakes_) wake.notify_all();
}

void ChunkPipeline::RethrowFailure() const {
  std::lock_guard<std::mutex> hold(lock_);
  if (failure_) std::rethrow_exception(failure_);
}

}  // namespace veltrane::host
