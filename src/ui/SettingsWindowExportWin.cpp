/*
 * Opens the settings dialog for an instance under the host's window and returns its handle, or
 * null when there is no instance or the dialog cannot be made.
 */
#include <memory>

#include "framework/Wnd.h"
#include "plugin/ExportGuard.h"
#include "ui/CSettingsDlg.h"
#include "veltrane/veltrane.h"

extern "C" VeltraneWindow VELTRANE_CALL CreateSettingsWindow(VeltraneWindow parent,
                                                             CEffectInstance* instance) {
  return veltrane::GuardExport<VeltraneWindow>(nullptr, [&]() -> VeltraneWindow {
    if (instance == nullptr) return nullptr;
    CWnd* parentWindow = CWnd::FromHandle(static_cast<HWND>(parent));
    auto dialog = std::make_unique<CSettingsDlg>(parentWindow);
    dialog->SetInstance(instance);
    // On failure the unique_ptr still owns the dialog and deletes it.
    if (!dialog->Create()) return nullptr;
    // From here the window owns the dialog, which deletes itself with it.
    return dialog.release()->m_hWnd;
  });
}
