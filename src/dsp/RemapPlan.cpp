#include "dsp/RemapPlan.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "dsp/MagnitudeRemap.h"

namespace veltrane::dsp {

namespace {

// Covered (segment, bin) pairs a plan holds; a curve folded more often than this on average per bin
// is scanned directly instead.
constexpr int kPairsPerBin = 64;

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
  firstEntry_.Resize(bins + 1);
  sources_.Resize(static_cast<std::size_t>(kPairsPerBin) * bins);
  entries_.Resize(sources_.size());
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
  Build(nullptr, 0);
}

void RemapPlan::Release() noexcept {
  frequencies_.Release();
  segments_.Release();
  firstEntry_.Release();
  sources_.Release();
  entries_.Release();
  for (auto* words : {&ownLane_, &belowLane_, &aboveLane_, &blockBase_, &blockReach_, &sender_, &patch_})
    words->Release();
  for (auto* table : {&peakValue_, &rightFlank_, &leftFlank_}) table->Release();
  tables_ = RemapTables{};
  vectorBins_ = 0;
  points_ = nullptr;
  count_ = 0;
  patchCount_ = 0;
}

void RemapPlan::Build(const CurvePoint* points, std::uint16_t count) noexcept {
  points_ = points;
  count_ = count;
  direct_ = false;
  std::fill(firstEntry_.data(), firstEntry_.data() + binCount_ + 1, 0);
  const int segmentCount = count < 2 || endBin_ <= firstBin_ ? 0 : count - 1;
  if (!CoverSegments(points, segmentCount)) {
    direct_ = true;
    return;
  }
  SourcesPerPair(points, segmentCount);
  GroupByOutputBin(segmentCount);
  PatchBins();
  SendersPerBin();
  VectorPassBounds();
  LaneWordsPerBlock();
}

// The bins whose frequency lies in each segment's Y span, ends included; false when the pairs would
// not fit. The frequencies rise with the bin, so each span is one run of bins, found by binary search.
bool RemapPlan::CoverSegments(const CurvePoint* points, int segmentCount) noexcept {
  const double* first = frequencies_.data() + firstBin_;
  const double* end = frequencies_.data() + endBin_;
  std::size_t pairs = 0;
  for (int k = 0; k < segmentCount; ++k) {
    const double a = points[k].yLinear;
    const double b = points[k + 1].yLinear;
    int runBegin = 0;
    int runEnd = 0;
    if (a <= b || b < a) {  // a NaN end covers nothing
      const double low = std::min(a, b);
      const double high = std::max(a, b);
      const double* begin = std::lower_bound(first, end, low);
      runBegin = static_cast<int>(begin - frequencies_.data());
      runEnd = static_cast<int>(std::upper_bound(begin, end, high) - frequencies_.data());
    }
    segments_[2 * k] = runBegin;
    segments_[2 * k + 1] = runEnd;
    pairs += static_cast<std::size_t>(runEnd - runBegin);
    if (pairs > sources_.size()) return false;
  }
  return true;
}

// Source bin of every pair in segment order, -1 where it cannot contribute; firstEntry_ ends each
// bin's useful ones, so that grouping can fill the bins in place.
void RemapPlan::SourcesPerPair(const CurvePoint* points, int segmentCount) noexcept {
  std::size_t pair = 0;
  for (int k = 0; k < segmentCount; ++k) {
    for (int i = segments_[2 * k]; i < segments_[2 * k + 1]; ++i) {
      const int j = SourceBinOf(InterpolateSource(points[k], points[k + 1], frequencies_[i]), binWidth_);
      const bool useful = SourceBinCanContribute(i, j, binCount_);
      sources_[pair++] = useful ? j : -1;
      firstEntry_[i + 1] += useful ? 1 : 0;
    }
  }
  for (int b = 1; b <= binCount_; ++b) firstEntry_[b] += firstEntry_[b - 1];
}

// Each frame reads a bin's sources as one run; going through the segments in order keeps the scan's
// order within a bin.
void RemapPlan::GroupByOutputBin(int segmentCount) noexcept {
  std::size_t pair = 0;
  for (int k = 0; k < segmentCount; ++k) {
    for (int i = segments_[2 * k]; i < segments_[2 * k + 1]; ++i) {
      const std::int32_t j = sources_[pair++];
      if (j >= 0) entries_[firstEntry_[i]++] = j;
    }
  }
  for (int b = binCount_; b > 0; --b) firstEntry_[b] = firstEntry_[b - 1];
  firstEntry_[0] = 0;
}

// The bins the vector pass cannot evaluate, left to BinByBin: those with several sources, those with
// a source beyond the source tables, their neighbours, and every bin from the last vector on.
void RemapPlan::PatchBins() noexcept {
  const auto oneByOne = [this](int b) {
    if (b < 0 || b >= binCount_) return false;
    const int n = firstEntry_[b + 1] - firstEntry_[b];
    if (n != 1) return n > 1;
    const int j = entries_[firstEntry_[b]];
    return j != b && j >= sourceEnd_;
  };
  patchCount_ = 0;
  for (int b = 0; b < binCount_; ++b) {
    if (b >= vectorBins_ - 1 || oneByOne(b - 1) || oneByOne(b) || oneByOne(b + 1)) patch_[patchCount_++] = b;
  }
}

// The source bin b takes alone, or -1 where it has none or several (or lies outside the bins).
inline int RemapPlan::SingleSource(int b) const noexcept {
  return b >= 0 && b < binCount_ && firstEntry_[b + 1] - firstEntry_[b] == 1 ? entries_[firstEntry_[b]] : -1;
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
  if (direct_) {
    RemapMagnitudesDirect(points_, count_, binWidth_, binCount_, M, G);
    return;
  }
  std::fill(G, G + tables_.first, 0.0f);
  kernels_->remap(tables_, M, G);
  std::fill(G + tables_.end, G + vectorBins_, 0.0f);
  for (int k = 0; k < patchCount_; ++k) G[patch_[k]] = BinByBin(M, patch_[k]);
}

}  // namespace veltrane::dsp
