#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "dsp/AlignedBuffer.h"
#include "dsp/ForwardMap.h"
#include "dsp/FrameKernels.h"
#include "dsp/RemapPlan.h"
#include "graph/CurvePoint.h"
#include "graph/CurveSource.h"

namespace veltrane::dsp {

// The remap plans of one stream, worked out from its curve off the audio thread and handed to the
// audio thread at the start of a hop: the exact sound's RemapPlan and the coherent sound's ForwardMap
// of the same curve. The source tells it of every change of the curve; the thread that
// made the change copies the curve and builds the plan, so the audio thread never does work that grows
// with the curve. Three plans, so that the one in use, the newest one offered and the one being built
// are never the same, and one atomic index between them: the audio thread never waits, never
// allocates, and always takes the newest plan offered, however many were built since its last look.
class PlanHandOver final : private CurveListener {
 public:
  // [main-thread] Listens to the source from now on, until destroyed.
  explicit PlanHandOver(CurveSource& source) noexcept;
  ~PlanHandOver();
  PlanHandOver(const PlanHandOver&) = delete;
  PlanHandOver& operator=(const PlanHandOver&) = delete;

  // [main-thread] Sizes the plans for binCount bins and the copy of the curve, and plans the curve as
  // it is, which the first hop uses. Throws std::bad_alloc, leaving the hand-over closed.
  void Open(double binWidth, int binCount, const FrameKernels& kernels);
  // [main-thread] Releases everything; until the next Open, changes of the curve are not planned.
  void Close() noexcept;

  // [audio-thread] Puts the newest plan offered, if any, in use in place of the one in use.
  void TakeNewest() noexcept;
  // [audio-thread] The plan in use, and the version of the curve it was built from.
  RemapPlan& InUse() noexcept { return slots_[inUse_].plan; }
  const ForwardMap& ForwardInUse() const noexcept { return slots_[inUse_].forward; }
  std::uint64_t VersionInUse() const noexcept { return slots_[inUse_].version; }

 private:
  struct Slot {
    RemapPlan plan;
    ForwardMap forward;
    std::uint64_t version = 0;
  };
  // An offered slot not yet taken carries this beside its index.
  static constexpr int kFresh = 4;

  // [editing thread] Plans the curve as it is now and offers it, in place of an offer not taken.
  void CurveChanged() noexcept override;
  void Build(Slot& slot);

  CurveSource& source_;
  // Held by Open, Close and every build: builders wait for each other, never for the audio thread.
  std::mutex builders_;
  bool open_ = false;
  AlignedBuffer<CurvePoint> curve_;  // the builders' copy
  std::array<Slot, 3> slots_;
  int inUse_ = 0;  // the audio thread's
  int spare_ = 2;  // the builders'
  std::atomic<int> offered_{1};
};

}  // namespace veltrane::dsp
