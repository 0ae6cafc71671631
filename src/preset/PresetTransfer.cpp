/*
 * Moves a preset between a store and an effect instance, settings directly through pointers to the
 * instance's fields and the curve through a byte block. Loading resets the fields, reads the list
 * over them, then configures the map from the result and imports the points; saving exports the
 * points and writes the same list.
 */
#include "preset/PresetTransfer.h"

#include <array>
#include <memory>

#include "plugin/CEffectInstance.h"
#include "preset/LssBlock.h"
#include "preset/ParameterList.h"
#include "preset/PresetParams.h"

namespace veltrane::preset {
namespace {

constexpr double kLabelScale = 0.001;

// The values in the order of PresetParamNames.
std::array<void*, kPresetParamCount> PresetValuePointers(CEffectInstance& instance, LssBlock& pointArray) {
  // Names, types and pointers are paired by index alone and passed as void pointers, so the
  // compiler cannot notice an entry out of order.
  return {&instance.isDB_Scale, &instance.Left,     &instance.Right,    &instance.Top,      &instance.Bottom,
          &instance.LogXStep,   &instance.LogYStep, &instance.LinXStep, &instance.LinYStep, &pointArray};
}

void SetDefaults(CEffectInstance& instance) {
  instance.isDB_Scale = 0;
  instance.Left = 1.0;
  instance.Right = 22050.0;
  instance.Top = 22050.0;
  instance.Bottom = 1.0;
  instance.LogXStep = 10.0;
  instance.LogYStep = 10.0;
  instance.LinXStep = 2000.0;
  instance.LinYStep = 2000.0;
}

}  // namespace

void LoadPresetInto(CEffectInstance& instance, const PresetLocation& at) {
  instance.ReleaseStreamBuffers();
  // A value the store lacks keeps what is already in its field, so without this step the previous
  // settings would show through.
  SetDefaults(instance);
  LssBlock pointArray;
  const auto values = PresetValuePointers(instance, pointArray);
  ReadParameterList(at.iniFile, at.sectionOrSubKey, at.rootKey, at.xmlNode, PresetParamNames,
                    PresetParamTypes, values);
  PointArrayBlock points;
  {
    const std::unique_ptr<std::uint8_t[]> owned(pointArray.data);
    points.ReadBytes(pointArray.data, pointArray.size);
  }
  // One stored integer sets the scale of both axes; any nonzero value turns it on.
  const bool db = instance.isDB_Scale != 0;
  instance.map.SetScaleFlags(db, db);
  // Must follow the read, since it copies the loaded values into the map.
  instance.map.SetRangeMax(instance.Right, instance.Top);
  instance.map.xLabelScale = kLabelScale;
  instance.map.yLabelScale = kLabelScale;
  instance.map.ImportPoints(points);
}

std::int32_t SavePresetFrom(CEffectInstance& instance, const PresetLocation& at) {
  PointArrayBlock points;
  instance.map.ExportPoints(points);
  LssBlock pointArray{points.ByteCount(), reinterpret_cast<std::uint8_t*>(points.Data())};
  const auto values = PresetValuePointers(instance, pointArray);
  return WriteParameterList(at.iniFile, at.sectionOrSubKey, at.rootKey, at.xmlNode, PresetParamNames,
                            PresetParamTypes, values);
}

}  // namespace veltrane::preset
