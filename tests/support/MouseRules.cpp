#include "MouseRules.h"

namespace veltrane::test {

namespace {

POINT Middle(const Shown& s) { return s.PixelOf(1); }
POINT First(const Shown& s) { return s.PixelOf(0); }
POINT Empty(const Shown& s) { return s.PixelAt(16000.0, 6000.0); }
POINT Lower(const Shown& s) { return {s.PixelOf(1).x - 40, s.PixelOf(1).y + 60}; }
POINT NearLast(const Shown& s) { return {s.PixelOf(2).x - 1, s.PixelOf(2).y}; }

}  // namespace

// A release or a refused delete also notices an earlier change not yet drawn; the actions after a
// press that notices wait for its notice, as a user's hand does, so none is drawn late.
const std::vector<MouseRule>& MouseRules() {
  static const std::vector<MouseRule> rules = {
      {"a click on empty space adds a point", {{Action::Click, 1, Empty, false, 1}}, true},
      {"a drag moves a point",
       {{Action::Press, 1, Middle}, {Action::Move, 0, Lower}, {Action::Release, 1, Lower, false, 1}},
       true},
      {"a right click while dragging puts the point back",
       {{Action::Press, 1, Middle},
        {Action::Move, 0, Lower},
        {Action::Press, 3, Lower, false, 1},
        {Action::Release, 1, Lower},
        {Action::Release, 3, Lower}},
       false},
      {"a drag onto a neighbour merges them on release",
       {{Action::Press, 1, Middle}, {Action::Move, 0, NearLast}, {Action::Release, 1, NearLast, false, 1}},
       true},
      {"Ctrl and a click delete a point",
       {{Action::Press, 1, Middle, true, 1}, {Action::Release, 1, Middle}},
       true},
      {"a right click deletes a point", {{Action::Click, 3, Middle, false, 1}}, true},
      {"the first point is not deleted", {{Action::Click, 3, First}}, false},
      {"the Log scale box switches the scale", {{Action::LogBox, 1, nullptr, false, 1}}, true},
  };
  return rules;
}

}  // namespace veltrane::test
