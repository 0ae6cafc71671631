// The plug-ins' UI hosted through suil under an Xvfb of the test's own, driven with real X input
// events (XTest), against the plug-in in a host of ours on lilv.
#include <gtest/gtest.h>
#include <lv2/state/state.h>

#include <string>
#include <vector>

#include "../host/AudioFixtures.h"
#include "LilvHost.h"
#include "PresetXmlFile.h"
#include "ShownPreset.h"
#include "UiHost.h"
#include "XvfbDisplay.h"
#include "ui/LogScaleBox.h"
#include "ui/PlotMouse.h"
#include "ui/PlotViewX11.h"

namespace {

using veltrane::test::Channels;
using veltrane::test::LilvHost;
using veltrane::test::Shown;
using veltrane::test::TestInstance;
using veltrane::test::UiHost;

const std::string kPresets = VELTRANE_PRESETS_DIR;

void NeedDisplay() { static veltrane::test::XvfbDisplay display; }

std::string PresetFile(const std::string& name) {
  return veltrane::host::testing::ReadBytes(kPresets + "/" + name + ".xml");
}

std::uint32_t PixelOfPicture(cairo_surface_t* picture, POINT at) {
  const unsigned char* data = cairo_image_surface_get_data(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(at.y) * stride)[at.x] &
         0xFFFFFF;
}

Channels Input() { return {veltrane::test::Tones(20000)}; }

// The output of a plug-in of the same kind restored from state.
Channels OutputOfState(LilvHost& host, const std::string& plugin, const std::string& state) {
  TestInstance reference(host, plugin);
  EXPECT_EQ(reference.RestoreState(state), LV2_STATE_SUCCESS);
  Channels input = Input();
  if (reference.channels() == 2) input.push_back(veltrane::test::Noise(20000, 3));
  return reference.Process(input, {512});
}

TEST(LV2Ui, OpensOnThePresetThePluginHoldsAndDrawsItsPoints) {
  NeedDisplay();
  LilvHost host;
  for (const auto& [plugin, preset] :
       {std::pair{std::string("urn:veltrane:mono"), std::string("octave-up")},
        std::pair{std::string("urn:veltrane:stereo"), std::string("fold-to-2k")}}) {
    SCOPED_TRACE(plugin + " " + preset);
    TestInstance instance(host, plugin);
    ASSERT_EQ(instance.RestoreState(PresetFile(preset)), LV2_STATE_SUCCESS);
    const std::string before = instance.SaveState();
    UiHost ui(host, instance);
    const Shown shown(before);
    const auto picture = ui.Picture();
    for (std::size_t i = 0; i < shown.map.points().Count(); ++i)
      EXPECT_EQ(PixelOfPicture(picture.get(), shown.PixelOf(static_cast<int>(i))), 0u) << "point " << i;
    EXPECT_EQ(instance.SaveState(), before);  // the UI only looked
  }
}

// One user action in the plot, given to the UI as X events and to the same map operations beside it.
struct Action {
  enum Kind { Press, Release, Move, Click, ControlClick, LogBox } kind;
  unsigned button;
  POINT (*where)(const Shown&);
};

void Perform(UiHost& ui, Shown& shown, PlotMouse& mouse, const Action& action) {
  const POINT at = action.where != nullptr ? action.where(shown) : POINT{0, 0};
  if (action.kind != Action::LogBox) mouse.Move(at);
  switch (action.kind) {
    case Action::Press:
      ui.Press(action.button, at);
      action.button == 1 ? mouse.LeftDown(at, false) : mouse.RightDown(at);
      break;
    case Action::Release:
      ui.Release(action.button, at);
      if (action.button == 1) mouse.LeftUp(at);
      break;
    case Action::Move:
      ui.MoveTo(at);
      break;
    case Action::Click:
    case Action::ControlClick:
      ui.Click(action.button, at, action.kind == Action::ControlClick);
      if (action.button == 1) {
        mouse.LeftDown(at, action.kind == Action::ControlClick);
        mouse.LeftUp(at);
      } else {
        mouse.RightDown(at);
      }
      break;
    case Action::LogBox:
      ui.Click(1, POINT{30, PlotViewX11::kPlotHeight + 12});
      ShowScale(shown.map, true, shown.settings);
      StoreScale(shown.map, true, shown.settings);
      break;
  }
}

POINT Middle(const Shown& s) { return s.PixelOf(1); }
POINT First(const Shown& s) { return s.PixelOf(0); }
POINT Empty(const Shown& s) { return s.PixelAt(16000.0, 6000.0); }
POINT Lower(const Shown& s) { return {s.PixelOf(1).x - 40, s.PixelOf(1).y + 60}; }
POINT NearLast(const Shown& s) { return {s.PixelOf(2).x - 1, s.PixelOf(2).y}; }

TEST(LV2Ui, EachMouseRuleEditsThePluginsPresetAsTheSettingsWindowDoes) {
  struct Rule {
    const char* name;
    std::vector<Action> actions;
    bool changes;
  };
  const Rule rules[] = {
      {"a click on empty space adds a point", {{Action::Click, 1, Empty}}, true},
      {"a drag moves a point",
       {{Action::Press, 1, Middle}, {Action::Move, 0, Lower}, {Action::Release, 1, Lower}},
       true},
      {"a right click while dragging puts the point back",
       {{Action::Press, 1, Middle},
        {Action::Move, 0, Lower},
        {Action::Press, 3, Lower},
        {Action::Release, 1, Lower}},
       false},
      {"a drag onto a neighbour merges them on release",
       {{Action::Press, 1, Middle}, {Action::Move, 0, NearLast}, {Action::Release, 1, NearLast}},
       true},
      {"Ctrl and a click delete a point", {{Action::ControlClick, 1, Middle}}, true},
      {"a right click deletes a point", {{Action::Click, 3, Middle}}, true},
      {"the first point is not deleted", {{Action::Click, 3, First}}, false},
      {"the Log scale box switches the scale", {{Action::LogBox, 1, nullptr}}, true},
  };
  NeedDisplay();
  LilvHost host;
  const std::string plugin = "urn:veltrane:mono";
  for (const Rule& rule : rules) {
    SCOPED_TRACE(rule.name);
    TestInstance instance(host, plugin);
    ASSERT_EQ(instance.RestoreState(PresetFile("octave-up")), LV2_STATE_SUCCESS);
    const std::string before = instance.SaveState();
    Shown shown(before);
    PlotMouse mouse(shown.map);
    {
      UiHost ui(host, instance);
      for (const Action& action : rule.actions) Perform(ui, shown, mouse, action);
    }  // the UI closed: what it sent stays
    // What the plug-in holds is the edited preset as the plug-in loads it from text.
    const std::string after = instance.SaveState();
    TestInstance loaded(host, plugin);
    ASSERT_EQ(loaded.RestoreState(shown.Text()), LV2_STATE_SUCCESS);
    EXPECT_EQ(after, loaded.SaveState());
    EXPECT_EQ(after != before, rule.changes);
    Channels input = Input();
    EXPECT_EQ(instance.Process(input, {512}), OutputOfState(host, plugin, after));
  }
}

// The UI opened and closed while the plug-in streams changes nothing of what is heard.
TEST(LV2Ui, OpeningAndClosingTheUiWhileItStreamsLosesNothing) {
  NeedDisplay();
  LilvHost host;
  TestInstance withUi(host, "urn:veltrane:stereo");
  TestInstance without(host, "urn:veltrane:stereo");
  for (TestInstance* instance : {&withUi, &without})
    ASSERT_EQ(instance->RestoreState(PresetFile("mirror")), LV2_STATE_SUCCESS);
  const Channels input = {veltrane::test::Tones(12000), veltrane::test::Noise(12000, 5)};
  Channels first(2), second(2);
  for (int c = 0; c < 2; ++c) {
    first[c].assign(input[c].begin(), input[c].begin() + 6000);
    second[c].assign(input[c].begin() + 6000, input[c].end());
  }
  Channels out = withUi.Process(first, {512});
  {
    UiHost ui(host, withUi);
    const Channels during = withUi.Process(second, {333});
    for (int c = 0; c < 2; ++c) out[c].insert(out[c].end(), during[c].begin(), during[c].end());
  }
  EXPECT_EQ(out, without.Process(input, {512}));
}

}  // namespace
