#include "EffectPlugin.h"

#include <algorithm>
#include <cmath>

#include "plugin/StreamGeometry.h"

namespace veltrane::lv2 {

EffectPlugin::EffectPlugin(int channels, double sampleRate, const LV2_Feature* const* features)
    : channels_(channels),
      sampleRate_(static_cast<std::int32_t>(std::lround(sampleRate))),
      features_(features) {
  for (int c = 0; c < channels_; ++c) pieces_[c].resize(kPieceFrames);
  if (features_.CanMap()) lv2_atom_forge_init(&forge_, features_.map);
}

void EffectPlugin::ConnectPort(std::uint32_t port, void* data) noexcept {
  const auto channels = static_cast<std::uint32_t>(channels_);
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
  } else if (port == PortIndex::Notify(channels_)) {
    notify_ = static_cast<LV2_Atom_Sequence*>(data);
  }
}

void EffectPlugin::Activate() { plugin::SetUpEffectStream(stream_, sampleRate_, channels_); }

void EffectPlugin::Run(std::uint32_t frames) noexcept {
  if (latency_ != nullptr) *latency_ = static_cast<float>(plugin::LatencyOf(plugin::kFrameLength));
  curve_.SetShift(shift_ != nullptr ? *shift_ : 0.0f);
  TakeMessages();
  ScheduleJobs();
  Notify();
  for (std::uint32_t done = 0; done < frames; done += kPieceFrames) {
    Process(done, std::min(kPieceFrames, frames - done));
  }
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
