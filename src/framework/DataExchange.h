#pragma once

class CWnd;

// One transfer between a dialog's controls and its fields (CDialog::UpdateData). Windows only.
struct CDataExchange {
  CWnd* m_pDlgWnd;
  bool m_bSaveAndValidate;  // true: from the controls into the fields
};

// A check box's state and an int field: 0 unchecked, 1 checked, 2 indeterminate. Towards the control a
// value outside 0 to 2 is first replaced by 0 in the field itself.
void DDX_Check(CDataExchange* exchange, int id, int& value);
