/*
 * Turns a preset address into an effect instance, and an instance back into a stored preset or
 * plain values. Curves are built into a tree first and then take the same InitializeXml route as
 * XML files; INI sections and registry keys go to the system store. Saving to XML and reading
 * values both have the module write into a fresh tree.
 */
#include "presets/PresetStore.h"

#include <stdexcept>

#include "presets/CurveText.h"
#include "presets/PresetFileSave.h"
#include "presets/PresetTree.h"
#include "presets/PresetXmlFile.h"
#include "presets/SystemPresetStore.h"

namespace veltrane::host {

namespace {

// The tree may be a temporary: the module reads it during InitializeXml and keeps no pointer into
// it.
EffectInstance InstanceFromTree(const VeltraneModule& module, const OwnedXmlTree& tree) {
  CEffectInstance* instance = nullptr;
  module.InitializeXml(tree.root(), &instance);
  return EffectInstance(module, instance);
}

}  // namespace

EffectInstance LoadPresetInstance(const VeltraneModule& module, const PresetAddress& address) {
  switch (address.kind) {
    case PresetKind::Defaults: {
      CEffectInstance* instance = nullptr;
      module.Initialize(nullptr, nullptr, nullptr, &instance);
      return EffectInstance(module, instance);
    }
    case PresetKind::XmlFile:
      return InstanceFromTree(module, LoadPresetXmlFile(address.path));
    case PresetKind::Curve:
      return InstanceFromTree(
          module, BuildPresetTree(PresetFromCurve(
                      ParseCurve(address.curve, address.db, DescribeAddress(address)), address.db)));
    case PresetKind::IniFile:
    case PresetKind::Registry:
      return LoadSystemPreset(module, address);
  }
  // Each case above returns, so only a kind outside the listed ones gets here.
  throw std::logic_error("unknown preset location");
}

void SavePresetInstance(const EffectInstance& instance, const PresetAddress& address) {
  if (address.kind == PresetKind::XmlFile) {
    OwnedXmlTree tree(kPresetRootName);
    instance.module().SavePresetXml(tree.root(), instance.get());
    SavePresetXmlFile(tree, address.path);
  } else {
    // The system store tells only Registry from the rest, so a Curve or Defaults address must not
    // come here.
    SaveSystemPreset(instance, address);
  }
}

PresetValues ReadPresetValues(const EffectInstance& instance) {
  OwnedXmlTree tree(kPresetRootName);
  instance.module().SavePresetXml(tree.root(), instance.get());
  return ReadPresetTree(*tree.root());
}

std::string DescribeAddress(const PresetAddress& address) {
  switch (address.kind) {
    case PresetKind::XmlFile:
      return address.path;
    case PresetKind::IniFile:
      return "section [" + address.section + "] of " + address.path;
    case PresetKind::Registry:
      return "registry key HKEY_CURRENT_USER\\" + address.key;
    case PresetKind::Curve:
      return address.curveFile.empty() ? "--curve" : address.curveFile;
    case PresetKind::Defaults:
      // Leaves the switch for the shared return below.
      break;
  }
  return "the default preset";
}

}  // namespace veltrane::host
