#pragma once

#include <lv2/atom/atom.h>
#include <lv2/state/state.h>
#include <lv2/worker/worker.h>

#include <array>
#include <cstdint>
#include <vector>

#include "EffectPreset.h"
#include "Features.h"
#include "ShiftedCurve.h"
#include "dsp/SpectralStream.h"

namespace veltrane::lv2 {

// One instance of the mono or the stereo plug-in: the preset, the shift on its curve and the stream
// reading the shifted curve. Ports: the audio inputs, the audio outputs, then Shift, the latency, the
// control input (patch messages) and the mode (0 the exact sound, 1 the coherent one).
class EffectPlugin {
 public:
  static constexpr int kMaxChannels = 2;
  // Blocks go through the stream in pieces of at most this many frames, by way of buffers of the
  // plug-in's, so a host may hand over any block length and connect any input to any output.
  static constexpr std::uint32_t kPieceFrames = 512;

  // [instantiation] channels: 1 or 2.
  EffectPlugin(int channels, double sampleRate, const LV2_Feature* const* features);
  EffectPlugin(const EffectPlugin&) = delete;
  EffectPlugin& operator=(const EffectPlugin&) = delete;

  static std::uint32_t PortCount(int channels) noexcept {
    return 2 * static_cast<std::uint32_t>(channels) + 4;
  }
  void ConnectPort(std::uint32_t port, void* data) noexcept;
  // [instantiation] A fresh stream, as OpenStream opens it.
  void Activate();
  // [audio] Allocates nothing, waits for no lock and touches no file: a preset file named in a
  // message goes to the worker; the curve, the shift and the mode are taken at the next hop.
  void Run(std::uint32_t frames) noexcept;

  // [worker] Loads the preset file whose path (with its terminator) the audio thread scheduled.
  LV2_Worker_Status Work(const void* data, std::uint32_t size) noexcept;
  // [state] The preset as one property, the XML text of a veltrane-host preset file.
  LV2_State_Status Save(LV2_State_Store_Function store, LV2_State_Handle handle) noexcept;
  LV2_State_Status Restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) noexcept;

 private:
  void TakeMessages() noexcept;
  void Process(std::uint32_t offset, std::uint32_t frames) noexcept;

  const int channels_;
  const std::int32_t sampleRate_;
  Features features_;
  EffectPreset preset_;
  ShiftedCurve curve_{preset_.map()};
  dsp::SpectralStream stream_{curve_};  // declared after the curve it reads

  std::array<const float*, kMaxChannels> inputs_{};
  std::array<float*, kMaxChannels> outputs_{};
  const float* shift_ = nullptr;
  float* latency_ = nullptr;
  const LV2_Atom_Sequence* control_ = nullptr;
  const float* mode_ = nullptr;
  std::array<std::vector<float>, kMaxChannels> pieces_;
};

}  // namespace veltrane::lv2
