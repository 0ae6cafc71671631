#include "ProcessingLoop.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltrane::host {

namespace {

// What the module pulls through the host's StreamCallBack: blocks of the input file, then the
// silence that flushes the effect's latency out.
class BlockSource {
 public:
  BlockSource(AudioReader& reader, std::uint32_t blockFrames)
      : reader_(reader), blockFrames_(blockFrames), storage_(static_cast<std::size_t>(reader.channels())) {
    for (std::vector<float>& channel : storage_) {
      channel.assign(blockFrames, 0.0f);
      pointers_.push_back(channel.data());
    }
  }

  void SetTail(std::int64_t frames) { tailFrames_ = frames; }

  // No exception may cross into the module: a failure is kept and rethrown after ProcessStream.
  static std::int32_t VELTRANE_CALL Fill(void* userData, StreamBuffer* buffer) noexcept {
    auto* source = static_cast<BlockSource*>(userData);
    try {
      return source->FillBlock(*buffer);
    } catch (...) {
      source->error_ = std::current_exception();
      source->delivered_ = 0;
      return 0;
    }
  }

  void RethrowError() const {
    if (error_) std::rethrow_exception(error_);
  }

  std::size_t delivered() const { return delivered_; }
  std::int64_t inputFrames() const { return inputFrames_; }
  float* const* channelArrays() const { return pointers_.data(); }

 private:
  std::int32_t FillBlock(StreamBuffer& buffer) {
    std::size_t frames = 0;
    while (!endOfInput_ && frames < blockFrames_) {
      std::vector<float*> at(pointers_);
      for (float*& p : at) p += frames;
      const std::size_t got = reader_.Read(at.data(), blockFrames_ - frames);
      if (got == 0) endOfInput_ = true;
      frames += got;
    }
    inputFrames_ += static_cast<std::int64_t>(frames);
    if (endOfInput_) {
      const auto silence = static_cast<std::size_t>(
          std::min<std::int64_t>(tailFrames_, static_cast<std::int64_t>(blockFrames_ - frames)));
      for (float* channel : pointers_) std::fill(channel + frames, channel + frames + silence, 0.0f);
      tailFrames_ -= static_cast<std::int64_t>(silence);
      frames += silence;
    }
    delivered_ = frames;
    if (frames == 0) return 0;
    buffer.channelsBegin = pointers_.data();
    buffer.channelsEnd = pointers_.data() + pointers_.size();
    buffer.channelsCapacity = buffer.channelsEnd;
    buffer.frameCount = static_cast<std::uint32_t>(frames);
    return 1;
  }

  AudioReader& reader_;
  std::uint32_t blockFrames_;
  std::vector<std::vector<float>> storage_;
  std::vector<float*> pointers_;
  std::int64_t tailFrames_ = 0;
  bool endOfInput_ = false;
  std::size_t delivered_ = 0;
  std::int64_t inputFrames_ = 0;
  std::exception_ptr error_;
};

// CloseStream on every way out.
class OpenedStream {
 public:
  OpenedStream(const VeltraneModule& module, CEffectInstance* instance, const StreamFormat& format)
      : module_(module), instance_(instance) {
    module_.OpenStream(instance_, &format);
  }
  ~OpenedStream() { module_.CloseStream(instance_); }
  OpenedStream(const OpenedStream&) = delete;
  OpenedStream& operator=(const OpenedStream&) = delete;

 private:
  const VeltraneModule& module_;
  CEffectInstance* instance_;
};

}  // namespace

std::int64_t ProcessAudio(const VeltraneModule& module, CEffectInstance* instance, AudioReader& reader,
                          AudioWriter& writer, const StreamSettings& settings, Progress& progress) {
  BlockSource source(reader, settings.blockFrames);
  module.SetStreamCallBack(&BlockSource::Fill, &source, instance);
  StreamFormat format{};
  format.channelCount = static_cast<std::uint16_t>(reader.channels());
  format.sampleRate = reader.sampleRate();
  OpenedStream stream(module, instance, format);

  std::int64_t skip = 0;
  if (settings.compensateLatency) {
    skip = module.GetDelay(instance, 0);
    if (skip < 0) throw std::runtime_error("the effect reports a negative latency");
    source.SetTail(skip);
  }
  std::vector<const float*> output(static_cast<std::size_t>(reader.channels()));
  std::int64_t written = 0;
  StreamBuffer buffer{};
  while (true) {
    const std::int32_t processed = module.ProcessStream(&buffer, instance);
    source.RethrowError();
    if (processed == 0 && source.delivered() == 0) break;
    if (processed < 0 || static_cast<std::size_t>(processed) != source.delivered()) {
      throw std::runtime_error("the effect processed " + std::to_string(processed) + " of " +
                               std::to_string(source.delivered()) + " frames");
    }
    const auto dropped = static_cast<std::size_t>(std::min<std::int64_t>(skip, processed));
    skip -= static_cast<std::int64_t>(dropped);
    for (std::size_t c = 0; c < output.size(); ++c) output[c] = source.channelArrays()[c] + dropped;
    writer.Write(output.data(), static_cast<std::size_t>(processed) - dropped);
    written += processed - static_cast<std::int64_t>(dropped);
    progress.Update(source.inputFrames());
  }
  progress.Finish();
  return written;
}

}  // namespace veltrane::host
