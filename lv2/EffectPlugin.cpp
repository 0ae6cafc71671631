/*
 * Carries audio between the host's port buffers and the spectral stream, and turns a moved Shift
 * into a job for the worker. ConnectPort only stores pointers, which Activate and Run read through
 * later, so a port left null falls back to a default. Run settles shift, mode and messages first,
 * then sends the block through Process piece by piece. Activate has to come before Run for any
 * sound, since a stream that is not open gives silence.
 */
#include "EffectPlugin.h"

#include <algorithm>
#include <cmath>

#include "plugin/StreamGeometry.h"

namespace veltrane::lv2 {

// Members are set in the header's order, so preset_ finds sampleRate_ ready: at 48000 its axes end
// at 24000.
EffectPlugin::EffectPlugin(int channels, double sampleRate, const LV2_Feature* const* features)
    : channels_(channels),
      sampleRate_(static_cast<std::int32_t>(std::lround(sampleRate))),
      features_(features),
      preset_(0.5 * sampleRate_) {
  for (int c = 0; c < channels_; ++c) pieces_[c].resize(kPieceFrames);
  if (features_.CanMap()) lv2_atom_forge_init(&forge_, features_.map);
}

void EffectPlugin::ConnectPort(std::uint32_t port, void* data) noexcept {
  const auto channels = static_cast<std::uint32_t>(channels_);
  // With two channels, ports 0 and 1 are inputs, 2 and 3 outputs, 4 Shift, 5 latency, 6 control, 7
  // mode and 8 notify; a higher number is ignored.
  if (port < channels) {
    inputs_[port] = static_cast<const float*>(data);
  } else if (port < 2 * channels) {
    outputs_[port - channels] = static_cast<float*>(data);
  } else if (port == PortIndex::Shift(channels_)) {
    shift_ = static_cast<const float*>(data);
  } else if (port == PortIndex::Latency(channels_)) {
    latency_ = static_cast<float*>(data);
  } else if (port == PortIndex::Control(channels_)) {
    control_ = static_cast<const LV2_Atom_Sequence*>(data);
  } else if (port == PortIndex::Mode(channels_)) {
    mode_ = static_cast<const float*>(data);
  } else if (port == PortIndex::Notify(channels_)) {
    notify_ = static_cast<LV2_Atom_Sequence*>(data);
  }
}

void EffectPlugin::Activate() {
  // Counts as already asked for, so a first Run at the same Shift sends no job.
  requestedShift_ = ShiftedCurve::Clamped(shift_ != nullptr ? *shift_ : 0.0f);
  wantedShift_.store(requestedShift_);
  curve_.SetShift(requestedShift_);
  plugin::SetUpEffectStream(stream_, sampleRate_, channels_);
}

void EffectPlugin::Run(std::uint32_t frames) noexcept {
  if (latency_ != nullptr) *latency_ = static_cast<float>(plugin::LatencyOf(plugin::kFrameLength));
  RequestShift(shift_ != nullptr ? *shift_ : 0.0f);
  // From one half up, the coherent sound; anything else, not a number included, the exact one.
  stream_.SetSoundMode(mode_ != nullptr && *mode_ >= 0.5f ? dsp::SoundMode::coherent : dsp::SoundMode::exact);
  TakeMessages();
  Notify();  // first: an answer sent frees the way for the next one
  ScheduleJobs();
  // A block of 1200 frames goes through as 512, 512 and 176.
  for (std::uint32_t done = 0; done < frames; done += kPieceFrames) {
    Process(done, std::min(kPieceFrames, frames - done));
  }
}

void EffectPlugin::RequestShift(float semitones) noexcept {
  const float shift = ShiftedCurve::Clamped(semitones);
  // Clamped values are compared, so a port held at 30 asks for 24 once.
  if (shift == requestedShift_) return;
  if (features_.worker == nullptr) {
    curve_.SetShift(shift);
    requestedShift_ = shift;
    return;
  }
  // The worker clears the flag before it reads the newest Shift, so a Shift stored here after that
  // read finds the flag clear and sends a job of its own.
  wantedShift_.store(shift);
  if (!shiftJobPending_.exchange(true)) {
    // Type 0 matches none of the mapped types Work tests, so the job falls to its last branch; the
    // value itself travels in wantedShift_.
    static constexpr LV2_Atom kShiftJob{0, 0};
    if (features_.worker->schedule_work(features_.worker->handle, sizeof kShiftJob, &kShiftJob) !=
        LV2_WORKER_SUCCESS) {
      shiftJobPending_.store(false);
      return;  // asked again by the next run
    }
  }
  requestedShift_ = shift;
}

void EffectPlugin::Process(std::uint32_t offset, std::uint32_t frames) noexcept {
  std::array<float*, kMaxChannels> piece{};
  for (int c = 0; c < channels_; ++c) {
    piece[c] = pieces_[c].data();
    if (inputs_[c] != nullptr) {
      std::copy_n(inputs_[c] + offset, frames, piece[c]);
    } else {
      std::fill_n(piece[c], frames, 0.0f);
    }
  }
  if (stream_.StreamIsOpen()) {
    stream_.ExchangeSamples(piece.data(), channels_, frames);
  } else {
    for (int c = 0; c < channels_; ++c) std::fill_n(piece[c], frames, 0.0f);
  }
  for (int c = 0; c < channels_; ++c) {
    if (outputs_[c] != nullptr) std::copy_n(piece[c], frames, outputs_[c] + offset);
  }
}

}  // namespace veltrane::lv2
