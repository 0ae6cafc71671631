#include "plugin/CEffectInstance.h"

void CEffectInstance::CopySettingsFrom(const CEffectInstance& source) {
  if (&source == this) return;
  const veltrane::preset::PresetSettings settings = source.Settings();
  ChangeSettings([&](veltrane::preset::PresetSettings& mine) { mine = settings; });
  userData = source.userData;
  callback = source.callback;
  map.CopyFrom(source.map);  // an open stream's plan of the new curve is built here, for its next hop
  stream.Restart();
}

veltrane::preset::PresetSettings CEffectInstance::Settings() const {
  const std::lock_guard<std::mutex> lock(settingsMutex_);
  return settings_;
}
