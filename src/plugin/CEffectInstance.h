#pragma once

#include <mutex>

#include "dsp/SpectralStream.h"
#include "graph/CGraphDataMgr.h"
#include "preset/PresetSettings.h"
#include "veltrane/veltrane.h"

// The object behind every instance pointer the exports hand out: the settings of a preset, the map the
// user edits, the host's callback, and the stream, which reads its curve from the map. Plain class: the
// host holds it through an opaque pointer, so it has no base class and nothing virtual.
struct CEffectInstance {
  CEffectInstance() = default;
  CEffectInstance(const CEffectInstance&) = delete;
  CEffectInstance& operator=(const CEffectInstance&) = delete;

  // [main-thread] Takes the source's settings, map, callback and userData, not its stream.
  void CopySettingsFrom(const CEffectInstance& source);

  // The settings window changes the settings on its own thread while a preset may be saved on
  // another: both go through the settings' own lock, which the audio thread never takes.
  // [any-thread] One consistent copy.
  veltrane::preset::PresetSettings Settings() const;
  // [any-thread] change(settings) runs under the lock; it must not call back into the instance.
  template <class Change>
  void ChangeSettings(Change&& change) {
    const std::lock_guard<std::mutex> lock(settingsMutex_);
    change(settings_);
  }

  void* userData = nullptr;
  StreamCallBack callback = nullptr;
  CGraphDataMgr map;
  veltrane::dsp::SpectralStream stream{map};  // declared after the map it reads

 private:
  mutable std::mutex settingsMutex_;
  veltrane::preset::PresetSettings settings_;
};

static_assert(veltrane::dsp::SpectralStream::kMaxChannels == VELTRANE_MAX_CHANNELS,
              "a stream has as many channel slots as the host may open");
