#include "framework/Dialog.h"
#include "framework/WinApp.h"

bool CDialog::Create(UINT templateId, CWnd* parent) {
  templateId_ = templateId;
  parent_ = parent;
  return Create();
}

bool CDialog::Create() {
  creating_ = true;
  HWND dialog = ::CreateDialogParamW(CWinApp::GetResourceHandle(), MAKEINTRESOURCEW(templateId_),
                                     parent_ != nullptr ? parent_->m_hWnd : nullptr, &DialogProc,
                                     reinterpret_cast<LPARAM>(this));
  creating_ = false;
  // The system hands back the handle of a dialog that went during WM_INITDIALOG, too.
  return dialog != nullptr && dialog == m_hWnd;
}

bool CDialog::UpdateData(bool saveAndValidate) {
  if (m_hWnd == nullptr) return false;
  CDataExchange exchange{this, saveAndValidate};
  DoDataExchange(&exchange);
  return true;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(false);
  return TRUE;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<CDialog*>(RoutedObject(window));
  if (self == nullptr && message == WM_INITDIALOG) {
    self = reinterpret_cast<CDialog*>(lParam);
    if (!self->AttachWindow(window, nullptr)) {
      ::DestroyWindow(window);
      return FALSE;
    }
  }
  if (self == nullptr) return FALSE;
  return self->HandleMessage(message, wParam, lParam);
}

INT_PTR CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_INITDIALOG) return InitDialog();
  CurrentMessage current{message, wParam, lParam};
  LRESULT result = 0;
  const bool handled = RouteMessage(current, result);
  if (message == WM_NCDESTROY) {
    EndOfWindow();
    return FALSE;
  }
  if (!handled || current.passedOn) return FALSE;
  // None of the mapped messages returns its result directly (as WM_CTLCOLOR* would).
  ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
  return TRUE;
}

BOOL CDialog::InitDialog() noexcept {
  try {
    return OnInitDialog();
  } catch (...) {
    // As a failing WM_CREATE fails a window: the dialog goes, CreateDialogParam returns null.
    ::DestroyWindow(m_hWnd);
    return FALSE;
  }
}
