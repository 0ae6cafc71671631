// The plug-ins' UI hosted through suil under an Xvfb of the test's own, driven with real X input
// events (XTest), against the plug-in in a host of ours on lilv.
#include <gtest/gtest.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../host/AudioFixtures.h"
#include "LilvHost.h"
#include "MouseRules.h"
#include "ShownPreset.h"
#include "UiHost.h"
#include "WindowPicture.h"
#include "XvfbDisplay.h"
#include "presets/PresetXmlFile.h"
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
    const auto picture = ui.Screenshot();
    for (std::size_t i = 0; i < shown.map.points().Count(); ++i)
      EXPECT_EQ(veltrane::test::PixelOf(picture.get(), shown.PixelOf(static_cast<int>(i))), 0u)
          << "point " << i;
    EXPECT_EQ(instance.SaveState(), before);  // the UI only looked
  }
}

TEST(LV2Ui, EachMouseRuleEditsThePluginsPresetAsTheSettingsWindowDoes) {
  NeedDisplay();
  LilvHost host;
  const std::string plugin = "urn:veltrane:mono";
  for (const veltrane::test::MouseRule& rule : veltrane::test::MouseRules()) {
    SCOPED_TRACE(rule.name);
    TestInstance instance(host, plugin);
    ASSERT_EQ(instance.RestoreState(PresetFile("octave-up")), LV2_STATE_SUCCESS);
    const std::string before = instance.SaveState();
    Shown shown(before);
    PlotMouse mouse(shown.map);
    {
      UiHost ui(host, instance);
      for (const veltrane::test::Action& action : rule.actions)
        veltrane::test::Perform(ui, shown, mouse, action);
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

// The UI opened while the plug-in streams, and closed while its run goes on in another thread,
// changes nothing of what is heard.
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
  auto ui = std::make_unique<UiHost>(host, withUi);
  std::atomic<int> blocks{0};
  std::atomic<bool> closed{false};
  std::thread audio([&] {
    constexpr std::size_t kBlock = 333;
    for (std::size_t done = 0; done < second[0].size(); done += kBlock) {
      // The last block waits for the close, so that the others run while it goes on.
      while (done + kBlock >= second[0].size() && !closed) std::this_thread::yield();
      const auto frames = static_cast<std::uint32_t>(std::min(kBlock, second[0].size() - done));
      withUi.Run({second[0].data() + done, second[1].data() + done}, frames);
      ++blocks;
    }
  });
  while (blocks < 2) std::this_thread::yield();
  ui.reset();
  closed = true;
  audio.join();
  for (int c = 0; c < 2; ++c) out[c].insert(out[c].end(), second[c].begin(), second[c].end());
  EXPECT_EQ(out, without.Process(input, {512}));
}

}  // namespace
