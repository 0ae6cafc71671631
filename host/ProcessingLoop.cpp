#include "ProcessingLoop.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ChunkPipeline.h"

namespace veltrane::host {

namespace {

// Large enough that a wait per chunk costs nothing next to the hops in it, small enough that eight
// channels of a few chunks in flight stay within a few megabytes.
constexpr std::size_t kChunkFrames = 16384;
constexpr int kSlots = 3;

// A group's channels of the input chunks, read as a stream.
class GroupInput {
 public:
  GroupInput(ChunkPipeline& pipeline, int group, ChannelGroup channels)
      : pipeline_(pipeline), group_(group), channels_(channels) {}

  // Up to frameCount frames into one array per channel of the group; 0 at the end of the input.
  std::size_t Read(float* const* channelArrays, std::size_t frameCount) {
    std::size_t done = 0;
    while (done < frameCount) {
      if (chunk_ == nullptr || offset_ == chunk_->frames) {
        if (chunk_ != nullptr) {
          const bool last = chunk_->last;
          pipeline_.InputDone(group_);
          chunk_ = nullptr;
          if (last) {
            ended_ = true;
            break;
          }
        }
        if (ended_) break;
        chunk_ = &pipeline_.NextInput(group_);
        offset_ = 0;
        continue;
      }
      const std::size_t n = std::min(frameCount - done, chunk_->frames - offset_);
      const auto stride = static_cast<std::size_t>(pipeline_.channels());
      const float* frames =
          chunk_->samples.data() + offset_ * stride + static_cast<std::size_t>(channels_.first);
      for (int c = 0; c < channels_.count; ++c) {
        float* to = channelArrays[c] + done;
        for (std::size_t i = 0; i < n; ++i) to[i] = frames[i * stride + static_cast<std::size_t>(c)];
      }
      offset_ += n;
      done += n;
    }
    return done;
  }

 private:
  ChunkPipeline& pipeline_;
  const int group_;
  const ChannelGroup channels_;
  const Chunk* chunk_ = nullptr;
  std::size_t offset_ = 0;
  bool ended_ = false;
};

// A group's channels of the output chunks, written as a stream.
class GroupOutput {
 public:
  GroupOutput(ChunkPipeline& pipeline, int group, ChannelGroup channels)
      : pipeline_(pipeline), group_(group), channels_(channels) {}

  void Write(const float* const* channelArrays, std::size_t frameCount) {
    std::size_t done = 0;
    while (done < frameCount) {
      if (chunk_ == nullptr) chunk_ = &pipeline_.OutputToFill(group_);
      const std::size_t n = std::min(frameCount - done, pipeline_.chunkFrames() - filled_);
      const auto stride = static_cast<std::size_t>(pipeline_.channels());
      float* frames = chunk_->samples.data() + filled_ * stride + static_cast<std::size_t>(channels_.first);
      for (int c = 0; c < channels_.count; ++c) {
        const float* from = channelArrays[c] + done;
        for (std::size_t i = 0; i < n; ++i) frames[i * stride + static_cast<std::size_t>(c)] = from[i];
      }
      filled_ += n;
      done += n;
      if (filled_ == pipeline_.chunkFrames()) Hand(false);
    }
  }

  // The end of the stream: hands on the last chunk, however full.
  void Finish() {
    if (chunk_ == nullptr) chunk_ = &pipeline_.OutputToFill(group_);
    Hand(true);
  }

 private:
  void Hand(bool last) {
    pipeline_.OutputFilled(group_, filled_, last);
    chunk_ = nullptr;
    filled_ = 0;
  }

