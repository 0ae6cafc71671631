#pragma once

#include <vector>

#include "ShownPreset.h"
#include "ui/LogScaleBox.h"
#include "ui/PlotMouse.h"
#include "ui/PlotViewX11.h"

namespace veltrane::test {

// One user action in a window that shows the plot (PlotViewX11), at a place found on the preset as
// the window shows it.
struct Action {
  enum Kind { Press, Release, Move, Click, LogBox } kind;
  unsigned button;
  POINT (*where)(const Shown&);
  bool control = false;  // a press with Ctrl held
  int notices = 0;       // the change notices the settings window sends for it
};

// The plot window's mouse rules, each as the actions that perform it on the preset octave-up.
struct MouseRule {
  const char* name;
  std::vector<Action> actions;
  bool changes;  // the preset is another one after it
};
const std::vector<MouseRule>& MouseRules();

// Where the "Log scale" box is clicked.
inline constexpr POINT kLogBoxClick = {30, PlotViewX11::kPlotHeight + 12};

// The action given to window as X events (its MoveTo, Press, Release and Click) and to the same map
// operations on shown beside it, through mouse on shown's map.
template <class Window>
void Perform(Window& window, Shown& shown, PlotMouse& mouse, const Action& action) {
  const POINT at = action.where != nullptr ? action.where(shown) : POINT{0, 0};
  if (action.kind != Action::LogBox) mouse.Move(at);
  switch (action.kind) {
    case Action::Press:
      window.Press(action.button, at, action.control);
      action.button == 1 ? mouse.LeftDown(at, action.control) : mouse.RightDown(at);
      break;
    case Action::Release:
      window.Release(action.button, at);
      if (action.button == 1) mouse.LeftUp(at);
      break;
    case Action::Move:
      window.MoveTo(at);
      break;
    case Action::Click:
      window.Click(action.button, at);
      if (action.button == 1) {
        mouse.LeftDown(at, false);
        mouse.LeftUp(at);
      } else {
        mouse.RightDown(at);
      }
      break;
    case Action::LogBox:
      window.Click(1, kLogBoxClick);
      const bool db = shown.settings.isDB_Scale == 0;
      ShowScale(shown.map, db, shown.settings);
      StoreScale(shown.map, db, shown.settings);
      break;
  }
}

}  // namespace veltrane::test
