#pragma once

#include <cstdint>

#include "framework/Dc.h"
#include "framework/Wnd.h"
#include "graph/CGraphDataMgr.h"
#include "ui/PlotMouse.h"

// The plot window inside the settings dialog: shows the map through an off-screen image and turns the
// mouse into the map's edits. It holds no curve of its own; every edit goes through the map, which
// takes its own lock, so the audio thread goes on reading the curve meanwhile. Windows only; runs on
// the thread that owns the dialog.
class CGraphPloter : public CWnd {
 public:
  explicit CGraphPloter(CGraphDataMgr& map) noexcept : dataMgr(&map), mouse(map) {}

  // After a scale switch: the whole plot is drawn again.
  void InvalidatePlot() noexcept { InvalidateRect(&plotRect, true); }
  // Tells the host window, through the dialog's handle, that the curve changed; nothing when it did not.
  void NotifyChange();

  BEGIN_MSG_MAP(CGraphPloter)
    MSG_WM_CREATE(OnCreate)
    MSG_WM_PAINT(OnPaint)
    MSG_WM_MOUSEMOVE(OnMouseMove)
    MSG_WM_LBUTTONDOWN(OnLButtonDown)
    MSG_WM_LBUTTONUP(OnLButtonUp)
    MSG_WM_RBUTTONDOWN(OnRButtonDown)
  END_MSG_MAP()

 private:
  int OnCreate(CREATESTRUCTW* create);
  void OnPaint();
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonDown(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void OnRButtonDown(UINT flags, POINT point);
  void Apply(PlotMouse::Outcome outcome, bool wasDragging);

  // Declared before the context it is selected into, so that the context goes first.
  CBitmap backBitmap;
  CDC memDC;
  CGraphDataMgr* dataMgr;
  RECT plotRect = {0, 0, 0, 0};
  PlotMouse mouse;
};
