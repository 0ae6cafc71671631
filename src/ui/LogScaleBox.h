#pragma once

#include <cstdint>

#include "graph/CGraphDataMgr.h"
#include "preset/PresetSettings.h"

// What the "Log scale" box does, in every editor window: the map goes to dB scale (checked) or to
// linear, with the grid steps and axis titles of that scale, and the settings store the scale and the
// range the switch left. [main-thread]
void ShowScale(CGraphDataMgr& map, bool db, const veltrane::preset::PresetSettings& settings);
void StoreScale(const CGraphDataMgr& map, bool db, veltrane::preset::PresetSettings& settings);
// The box as a settings window opens on a stored scale: 1 checks it, and so does 2, a check box's
// third state; any other value shows it unchecked.
bool ScaleBoxChecked(std::uint32_t isDB_Scale) noexcept;
