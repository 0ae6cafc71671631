#pragma once

#include "framework/DataExchange.h"
#include "framework/Wnd.h"

// A modeless dialog from a dialog template in the module's resources (CWinApp::GetResourceHandle). Its
// map sees the messages from WM_INITDIALOG on (not WM_CREATE or WM_SETFONT, which come before); what
// the map handles returns TRUE, the rest goes to the dialog manager. Windows only.
class CDialog : public CWnd {
 public:
  CDialog(UINT templateId, CWnd* parent) noexcept : templateId_(templateId), parent_(parent) {}
  ~CDialog() override { DestroyIfRouted(); }

  // From the template and parent given to the constructor. False when no dialog was made: as with
  // CWnd::Create, PostNcDestroy has not run and the object is still the caller's.
  bool Create();
  bool Create(UINT templateId, CWnd* parent);

  // DoDataExchange in one direction; saveAndValidate: from the controls into the fields. False without
  // a window.
  bool UpdateData(bool saveAndValidate = true);

 protected:
  // The fields into the controls; TRUE lets the dialog manager focus the first control that takes it.
  // An exception from it destroys the dialog, and Create returns false.
  virtual BOOL OnInitDialog();
  virtual void DoDataExchange(CDataExchange*) {}

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  BOOL InitDialog() noexcept;

  UINT templateId_;
  CWnd* parent_;
};
