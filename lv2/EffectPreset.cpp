/*
 * Keeps settings and map together under one lock, so a save that meets a load writes the old
 * preset or the new one, not a mix.
 */
#include "EffectPreset.h"

#include "PresetTree.h"
#include "plugin/PresetTransfer.h"

namespace veltrane::lv2 {

EffectPreset::EffectPreset(double nyquist) {
  host::PresetValues defaults;
  defaults.Right = nyquist;
  defaults.Top = nyquist;
  Load(*host::BuildPresetTree(defaults).root());
}

void EffectPreset::Load(enXml& root) {
  preset::PresetSettings settings;
  CGraphDataMgr map;
  plugin::LoadPresetInto(settings, map, plugin::PresetLocation{.xmlNode = &root});
  // Locked only after the loading: if that throws, settings_ and map_ are untouched.
  const std::lock_guard<std::mutex> lock(mutex_);
  map_.CopyFrom(map);
  settings_ = settings;
}

host::OwnedXmlTree EffectPreset::Save() const {
  host::OwnedXmlTree tree(host::kPresetRootName);
  const std::lock_guard<std::mutex> lock(mutex_);
  plugin::SavePresetFrom(settings_, map_, plugin::PresetLocation{.xmlNode = tree.root()});
  return tree;
}

}  // namespace veltrane::lv2
