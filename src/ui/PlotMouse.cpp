/*
 * Turns mouse events into edits of the map and returns what the window must do next. LeftDown
 * starts a drag, which LeftUp ends by merging neighbours and RightDown by restoring the start
 * values.
 */
#include "ui/PlotMouse.h"

PlotMouse::Outcome PlotMouse::LeftDown(POINT pixel, bool control) {
  if (control) {
    const int index = map_.HitTest(pixel);
    if (index < 0) return {};
    map_.DeletePoint(index);
    return {true, true};
  }
  dragIndex_ = map_.SelectOrAddAtPixel(pixel);
  if (dragIndex_ >= 0) {
    dragging_ = true;
    dragStart_ = map_.points().At(dragIndex_);
  }
  // No notice yet: the release or the cancel sends it.
  return {true, false};
}

PlotMouse::Outcome PlotMouse::Move(POINT pixel) {
  Outcome outcome;
  if (dragging_) {
    map_.DragPoint(dragIndex_, pixel);
    outcome.redrawPlot = true;
  }
  map_.SetCursorPoint(pixel);
  return outcome;
}

PlotMouse::Outcome PlotMouse::LeftUp(POINT pixel) {
  if (!dragging_) return {false, true};
  dragging_ = false;
  // The final position has to be set before neighbours are compared for merging.
  map_.DragPoint(dragIndex_, pixel);
  map_.MergeNeighbours(dragIndex_);
  return {true, true};
}

PlotMouse::Outcome PlotMouse::RightDown(POINT pixel) {
  if (dragging_) {
    dragging_ = false;
    map_.RestorePoint(dragIndex_, dragStart_);
    return {true, true};
  }
  const int index = map_.HitTest(pixel);
  if (index < 0) return {};
  map_.DeletePoint(index);
  return {true, true};
}
