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
  Apply(mouse.Move(point), mouse.dragging());
  InvalidateRect(&dataMgr->readoutRect, true);
  Default();
}

void CGraphPloter::OnLButtonDown(UINT flags, POINT point) {
  Apply(mouse.LeftDown(point, (flags & MK_CONTROL) != 0), false);
  if (mouse.dragging()) {
    SetCapture();
    ::SetCursor(::LoadCursorW(nullptr, IDC_CROSS));
  }
  Default();
}

void CGraphPloter::OnLButtonUp(UINT /*flags*/, POINT point) {
  const bool wasDragging = mouse.dragging();
  Apply(mouse.LeftUp(point), wasDragging);
  Default();
}

void CGraphPloter::OnRButtonDown(UINT /*flags*/, POINT point) {
  const bool wasDragging = mouse.dragging();
  Apply(mouse.RightDown(point), wasDragging);
}

void CGraphPloter::Apply(PlotMouse::Outcome outcome, bool wasDragging) {
  if (wasDragging && !mouse.dragging()) ReleaseCapture();
  if (outcome.redrawPlot) InvalidateRect(&plotRect, true);
  if (outcome.notify) NotifyChange();
}

void CGraphPloter::NotifyChange() {
  // Paint clears the flag once it has drawn the changed curve, so this runs before the next repaint.
  if (!dataMgr->curveChanged) return;
  CWnd* dialog = GetParent();
  if (dialog == nullptr) return;
  PostChangeNotice(::GetParent(dialog->m_hWnd), dialog->m_hWnd);
}
