#include "veltrane/veltrane.h"

// The settings window is part of the Windows build; here no window is ever made.
extern "C" VeltraneWindow VELTRANE_CALL CreateSettingsWindow(VeltraneWindow /*parent*/,
                                                             CEffectInstance* /*instance*/) {
  return nullptr;
}
