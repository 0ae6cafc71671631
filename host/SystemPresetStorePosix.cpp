/*
 * Stands in for the INI and registry preset store on systems without one: loading and saving both
 * end in the same exception, whose text names the command-line option and the location.
 */
#include <stdexcept>

#include "SystemPresetStore.h"

namespace veltrane::host {

namespace {

[[noreturn]] void Unavailable(const PresetLocation& location, bool saving) {
  const bool registry = location.kind == PresetKind::Registry;
  // Saving to a Registry location names --out-registry; loading any other kind names --ini.
  const char* option = registry ? (saving ? "--out-registry" : "--registry") : (saving ? "--out" : "--ini");
  throw std::runtime_error(std::string(option) + ": " + (registry ? location.key : location.path) +
                           ": INI and registry presets exist only in the Windows build (veltrane-host.exe); "
                           "use an .xml preset");
}

}  // namespace

// Needs no return statement, since Unavailable is [[noreturn]].
EffectInstance LoadSystemPreset(const VeltraneModule&, const PresetLocation& location) {
  Unavailable(location, false);
}

void SaveSystemPreset(const EffectInstance&, const PresetLocation& location) { Unavailable(location, true); }

}  // namespace veltrane::host
