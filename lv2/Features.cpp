/*
 * Picks the features the plug-in uses out of the host's null-ended list and maps its URIs to
 * numbers once, so that later message checks compare integers.
 */
#include "Features.h"

#include <lv2/patch/patch.h>

#include <cstring>

#include "Uris.h"

namespace veltrane::lv2 {

Features::Features(const LV2_Feature* const* features) noexcept {
  LV2_Log_Log* log = nullptr;
  for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f) {
    if ((*f)->URI == nullptr) continue;  // seen from a host
    if (std::strcmp((*f)->URI, LV2_URID__map) == 0) map = static_cast<LV2_URID_Map*>((*f)->data);
    if (std::strcmp((*f)->URI, LV2_WORKER__schedule) == 0)
      worker = static_cast<LV2_Worker_Schedule*>((*f)->data);
    if (std::strcmp((*f)->URI, LV2_LOG__log) == 0) log = static_cast<LV2_Log_Log*>((*f)->data);
  }
  // Set up before the return below, so the logger works without a map too.
  lv2_log_logger_init(&logger, map, log);
  // Every URID then stays 0, and CanMap, which tests presetFile alone, keeps the message and state
  // code from comparing types that would all look equal.
  if (map == nullptr) return;
  atomBlank = map->map(map->handle, LV2_ATOM__Blank);
  atomInt = map->map(map->handle, LV2_ATOM__Int);
  atomObject = map->map(map->handle, LV2_ATOM__Object);
  atomPath = map->map(map->handle, LV2_ATOM__Path);
  atomString = map->map(map->handle, LV2_ATOM__String);
  atomUrid = map->map(map->handle, LV2_ATOM__URID);
  patchGet = map->map(map->handle, LV2_PATCH__Get);
  patchSet = map->map(map->handle, LV2_PATCH__Set);
  patchProperty = map->map(map->handle, LV2_PATCH__property);
  patchValue = map->map(map->handle, LV2_PATCH__value);
  presetFile = map->map(map->handle, VELTRANE_LV2_PRESET_FILE_URI);
  presetXml = map->map(map->handle, VELTRANE_LV2_PRESET_XML_URI);
  presetError = map->map(map->handle, VELTRANE_LV2_PRESET_ERROR_URI);
}

}  // namespace veltrane::lv2
