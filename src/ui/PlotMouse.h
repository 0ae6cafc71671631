#pragma once

#include <cstdint>

#include "graph/CGraphDataMgr.h"
#include "graph/GraphPoint.h"

// The plot window's mouse rules on the map, whatever window system brings the events: a left press
// selects the point near it or adds one there and drags it (with Ctrl it deletes the point hit); a
// move drags it, between its neighbours and within the band; the release drops it and merges close
// neighbours; a right press cancels a drag (the point gets back the values it had) or deletes the
// point hit. The first and last points are never deleted. Runs on the thread that owns the window.
class PlotMouse {
 public:
  // What the window does after an event: draw the plot again, and tell the host that the curve may
  // have changed (the map's curveChanged decides).
  struct Outcome {
    bool redrawPlot = false;
    bool notify = false;
  };

  explicit PlotMouse(CGraphDataMgr& map) noexcept : map_(map) {}

  Outcome LeftDown(POINT pixel, bool control);
  // Also sets the map's cursor, whose read-out the window draws again.
  Outcome Move(POINT pixel);
  Outcome LeftUp(POINT pixel);
  Outcome RightDown(POINT pixel);

  // Between a left press that took a point and the release or cancel: the window holds the mouse.
  bool dragging() const noexcept { return dragging_; }

 private:
  CGraphDataMgr& map_;
  std::int32_t dragIndex_ = -1;
  bool dragging_ = false;
  // The dragged point as the drag found it: a cancel puts back its values, not a pixel's.
  GraphPoint dragStart_ = {};
};
