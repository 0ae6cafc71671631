#pragma once

#include <lv2/atom/atom.h>
#include <lv2/state/state.h>
#include <lv2/worker/worker.h>

#include <array>
#include <atomic>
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
//
// Threads: the audio thread only runs hops with the newest remap plan offered (PlanHandOver.h). Every
// new curve is planned on the thread that brings it: the worker for a preset file and for a new Shift,
// which run asks of the worker, the host's thread for a restored state (which may meet run) and for
// a Shift set before activating. Without a worker, which only offline hosts leave out, run plans a
// new Shift itself. The mode needs no plan: both sounds' plans are made together.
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
  // [instantiation] A fresh stream, as OpenStream opens it, planned with the Shift the port holds.
  void Activate();
  // [audio] Allocates nothing, waits for no lock and touches no file: a preset file named in a
  // message and a new Shift go to the worker; each is heard from the next hop after its plan is ready.
  // The mode is taken at the next hop.
  void Run(std::uint32_t frames) noexcept;

  // [worker] One job of run's, an atom: an atom:Path, the preset file to load, or an empty atom, a
  // new Shift to plan (the newest one run has seen).
  LV2_Worker_Status Work(const void* data, std::uint32_t size) noexcept;
  // [state] The preset as one property, the XML text of a veltrane-host preset file. Restore may run
  // beside run.
  LV2_State_Status Save(LV2_State_Store_Function store, LV2_State_Handle handle) noexcept;
  LV2_State_Status Restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) noexcept;

 private:
  void TakeMessages() noexcept;
  void RequestShift(float semitones) noexcept;
  LV2_Worker_Status LoadPresetFile(const char* text, std::uint32_t size) noexcept;
  void Process(std::uint32_t offset, std::uint32_t frames) noexcept;

  const int channels_;
  const std::int32_t sampleRate_;
  Features features_;
  EffectPreset preset_;
  ShiftedCurve curve_{preset_.curve()};
  dsp::SpectralStream stream_{curve_};  // declared after the curve it reads

  // The Shift run last asked for [audio], and for the worker the newest one and whether a job to plan
  // it is on its way: at most one, which plans whatever is newest when it runs.
  float requestedShift_ = 0.0f;
  std::atomic<float> wantedShift_{0.0f};
  std::atomic<bool> shiftJobPending_{false};

  std::array<const float*, kMaxChannels> inputs_{};
  std::array<float*, kMaxChannels> outputs_{};
  const float* shift_ = nullptr;
  float* latency_ = nullptr;
  const LV2_Atom_Sequence* control_ = nullptr;
  const float* mode_ = nullptr;
  std::array<std::vector<float>, kMaxChannels> pieces_;
};

}  // namespace veltrane::lv2
