#pragma once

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

  veltrane::preset::PresetSettings settings;
  void* userData = nullptr;
  StreamCallBack callback = nullptr;
  CGraphDataMgr map;
  veltrane::dsp::SpectralStream stream{map};  // declared after the map it reads
};

static_assert(veltrane::dsp::SpectralStream::kMaxChannels == VELTRANE_MAX_CHANNELS,
              "a stream has as many channel slots as the host may open");
