/*
 * Passes audio chunks between one file thread and several group threads through two rings of
 * reused slots, one for input and one for output. Running counters give each chunk its index, and
 * the index modulo the slot count gives its slot. Each side waits for a slot, works on its chunk
 * outside the lock, then reports it done, which moves a counter on and may wake the other side. A
 * failure on any thread ends every wait with an exception.
 */
#include "audio_files/ChunkPipeline.h"

namespace veltrane::host {

namespace {

Chunk MakeChunk(int channels, std::size_t frames) {
  Chunk chunk;
  chunk.samples.assign(static_cast<std::size_t>(channels) * frames, 0.0f);
  return chunk;
}

}  // namespace

ChunkPipeline::ChunkPipeline(int channels, int groups, std::size_t chunkFrames, int slots)
    : channels_(channels),
      groups_(groups),
      chunkFrames_(chunkFrames),
      slots_(slots),
      inputTaken_(static_cast<std::size_t>(groups), 0),
      outputTaken_(static_cast<std::size_t>(groups), 0) {
  for (int s = 0; s < slots; ++s) {
    input_.push_back(Slot{MakeChunk(channels, chunkFrames), 0, false});
    // An output slot starts with every group pending, meaning empty and free to fill, whereas an
    // input slot is free at 0.
    output_.push_back(Slot{MakeChunk(channels, chunkFrames), groups, false});
  }
}

void ChunkPipeline::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, auto ready) {
  while (true) {
    // Checked before the condition, so a thread stops after a failure even if its chunk is ready.
    if (failure_) throw PipelineAborted();
    if (ready()) return;
    wake.wait(lock);
  }
}

bool ChunkPipeline::InputSlotFree() const {
  // With 4 slots and 6 chunks filled, the next goes into slot 2, which must first be released by
  // every group that reads chunk 2.
  return !inputEnded_ && input_[static_cast<std::size_t>(inputFilled_ % slots_)].pending == 0;
}

bool ChunkPipeline::OutputReady() const {
  return !outputEnded_ && output_[static_cast<std::size_t>(outputWritten_ % slots_)].ready;
}

ChunkPipeline::Turn ChunkPipeline::WaitForTurn() {
  std::unique_lock<std::mutex> lock(lock_);
  WaitUntil(lock, fileThreadWakes_, [&] { return outputEnded_ || OutputReady() || InputSlotFree(); });
  if (outputEnded_) return Turn::Done;
  return OutputReady() ? Turn::WriteOutput : Turn::ReadInput;
}

Chunk& ChunkPipeline::InputToFill() {
  std::lock_guard<std::mutex> hold(lock_);
  // The reference outlives the lock: no group takes this index until InputFilled raises the
  // counter.
  return InputSlot(inputFilled_).chunk;
}

void ChunkPipeline::InputFilled(std::size_t frames, bool last) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    Slot& slot = InputSlot(inputFilled_);
    slot.chunk.frames = frames;
    slot.chunk.last = last;
    slot.pending = groups_;
    ++inputFilled_;
    inputEnded_ = last;
  }
  groupsWake_.notify_all();
}

const Chunk& ChunkPipeline::OutputToWrite() {
  std::lock_guard<std::mutex> hold(lock_);
  return OutputSlot(outputWritten_).chunk;
}

void ChunkPipeline::OutputWritten() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    Slot& slot = OutputSlot(outputWritten_);
    outputEnded_ = slot.chunk.last;
    // Reset before the lock is released, so the first group to reuse the slot finds it full of
    // pending groups, as OutputFilled expects.
    slot.pending = groups_;
    slot.ready = false;
    ++outputWritten_;
  }
  groupsWake_.notify_all();
}

const Chunk& ChunkPipeline::NextInput(int group) {
  std::unique_lock<std::mutex> lock(lock_);
  const std::int64_t index = inputTaken_[static_cast<std::size_t>(group)];
  WaitUntil(lock, groupsWake_, [&] { return index < inputFilled_; });
  return InputSlot(index).chunk;
}

void ChunkPipeline::InputDone(int group) {
  bool free = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Picks the slot by the old count, then advances it; only the last group to finish frees the
    // slot.
    free = --InputSlot(inputTaken_[static_cast<std::size_t>(group)]++).pending == 0;
  }
  if (free) fileThreadWakes_.notify_one();
}

Chunk& ChunkPipeline::OutputToFill(int group) {
  std::unique_lock<std::mutex> lock(lock_);
  const std::int64_t index = outputTaken_[static_cast<std::size_t>(group)];
  // With 4 slots and 3 chunks written, index 6 may be filled, but 7 must wait because it shares
  // slot 3 with unwritten chunk 3.
  WaitUntil(lock, groupsWake_, [&] { return index < outputWritten_ + slots_; });
  return OutputSlot(index).chunk;
}

void ChunkPipeline::OutputFilled(int group, std::size_t frames, bool last) {
  bool ready = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    Slot& slot = OutputSlot(outputTaken_[static_cast<std::size_t>(group)]++);
    // The first group to finish sets the chunk's length and last flag; later ones must match them.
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
  if (ready) fileThreadWakes_.notify_one();
}

void ChunkPipeline::Fail(std::exception_ptr error) noexcept {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Later errors, such as the PipelineAborted of woken threads, do not replace the original
    // cause.
    if (!failure_) failure_ = error;
  }
  fileThreadWakes_.notify_all();
  groupsWake_.notify_all();
}

void ChunkPipeline::RethrowFailure() const {
  std::lock_guard<std::mutex> hold(lock_);
  if (failure_) std::rethrow_exception(failure_);
}

}  // namespace veltrane::host
