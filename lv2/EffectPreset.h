#pragma once

#include <mutex>

#include "OwnedXmlTree.h"
#include "graph/CGraphDataMgr.h"
#include "preset/PresetSettings.h"
#include "veltrane/xml_tree.h"

namespace veltrane::lv2 {

// The plug-in's preset: the nine settings and the map whose curve the stream reads. Loads and saves
// come from the worker and from the host's state calls, which may meet; they take a lock of their own,
// which the audio thread never takes, and each load's thread plans the new curve for the stream.
class EffectPreset {
 public:
  // The module's default preset with its axes, and so the identity curve, up to the Nyquist
  // frequency given: at any rate, a plug-in with no preset chosen moves nothing.
  explicit EffectPreset(double nyquist);
  EffectPreset(const EffectPreset&) = delete;
  EffectPreset& operator=(const EffectPreset&) = delete;

  // [worker, main-thread] Loads into a map of its own first and hands that over in one edit, so a hop
  // takes the previous curve or the new one, never a part of either.
  void Load(enXml& root);
  // [worker, main-thread] The preset as the module's XML store writes it.
  host::OwnedXmlTree Save() const;

  // [instantiation] The map's curve, for the stream.
  CurveSource& curve() noexcept { return map_; }

 private:
  mutable std::mutex mutex_;
  preset::PresetSettings settings_;
  CGraphDataMgr map_;
};

}  // namespace veltrane::lv2
