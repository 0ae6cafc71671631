/*
 * Fills the host's information record with pointers to static strings, which the host must not
 * free, and the version.
 */
#include "veltrane/veltrane.h"

namespace {

constexpr uint32_t kVersion = 0x50000;
constexpr VeltraneChar16 kEffectName[] = VELTRANE_U16("Veltrane");
constexpr VeltraneChar16 kMakerName[] = VELTRANE_U16("Quorvane");

}  // namespace

extern "C" int32_t VELTRANE_CALL PlugInInfo(PlugInInfoRecord* info) {
  // A record of another size is refused before anything is written to it.
  if (info == nullptr || info->recordSize != VELTRANE_INFO_RECORD_SIZE) return 0;
  info->reserved0 = 0;
  info->effectName = kEffectName;
  info->makerName = kMakerName;
  info->version = kVersion;
  info->reserved1 = 1;
  return 1;
}
