// The preset side of the plug-in: the preset file loaded by the worker, and the state.
#include <cstring>
#include <exception>
#include <string>

#include "EffectPlugin.h"
#include "PresetXmlFile.h"

namespace veltrane::lv2 {

LV2_Worker_Status EffectPlugin::Work(const void* data, std::uint32_t size) noexcept {
  LV2_Atom job{};
  if (data == nullptr || size < sizeof job) return LV2_WORKER_ERR_UNKNOWN;
  std::memcpy(&job, data, sizeof job);  // the host's copy need not be aligned for an atom
  if (features_.CanMap() && job.type == features_.atomPath) {
    if (job.size > size - sizeof job) return LV2_WORKER_ERR_UNKNOWN;
    return LoadPresetFile(static_cast<const char*>(data) + sizeof job, job.size);
  }
  shiftJobPending_.store(false);
  curve_.SetShift(wantedShift_.load());
  return LV2_WORKER_SUCCESS;
}

LV2_Worker_Status EffectPlugin::LoadPresetFile(const char* text, std::uint32_t size) noexcept {
  const std::string path(text, strnlen(text, size));
  try {
    host::OwnedXmlTree tree = host::LoadPresetXmlFile(path);
    preset_.Load(*tree.root());
    return LV2_WORKER_SUCCESS;
  } catch (const std::exception& error) {
    lv2_log_error(&features_.logger, "veltrane: %s\n", error.what());
    return LV2_WORKER_ERR_UNKNOWN;
  }
}

LV2_State_Status EffectPlugin::Save(LV2_State_Store_Function store, LV2_State_Handle handle) noexcept {
  if (!features_.CanMap()) return LV2_STATE_ERR_NO_FEATURE;
  try {
    const std::string text = host::PresetXmlText(preset_.Save());
    return store(handle, features_.presetXml, text.c_str(), text.size() + 1, features_.atomString,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
  } catch (const std::exception& error) {
    lv2_log_error(&features_.logger, "veltrane: the state cannot be saved: %s\n", error.what());
    return LV2_STATE_ERR_UNKNOWN;
  }
}

LV2_State_Status EffectPlugin::Restore(LV2_State_Retrieve_Function retrieve,
                                       LV2_State_Handle handle) noexcept {
  if (!features_.CanMap()) return LV2_STATE_ERR_NO_FEATURE;
  std::size_t size = 0;
  std::uint32_t type = 0;
  std::uint32_t flags = 0;
  const void* value = retrieve(handle, features_.presetXml, &size, &type, &flags);
  if (value == nullptr) return LV2_STATE_ERR_NO_PROPERTY;
  if (type != features_.atomString) return LV2_STATE_ERR_BAD_TYPE;
  const auto* text = static_cast<const char*>(value);
  try {
    host::OwnedXmlTree tree =
        host::LoadPresetXmlText(std::string_view(text, strnlen(text, size)), "the state's preset");
    preset_.Load(*tree.root());
    return LV2_STATE_SUCCESS;
  } catch (const std::exception& error) {
    lv2_log_error(&features_.logger, "veltrane: %s\n", error.what());
    return LV2_STATE_ERR_UNKNOWN;
  }
}

}  // namespace veltrane::lv2
