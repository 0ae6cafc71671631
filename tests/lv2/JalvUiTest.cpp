// jalv.gtk3, a host nobody here wrote, opens the UI under an Xvfb of the test's own, on a JACK server
// of its own (the dummy driver): a tone goes through the plug-in, an edit dragged in the UI with real
// X input events (xdotool) moves the tone heard at the plug-in's output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <regex>
#include <string>
#include <thread>

#include "../host/AudioFixtures.h"
#include "LilvHost.h"
#include "RunProgram.h"
#include "ShownPreset.h"
#include "XvfbDisplay.h"
#include "ui/PlotViewX11.h"

namespace {

using veltrane::test::RunProgram;

// Until `ready` holds, for at most thirty seconds: the programs started beside the test come up in their
// own time, which a machine busy with other tests stretches.
template <typename Ready>
bool WaitFor(Ready ready) {
  for (int tries = 0; tries < 300; ++tries) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// The top-left corner of the UI's window on the screen, found by its size; false while it is not there.
bool FindUi(POINT& corner) {
  const std::string tree = RunProgram({"xwininfo", "-root", "-tree"}).output;
  const std::regex window(std::to_string(PlotViewX11::kWidth) + "x" +
                          std::to_string(PlotViewX11::kHeightWithStatus) +
                          R"([+-]\d+[+-]\d+\s+\+(\d+)\+(\d+))");
  std::smatch found;
  if (!std::regex_search(tree, found, window)) return false;
  corner = {std::stoi(found[1]), std::stoi(found[2])};
  return true;
}

double RecordedFrequency(const veltrane::host::testing::TemporaryFolder& folder, const std::string& name) {
  const std::string file = folder / name;
  EXPECT_EQ(RunProgram({"jack_rec", "-f", file, "-d", "1", "Veltrane (mono):out"}).exitCode, 0);
  const auto audio = veltrane::host::testing::ReadAudio(file);
  return audio.channels.empty()
             ? 0.0
             : veltrane::host::testing::PeakFrequency(audio.channels[0], 8192, 16384, 44100);
}

TEST(LV2Jalv, Gtk3OpensTheUiAndAnEditInItMovesTheToneHeard) {
  const veltrane::test::XvfbDisplay display;
  const std::string server = "veltrane-test-" + std::to_string(getpid());
  setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
  setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
  const veltrane::test::BackgroundProgram jack(
      {"jackd", "-n", server, "-d", "dummy", "-r", "44100", "-p", "512"});
  ASSERT_TRUE(WaitFor([] { return RunProgram({"jack_lsp"}).exitCode == 0; }));
  const veltrane::test::BackgroundProgram jalv({"jalv.gtk3", "urn:veltrane:mono"});
  POINT corner{};
  ASSERT_TRUE(WaitFor([&] { return FindUi(corner); }));
  const veltrane::test::BackgroundProgram tone(
      {"jack_metro", "-n", "tone", "-b", "600", "-f", "3000", "-D", "99", "-A", "0.5"});
  ASSERT_TRUE(WaitFor([] {
    return RunProgram({"jack_connect", "tone:600_bpm", "Veltrane (mono):in"}).exitCode == 0;
  }));

  veltrane::host::testing::TemporaryFolder folder;
  EXPECT_NEAR(RecordedFrequency(folder, "before.wav"), 3000.0, 86.0);  // the default curve: as it came

  // Where the UI is once jalv has laid out its window: the same place twice in a row.
  ASSERT_TRUE(WaitFor([&] {
    POINT again{};
    const bool settled = FindUi(again) && again.x == corner.x && again.y == corner.y;
    corner = again;
    return settled;
  }));

  // The last point dragged from the top right corner down to half the height: every output frequency
  // halves.
  veltrane::test::LilvHost host;
  const veltrane::test::Shown shown(veltrane::test::TestInstance(host, "urn:veltrane:mono").SaveState());
  const POINT from = shown.PixelOf(static_cast<int>(shown.map.points().Count()) - 1);
  const POINT to = shown.PixelAt(22050.0, 11025.0);
  const auto at = [&](POINT p) {
    return std::vector<std::string>{std::to_string(corner.x + p.x), std::to_string(corner.y + p.y)};
  };
  std::vector<std::string> drag = {"xdotool", "mousemove"};
  for (const auto& part : at(from)) drag.push_back(part);
  drag.insert(drag.end(), {"mousedown", "1", "mousemove"});
  for (const auto& part : at(to)) drag.push_back(part);
  drag.insert(drag.end(), {"mouseup", "1"});
  ASSERT_EQ(RunProgram(drag).exitCode, 0);
  // Heard once jalv has idled the UI, passed the edit on and the plug-in's worker has loaded it.
  double after = 0.0;
  EXPECT_TRUE(WaitFor([&] {
    return std::abs((after = RecordedFrequency(folder, "after.wav")) - 1500.0) < 86.0;
  })) << after
      << " Hz";
}

}  // namespace
