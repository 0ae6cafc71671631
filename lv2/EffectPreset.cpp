#include "EffectPreset.h"

#include "PresetTree.h"
#include "preset/PresetTransfer.h"

namespace veltrane::lv2 {

EffectPreset::EffectPreset() { preset::LoadPresetInto(settings_, map_, preset::PresetLocation{}); }

void EffectPreset::Load(enXml& root) {
  preset::PresetSettings settings;
  CGraphDataMgr map;
  preset::LoadPresetInto(settings, map, preset::PresetLocation{.xmlNode = &root});
  const std::lock_guard<std::mutex> lock(mutex_);
  map_.CopyFrom(map);
  settings_ = settings;
}

host::OwnedXmlTree EffectPreset::Save() const {
  host::OwnedXmlTree tree(host::kPresetRootName);
  const std::lock_guard<std::mutex> lock(mutex_);
  preset::SavePresetFrom(settings_, map_, preset::PresetLocation{.xmlNode = tree.root()});
  return tree;
}

}  // namespace veltrane::lv2
