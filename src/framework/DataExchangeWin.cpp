/*
 * Moves a check box's state into an int field or back by button messages, mending an out-of-range
 * field before showing it.
 */
#include "framework/DataExchange.h"
#include "framework/Wnd.h"

void DDX_Check(CDataExchange* exchange, int id, int& value) {
  HWND box = ::GetDlgItem(exchange->m_pDlgWnd->m_hWnd, id);
  if (exchange->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessageW(box, BM_GETCHECK, 0, 0));
    return;
  }
  if (value < BST_UNCHECKED || value > BST_INDETERMINATE) value = BST_UNCHECKED;
  ::SendMessageW(box, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}
