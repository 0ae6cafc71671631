/*
 * Opens the X11 settings window for an instance and returns its id as the handle, or null when
 * there is no instance or the making fails. The instance then owns the window object and its
 * thread.
 */
#include <cstdint>
#include <memory>

#include "plugin/ExportGuard.h"
#include "ui/SettingsWindowX11.h"
#include "veltrane/veltrane.h"

extern "C" VeltraneWindow VELTRANE_CALL CreateSettingsWindow(VeltraneWindow parent,
                                                             CEffectInstance* instance) {
  return veltrane::GuardExport<VeltraneWindow>(nullptr, [&]() -> VeltraneWindow {
    if (instance == nullptr) return nullptr;
    // No display, or a parent that is no window there, throws: no window.
    auto window = std::make_unique<SettingsWindowX11>(reinterpret_cast<std::uintptr_t>(parent), *instance);
    // Read before the move, which leaves window null.
    const std::uintptr_t id = window->window();
    instance->AddEditorThread(std::move(window));
    return reinterpret_cast<VeltraneWindow>(id);
  });
}
