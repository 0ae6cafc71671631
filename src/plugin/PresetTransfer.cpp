#include "plugin/PresetTransfer.h"

#include <array>
#include <cmath>

#include "preset/LssBlock.h"
#include "preset/ParameterList.h"
#include "preset/PresetParams.h"

namespace veltrane::plugin {

using preset::LssBlock;
using preset::PresetParamNames;
using preset::PresetParamTypes;
using preset::PresetSettings;

namespace {

constexpr double kLabelScale = 0.001;

// The map's range ends: one that is not a finite number leaves no pixel of the plot a value, and its
// corner point none either, so it counts as not stored.
void KeepFiniteRange(PresetSettings& settings) {
  if (!std::isfinite(settings.Right)) settings.Right = VELTRANE_DEFAULT_RIGHT;
  if (!std::isfinite(settings.Top)) settings.Top = VELTRANE_DEFAULT_TOP;
}

// The values in the order of PresetParamNames. A write only reads through them.
std::array<void*, preset::kPresetParamCount> PresetValuePointers(PresetSettings& s, LssBlock& pointArray) {
#define VELTRANE_VALUE_POINTER(name, word, type, fallback) &s.name,
  return {VELTRANE_PRESET_SETTINGS(VELTRANE_VALUE_POINTER) static_cast<void*>(&pointArray)};
#undef VELTRANE_VALUE_POINTER
}

}  // namespace

void LoadPresetInto(PresetSettings& settings, CGraphDataMgr& map, const PresetLocation& at) {
  settings = PresetSettings{};
  LssBlock pointArray;
  const auto values = PresetValuePointers(settings, pointArray);
  preset::ReadParameterList(at.iniFile, at.sectionOrSubKey, at.rootKey, at.xmlNode, PresetParamNames,
                            PresetParamTypes, values);
  KeepFiniteRange(settings);
  PointArrayBlock points;
  points.ReadBytes(pointArray.data(), pointArray.size());
  const bool db = settings.isDB_Scale != 0;
  map.SetScaleFlags(db, db);
  map.SetRangeMax(settings.Right, settings.Top);
  map.SetLabelScales(kLabelScale, kLabelScale);
  map.ImportPoints(points);
}

std::int32_t SavePresetFrom(const PresetSettings& settings, const CGraphDataMgr& map,
                            const PresetLocation& at) {
  PointArrayBlock points;
  map.ExportPoints(points);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(points.Data());
  LssBlock pointArray{std::vector<std::uint8_t>(bytes, bytes + points.ByteCount())};
  PresetSettings stored = settings;  // the list's pointers are not const; the write only reads
  const auto values = PresetValuePointers(stored, pointArray);
  return preset::WriteParameterList(at.iniFile, at.sectionOrSubKey, at.rootKey, at.xmlNode, PresetParamNames,
                                    PresetParamTypes, values);
}

}  // namespace veltrane::plugin
