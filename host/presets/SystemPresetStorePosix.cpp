/*
 * Replaces the INI and registry stores where they do not exist: loading and saving both throw.
 */
#include <stdexcept>

#include "presets/SystemPresetStore.h"

namespace veltrane::host {

namespace {

// The message names the option that matches the kind and direction; every kind but Registry is
// reported as INI, with its path.
[[noreturn]] void Unavailable(const PresetAddress& address, bool saving) {
  const bool registry = address.kind == PresetKind::Registry;
  const char* option = registry ? (saving ? "--out-registry" : "--registry") : (saving ? "--out" : "--ini");
  throw std::runtime_error(std::string(option) + ": " + (registry ? address.key : address.path) +
                           ": INI and registry presets exist only in the Windows build (veltrane-host.exe); "
                           "use an .xml preset");
}

}  // namespace

EffectInstance LoadSystemPreset(const VeltraneModule&, const PresetAddress& address) {
  // Being noreturn, this call lets the function end without a return value.
  Unavailable(address, false);
}

void SaveSystemPreset(const EffectInstance&, const PresetAddress& address) { Unavailable(address, true); }

}  // namespace veltrane::host
