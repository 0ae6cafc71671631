/*
 * Switches the instance's map first, because StoreScale reads the range that the switch leaves.
 */
#include "ui/InstanceScale.h"

#include "ui/LogScaleBox.h"

void ApplyScale(CEffectInstance& instance, bool db) {
  CGraphDataMgr& map = instance.map();
  ShowScale(map, db, instance.Settings());
  instance.ChangeSettings([&](veltrane::preset::PresetSettings& changed) { StoreScale(map, db, changed); });
}
