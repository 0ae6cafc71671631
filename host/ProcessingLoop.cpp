#include "ProcessingLoop.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ChunkPipeline.h"
#include "StreamSplit.h"

namespace veltrane::host {

namespace {

// Chunks in flight each way beside those the streams hold: one the reader or the writer is at, one
// ready for the streams or the writer, one to spare.
constexpr int kSlots = 3;

// The stream a group's instance is fed for one stretch: the group's channels of the input chunks from
// position `first` to `end`, the file's frames followed by `silence` frames of silence.
class GroupInput {
 public:
  GroupInput(ChunkPipeline& pipeline, ChannelGroup channels, std::int64_t first, std::int64_t end,
             std::int64_t silence)
      : pipeline_(pipeline), channels_(channels), position_(first), end_(end), silence_(silence) {}
  GroupInput(const GroupInput&) = delete;
  GroupInput& operator=(const GroupInput&) = delete;
  ~GroupInput() { Release(); }

  // Takes the chunk holding `first`. False when the file ends before it, unless `always`: then the
  // stream is fed what there is.
  bool Begin(bool always) {
    const auto chunkFrames = static_cast<std::int64_t>(pipeline_.chunkFrames());
    index_ = position_ / chunkFrames;
    chunk_ = pipeline_.Input(index_);
    if (chunk_ == nullptr) return false;
    offset_ = static_cast<std::size_t>(position_ - index_ * chunkFrames);
    if (chunk_->last && offset_ >= chunk_->frames && !always) {
      chunk_ = nullptr;  // not counted among its readers
      return false;
    }
    return true;
  }

  // Up to frameCount frames into one array per channel of the group; fewer only at the end.
  std::size_t Read(float* const* channelArrays, std::size_t frameCount) {
    std::size_t done = 0;
    while (done < frameCount && position_ < end_) {
      const std::size_t wanted = static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(frameCount - done), end_ - position_));
      std::size_t n = 0;
      if (fileFrames_ >= 0) {
        n = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(wanted), fileFrames_ + silence_ - position_));
        if (n == 0) break;
        for (int c = 0; c < channels_.count; ++c) std::fill_n(channelArrays[c] + done, n, 0.0f);
      } else if (offset_ == chunk_->frames) {
        NextChunk();
        continue;
      } else {
        n = std::min(wanted, chunk_->frames - offset_);
        const auto stride = static_cast<std::size_t>(pipeline_.channels());
        const float* frames =
            chunk_->samples.data() + offset_ * stride + static_cast<std::size_t>(channels_.first);
        for (int c = 0; c < channels_.count; ++c) {
          float* to = channelArrays[c] + done;
          for (std::size_t i = 0; i < n; ++i) to[i] = frames[i * stride + static_cast<std::size_t>(c)];
        }
        offset_ += n;
      }
      position_ += static_cast<std::int64_t>(n);
      done += n;
    }
    return done;
  }

  // The file's length once the stream has reached its end, else -1.
  std::int64_t fileFrames() const { return fileFrames_; }
  // Every frame of the stretch, and the silence after the file within it, handed over.
  bool exhausted() const {
    return position_ == end_ || (fileFrames_ >= 0 && position_ == fileFrames_ + silence_);
  }

  // Lets go of the chunk in hand: the stream reads no more.
  void Release() {
    if (chunk_ != nullptr) pipeline_.InputDone(index_);
    chunk_ = nullptr;
  }

 private:
  void NextChunk() {
    const bool last = chunk_->last;
    if (last)
      fileFrames_ = index_ * static_cast<std::int64_t>(pipeline_.chunkFrames()) +
                    static_cast<std::int64_t>(chunk_->frames);
    Release();
    if (last) return;
    chunk_ = pipeline_.Input(++index_);  // there is one after a chunk that is not the last
    offset_ = 0;
  }

  ChunkPipeline& pipeline_;
  const ChannelGroup channels_;
  std::int64_t position_;
  const std::int64_t end_;
  const std::int64_t silence_;
  std::int64_t index_ = 0;
  const Chunk* chunk_ = nullptr;
  std::size_t offset_ = 0;
  std::int64_t fileFrames_ = -1;
};

// A group's channels of the output chunks from chunk `index` on, written as a stream.
class GroupOutput {
 public:
  GroupOutput(ChunkPipeline& pipeline, ChannelGroup channels, std::int64_t index)
      : pipeline_(pipeline), channels_(channels), index_(index) {}

