// The module's settings window on X11, opened through the real module's exports by a host of the
// test's own under an Xvfb of the program's own, driven with real X input events (XTest).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "MouseRules.h"
#include "SettingsHost.h"
#include "ShownPreset.h"
#include "WindowPicture.h"
#include "XvfbDisplay.h"
#include "presets/PresetTree.h"
#include "presets/PresetXmlFile.h"

namespace {

using veltrane::test::Action;
using veltrane::test::SettingsHost;
using veltrane::test::Shown;

void NeedDisplay() { static veltrane::test::XvfbDisplay display; }

std::string PresetFile(const std::string& name) {
  std::ostringstream text;
  text << std::ifstream(std::string(VELTRANE_PRESETS_DIR) + "/" + name + ".xml").rdbuf();
  return text.str();
}

// The check mark inside the "Log scale" box.
bool LogBoxChecked(cairo_surface_t* picture) {
  for (int y = PlotViewX11::kPlotHeight + 8; y < PlotViewX11::kPlotHeight + 17; ++y)
    for (int x = 14; x < 23; ++x)
      if (veltrane::test::PixelOf(picture, {x, y}) < 0x404040) return true;
  return false;
}

bool DrawsEveryPoint(cairo_surface_t* picture, const Shown& shown) {
  for (std::size_t i = 0; i < shown.map.points().Count(); ++i)
    if (veltrane::test::PixelOf(picture, shown.PixelOf(static_cast<int>(i))) != 0) return false;
  return true;
}

TEST(SettingsWindowX11, EachMouseRuleNoticesAndEditsThePresetAsTheSameMapOperations) {
  NeedDisplay();
  for (const veltrane::test::MouseRule& rule : veltrane::test::MouseRules()) {
    SCOPED_TRACE(rule.name);
    SettingsHost host(PresetFile("octave-up"));
    ASSERT_NE(host.Open(), 0u);
    const std::string opened = host.Save();
    Shown shown(opened);
    PlotMouse mouse(shown.map);
    for (const Action& action : rule.actions) {
      veltrane::test::Perform(host, shown, mouse, action);
      ASSERT_TRUE(host.AwaitNotices(action.notices));
    }
    EXPECT_EQ(shown.Text() != opened, rule.changes);
    // A switch of the scale last, which always notices: every notice of the rule came before it.
    veltrane::test::Perform(host, shown, mouse, {Action::LogBox, 1, nullptr, false, 1});
    ASSERT_TRUE(host.AwaitNotices(1));
    EXPECT_EQ(host.NoticesSoFar(), 0);
    EXPECT_EQ(host.Save(), shown.Text());
  }
}

TEST(SettingsWindowX11, MakesNoWindowWithoutAnInstanceADisplayOrAParentWindow) {
  NeedDisplay();
  SettingsHost host(PresetFile("octave-up"));
  const auto open = [&](unsigned long parent, CEffectInstance* instance) {
    return SettingsHost::Module().CreateSettingsWindow(
        reinterpret_cast<VeltraneWindow>(std::uintptr_t{parent}), instance);
  };
  EXPECT_EQ(open(host.parent(), nullptr), nullptr) << "no instance";
  EXPECT_EQ(open(0, host.instance()), nullptr) << "no window";
  EXPECT_EQ(open(host.NewPixmap(), host.instance()), nullptr) << "a pixmap";
  EXPECT_EQ(open(host.DestroyedWindow(), host.instance()), nullptr) << "a window destroyed";
  const std::string display = std::getenv("DISPLAY");
  unsetenv("DISPLAY");
  EXPECT_EQ(open(host.parent(), host.instance()), nullptr) << "no display";
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(host.Children(), 0u);
  EXPECT_NE(host.Open(), 0u) << "the instance is as it was";
}

TEST(SettingsWindowX11, LoadPresetWhileItIsOpenIsDrawn) {
  NeedDisplay();
  SettingsHost host(PresetFile("octave-up"));
  ASSERT_NE(host.Open(), 0u);
  host.Click(1, veltrane::test::kLogBoxClick);
  ASSERT_TRUE(host.AwaitNotices(1));
  ASSERT_TRUE(LogBoxChecked(host.Screenshot().get()));
  CEffectInstance* instance = host.instance();
  ASSERT_EQ(SettingsHost::Module().LoadPreset(nullptr, nullptr, nullptr, &instance), 1);
  const Shown loaded(host.Save());
  ASSERT_EQ(loaded.settings.isDB_Scale, 0u);
  bool drawn = false;
  for (int tries = 0; tries < 200 && !drawn; ++tries) {
    const auto picture = host.Screenshot();
    drawn = !LogBoxChecked(picture.get()) && DrawsEveryPoint(picture.get(), loaded);
    if (!drawn) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(drawn);
  EXPECT_EQ(host.NoticesSoFar(), 0) << "a load is the host's own doing";
}

// Free straight after the window goes, each way it goes: its thread has ended by then.
TEST(SettingsWindowX11, FreeAtOnceAfterTheWindowIsDestroyedEndsItsThread) {
  NeedDisplay();
  const std::string preset = PresetFile("octave-up");
  enum class Gone { Window, Parent, NotByTheHost };
  for (const Gone gone : {Gone::Window, Gone::Parent, Gone::NotByTheHost}) {
    SCOPED_TRACE(static_cast<int>(gone));
    for (int cycle = 0; cycle < 10; ++cycle) {
      SettingsHost host(preset);
      ASSERT_NE(host.Open(), 0u);
      host.Click(1, {200, 100});  // an edit on its way as the window goes
      if (gone != Gone::NotByTheHost) host.Destroy(gone == Gone::Parent);
      SettingsHost::Module().Free(host.TakeInstance());
      if (gone == Gone::NotByTheHost) {
        EXPECT_EQ(host.Children(), 0u) << "Free destroyed it";
      }
    }
  }
}

// The server drops the module's connection, while the window draws or waits: its thread ends, and the
// host's process goes on.
TEST(SettingsWindowX11, ABrokenConnectionEndsTheWindowNotTheProcess) {
  NeedDisplay();
  SettingsHost host(PresetFile("octave-up"));
  for (int round = 0; round < 10; ++round) {
    ASSERT_NE(host.Open(), 0u);
    if (round % 2 == 1) {
      host.Click(1, {200, 100});
      ASSERT_TRUE(host.AwaitNotices(1));
    }
    host.KillWindowsClient();
    EXPECT_EQ(host.Children(), 0u);
  }
  EXPECT_NE(host.Open(), 0u) << "another window on the same instance";
  host.Click(1, {200, 100});
  EXPECT_TRUE(host.AwaitNotices(1));
}

// Within the six digits the stored range keeps.
bool Near(double a, double b) { return std::abs(a - b) <= 1e-5 * std::abs(b); }

// A preset saved on the host's thread while the user drags and switches the scale on the window's is
// one that some moment between edits held: its ends on the ends of its range.
TEST(SettingsWindowX11, SavesWhileTheUserEditsOnAnotherThreadSeeWholeEdits) {
  NeedDisplay();
  SettingsHost host(PresetFile("octave-up"));
  ASSERT_NE(host.Open(), 0u);
  const Shown shown(host.Save());
  std::atomic<bool> editing{true};
  int saves = 0;
  int torn = 0;
  std::thread saver([&] {
    while (editing) {
      const veltrane::host::OwnedXmlTree tree = veltrane::host::LoadPresetXmlText(host.Save(), "saved");
      const veltrane::host::PresetValues saved = veltrane::host::ReadPresetTree(*tree.root());
      const auto& points = saved.PointArray;
      const bool whole = points.size() >= 2 && Near(points.front().x, saved.Left) &&
                         Near(points.back().x, saved.Right) &&
                         (saved.isDB_Scale != 0) == (saved.Right < 100.0);
      torn += whole ? 0 : 1;
      ++saves;
    }
  });
  for (int round = 0; round < 4; ++round) {
    const POINT middle = shown.PixelOf(1);
    host.Press(1, middle, false);
    for (int step = 1; step <= 10; ++step) host.MoveTo({middle.x + 3 * step, middle.y - 2 * step});
    host.Release(1, {middle.x + 30, middle.y - 20});
    ASSERT_TRUE(host.AwaitNotices(1));
    host.Click(1, veltrane::test::kLogBoxClick);
    ASSERT_TRUE(host.AwaitNotices(1));
  }
  editing = false;
  saver.join();
  EXPECT_EQ(torn, 0) << "of " << saves;
  EXPECT_GT(saves, 8);
}

}  // namespace
