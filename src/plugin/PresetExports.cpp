/*
 * Implements the exports that create, load, save, copy and free an instance. Each form of source,
 * ini file, registry or XML node, is packed into a PresetLocation, so they share the same load and
 * save helpers. Those helpers hold the preset for the whole transfer, which keeps settings and
 * points together. The work runs inside GuardExport, so an exception reaches the host as the
 * result 0.
 */
#include <memory>

#include "dsp/SpectralStream.h"
#include "plugin/CEffectInstance.h"
#include "plugin/ExportGuard.h"
#include "plugin/PresetTransfer.h"
#include "veltrane/veltrane.h"

using veltrane::GuardExport;
using veltrane::plugin::LoadPresetInto;
using veltrane::plugin::PresetLocation;
using veltrane::plugin::SavePresetFrom;

namespace {

// A load releases the stream first: it must be opened again for the new settings.
void LoadInto(CEffectInstance& instance, const PresetLocation& at) {
  // Held until the windows have been told, so no editing round can fall between the new points and
  // the new settings.
  const auto hold = instance.HoldPreset();
  instance.stream().ReleaseStreamBuffers();
  veltrane::preset::PresetSettings settings;
  // Settings are read into a local and the instance's own are replaced only once the load has
  // returned; the map is passed in directly.
  LoadPresetInto(settings, instance.map(), at);
  instance.ChangeSettings([&](veltrane::preset::PresetSettings& mine) { mine = settings; });
  // Comes after the settings are replaced, so that a window which redraws finds the new ones.
  instance.PresetLoaded();
}

int32_t SaveFrom(const CEffectInstance& instance, const PresetLocation& at) {
  // Covers both the settings snapshot and the reading of the map, so the saved pair belongs
  // together.
  const auto hold = instance.HoldPreset();
  return SavePresetFrom(instance.Settings(), instance.map(), at);
}

// The host receives the instance only once it is complete; on any failure it receives null.
int32_t CreateLoaded(CEffectInstance** out, const PresetLocation& at) {
  *out = nullptr;
  // If the load throws, the unique_ptr deletes the half-made instance and the host's pointer stays
  // null.
  return GuardExport<int32_t>(0, [&] {
    auto instance = std::make_unique<CEffectInstance>();
    LoadInto(*instance, at);
    *out = instance.release();
    return 1;
  });
}

}  // namespace

extern "C" int32_t VELTRANE_CALL Initialize(const VeltraneChar16* iniFile,
                                            const VeltraneChar16* sectionOrSubKey,
                                            VeltraneRegistryKey rootKey, CEffectInstance** out) {
  return CreateLoaded(out, PresetLocation{iniFile, sectionOrSubKey, rootKey, nullptr});
}

extern "C" int32_t VELTRANE_CALL InitializeXml(enXml* xmlNode, CEffectInstance** out) {
  return CreateLoaded(out, PresetLocation{nullptr, nullptr, nullptr, xmlNode});
}

extern "C" int32_t VELTRANE_CALL LoadPreset(const VeltraneChar16* iniFile,
                                            const VeltraneChar16* sectionOrSubKey,
                                            VeltraneRegistryKey rootKey, CEffectInstance** inOut) {
  const PresetLocation at{iniFile, sectionOrSubKey, rootKey, nullptr};
  // A null instance pointer makes this call behave like Initialize; otherwise the existing
  // instance is loaded in place.
  if (*inOut == nullptr) return CreateLoaded(inOut, at);
  return GuardExport<int32_t>(0, [&] {
    // A failure here returns 0 but leaves the host's pointer as it was, so the host still owns the
    // instance and must free it.
    LoadInto(**inOut, at);
    return 1;
  });
}

extern "C" int32_t VELTRANE_CALL SavePreset(const VeltraneChar16* iniFile,
                                            const VeltraneChar16* sectionOrSubKey,
                                            VeltraneRegistryKey rootKey, CEffectInstance* instance) {
  return GuardExport<int32_t>(0, [&] {
    // The result of the save itself is passed on; 0 also stands for an exception.
    return SaveFrom(*instance, PresetLocation{iniFile, sectionOrSubKey, rootKey, nullptr});
  });
}

extern "C" int32_t VELTRANE_CALL SavePresetXml(enXml* xmlNode, CEffectInstance* instance) {
  return GuardExport<int32_t>(0, [&] {
    return SaveFrom(*instance, PresetLocation{nullptr, nullptr, nullptr, xmlNode});
  });
}

extern "C" int32_t VELTRANE_CALL CopySettings(CEffectInstance** out, CEffectInstance* source) {
  *out = nullptr;
  return GuardExport<int32_t>(0, [&] {
    auto instance = std::make_unique<CEffectInstance>();
    // The new instance gets its own stream; the source's is not copied.
    instance->CopySettingsFrom(*source);
    *out = instance.release();
    return 1;
  });
}

// Null is accepted, as delete ignores it. Otherwise the settings windows' threads are ended first,
// before the map they edit is destroyed.
extern "C" void VELTRANE_CALL Free(CEffectInstance* instance) { delete instance; }
