#include "plugin/CEffectInstance.h"

void CEffectInstance::CopySettingsFrom(const CEffectInstance& source) {
  if (&source == this) return;
  settings = source.settings;
  userData = source.userData;
  callback = source.callback;
  map.CopyFrom(source.map);
  stream.Restart();  // an open stream takes the new curve at its next hop
}
