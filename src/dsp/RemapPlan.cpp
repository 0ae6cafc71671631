#include "dsp/RemapPlan.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>

#include "dsp/MagnitudeRemap.h"

namespace veltrane::dsp {

namespace {

// Covered (segment, bin) pairs a plan holds; a curve folded more often than this on average per bin
// is scanned directly instead.
constexpr int kPairsPerBin = 64;

}  // namespace

void RemapPlan::Prepare(double binWidth, int binCount) {
  binWidth_ = binWidth;
  binCount_ = binCount;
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
  segments_.Resize(2 * static_cast<std::size_t>(CGraphDataMgr::kMaxPoints));
  firstEntry_.Resize(static_cast<std::size_t>(endBin_ - firstBin_) + 1);
  sources_.Resize(static_cast<std::size_t>(kPairsPerBin) * binCount);
  entries_.Resize(sources_.size());
  peakKeys_.Resize(sources_.size());
  peaks_.Resize(static_cast<std::size_t>(binCount) + 1);
  active_.Resize(sources_.size());
  leftFlank_.Resize(static_cast<std::size_t>(binCount));
  leftFlank_.Clear();
  hasLeftFlank_.Resize(static_cast<std::size_t>(binCount));
  hasLeftFlank_.Clear();
  furtherLeftFlanks_.Resize(sources_.size());
  Build(nullptr, 0);
}

void RemapPlan::Release() noexcept {
  frequencies_.Release();
  segments_.Release();
  firstEntry_.Release();
  sources_.Release();
  entries_.Release();
  peakKeys_.Release();
  peaks_.Release();
  active_.Release();
  leftFlank_.Release();
  hasLeftFlank_.Release();
  furtherLeftFlanks_.Release();
  entryCount_ = 0;
  points_ = nullptr;
  count_ = 0;
}

void RemapPlan::Build(const CurvePoint* points, std::uint16_t count) noexcept {
  points_ = points;
  count_ = count;
  direct_ = false;
  entryCount_ = 0;
  const int binsPlanned = endBin_ - firstBin_;
  std::fill(firstEntry_.data(), firstEntry_.data() + binsPlanned + 1, 0);
  if (count < 2 || binsPlanned <= 0) return;

  // The bins whose frequency lies in each segment's Y span, ends included. The frequencies rise with
  // the bin, so each span is one run of bins, found by binary search.
  const double* first = frequencies_.data() + firstBin_;
  const double* end = frequencies_.data() + endBin_;
  const int segmentCount = count - 1;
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
    if (pairs > sources_.size()) {
      direct_ = true;
      return;
    }
  }

  // Source bin of every pair in segment order; count the useful ones per output bin.
  std::size_t pair = 0;
  for (int k = 0; k < segmentCount; ++k) {
    for (int i = segments_[2 * k]; i < segments_[2 * k + 1]; ++i) {
      const int j = SourceBinOf(InterpolateSource(points[k], points[k + 1], frequencies_[i]), binWidth_);
      const bool useful = SourceBinCanContribute(i, j, binCount_);
      sources_[pair++] = useful ? j : -1;
      firstEntry_[i - firstBin_ + 1] += useful ? 1 : 0;
    }
  }
  for (int b = 1; b <= binsPlanned; ++b) firstEntry_[b] += firstEntry_[b - 1];

  // Group by output bin; going through the segments in order keeps the scan's order within a bin.
  pair = 0;
  for (int k = 0; k < segmentCount; ++k) {
    for (int i = segments_[2 * k]; i < segments_[2 * k + 1]; ++i) {
      const std::int32_t j = sources_[pair++];
      if (j < 0) continue;
      const std::int32_t e = firstEntry_[i - firstBin_]++;
      entries_[e] = {i, j};
      peakKeys_[e] = j == i ? binCount_ : j;
    }
  }
  entryCount_ = static_cast<std::size_t>(firstEntry_[binsPlanned]);
}

namespace {

// sqrt(g² + b²) with squares and sum in single precision, as the direct scan adds a flank. The
// single-precision root of a float equals the double one rounded to float, and when g is 0 and b² is
// a normal number the root of b² is b itself (both checked over every non-negative float), which
// spares the root for a flank that lands on an empty bin.
float AddByPower(float g, float b) noexcept {
  const float b2 = b * b;
  if (g == 0.0f && b2 >= FLT_MIN && b2 <= FLT_MAX) return b;
  return std::sqrt(g * g + b2);
}

}  // namespace

// The same writes in the same order as the direct scan, less the entries that write nothing this
// frame, so no branch depends on the spectrum's peaks. A bin's left flanks come last of all its writes
// (from the next bin's peaks), so they wait in a table: the first one of each bin is added in a vector
// pass, which leaves the table clear for the next frame, and the rare further ones follow in order.
void RemapPlan::Apply(const float* M, float* G) noexcept {
  if (direct_) {
    RemapMagnitudesDirect(points_, count_, binWidth_, binCount_, M, G);
    return;
  }
  const int binCount = binCount_;  // locals: the stores below could otherwise alias the members
  const std::size_t entryCount = entryCount_;
  std::fill(G, G + binCount, 0.0f);
  if (entryCount == 0) return;
  std::int32_t* peak = peaks_.data();
  peak[0] = 0;
  peak[binCount - 1] = 0;
  peak[binCount] = 1;
  for (int j = 1; j < binCount - 1; ++j) peak[j] = (M[j] > M[j - 1]) & (M[j] > M[j + 1]);

  const std::int32_t* peakKeys = peakKeys_.data();
  std::int32_t* active = active_.data();
  std::size_t activeCount = 0;
  for (std::size_t e = 0; e < entryCount; ++e) {
    active[activeCount] = static_cast<std::int32_t>(e);
    activeCount += static_cast<std::size_t>(peak[peakKeys[e]]);
  }
  const Entry* entries = entries_.data();
  float* leftFlank = leftFlank_.data();
  std::uint32_t* hasLeftFlank = hasLeftFlank_.data();
  Entry* further = furtherLeftFlanks_.data();
  std::size_t furtherCount = 0;
  for (std::size_t e = 0; e < activeCount; ++e) {
    const int i = entries[active[e]].i;
    const int j = entries[active[e]].j;
    if (j == i) {
      G[i] = M[i];
      continue;
    }
    const float m = M[j];
    G[i] = std::sqrt(m * m + m * m);
    G[i + 1] = AddByPower(G[i + 1], M[j + 1]);
    if (hasLeftFlank[i - 1] == 0) {
      leftFlank[i - 1] = M[j - 1];
      hasLeftFlank[i - 1] = ~0u;
    } else {
      further[furtherCount++] = {i - 1, j - 1};
    }
  }
  // AddByPower(g, b) is the plain root for every b >= 0, which vectorises.
  for (int x = 0; x < binCount; ++x) {
    const float g = G[x];
    const float b = leftFlank[x];
    const std::uint32_t mask = hasLeftFlank[x];
    const float sum = std::sqrt(g * g + b * b);
    G[x] = std::bit_cast<float>((std::bit_cast<std::uint32_t>(sum) & mask) |
                                (std::bit_cast<std::uint32_t>(g) & ~mask));
    hasLeftFlank[x] = 0;
  }
  for (std::size_t k = 0; k < furtherCount; ++k) {
    G[further[k].i] = AddByPower(G[further[k].i], M[further[k].j]);
  }
}

}  // namespace veltrane::dsp
