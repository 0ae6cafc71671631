/*
 * Loops an input file through an effect's stream on a worker thread and can write the result to a
 * record. The constructor opens files and stream, Start launches Run, and Finish joins the thread
 * before it closes the stream, rethrows a failure or commits the record. In each pass Run fills
 * the channel arrays, calls ProcessStream with Deliver registered to hand out those arrays, and
 * then passes the same arrays on as the processed sound. error_ has no lock: it is written on the
 * thread and read after the join.
 */
#include "editor/StreamPlayer.h"

#include <sndfile.h>

#include <stdexcept>

namespace veltrane::host {

StreamPlayer::StreamPlayer(const EffectInstance& instance, const std::string& input,
                           const std::string& record)
    : instance_(instance), reader_(input), storage_(static_cast<std::size_t>(reader_.channels())) {
  if (reader_.frames() <= 0) throw std::runtime_error(input + ": no frames to play");
  // pointers_ aims into these vectors, so they must not be resized afterwards.
  for (std::vector<float>& channel : storage_) {
    channel.assign(kBlockFrames, 0.0f);
    pointers_.push_back(channel.data());
  }
  unfilled_ = pointers_;
  if (!record.empty()) {
    record_ = std::make_unique<AudioWriter>(record, reader_.channels(), reader_.sampleRate(), OutputFormat{});
  }
  const VeltraneModule& module = instance_.module();
  module.SetStreamCallBack(&StreamPlayer::Deliver, this, instance_.get());
  StreamFormat format{};
  format.channelCount = static_cast<std::uint16_t>(reader_.channels());
  format.sampleRate = reader_.sampleRate();
  module.OpenStream(instance_.get(), &format);
  streamOpen_ = true;
}

StreamPlayer::~StreamPlayer() {
  Stop();
  if (streamOpen_) instance_.module().CloseStream(instance_.get());
}

void StreamPlayer::Start(std::unique_ptr<AudioOutput> output) {
  output_ = std::move(output);
  // Set before the thread exists; set later, it could overwrite the false that a quickly failing
  // Run stores.
  playing_ = true;
  thread_ = std::thread(&StreamPlayer::Run, this);
}

void StreamPlayer::Stop() noexcept {
  // Run looks at this between blocks, so the join waits for the block in hand. Without a running
  // thread the join is skipped, which lets the destructor call Stop again after Finish.
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

void StreamPlayer::Finish() {
  Stop();
  instance_.module().CloseStream(instance_.get());
  // Keeps the destructor from closing the stream a second time; it is cleared before the rethrow,
  // which leaves the record uncommitted.
  streamOpen_ = false;
  if (error_) std::rethrow_exception(error_);
  if (record_) record_->Commit();
}

std::int32_t VELTRANE_CALL StreamPlayer::Deliver(void* userData, StreamBuffer* buffer) noexcept {
  auto* player = static_cast<StreamPlayer*>(userData);
  buffer->channelsBegin = player->pointers_.data();
  buffer->channelsEnd = player->pointers_.data() + player->pointers_.size();
  buffer->channelsCapacity = buffer->channelsEnd;
  buffer->frameCount = kBlockFrames;
  return 1;
}

// A whole block of the input, starting over from its first frame where it ends.
void StreamPlayer::FillBlock() {
  // With 300 frames left, the first read gives 300, the next gives none and rewinds, and a third
  // can fill the remaining 212 from the start. Two empty reads in a row throw, as the loop would
  // otherwise never end.
  std::size_t frames = 0;
  bool rewound = false;
  while (frames < kBlockFrames) {
    for (std::size_t c = 0; c < pointers_.size(); ++c) unfilled_[c] = pointers_[c] + frames;
    const std::size_t got = reader_.Read(unfilled_.data(), kBlockFrames - frames);
    if (got > 0) {
      frames += got;
      rewound = false;
    } else if (rewound) {
      throw std::runtime_error("the input ended at its start");
    } else {
      reader_.Rewind();
      rewound = true;
    }
  }
}

void StreamPlayer::Run() noexcept {
  try {
    const VeltraneModule& module = instance_.module();
    StreamBuffer buffer{};
    while (!stopping_) {
      FillBlock();
      const std::int32_t processed = module.ProcessStream(&buffer, instance_.get());
      if (processed != static_cast<std::int32_t>(kBlockFrames)) {
        throw std::runtime_error("the effect processed " + std::to_string(processed) + " of " +
                                 std::to_string(kBlockFrames) + " frames");
      }
      output_->Play(pointers_.data(), kBlockFrames);
      if (record_) record_->Write(pointers_.data(), kBlockFrames);
      played_.fetch_add(kBlockFrames, std::memory_order_release);
    }
  } catch (...) {
    // An exception leaving a noexcept thread function would end the program, so it is kept for
    // Finish.
    error_ = std::current_exception();
  }
  playing_.store(false, std::memory_order_release);
}

}  // namespace veltrane::host
