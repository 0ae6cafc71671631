/*
 * Carries the scale from the settings to the map and back. ShowScale must run before StoreScale,
 * which saves whatever range the map then holds.
 */
#include "ui/LogScaleBox.h"

void ShowScale(CGraphDataMgr& map, bool db, const veltrane::preset::PresetSettings& settings) {
  map.SetScaleMode(db, db);
  if (db) {
    map.SetGridSteps(settings.LogXStep, settings.LogYStep);
    map.SetAxisTitles(L"X, kHz", L"Y, kHz");
  } else {
    map.SetGridSteps(settings.LinXStep, settings.LinYStep);
    map.SetAxisTitles(L" X, kHz", L" Y, kHz");
  }
}

void StoreScale(const CGraphDataMgr& map, bool db, veltrane::preset::PresetSettings& settings) {
  settings.isDB_Scale = db ? 1 : 0;
  // Bottom goes before Top here, unlike in the preset's value list.
  map.GetRange(settings.Left, settings.Right, settings.Bottom, settings.Top);
}

bool ScaleBoxChecked(std::uint32_t isDB_Scale) noexcept { return isDB_Scale == 1 || isDB_Scale == 2; }