  void Write(const float* const* channelArrays, std::size_t frameCount) {
    std::size_t done = 0;
    while (done < frameCount) {
      if (chunk_ == nullptr) chunk_ = &pipeline_.OutputToFill(index_);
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

  // The end of the file: hands on the chunk in hand, however full, as the last.
  void Finish() {
    if (chunk_ == nullptr) chunk_ = &pipeline_.OutputToFill(index_);
    Hand(true);
  }

 private:
  void Hand(bool last) {
    pipeline_.OutputFilled(index_++, filled_, last);
    chunk_ = nullptr;
    filled_ = 0;
  }

  ChunkPipeline& pipeline_;
  const ChannelGroup channels_;
  std::int64_t index_;
  Chunk* chunk_ = nullptr;
  std::size_t filled_ = 0;
};

// What the module pulls through the host's StreamCallBack: blocks of the group's input.
class BlockSource {
 public:
  BlockSource(GroupInput& input, int channels, std::uint32_t blockFrames)
      : input_(input), blockFrames_(blockFrames), storage_(static_cast<std::size_t>(channels)) {
    for (std::vector<float>& channel : storage_) {
      channel.assign(blockFrames, 0.0f);
      pointers_.push_back(channel.data());
    }
  }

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
  float* const* channelArrays() const { return pointers_.data(); }

 private:
  std::int32_t FillBlock(StreamBuffer& buffer) {
    const std::size_t frames = input_.Read(pointers_.data(), blockFrames_);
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
  // Opening an open stream again starts it afresh, in the buffers it has.
  void Restart(const StreamFormat& format) { module_.OpenStream(instance_, &format); }
  OpenedStream(const OpenedStream&) = delete;
  OpenedStream& operator=(const OpenedStream&) = delete;

 private:
  const VeltraneModule& module_;
  CEffectInstance* instance_;
};

// The latency of the instance's stream, which is known once it is open.
std::int64_t StreamDelay(const VeltraneModule& module, CEffectInstance* instance, int channels,
                         int sampleRate) {
  StreamFormat format{};
  format.channelCount = static_cast<std::uint16_t>(channels);
  format.sampleRate = sampleRate;
  const OpenedStream stream(module, instance, format);
  return module.GetDelay(instance, 0);
}

// One stretch of a group's stream through its instance, its stream opened or started afresh, as a
// host's audio thread runs it. False when the file ends before the stretch's input starts: there is
// nothing more to stream.
bool StreamStretch(const VeltraneModule& module, CEffectInstance* instance,
                   std::optional<OpenedStream>& stream, ChunkPipeline& pipeline, ChannelGroup channels,
                   int sampleRate, const StreamSplit& split, std::int64_t stretch,
                   const StreamSettings& settings) {
  GroupInput input(pipeline, channels, split.InputStart(stretch), split.InputEnd(stretch), split.delay());
  if (!input.Begin(stretch == 0)) return false;
  const auto chunkFrames = static_cast<std::int64_t>(pipeline.chunkFrames());
  GroupOutput output(pipeline, channels, split.OutputStart(stretch) / chunkFrames);
  BlockSource source(input, channels.count, settings.blockFrames);
  module.SetStreamCallBack(&BlockSource::Fill, &source, instance);
  StreamFormat format{};
  format.channelCount = static_cast<std::uint16_t>(channels.count);
  format.sampleRate = sampleRate;
  if (stream) {
    stream->Restart(format);
  } else {
    stream.emplace(module, instance, format);
  }

  std::int64_t skip = split.OutputStart(stretch) + split.delay() - split.InputStart(stretch);
  std::vector<const float*> out(static_cast<std::size_t>(channels.count));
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
  if (!input.exhausted())
    throw EffectFailure(
        "the effect gave nothing back: its stream did not open (most likely for want of memory)");
  input.Release();
  const std::int64_t fileFrames = input.fileFrames();
  if (fileFrames >= 0 && split.HoldsFinalChunk(stretch, fileFrames, chunkFrames)) output.Finish();
  return true;
}

// The stream threads, joined on every way out; the first failure stops the others.
class StreamThreads {
 public:
  explicit StreamThreads(ChunkPipeline& pipeline) : pipeline_(pipeline) {}
  ~StreamThreads() {
    for (std::thread& thread : threads_) thread.join();
  }
  StreamThreads(const StreamThreads&) = delete;
  StreamThreads& operator=(const StreamThreads&) = delete;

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

StreamSpread SpreadOver(int channels, int cores, bool inTime) {
  const int groups = std::clamp(std::min(cores, channels), 1, std::max(channels, 1));
  return StreamSpread{groups, inTime ? std::max(1, cores / groups) : 1};
}

std::int64_t ProcessAudio(const VeltraneModule& module, std::span<CEffectInstance* const> instances,
                          StreamSpread spread, AudioReader& reader, AudioWriter& writer,
                          const StreamSettings& settings, Progress& progress) {
  if (spread.groups < 1 || spread.groups > reader.channels() || spread.lanes < 1 ||
      instances.size() != static_cast<std::size_t>(spread.groups) * static_cast<std::size_t>(spread.lanes) ||
      settings.chunkFrames == 0 || settings.stretchChunks < 1)
    throw std::logic_error("from one instance to one per channel, each with its lanes");
  std::int64_t delay = 0;
  if (settings.compensateLatency) {
    delay = StreamDelay(module, instances.front(), GroupOfChannels(reader.channels(), spread.groups, 0).count,
                        reader.sampleRate());
    if (delay < 0) throw EffectFailure("the effect reports a negative latency");
  }
  // A latency beyond the warm-up would start a stretch's input after its output: one stream a group.
  const int lanes = delay < StreamSplit::kWarmUpFrames ? spread.lanes : 1;
  const auto stretchFrames =
      static_cast<std::int64_t>(settings.chunkFrames) * static_cast<std::int64_t>(settings.stretchChunks);
  const StreamSplit split(lanes > 1 ? stretchFrames : 0, delay);
  // Room for a stretch in every lane, and for the chunks a stretch reads ahead of its output, which the
  // oldest stretch needs however far the others have gone.
  const auto warmUpChunks = static_cast<int>((StreamSplit::kWarmUpFrames + StreamSplit::kHopFrames +
                                              static_cast<std::int64_t>(settings.chunkFrames) - 1) /
                                             static_cast<std::int64_t>(settings.chunkFrames));
  const int slots = lanes > 1 ? 2 * lanes * settings.stretchChunks + warmUpChunks + kSlots : kSlots;
  ChunkPipeline pipeline(reader.channels(), spread.groups, settings.chunkFrames, slots);
  std::int64_t written = 0;
  {
    std::vector<std::atomic<std::int64_t>> nextStretch(static_cast<std::size_t>(spread.groups));
    StreamThreads threads(pipeline);  // joined before the stretch counters go
    for (int g = 0; g < spread.groups; ++g) {
      const ChannelGroup channels = GroupOfChannels(reader.channels(), spread.groups, g);
      for (int lane = 0; lane < lanes; ++lane) {
        CEffectInstance* instance = instances[static_cast<std::size_t>(g * spread.lanes + lane)];
        std::atomic<std::int64_t>& next = nextStretch[static_cast<std::size_t>(g)];
        threads.Start([&, instance, channels] {
          // The lanes take the stretches in turn until the file ends before one.
          std::optional<OpenedStream> stream;
          for (std::int64_t stretch = next++; StreamStretch(module, instance, stream, pipeline, channels,
                                                            reader.sampleRate(), split, stretch, settings) &&
                                              split.cut();
               stretch = next++) {
          }
        });
      }
    }
    // Reading and writing on threads of their own, so that neither waits for the other.
    threads.Start([&] {
      const auto chunkFrames = static_cast<std::int64_t>(pipeline.chunkFrames());
      for (std::int64_t first = 0;; first += chunkFrames) {
        Chunk& chunk = pipeline.InputToFill();
        ReadChunk(reader, chunk, pipeline.chunkFrames());
        const bool last = chunk.frames < pipeline.chunkFrames();
        const auto frames = static_cast<std::int64_t>(chunk.frames);
        pipeline.InputFilled(chunk.frames, last,
                             spread.groups * split.ReadersOf(first, frames, last, chunkFrames));
        if (last) break;
      }
    });
    try {
      while (const Chunk* chunk = pipeline.OutputToWrite()) {
        writer.WriteInterleaved(chunk->samples.data(), chunk->frames);
        written += static_cast<std::int64_t>(chunk->frames);
        progress.Advance(static_cast<std::int64_t>(chunk->frames));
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
