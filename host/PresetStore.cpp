/*
 * Loads, saves and describes presets by the kind of their location. XML files and curves both
 * become a tree that the module reads through InitializeXml, while INI files and the registry go
 * to the system preset store. Reading an instance's values takes the reverse way, through a tree
 * the module fills.
 */
#include "PresetStore.h"

#include <stdexcept>

#include "CurveText.h"
#include "PresetTree.h"
#include "PresetXmlFile.h"
#include "SystemPresetStore.h"

namespace veltrane::host {

namespace {

// The tree needs to live only for this call as far as the callers go: they pass a temporary.
EffectInstance InstanceFromTree(const VeltraneModule& module, const XmlTree& tree) {
  CEffectInstance* instance = nullptr;
  module.InitializeXml(tree.root(), &instance);
  return EffectInstance(module, instance);
}

}  // namespace

EffectInstance LoadPresetInstance(const VeltraneModule& module, const PresetLocation& location) {
  switch (location.kind) {
    case PresetKind::Defaults: {
      CEffectInstance* instance = nullptr;
      module.Initialize(nullptr, nullptr, nullptr, &instance);
      return EffectInstance(module, instance);
    }
    case PresetKind::XmlFile:
      return InstanceFromTree(module, LoadPresetXmlFile(location.path));
    case PresetKind::Curve:
      return InstanceFromTree(
          module, BuildPresetTree(PresetFromCurve(ParseCurve(location.curve, location.db), location.db)));
    case PresetKind::IniFile:
    case PresetKind::Registry:
      return LoadSystemPreset(module, location);
  }
  // Reached only when kind holds a value outside the cases above.
  throw std::logic_error("unknown preset location");
}

void SavePresetInstance(const EffectInstance& instance, const PresetLocation& location) {
  if (location.kind == PresetKind::XmlFile) {
    XmlTree tree(kPresetRootName);
    instance.module().SavePresetXml(tree.root(), instance.get());
    SavePresetXmlFile(tree, location.path);
  } else {
    // Every kind but XmlFile ends up here, so SaveSystemPreset has to deal with Curve and Defaults
    // as well.
    SaveSystemPreset(instance, location);
  }
}

PresetValues ReadPresetValues(const EffectInstance& instance) {
  // The module writes into a tree in memory, so the values come from the instance itself and no
  // file is touched.
  XmlTree tree(kPresetRootName);
  instance.module().SavePresetXml(tree.root(), instance.get());
  return ReadPresetTree(*tree.root());
}

std::string DescribeLocation(const PresetLocation& location) {
  switch (location.kind) {
    case PresetKind::XmlFile:
      return location.path;
    case PresetKind::IniFile:
      return "section [" + location.section + "] of " + location.path;
    case PresetKind::Registry:
      return "registry key HKEY_CURRENT_USER\\" + location.key;
    case PresetKind::Curve:
      return "--curve";
    case PresetKind::Defaults:
      // Leaves the switch for the shared text below.
      break;
  }
  return "the default preset";
}

}  // namespace veltrane::host
