#pragma once

#include <vector>

#include "ShownPreset.h"
#include "ui/LogScaleBox.h"
#include "ui/PlotMouse.h"
#include "ui/PlotViewX11.h"

namespace veltrane::test {

// One user action in the plot window, given to a window as X events and to the same map operations
// beside it: what the window should make of it.
struct PlotAction {
  enum Kind { Press, Release, Move, Click, ControlClick, LogBox } kind;
  unsigned button;
  POINT (*where)(const Shown&);
};

// Each mouse rule of the plot window as a few actions on octave-up.xml's three points, and whether
// the curve comes out changed.
struct PlotRule {
  const char* name;
  std::vector<PlotAction> actions;
  bool changes;
};

namespace plot_places {
inline POINT Middle(const Shown& s) { return s.PixelOf(1); }
inline POINT First(const Shown& s) { return s.PixelOf(0); }
inline POINT Empty(const Shown& s) { return s.PixelAt(16000.0, 6000.0); }
inline POINT Lower(const Shown& s) { return {s.PixelOf(1).x - 40, s.PixelOf(1).y + 60}; }
inline POINT NearLast(const Shown& s) { return {s.PixelOf(2).x - 1, s.PixelOf(2).y}; }
}  // namespace plot_places

inline std::vector<PlotRule> PlotMouseRules() {
  using namespace plot_places;
  return {
      {"a click on empty space adds a point", {{PlotAction::Click, 1, Empty}}, true},
      {"a drag moves a point",
       {{PlotAction::Press, 1, Middle}, {PlotAction::Move, 0, Lower}, {PlotAction::Release, 1, Lower}},
       true},
      {"a right click while dragging puts the point back",
       {{PlotAction::Press, 1, Middle},
        {PlotAction::Move, 0, Lower},
        {PlotAction::Press, 3, Lower},
        {PlotAction::Release, 1, Lower}},
       false},
      {"a drag onto a neighbour merges them on release",
       {{PlotAction::Press, 1, Middle}, {PlotAction::Move, 0, NearLast}, {PlotAction::Release, 1, NearLast}},
       true},
      {"Ctrl and a click delete a point", {{PlotAction::ControlClick, 1, Middle}}, true},
      {"a right click deletes a point", {{PlotAction::Click, 3, Middle}}, true},
      {"the first point is not deleted", {{PlotAction::Click, 3, First}}, false},
      {"the Log scale box switches the scale", {{PlotAction::LogBox, 1, nullptr}}, true},
  };
}

// The action given to the window through input (MoveTo, Press, Release, Click(button, at, control),
// in the plot view's pixels) and to shown's map through mouse, the same rules.
template <class Input>
void Perform(Input& input, Shown& shown, PlotMouse& mouse, const PlotAction& action) {
  const POINT at = action.where != nullptr ? action.where(shown) : POINT{0, 0};
  if (action.kind != PlotAction::LogBox) mouse.Move(at);
  switch (action.kind) {
    case PlotAction::Press:
      input.Press(action.button, at);
      action.button == 1 ? mouse.LeftDown(at, false) : mouse.RightDown(at);
      break;
    case PlotAction::Release:
      input.Release(action.button, at);
      if (action.button == 1) mouse.LeftUp(at);
      break;
    case PlotAction::Move:
      input.MoveTo(at);
      break;
    case PlotAction::Click:
    case PlotAction::ControlClick:
      input.Click(action.button, at, action.kind == PlotAction::ControlClick);
      if (action.button == 1) {
        mouse.LeftDown(at, action.kind == PlotAction::ControlClick);
        mouse.LeftUp(at);
      } else {
        mouse.RightDown(at);
      }
      break;
    case PlotAction::LogBox:
      input.Click(1, POINT{30, PlotViewX11::kPlotHeight + 12});
      ShowScale(shown.map, true, shown.settings);
      StoreScale(shown.map, true, shown.settings);
      break;
  }
}

}  // namespace veltrane::test
