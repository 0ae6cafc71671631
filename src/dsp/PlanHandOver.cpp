#include "dsp/PlanHandOver.h"

#include <new>

namespace veltrane::dsp {

namespace {

constexpr int kIndex = 3;

}  // namespace

PlanHandOver::PlanHandOver(CurveSource& source) noexcept : source_(source) { source_.SetCurveListener(this); }

PlanHandOver::~PlanHandOver() { source_.SetCurveListener(nullptr); }

void PlanHandOver::Open(double binWidth, int binCount, const FrameKernels& kernels) {
  const std::lock_guard<std::mutex> lock(builders_);
  try {
    curve_.Resize(kMaxCurvePoints);
    for (Slot& slot : slots_) {
      slot.plan.Prepare(binWidth, binCount, kernels);
      slot.forward.Prepare(binWidth, binCount);
    }
  } catch (const std::bad_alloc&) {
    open_ = false;
    for (Slot& slot : slots_) {
      slot.plan.Release();
      slot.forward.Release();
    }
    curve_.Release();
    throw;
  }
  inUse_ = 0;
  spare_ = 2;
  offered_.store(1, std::memory_order_relaxed);  // the audio thread starts after the stream is open
  Build(slots_[inUse_]);
  open_ = true;
}

void PlanHandOver::Close() noexcept {
  const std::lock_guard<std::mutex> lock(builders_);
  open_ = false;
  for (Slot& slot : slots_) {
    slot.plan.Release();
    slot.forward.Release();
  }
  curve_.Release();
}

void PlanHandOver::TakeNewest() noexcept {
  if ((offered_.load(std::memory_order_relaxed) & kFresh) == 0) return;
  // The plan given back may be rebuilt at once: the audio thread is done with it.
  inUse_ = offered_.exchange(inUse_, std::memory_order_acq_rel) & kIndex;
}

void PlanHandOver::CurveChanged() noexcept {
  const std::lock_guard<std::mutex> lock(builders_);
  if (!open_) return;
  Build(slots_[spare_]);
  // The offer replaced, taken or not, is no longer the audio thread's: it becomes the next spare.
  spare_ = offered_.exchange(spare_ | kFresh, std::memory_order_acq_rel) & kIndex;
}

void PlanHandOver::Build(Slot& slot) {
  std::uint16_t count = 0;
  source_.CopyCurve(curve_.data(), count, slot.version);
  slot.plan.Build(curve_.data(), count);
  slot.forward.Build(curve_.data(), count);
}

}  // namespace veltrane::dsp
