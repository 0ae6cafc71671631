#pragma once

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/state/state.h>
#include <lv2/worker/worker.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "EffectPreset.h"
#include "Features.h"
#include "PortIndex.h"
#include "PresetInbox.h"
#include "ShiftedCurve.h"
#include "WorkerMessages.h"
#include "dsp/SpectralStream.h"

namespace veltrane::lv2 {

// One instance of the mono or the stereo plug-in: the preset, the shift on its curve and the stream
// reading the shifted curve. Ports: the audio inputs, the audio outputs, then Shift, the latency, the
// control input (patch messages from the host and the UI), the mode (0 the exact sound, 1 the coherent
// one) and the notify output (to the UI).
//
// Threads: the audio thread only runs hops with the newest remap plan offered (PlanHandOver.h). Every
// new curve is planned on the thread that brings it: the worker for a preset file and for a new Shift,
// which run asks of the worker, the host's thread for a restored state (which may meet run) and for
// a Shift set before activating. Without a worker, which only offline hosts leave out, run plans a
// new Shift itself. The mode needs no plan: both sounds' plans are made together. A preset text from
// the UI is loaded, and the answer to its question written, by the worker too; its replies come back
// to the audio thread, which sends the UI what it is to know.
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

  void ConnectPort(std::uint32_t port, void* data) noexcept;
  // [instantiation] A fresh stream, as OpenStream opens it, planned with the Shift the port holds.
  void Activate();
  // [audio] Allocates nothing, waits for no lock and touches no file: a preset file or text sent in a
  // message, a question for the preset and a new Shift go to the worker; what the UI is to know goes
  // out on notify; each new curve is heard from the next hop after its plan is ready. The mode is taken
  // at the next hop.
  void Run(std::uint32_t frames) noexcept;

  // [worker] One job of run's, an atom (WorkerMessages.h); a job about the preset replies.
  LV2_Worker_Status Work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle,
                         const void* data, std::uint32_t size) noexcept;
  // [audio] The worker's reply, taken on the audio thread; sent on to the UI by the next Run.
  LV2_Worker_Status TakeReply(const void* data, std::uint32_t size) noexcept;
  // [state] The preset as one property, the XML text of a veltrane-host preset file. Restore may run
  // beside run.
  LV2_State_Status Save(LV2_State_Store_Function store, LV2_State_Handle handle) noexcept;
  LV2_State_Status Restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) noexcept;

 private:
  // Where the answer with the preset is: the worker writes answerText_ between Asked and Written; the
  // audio thread reads it from Written until it is sent.
  enum class Answer : std::uint8_t { None, Asked, Written };

  void TakeMessages() noexcept;
  void TakeSet(const LV2_Atom_Object& object) noexcept;
  void ScheduleJobs() noexcept;
  void Notify() noexcept;
  void Report(std::string_view message) noexcept;
  void RequestShift(float semitones) noexcept;
  void Process(std::uint32_t offset, std::uint32_t frames) noexcept;
  WorkReply LoadPresetFile(std::string_view path) noexcept;
  WorkReply LoadPresetText(int buffer) noexcept;
  WorkReply WriteAnswer() noexcept;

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
  LV2_Atom_Sequence* notify_ = nullptr;
  std::array<std::vector<float>, kMaxChannels> pieces_;

  LV2_Atom_Forge forge_{};
  PresetInbox inbox_;
  bool answerWanted_ = false;  // the UI asked, or is to see a preset it did not send
  Answer answer_ = Answer::None;
  std::string answerText_;
  std::array<char, WorkReply::kMaxMessage> report_{};  // the message for the UI, when reportLength_
  std::size_t reportLength_ = 0;
  std::atomic<bool> restored_{false};  // the state brought a preset in: the UI is told at the next Run
};

}  // namespace veltrane::lv2