  ChunkPipeline& pipeline_;
  const int group_;
  const ChannelGroup channels_;
  Chunk* chunk_ = nullptr;
  std::size_t filled_ = 0;
};

// What the module pulls through the host's StreamCallBack: blocks of the group's input, then the
// silence that flushes the effect's latency out.
class BlockSource {
 public:
  BlockSource(GroupInput& input, int channels, std::uint32_t blockFrames)
      : input_(input), blockFrames_(blockFrames), storage_(static_cast<std::size_t>(channels)) {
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
  // The input and the silence after it are all handed over.
  bool exhausted() const { return endOfInput_ && tailFrames_ == 0; }
  float* const* channelArrays() const { return pointers_.data(); }

 private:
  std::int32_t FillBlock(StreamBuffer& buffer) {
    // The group's input reads across its chunks: fewer frames than asked only at its end.
    std::size_t frames = endOfInput_ ? 0 : input_.Read(pointers_.data(), blockFrames_);
    if (frames < blockFrames_) endOfInput_ = true;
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

  GroupInput& input_;
  std::uint32_t blockFrames_;
  std::vector<std::vector<float>> storage_;
  std::vector<float*> pointers_;
  std::int64_t tailFrames_ = 0;
  bool endOfInput_ = false;
  std::size_t delivered_ = 0;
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

// One group's whole stream through its instance, as a host's audio thread runs it.
void StreamGroup(const VeltraneModule& module, CEffectInstance* instance, int channels, int sampleRate,
                 GroupInput& input, GroupOutput& output, const StreamSettings& settings) {
  BlockSource source(input, channels, settings.blockFrames);
  module.SetStreamCallBack(&BlockSource::Fill, &source, instance);
  StreamFormat format{};
  format.channelCount = static_cast<std::uint16_t>(channels);
  format.sampleRate = sampleRate;
  OpenedStream stream(module, instance, format);

  std::int64_t skip = 0;
  if (settings.compensateLatency) {
    skip = module.GetDelay(instance, 0);
    if (skip < 0) throw EffectFailure("the effect reports a negative latency");
    source.SetTail(skip);
  }
  std::vector<const float*> out(static_cast<std::size_t>(channels));
  StreamBuffer buffer{};
  while (true) {
    const std::int32_t processed = module.ProcessStream(&buffer, instance);
    source.RethrowError();
    if (processed == 0 && source.delivered() == 0) break;
    if (processed < 0 || static_cast<std::size_t>(processed) != source.delivered()) {
      throw EffectFailure("the effect processed " + std::to_string(processed) + " of " +
                          std::to_string(source.delivered()) + " frames");
    }
    const auto dropped = static_cast<std::size_t>(std::min<std::int64_t>(skip, processed));
    skip -= static_cast<std::int64_t>(dropped);
    for (std::size_t c = 0; c < out.size(); ++c) out[c] = source.channelArrays()[c] + dropped;
    output.Write(out.data(), static_cast<std::size_t>(processed) - dropped);
  }
  // A stream that OpenStream could not open (it has no way to say so: no memory) processes nothing.
  if (!source.exhausted())
    throw EffectFailure(
        "the effect gave nothing back: its stream did not open (most likely for want of memory)");
  output.Finish();
}

// The group threads, joined on every way out; the first failure stops the others.
class GroupThreads {
 public:
  explicit GroupThreads(ChunkPipeline& pipeline) : pipeline_(pipeline) {}
  ~GroupThreads() {
    for (std::thread& thread : threads_) thread.join();
  }
  GroupThreads(const GroupThreads&) = delete;
  GroupThreads& operator=(const GroupThreads&) = delete;

  void Start(auto body) {
    threads_.emplace_back([this, body] {
      try {
        body();
      } catch (const PipelineAborted&) {
      } catch (...) {
        pipeline_.Fail(std::current_exception());
      }
    });
  }

 private:
  ChunkPipeline& pipeline_;
  std::vector<std::thread> threads_;
};

// Fills an input chunk from the file: whole unless the file ends in it.
void ReadChunk(AudioReader& reader, Chunk& chunk, std::size_t frames) {
  const auto channels = static_cast<std::size_t>(reader.channels());
  std::size_t done = 0;
  while (done < frames) {
    const std::size_t got = reader.ReadInterleaved(chunk.samples.data() + done * channels, frames - done);
    if (got == 0) break;
    done += got;
  }
  chunk.frames = done;
}

}  // namespace

ChannelGroup GroupOfChannels(int channels, int groups, int group) {
  const int base = channels / groups;
  const int larger = channels % groups;
  return ChannelGroup{group * base + std::min(group, larger), base + (group < larger ? 1 : 0)};
}

std::int64_t ProcessAudio(const VeltraneModule& module, std::span<CEffectInstance* const> instances,
                          AudioReader& reader, AudioWriter& writer, const StreamSettings& settings,
                          Progress& progress) {
  const int groups = static_cast<int>(instances.size());
  if (groups < 1 || groups > reader.channels())
    throw std::logic_error("from one instance to one instance per channel");
  ChunkPipeline pipeline(reader.channels(), groups, kChunkFrames, kSlots);
  std::int64_t written = 0;
  {
    std::vector<GroupInput> inputs;
    std::vector<GroupOutput> outputs;
    inputs.reserve(instances.size());
    outputs.reserve(instances.size());
    GroupThreads threads(pipeline);  // joined before the groups' inputs and outputs go
    for (int g = 0; g < groups; ++g) {
      const ChannelGroup channels = GroupOfChannels(reader.channels(), groups, g);
      inputs.emplace_back(pipeline, g, channels);
      outputs.emplace_back(pipeline, g, channels);
      threads.Start([&, g, channels] {
        StreamGroup(module, instances[static_cast<std::size_t>(g)], channels.count, reader.sampleRate(),
                    inputs[static_cast<std::size_t>(g)], outputs[static_cast<std::size_t>(g)], settings);
      });
    }
    try {
      while (true) {
        const ChunkPipeline::Turn turn = pipeline.WaitForTurn();
        if (turn == ChunkPipeline::Turn::Done) break;
        if (turn == ChunkPipeline::Turn::ReadInput) {
          Chunk& chunk = pipeline.InputToFill();
          ReadChunk(reader, chunk, pipeline.chunkFrames());
          pipeline.InputFilled(chunk.frames, chunk.frames < pipeline.chunkFrames());
          continue;
        }
        const Chunk& chunk = pipeline.OutputToWrite();
        writer.WriteInterleaved(chunk.samples.data(), chunk.frames);
        written += static_cast<std::int64_t>(chunk.frames);
        progress.Advance(static_cast<std::int64_t>(chunk.frames));
        pipeline.OutputWritten();
      }
    } catch (const PipelineAborted&) {
    } catch (...) {
      pipeline.Fail(std::current_exception());
    }
  }
  pipeline.RethrowFailure();
  return written;
}

}  // namespace veltrane::host
