#include "framework/PaintDc.h"
#include "ui/CGraphPloter.h"
#include "ui/ChangeNotice.h"

int CGraphPloter::OnCreate(CREATESTRUCTW* /*create*/) {
  if (Default() == -1) return -1;
  RECT client;
  {
    CPaintDC dc(this);
    GetClientRect(&client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    memDC.CreateCompatibleDC(&dc);
    backBitmap.CreateCompatibleBitmap(dc, width, height);
    memDC.SelectObject(backBitmap);  // for the window's life; the context goes first
    memDC.SelectStockObject(WHITE_BRUSH);
    memDC.Rectangle(client);
    memDC.Draw3dRect(client, RGB(0, 0, 128), RGB(0, 0, 0));
    dc.BitBlt(0, 0, width, height, memDC, 0, 0, SRCCOPY);
  }
  plotRect = {client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
  dataMgr->Layout(&memDC, plotRect);
  dataMgr->Paint(&memDC);
  dataMgr->DrawLabels(&memDC);
  return 0;
}

void CGraphPloter::OnPaint() {
  CPaintDC dc(this);
  dataMgr->Paint(&memDC);
  RECT client;
  GetClientRect(&client);
  // The whole image, whatever the update region: the image is the window's only content.
  dc.BitBlt(0, 0, client.right - client.left, client.bottom - client.top, memDC, 0, 0, SRCCOPY);
}

void CGraphPloter::OnMouseMove(UINT /*flags*/, POINT point) {
  if (dragging) {
    dataMgr->DragPoint(dragIndex, point);
    InvalidateRect(&plotRect, true);
  }
  dataMgr->SetCursorPoint(point);
  InvalidateRect(&dataMgr->readoutRect, true);
  Default();
}

void CGraphPloter::OnLButtonDown(UINT flags, POINT point) {
  if ((flags & MK_CONTROL) != 0) {
    const int index = dataMgr->HitTest(point);
    if (index >= 0) {
      dataMgr->DeletePoint(index);
      InvalidateRect(&plotRect, true);
      NotifyChange();
    }
  } else {
    dragIndex = dataMgr->SelectOrAddAtPixel(point);
    InvalidateRect(&plotRect, true);
    if (dragIndex >= 0) {
      SetCapture();
      dragging = true;
      dragStart = dataMgr->points().At(dragIndex);
      ::SetCursor(::LoadCursorW(nullptr, IDC_CROSS));
    }
  }
  Default();
}

void CGraphPloter::OnLButtonUp(UINT /*flags*/, POINT point) {
  if (dragging) {
    EndDrag();
    dataMgr->DragPoint(dragIndex, point);
    dataMgr->MergeNeighbours(dragIndex);
    InvalidateRect(&plotRect, true);
  }
  NotifyChange();
  Default();
}

void CGraphPloter::OnRButtonDown(UINT /*flags*/, POINT point) {
  if (dragging) {
    EndDrag();
    dataMgr->RestorePoint(dragIndex, dragStart);  // the drag is cancelled
  } else {
    const int index = dataMgr->HitTest(point);
    if (index < 0) return;
    dataMgr->DeletePoint(index);
  }
  InvalidateRect(&plotRect, true);
  NotifyChange();
}

void CGraphPloter::EndDrag() noexcept {
  ReleaseCapture();
  dragging = false;
}

void CGraphPloter::NotifyChange() {
  // Paint clears the flag once it has drawn the changed curve, so this runs before the next repaint.
  if (!dataMgr->curveChanged) return;
  CWnd* dialog = GetParent();
  if (dialog == nullptr) return;
  PostChangeNotice(::GetParent(dialog->m_hWnd), dialog->m_hWnd);
}
