#pragma once

#include <cstdint>

namespace veltrane::host {

// Where one channel's stream is cut in time, so that instances of their own can stream its stretches
// side by side and still give, bit for bit, what one instance streaming all of it gives.
//
// Positions count frames of the stream the effect is fed: the file's frames, then `delay` frames of
// silence when the latency is compensated, whose output is the file's output `delay` frames later.
// Stretch s gives the output frames [OutputStart(s), OutputStart(s + 1)) of the file, streamed by an
// instance opened afresh that is fed the stream's positions [InputStart(s), InputEnd(s)), of which
// the outputs before OutputStart(s) + delay are dropped.
//
// Why kWarmUpFrames ahead is enough. The effect works in hops of kHopFrames on the grid of the
// positions: the hop ending at position p (p a multiple of the hop) is processed when the sample at p
// arrives, from an analysis frame of the 4096 positions before p, and its 512 samples are handed out
// for the positions [p, p + 512). A hop's 2048 resynthesised samples are overlap-added at a spacing of
// one hop, so its output is the sum of the frames of its own hop and the three before it, always added
// in the same order. A frame depends on its 4096 samples alone: samples that are not finite enter as 0,
// and a frame is scaled for loud samples by what it holds itself (the count of loud frames goes back
// exactly one frame's worth of hops); the curve is the preset's, the same in every copy of the
// instance. What else an instance carries depends on its start: the frames
// before its first full one hold its silence from before the start, and its first hop is windowed and
// summed as the first. An instance started at a grid position q therefore computes, from its hop ending
// at q + 4096 on, the frames of an instance started at 0; three hops later every frame in its sum is
// one of those, and that hop's output starts at q + 4096 + 3 x 512 = q + kWarmUpFrames. One hop less
// leaves a frame holding the silence before q in the sum, whose bits differ in general.
class StreamSplit {
 public:
  static constexpr std::int64_t kHopFrames = 512;
  static constexpr std::int64_t kWarmUpFrames = 4096 + 3 * kHopFrames;

  // stretchFrames 0: the whole stream is one stretch. delay: below kWarmUpFrames (the frames the
  // compensation drops and flushes, 0 without it).
  StreamSplit(std::int64_t stretchFrames, std::int64_t delay);

  std::int64_t delay() const { return delay_; }
  // False when the whole stream is one stretch.
  bool cut() const { return stretchFrames_ > 0; }
  std::int64_t OutputStart(std::int64_t stretch) const;
  // On the hop grid, kWarmUpFrames or more ahead of the stretch's first output in the stream.
  std::int64_t InputStart(std::int64_t stretch) const;
  std::int64_t InputEnd(std::int64_t stretch) const;

  // A stretch is streamed when it is the first or its input starts within the file. The one whose
  // output holds the file's final chunk of chunkFrames hands it on as the last.
  bool HoldsFinalChunk(std::int64_t stretch, std::int64_t fileFrames, std::int64_t chunkFrames) const;
  // How many streamed stretches read the input chunk of `frames` frames from position `first`, when
  // chunks hold chunkFrames and `last` says the file ends in it.
  int ReadersOf(std::int64_t first, std::int64_t frames, bool last, std::int64_t chunkFrames) const;

 private:
  std::int64_t stretchFrames_;
  std::int64_t delay_;
};

}  // namespace veltrane::host
