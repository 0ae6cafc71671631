#include "dsp/RemapPlan.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "dsp/MagnitudeRemap.h"

namespace veltrane::dsp {

namespace {

constexpr int kHeld = kMaxSegmentsPerBin;

// The source tables start at bin 1, so they are shifted to keep the vector stores aligned: a store
// that straddles two cache lines costs twice.
constexpr int kTableShift = kKernelBlock - 1;

// sqrt(g² + b²) with squares and sum in single precision, as the direct scan adds a flank (the
// single-precision root of a float equals the double one rounded to float).
float AddByPower(float g, float b) noexcept { return std::sqrt(g * g + b * b); }

bool IsPeak(const float* M, int j) noexcept { return M[j] > M[j - 1] && M[j] > M[j + 1]; }

}  // namespace

void RemapPlan::Prepare(double binWidth, int binCount, const FrameKernels& kernels) {
  if (binCount < 1) throw std::bad_alloc();  // a stream has at least one bin
  kernels_ = &kernels;
  binWidth_ = binWidth;
  binCount_ = binCount;
  vectorBins_ = binCount / kKernelBlock * kKernelBlock;
  endBin_ = binCount - 1;
  frequencies_.Resize(static_cast<std::size_t>(endBin_));
  OutputBinFrequencies(binWidth, endBin_, frequencies_.data());
  firstBin_ = endBin_;
  for (int i = 0; i < endBin_; ++i) {
    if (frequencies_[i] >= kMinRemapFrequency) {
      firstBin_ = i;
      break;
    }
  }
  const auto bins = static_cast<std::size_t>(binCount);
  const auto vectorBins = static_cast<std::size_t>(vectorBins_);
  segments_.Resize(2 * static_cast<std::size_t>(kMaxCurvePoints));
  heldCount_.Resize(bins);
  held_.Resize(kHeld * bins);
  nextOpen_.Resize(bins + 1);
  firstEntry_.Resize(bins + 1);
  entries_.Resize(kHeld * bins);
  // Source tables for bins 1 to sourceEnd_ - 1: whole vectors that read M no further than its end.
  sourceEnd_ = binCount >= kKernelBlock + 2 ? (binCount - 2) / kKernelBlock * kKernelBlock + 1 : 1;
  for (auto* lanes : {&ownLane_, &belowLane_, &aboveLane_}) lanes->Resize(vectorBins);
  blockBase_.Resize(vectorBins / kKernelBlock);
  blockReach_.Resize(vectorBins / kKernelBlock);
  sender_.Resize(bins + 2);
  patch_.Resize(bins);
  for (auto* table : {&peakValue_, &rightFlank_, &leftFlank_}) {
    table->Resize(bins + 3 * kKernelBlock);  // a block's permutation reads 16 from its base
    table->Clear();
  }
  tables_ = RemapTables{.first = 0,
                        .end = 0,
                        .sourceFirst = 1,
                        .sourceEnd = 1,
                        .ownLane = ownLane_.data(),
                        .belowLane = belowLane_.data(),
                        .aboveLane = aboveLane_.data(),
                        .blockBase = blockBase_.data(),
                        .blockReach = blockReach_.data(),
                        .sender = sender_.data(),
                        .peakValue = peakValue_.data() + kTableShift,
                        .rightFlank = rightFlank_.data() + kTableShift,
                        .leftFlank = leftFlank_.data() + kTableShift};
  // Slot indices for every whole block and a block of padding on either side; values for every
  // source, every bin as its own source and the empty slot.
  const int stride = vectorBins_ + 2 * kKernelBlock;
  slotIndex_.Resize(static_cast<std::size_t>(kHeld) * stride);
  slotBlocks_.Resize(vectorBins / kKernelBlock + 1);
  for (auto* table : {&slotOwn_, &slotUp_, &slotDown_}) {
    table->Resize(2 * bins + 1);
    std::fill(table->data(), table->data() + table->size(), -1.0f);
  }
  slots_ = RemapSlots{.bins = binCount,
                      .slots = 0,
                      .stride = stride,
                      .index = slotIndex_.data(),
                      .blocks = slotBlocks_.data(),
                      .blockCount = 0,
                      .own = slotOwn_.data(),
                      .up = slotUp_.data(),
                      .down = slotDown_.data()};
  Build(nullptr, 0);
}

void RemapPlan::Release() noexcept {
  frequencies_.Release();
  for (auto* words :
       {&segments_, &heldCount_, &held_, &nextOpen_, &firstEntry_, &entries_, &ownLane_, &belowLane_,
        &aboveLane_, &blockBase_, &blockReach_, &sender_, &patch_, &slotIndex_, &slotBlocks_})
    words->Release();
  for (auto* table : {&peakValue_, &rightFlank_, &leftFlank_, &slotOwn_, &slotUp_, &slotDown_})
    table->Release();
  tables_ = RemapTables{};
  slots_ = RemapSlots{};
  vectorBins_ = 0;
  patchCount_ = 0;
  segmentsLeftOut_ = false;
}

void RemapPlan::Build(const CurvePoint* points, std::uint16_t count) noexcept {
  const int segmentCount = count < 2 || endBin_ <= firstBin_ ? 0 : count - 1;
  CoverSegments(points, segmentCount);
  LastSegmentsPerBin(segmentCount);
  SourcesPerBin(points);
  PatchBins();
  SendersPerBin();
  VectorPassBounds();
  LaneWordsPerBlock();
  SlotIndices();
}

// The bins whose frequency lies in each segment's Y span, ends included. The frequencies rise with
// the bin, so each span is one run of bins.
void RemapPlan::CoverSegments(const CurvePoint* points, int segmentCount) noexcept {
  for (int k = 0; k < segmentCount; ++k) {
    const double a = points[k].yLinear;
    const double b = points[k + 1].yLinear;
    int runBegin = 0;
    int runEnd = 0;
    if (a <= b || b < a) {  // a NaN end covers nothing
      runBegin = FirstBinPast(std::min(a, b), false);
      runEnd = FirstBinPast(std::max(a, b), true);
    }
    segments_[2 * k] = runBegin;
    segments_[2 * k + 1] = runEnd;
  }
}

// The first bin from firstBin_ on (endBin_ when none) whose frequency is at least f, or with `above`
// exceeds f: std::lower_bound or std::upper_bound over the frequencies, started from f / binWidth_,
// which the accumulated frequencies miss by far less than a bin, so that a search costs a step or two
// wherever the curve jumps.
int RemapPlan::FirstBinPast(double f, bool above) const noexcept {
  const auto past = [&](int i) { return above ? frequencies_[i] > f : frequencies_[i] >= f; };
  const double guess = f / binWidth_;
  int i = guess <= firstBin_ ? firstBin_ : guess >= endBin_ ? endBin_ : static_cast<int>(guess);
  while (i > firstBin_ && past(i - 1)) --i;
  while (i < endBin_ && !past(i)) ++i;
  return i;
}

// The last kMaxSegmentsPerBin segments covering each bin, the last first. The segments are taken from
// the last one back, and a bin that has all it keeps is stepped over through nextOpen_: whatever the
// curve, the work is a short walk per segment and a step per segment a bin keeps.
void RemapPlan::LastSegmentsPerBin(int segmentCount) noexcept {
  std::fill(heldCount_.data(), heldCount_.data() + binCount_, 0);
  for (int b = 0; b <= binCount_; ++b) nextOpen_[b] = b;
  segmentsLeftOut_ = false;
  for (int k = segmentCount; k-- > 0;) {
    const int runBegin = segments_[2 * k];
    const int runEnd = segments_[2 * k + 1];
    int given = 0;
    for (int b = OpenBin(runBegin); b < runEnd; b = OpenBin(b + 1)) {
      held_[b * kHeld + heldCount_[b]++] = k;
      ++given;
      if (heldCount_[b] == kHeld) nextOpen_[b] = b + 1;
    }
    if (given < runEnd - runBegin) segmentsLeftOut_ = true;
  }
}

// The first bin from b on that can take another segment (binCount_ when none can), halving the path
// on the way.
int RemapPlan::OpenBin(int b) noexcept {
  while (nextOpen_[b] != b) {
    nextOpen_[b] = nextOpen_[nextOpen_[b]];
    b = nextOpen_[b];
  }
  return b;
}

// Each bin's sources that can contribute, in the scan's order (its segments in ascending order), as
// one run of entries_.
void RemapPlan::SourcesPerBin(const CurvePoint* points) noexcept {
  int entry = 0;
  for (int b = 0; b < binCount_; ++b) {
    firstEntry_[b] = entry;
    for (int n = heldCount_[b]; n-- > 0;) {
      const int k = held_[b * kHeld + n];
      const int j = SourceBinOf(InterpolateSource(points[k], points[k + 1], frequencies_[b]), binWidth_);
      if (SourceBinCanContribute(b, j, binCount_)) entries_[entry++] = j;
    }
  }
  firstEntry_[binCount_] = entry;
}

// The bins the vector pass cannot evaluate: those with several sources, those with a source beyond
// the source tables, and their neighbours, whose blocks the slot pass evaluates; and every bin from the
// last vector on, left to BinByBin.
void RemapPlan::PatchBins() noexcept {
  const auto oneByOne = [this](int b) {
    if (b < 0 || b >= binCount_) return false;
    const int n = SourceCount(b);
    if (n != 1) return n > 1;
    const int j = entries_[firstEntry_[b]];
    return j != b && j >= sourceEnd_;
  };
  slots_.blockCount = 0;
  for (int block = 0; block < vectorBins_ / kKernelBlock; ++block) {
    for (int b = block * kKernelBlock; b < (block + 1) * kKernelBlock; ++b) {
      if (oneByOne(b - 1) || oneByOne(b) || oneByOne(b + 1)) {
        slotBlocks_[slots_.blockCount++] = block;
        break;
      }
    }
  }
  patchCount_ = 0;
  for (int b = std::max(vectorBins_ - 1, 0); b < binCount_; ++b) patch_[patchCount_++] = b;
}

inline int RemapPlan::SourceCount(int b) const noexcept {
  return b >= 0 && b < binCount_ ? firstEntry_[b + 1] - firstEntry_[b] : 0;
}

// The source bin b takes alone, or -1 where it has none or several (or lies outside the bins).
inline int RemapPlan::SingleSource(int b) const noexcept {
  return SourceCount(b) == 1 ? entries_[firstEntry_[b]] : -1;
}

// The single sources other than the bin itself that the source tables hold: what the lanes gather.
void RemapPlan::SendersPerBin() noexcept {
  std::fill(sender_.data(), sender_.data() + binCount_ + 2, 0);
  for (int i = 0; i < binCount_; ++i) {
    const int j = SingleSource(i);
    if (j != i && j > 0 && j < sourceEnd_) sender_[i + 1] = j;
  }
}

// The vector pass covers the blocks holding bins with a source and their neighbours, and the source
// tables the blocks holding those sources; every other bin stays silent.
void RemapPlan::VectorPassBounds() noexcept {
  int lowBin = vectorBins_;
  int highBin = -1;
  int lowSource = sourceEnd_;
  int highSource = 0;
  for (int i = 0; i < std::min(vectorBins_ + 1, binCount_); ++i) {
    if (firstEntry_[i + 1] == firstEntry_[i]) continue;
    lowBin = std::min(lowBin, i - 1);
    highBin = std::max(highBin, i + 1);
  }
  for (int i = 0; i < vectorBins_; ++i) {
    if (sender_[i + 1] == 0) continue;
    lowSource = std::min(lowSource, sender_[i + 1]);
    highSource = std::max(highSource, sender_[i + 1]);
  }
  const auto blockStart = [](int bin) { return bin / kKernelBlock * kKernelBlock; };
  tables_.first = lowBin <= highBin ? blockStart(std::max(lowBin, 0)) : 0;
  tables_.end = lowBin <= highBin ? std::min(vectorBins_, blockStart(highBin) + kKernelBlock) : 0;
  tables_.sourceFirst = lowSource <= highSource ? blockStart(lowSource - 1) + 1 : 1;
  tables_.sourceEnd =
      lowSource <= highSource ? std::min(sourceEnd_, blockStart(highSource - 1) + kKernelBlock + 1) : 1;
}

// Per block, the base and reach of the senders its bins and their neighbours gather from, and per bin
// the lane words that say whom it takes from.
void RemapPlan::LaneWordsPerBlock() noexcept {
  constexpr std::int32_t kSends = INT32_MIN;
  constexpr std::int32_t kItself = 1 << 30;
  for (int block = 0; block < vectorBins_ / kKernelBlock; ++block) {
    const int begin = block * kKernelBlock;
    int low = binCount_;
    int high = 1;
    for (int i = begin - 1; i <= begin + kKernelBlock; ++i) {
      const int j = sender_[i + 1];
      if (j == 0) continue;
      low = std::min(low, j);
      high = std::max(high, j);
    }
    low = std::min(low, high);
    const int span = high - low + 1;
    blockBase_[block] = low;
    blockReach_[block] = span <= 8 ? 8 : span <= 16 ? 16 : 0;
    const auto word = [&](int b) { return sender_[b + 1] != 0 ? (sender_[b + 1] - low) | kSends : 0; };
    for (int i = begin; i < begin + kKernelBlock; ++i) {
      ownLane_[i] = word(i) | (SingleSource(i) == i ? kItself : 0);
      belowLane_[i] = word(i - 1);
      aboveLane_[i] = word(i + 1);
    }
  }
}

// The slot pass's indices for its blocks and the blocks beside them, with as many slots as the most
// sources any of their bins has, and the sources and bins whose values each frame works out.
void RemapPlan::SlotIndices() noexcept {
  slots_.slots = 0;
  slots_.sourceFirst = slots_.sourceEnd = 1;
  slots_.itselfFirst = slots_.itselfEnd = 0;
  if (slots_.blockCount == 0) return;
  const int first = (slotBlocks_[0] - 1) * kKernelBlock;
  const int end = (slotBlocks_[slots_.blockCount - 1] + 2) * kKernelBlock;
  int slots = 0;
  for (int b = first; b < end; ++b) slots = std::max(slots, SourceCount(b));
  int lowSource = binCount_;
  int highSource = 0;
  int lowItself = binCount_;
  int highItself = -1;
  for (int slot = 0; slot < slots; ++slot) {
    std::int32_t* index = slotIndex_.data() + slot * slots_.stride + kKernelBlock;
    for (int b = first; b < end; ++b) {
      const int j = slot < SourceCount(b) ? entries_[firstEntry_[b] + slot] : -1;
      if (j < 0) {
        index[b] = 2 * binCount_;
      } else if (j == b) {
        index[b] = binCount_ + b;
        lowItself = std::min(lowItself, b);
        highItself = std::max(highItself, b);
      } else {
        index[b] = j;
        lowSource = std::min(lowSource, j);
        highSource = std::max(highSource, j);
      }
    }
  }
  slots_.slots = slots;
  if (lowSource <= highSource) {
    slots_.sourceFirst = lowSource;
    slots_.sourceEnd = highSource + 1;
  }
  if (lowItself <= highItself) {
    slots_.itselfFirst = lowItself;
    slots_.itselfEnd = highItself + 1;
  }
}

// The direct scan's writes to G[i], in its order: right flanks from the bin below, overwritten by the
// bin's own sources, then left flanks from the bin above.
float RemapPlan::BinByBin(const float* M, int i) const noexcept {
  const auto sources = [this](int b, const std::int32_t*& begin, const std::int32_t*& end) {
    const bool inside = b >= 0 && b < binCount_;
    begin = entries_.data() + (inside ? firstEntry_[b] : 0);
    end = entries_.data() + (inside ? firstEntry_[b + 1] : 0);
  };
  const std::int32_t* begin = nullptr;
  const std::int32_t* end = nullptr;
  float g = 0.0f;
  bool own = false;
  sources(i, begin, end);
  for (const std::int32_t* j = begin; j != end; ++j) {
    if (*j == i) {
      g = M[i];
      own = true;
    } else if (IsPeak(M, *j)) {
      g = AddByPower(M[*j], M[*j]);
      own = true;
    }
  }
  if (!own) {
    sources(i - 1, begin, end);
    for (const std::int32_t* j = begin; j != end; ++j) {
      if (*j != i - 1 && IsPeak(M, *j)) g = AddByPower(g, M[*j + 1]);
    }
  }
  sources(i + 1, begin, end);
  for (const std::int32_t* j = begin; j != end; ++j) {
    if (*j != i + 1 && IsPeak(M, *j)) g = AddByPower(g, M[*j - 1]);
  }
  return g;
}

void RemapPlan::Apply(const float* M, float* G) noexcept {
  std::fill(G, G + tables_.first, 0.0f);
  kernels_->remap(tables_, M, G);
  std::fill(G + tables_.end, G + vectorBins_, 0.0f);
  if (slots_.blockCount > 0) kernels_->remapSlots(slots_, M, G);
  for (int k = 0; k < patchCount_; ++k) G[patch_[k]] = BinByBin(M, patch_[k]);
}

}  // namespace veltrane::dsp
