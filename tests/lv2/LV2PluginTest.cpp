// The plug-ins in a host of ours on lilv, against libveltrane.so driven through its exports.
#include <fftw3.h>
#include <gtest/gtest.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "../host/AudioFixtures.h"
#include "LilvHost.h"
#include "ModuleReference.h"
#include "PresetInbox.h"
#include "PresetTree.h"
#include "PresetXmlFile.h"

namespace {

using veltrane::test::Channels;
using veltrane::test::LilvHost;
using veltrane::test::ModuleOutput;
using veltrane::test::TestInstance;

const std::string kMono = "urn:veltrane:mono";
const std::string kStereo = "urn:veltrane:stereo";
const std::string kPresets = VELTRANE_PRESETS_DIR;
constexpr std::size_t kFrames = 40000;

Channels Input(int channels) {
  Channels signal = {veltrane::test::Tones(kFrames)};
  if (channels == 2) signal.push_back(veltrane::test::Noise(kFrames, 7));
  return signal;
}

// The power of samples from `start` between two frequencies, summed over Hann-windowed spectra of
// 8192 samples, one after the other to the end.
double BandPower(const std::vector<float>& samples, std::size_t start, double low, double high, int rate) {
  constexpr int kLength = 8192;
  float* in = fftwf_alloc_real(kLength);
  fftwf_complex* out = fftwf_alloc_complex(kLength / 2 + 1);
  fftwf_plan plan = fftwf_plan_dft_r2c_1d(kLength, in, out, FFTW_ESTIMATE);
  double power = 0.0;
  for (std::size_t at = start; at + kLength <= samples.size(); at += kLength) {
    for (int n = 0; n < kLength; ++n)
      in[n] =
          static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / kLength)) * samples[at + n];
    fftwf_execute(plan);
    for (int k = 0; k <= kLength / 2; ++k) {
      const double f = static_cast<double>(k) * rate / kLength;
      if (f >= low && f < high) power += out[k][0] * out[k][0] + out[k][1] * out[k][1];
    }
  }
  fftwf_destroy_plan(plan);
  fftwf_free(out);
  fftwf_free(in);
  return power;
}

// How the curve gets into the plug-in: none, the host's state, a preset file for the worker, the
// bundle's preset, or the preset's text in a patch:Set as the UI sends it.
enum class Route { None, State, Worker, BundlePreset, Message };

struct Case {
  std::string plugin;
  std::string preset;  // a file of presets/, or empty
  Route route;
  std::vector<std::uint32_t> blocks;
};

// The bundle's LV2 preset of that name for the plug-in (urn:veltrane:mono or urn:veltrane:stereo).
std::string PresetUri(const std::string& plugin, const std::string& name) {
  return "urn:veltrane:preset:" + plugin.substr(plugin.rfind(':') + 1) + ":" + name;
}

// Restores the bundle's LV2 preset of that name by its URI through lilv, as a host's preset menu does,
// after checking, as hosts do, that it is the instance's plug-in's.
void RestoreBundlePreset(LilvHost& host, TestInstance& instance, const std::string& name) {
  const std::string plugin = lilv_node_as_uri(lilv_plugin_get_uri(instance.plugin()));
  LilvNode* uri = lilv_new_uri(host.world(), PresetUri(plugin, name).c_str());
  lilv_world_load_resource(host.world(), uri);
  LilvState* state = lilv_state_new_from_world(host.world(), host.map(), uri);
  lilv_node_free(uri);
  ASSERT_NE(state, nullptr) << name;
  EXPECT_EQ(lilv_node_as_uri(lilv_state_get_plugin_uri(state)), plugin) << name;
  lilv_state_restore(state, instance.instance(), nullptr, nullptr, 0, nullptr);
  lilv_state_free(state);
}

void Load(LilvHost& host, TestInstance& instance, const std::string& preset, Route route) {
  const std::string path = kPresets + "/" + preset + ".xml";
  switch (route) {
    case Route::None:
      break;
    case Route::State:
      ASSERT_EQ(instance.RestoreState(veltrane::host::testing::ReadBytes(path)), LV2_STATE_SUCCESS);
      break;
    case Route::Worker: {
      instance.SendPresetFile(path);
      float sample = 0.0f;
      std::vector<float*> channels(instance.channels(), &sample);
      instance.Run(channels, 0);  // the message alone; the load happens off the audio thread
      ASSERT_EQ(instance.Work(), 1);
      break;
    }
    case Route::BundlePreset:
      RestoreBundlePreset(host, instance, preset);
      break;
    case Route::Message:
      instance.SendPresetText(veltrane::host::testing::ReadBytes(path));
      instance.Settle();
      break;
  }
}

// A curve of many points with all the digits a double has, as a veltrane-host preset file.
std::string ManyPointsPreset(const std::string& file, int count) {
  std::vector<veltrane::host::PresetPoint> points;
  for (int i = 0; i < count; ++i) {
    const double x = 10.0 + i * (22040.0 / count) * 1.000000123456789;
    points.push_back({x, 10.0 + std::fmod(x * 1.61803398874989, 22000.0)});
  }
  veltrane::host::SavePresetXmlFile(
      veltrane::host::BuildPresetTree(veltrane::host::PresetFromCurve(points, false)), file);
  return veltrane::host::testing::ReadBytes(file);
}

// What the plug-in said on notify of one property, in order.
std::vector<std::string> Said(const std::vector<veltrane::test::Notice>& notices,
                              const std::string& property) {
  std::vector<std::string> texts;
  for (const auto& notice : notices) {
    if (notice.property == property) texts.push_back(notice.text);
  }
  return texts;
}

const std::string kPresetXml = "urn:veltrane:presetXml";
const std::string kPresetError = "urn:veltrane:presetError";

TEST(LV2Plugin, OutputIsTheModulesBitForBitForEveryBlockLength) {
  const std::vector<std::uint32_t> changing = {1, 7, 4096, 512, 8192, 333, 2};
  const Case cases[] = {
      {kMono, "", Route::None, {1}},
      {kMono, "", Route::None, {7}},
      {kMono, "", Route::None, {512}},
      {kMono, "", Route::None, {4096}},
      {kMono, "octave-up", Route::State, changing},
      {kMono, "fold-to-2k", Route::Worker, {7}},
      {kMono, "mirror", Route::BundlePreset, {4096}},
      {kMono, "octave-up", Route::Message, {7}},
      {kStereo, "", Route::None, {1}},
      {kStereo, "octave-up", Route::State, {7}},
      {kStereo, "octave-up", Route::Worker, {512}},
      {kStereo, "octave-up", Route::BundlePreset, {4096}},
      {kStereo, "fold-to-2k", Route::State, changing},
      {kStereo, "mirror", Route::Message, changing},
  };
  LilvHost host;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plugin + " " + c.preset + " route " + std::to_string(static_cast<int>(c.route)) +
                 " first block " + std::to_string(c.blocks[0]));
    TestInstance instance(host, c.plugin);
    Load(host, instance, c.preset, c.route);
    const Channels input = Input(instance.channels());
    const Channels expected = ModuleOutput(input, c.preset.empty() ? "" : kPresets + "/" + c.preset + ".xml");
    EXPECT_EQ(instance.Process(input, c.blocks), expected);
  }
}

// With no preset chosen the plug-ins move nothing at any rate: at 96 kHz white noise comes out with
// what lies above 22050 Hz at the level of the rest, as it went in.
TEST(LV2Plugin, WithoutAPresetWhiteNoiseAt96kHzKeepsWhatLiesAbove22050Hz) {
  constexpr int kRate = 96000;
  LilvHost host;
  for (const std::string& plugin : {kMono, kStereo}) {
    TestInstance instance(host, plugin, kRate);
    Channels input;
    for (int c = 0; c < instance.channels(); ++c) input.push_back(veltrane::test::Noise(4 * kRate, 11 + c));
    const Channels output = instance.Process(input, {4096});
    for (int c = 0; c < instance.channels(); ++c) {
      // The output's 3072 samples of latency left out, the input's end that had no time to come out too.
      const std::vector<float> in(input[c].begin(), input[c].end() - 3072);
      const std::vector<float> out(output[c].begin() + 3072, output[c].end());
      const auto gainDb = [&](double low, double high) {
        return 10.0 *
               std::log10(BandPower(out, 8192, low, high, kRate) / BandPower(in, 8192, low, high, kRate));
      };
      const double below = gainDb(100.0, 22050.0);
      const double above = gainDb(22050.0, 47000.0);
      EXPECT_NEAR(above, below, 0.25) << plugin << " channel " << c;
    }
  }
}

TEST(LV2Plugin, LatencyPortReportsTheModulesDelay) {
  LilvHost host;
  for (const std::string& plugin : {kMono, kStereo}) {
    TestInstance instance(host, plugin);
    instance.Process(Input(instance.channels()), {64});
    EXPECT_EQ(instance.latency(), 3072.0f) << plugin;
  }
}

TEST(LV2Plugin, ShiftMovesEveryOutputFrequencyOfTheCurve) {
  struct ShiftCase {
    float shift;
    double expectedHz;
  };
  const ShiftCase cases[] = {
      {0.0f, 1000.0}, {12.0f, 2000.0}, {7.0f, 1498.3}, {24.0f, 4000.0}, {99.0f, 4000.0}};
  LilvHost host;
  for (const ShiftCase& c : cases) {
    TestInstance instance(host, kMono);
    instance.PlanShift(c.shift);
    const Channels out = instance.Process({veltrane::host::testing::Tone(1000.0, 44100, kFrames)}, {512});
    // Within one hop frequency (86 Hz) of the octave-up preset's figure, as the README has it.
    EXPECT_NEAR(veltrane::host::testing::PeakFrequency(out[0], 8192, 16384, 44100), c.expectedHz, 86.0)
        << c.shift;
  }
}

TEST(LV2Plugin, ShiftOfAnOctaveOnTheIdentityCurveIsOctaveUpBelowHalfTheNyquistFrequency) {
  LilvHost host;
  TestInstance shifted(host, kMono);
  shifted.PlanShift(12.0f);
  TestInstance octaveUp(host, kMono);
  Load(host, octaveUp, "octave-up", Route::State);
  const Channels tone = {veltrane::host::testing::Tone(3000.0, 44100, kFrames)};
  const Channels a = shifted.Process(tone, {512});
  const Channels b = octaveUp.Process(tone, {512});
  double difference = 0.0;
  double level = 0.0;
  for (std::size_t n = 8192; n < kFrames; ++n) {
    difference = std::max(difference, static_cast<double>(std::fabs(a[0][n] - b[0][n])));
    level = std::max(level, static_cast<double>(std::fabs(b[0][n])));
  }
  EXPECT_GT(level, 0.1);
  EXPECT_LT(difference, 1e-3 * level);
}

// The mode port chooses the sound: 1 the coherent one, which carries a clean tone an octave up at its
// level; 0, and whatever is not at least one half, the exact one, bit for bit.
TEST(LV2Plugin, ModePortChoosesTheCoherentSound) {
  LilvHost host;
  const Channels tone = {veltrane::host::testing::Tone(1000.0, 44100, kFrames)};
  TestInstance exact(host, kMono);
  Load(host, exact, "octave-up", Route::State);
  const Channels reference = exact.Process(tone, {512});
  const auto level = [](const std::vector<float>& signal) {
    double sum = 0.0;
    for (std::size_t n = 16384; n < kFrames; ++n) sum += static_cast<double>(signal[n]) * signal[n];
    return 10.0 * std::log10(sum / static_cast<double>(kFrames - 16384));
  };
  for (const float mode : {1.0f, 0.5f, 0.0f, 0.49f, -3.0f, NAN}) {
    TestInstance instance(host, kMono);
    Load(host, instance, "octave-up", Route::State);
    instance.SetMode(mode);
    const Channels out = instance.Process(tone, {333});
    if (mode >= 0.5f) {
      EXPECT_NEAR(level(out[0]), level(tone[0]), 0.5) << mode;
      EXPECT_NEAR(veltrane::host::testing::PeakFrequency(out[0], 8192, 16384, 44100), 2000.0, 3.0) << mode;
    } else {
      EXPECT_EQ(out, reference) << mode;
    }
  }
}

// A changed curve or shift is heard from the next hop of 512 samples after its plan is ready: the
// output before that hop is the output without the change, and the hop itself already differs. The
// plan is made by the worker, here between two blocks.
TEST(LV2Plugin, ChangesAreHeardFromTheNextHopAfterTheirPlanIsReady) {
  struct ChangeCase {
    const char* what;
    bool byShift;
    std::size_t workAt;  // where the worker runs, after the block that sent the change
    std::size_t heardAt;
  };
  const ChangeCase cases[] = {
      {"shift, planned before the next hop", true, 10000, 10240},
      {"curve, planned before the next hop", false, 10000, 10240},
      {"shift, planned after two more hops", true, 11000, 11264},
      {"curve, planned after two more hops", false, 11000, 11264},
  };
  LilvHost host;
  const Channels input = Input(1);
  TestInstance steady(host, kMono);
  const Channels unchanged = steady.Process(input, {1000});
  for (const ChangeCase& c : cases) {
    TestInstance changing(host, kMono);
    Channels out = input;
    for (std::size_t done = 0; done < kFrames; done += 1000) {
      if (done == 10000 && c.byShift) changing.SetShift(5.0f);
      if (done == 10000 && !c.byShift) changing.SendPresetFile(kPresets + "/mirror.xml");
      if (done == 10000) changing.RunPorts(0);  // the change reaches the plug-in; the job waits
      if (done == c.workAt) {
        ASSERT_EQ(changing.Work(), 1) << c.what;
      }
      changing.Run({out[0].data() + done}, 1000);
    }
    std::size_t first = 0;
    while (first < kFrames && out[0][first] == unchanged[0][first]) ++first;
    EXPECT_GE(first, c.heardAt) << c.what;
    EXPECT_LT(first, c.heardAt + 512u) << c.what;
  }
}

// A curve of many points with all the digits a double has, through the state and back.
TEST(LV2Plugin, StateSavedAndRestoredReproducesTheCurveExactly) {
  std::vector<veltrane::host::PresetPoint> points;
  for (int i = 0; i < 300; ++i) {
    const double x = 10.0 + i * 73.4567891234567;
    points.push_back({x, 10.0 + std::fmod(x * 1.61803398874989, 22000.0)});
  }
  veltrane::host::testing::TemporaryFolder folder;
  const std::string file = folder / "curve.xml";
  veltrane::host::SavePresetXmlFile(
      veltrane::host::BuildPresetTree(veltrane::host::PresetFromCurve(points, false)), file);
  LilvHost host;
  TestInstance original(host, kStereo);
  Load(host, original, "", Route::None);
  original.SendPresetFile(file);
  original.Process(Input(2), {1});
  ASSERT_EQ(original.Work(), 1);
  const std::string saved = original.SaveState();

  // The text is a veltrane-host preset file holding the same points, bit for bit.
  const std::string savedFile = folder / "saved.xml";
  { std::ofstream(savedFile, std::ios::binary) << saved; }
  const veltrane::host::PresetValues back =
      veltrane::host::ReadPresetTree(*veltrane::host::LoadPresetXmlFile(savedFile).root());
  ASSERT_GE(back.PointArray.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(back.PointArray[i].x, points[i].x) << i;
    EXPECT_EQ(back.PointArray[i].y, points[i].y) << i;
  }

  // Restored, directly and through lilv's own state text, it saves the same text and streams the same.
  TestInstance restored(host, kStereo);
  ASSERT_EQ(restored.RestoreState(saved), LV2_STATE_SUCCESS);
  EXPECT_EQ(restored.SaveState(), saved);
  LilvState* state = lilv_state_new_from_instance(original.plugin(), original.instance(), host.map(), nullptr,
                                                  nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
  char* text =
      lilv_state_to_string(host.world(), host.map(), host.unmap(), state, "urn:veltrane:test:state", nullptr);
  lilv_state_free(state);
  LilvState* parsed = lilv_state_new_from_string(host.world(), host.map(), text);
  lilv_free(text);
  ASSERT_NE(parsed, nullptr);
  TestInstance throughLilv(host, kStereo);
  lilv_state_restore(parsed, throughLilv.instance(), nullptr, nullptr, 0, nullptr);
  lilv_state_free(parsed);
  EXPECT_EQ(throughLilv.SaveState(), saved);
  const Channels expected = ModuleOutput(Input(2), savedFile);
  EXPECT_EQ(restored.Process(Input(2), {4096}), expected);
  EXPECT_EQ(throughLilv.Process(Input(2), {7}), expected);
}

// What veltrane-host refuses the plug-in refuses too, and keeps the curve it had.
TEST(LV2Plugin, APresetThatIsNotOneLeavesTheCurveAlone) {
  veltrane::host::testing::TemporaryFolder folder;
  const std::string notAPreset = folder / "broken.xml";
  std::ofstream(notAPreset) << "<VeltranePreset><Left Value=\"ten\"/></VeltranePreset>";
  LilvHost host;
  TestInstance instance(host, kMono);
  Load(host, instance, "octave-up", Route::State);
  const std::string before = instance.SaveState();
  EXPECT_NE(instance.RestoreState("<VeltranePreset><Nonsense Value=\"1\"/></VeltranePreset>"),
            LV2_STATE_SUCCESS);
  EXPECT_NE(instance.RestoreState("not xml at all"), LV2_STATE_SUCCESS);
  for (const std::string& path : {notAPreset, folder / "missing.xml"}) {
    instance.SendPresetFile(path);
    instance.Settle();
    const std::vector<std::string> errors = Said(instance.TakeNotices(), kPresetError);
    ASSERT_EQ(errors.size(), 1u) << path;  // and the UI is told
    EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
  }
  EXPECT_EQ(instance.SaveState(), before);
}

// The worker's thread loads preset files and texts and plans each new Shift while the audio thread
// streams and the UI asks for the preset; once they stop, the stream runs on the newest of all: the
// samples of a plug-in given them before it ran.
TEST(LV2Plugin, PresetFilesLoadOnAnotherThreadWhileItStreams) {
  LilvHost host;
  TestInstance instance(host, kStereo);
  std::atomic<bool> streaming{true};
  std::thread worker([&] {
    while (streaming) instance.Work();
  });
  const std::string presets[] = {kPresets + "/mirror.xml", kPresets + "/octave-up.xml"};
  const Channels piece = {veltrane::test::Tones(5120), veltrane::test::Noise(5120, 7)};
  bool finite = true;
  const std::string texts[] = {veltrane::host::testing::ReadBytes(presets[0]),
                               veltrane::host::testing::ReadBytes(presets[1])};
  for (int b = 0; b < 300; ++b) {
    if (b % 10 == 0) instance.SendPresetFile(presets[(b / 10) % 2]);
    if (b % 10 == 5) instance.SendPresetText(texts[(b / 10) % 2]);
    if (b % 7 == 0) instance.SendPresetGet();
    instance.SetShift(static_cast<float>(b % 5));
    const Channels out = instance.Process(piece, {512});
    for (const auto& channel : out)
      finite =
          finite && std::all_of(channel.begin(), channel.end(), [](float v) { return std::isfinite(v); });
  }
  streaming = false;
  worker.join();
  instance.Settle();  // a load scheduled after the worker's last look
  const std::vector<std::string> answers = Said(instance.TakeNotices(), kPresetXml);
  TestInstance reference(host, kStereo);
  Load(host, reference, "octave-up", Route::State);
  reference.PlanShift(4.0f);  // the last block's
  EXPECT_EQ(instance.SaveState(), reference.SaveState());
  EXPECT_TRUE(finite);
  // A piece of the same input flushes the frames of before from both, once the reference has a frame's
  // worth of input before the frames that overlap its hops.
  for (int round = 0; round < 3; ++round) {
    const Channels out = instance.Process(piece, {512});
    const Channels expected = reference.Process(piece, {512});
    if (round == 2) {
      EXPECT_EQ(out, expected);
    }
  }
  EXPECT_FALSE(answers.empty());
}

// The UI asks with patch:Get and is answered with the preset's text, as the state holds it; a preset
// the host brings in (state, bundle preset, file) is told to the UI without asking.
TEST(LV2Plugin, TheUiIsToldThePresetItHolds) {
  struct AnswerCase {
    std::string preset;
    Route route;
    bool ask;
  };
  const AnswerCase cases[] = {
      {"", Route::None, true},
      {"octave-up", Route::State, false},
      {"mirror", Route::BundlePreset, false},
      {"fold-to-2k", Route::Worker, false},
      {"fold-to-2k", Route::Message, true},
  };
  LilvHost host;
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.preset + " route " + std::to_string(static_cast<int>(c.route)));
    TestInstance instance(host, kMono);
    Load(host, instance, c.preset, c.route);
    instance.Settle();
    if (c.ask) {
      EXPECT_TRUE(Said(instance.TakeNotices(), kPresetXml).empty());  // nothing the UI did not send
      instance.SendPresetGet();
      instance.Settle();
    }
    const std::vector<veltrane::test::Notice> notices = instance.TakeNotices();
    EXPECT_EQ(Said(notices, kPresetXml), std::vector<std::string>{instance.SaveState()});
    EXPECT_TRUE(Said(notices, kPresetError).empty());
  }
}

// The largest curve the map holds goes through the atom ports at the sizes the plug-in asks for:
// sent as text, told back and saved, every point's bits kept; a plug-in restored from that state
// gives the same samples.
TEST(LV2Plugin, APresetOf65535PointsGoesBothWaysAsText) {
  veltrane::host::testing::TemporaryFolder folder;
  const std::string text = ManyPointsPreset(folder / "largest.xml", 65535);
  LilvHost host;
  TestInstance edited(host, kStereo);
  edited.SendPresetText(text);
  edited.Settle();
  edited.SendPresetGet();
  edited.Settle();
  const std::vector<veltrane::test::Notice> notices = edited.TakeNotices();
  const std::string saved = edited.SaveState();
  EXPECT_EQ(Said(notices, kPresetXml), std::vector<std::string>{saved});
  EXPECT_TRUE(Said(notices, kPresetError).empty());
  const auto sent =
      veltrane::host::ReadPresetTree(*veltrane::host::LoadPresetXmlText(text, "sent").root()).PointArray;
  const auto held =
      veltrane::host::ReadPresetTree(*veltrane::host::LoadPresetXmlText(saved, "saved").root()).PointArray;
  ASSERT_EQ(held.size(), 65535u);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    ASSERT_EQ(held[i].x, sent[i].x) << i;
    ASSERT_EQ(held[i].y, sent[i].y) << i;
  }
  TestInstance restored(host, kStereo);
  ASSERT_EQ(restored.RestoreState(saved), LV2_STATE_SUCCESS);
  const Channels input = {veltrane::test::Tones(12000), veltrane::test::Noise(12000, 5)};
  EXPECT_EQ(edited.Process(input, {512}), restored.Process(input, {333}));
}

// A preset text the host would refuse is refused: the curve stays, the UI is told why and is sent
// the preset kept, so it draws what is heard.
TEST(LV2Plugin, AMalformedPresetTextIsRefusedAndTheUiIsTold) {
  struct BadText {
    std::string text;
    std::string why;  // a part of the message
  };
  const BadText cases[] = {
      {"not xml at all", "the preset sent"},
      {"<VeltranePreset><Nonsense Value=\"1\"/></VeltranePreset>", "<Nonsense> is not a preset value"},
      {"<VeltranePreset><SIZE_LSS_PointArray Value=\"32\"/><DATA_LSS_PointArray Value=\"00\"/>"
       "</VeltranePreset>",
       "the preset sent"},
      {"<VeltranePreset><Left Value=\"ten\"/></VeltranePreset>", "'ten' is not a number"},
      {std::string(veltrane::lv2::PresetInbox::kMaxTextBytes + 1, ' '), "longer than any preset"},
  };
  LilvHost host;
  TestInstance instance(host, kMono);
  Load(host, instance, "octave-up", Route::State);
  instance.Settle();
  instance.TakeNotices();
  const std::string before = instance.SaveState();
  for (const BadText& c : cases) {
    SCOPED_TRACE(c.why);
    instance.SendPresetText(c.text);
    instance.Settle();
    const std::vector<veltrane::test::Notice> notices = instance.TakeNotices();
    const std::vector<std::string> errors = Said(notices, kPresetError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
    EXPECT_EQ(Said(notices, kPresetXml), std::vector<std::string>{before});
    EXPECT_EQ(instance.SaveState(), before);
  }
  const Channels input = Input(1);
  EXPECT_EQ(instance.Process(input, {512}), ModuleOutput(input, kPresets + "/octave-up.xml"));
}

// Texts sent while the worker is busy wait in one buffer, each replacing the one before: the newest
// is loaded, and the one in work is never written over.
TEST(LV2Plugin, TheNewestPresetTextSentIsTheOneLoaded) {
  const auto text = [](const std::string& name) {
    return veltrane::host::testing::ReadBytes(kPresets + "/" + name + ".xml");
  };
  LilvHost host;
  TestInstance instance(host, kStereo);
  float sample = 0.0f;
  const std::vector<float*> silence(2, &sample);
  instance.SendPresetText(text("mirror"));
  instance.Run(silence, 0);  // mirror goes to the worker
  for (const char* name : {"octave-down", "fold-to-2k", "octave-up"}) {
    instance.SendPresetText(text(name));
    instance.Run(silence, 0);
  }
  ASSERT_EQ(instance.Work(), 1);  // mirror, read from its buffer while the others came
  instance.Settle();
  TestInstance reference(host, kStereo);
  Load(host, reference, "octave-up", Route::State);
  EXPECT_EQ(instance.SaveState(), reference.SaveState());
  EXPECT_TRUE(Said(instance.TakeNotices(), kPresetError).empty());
}

TEST(LV2Plugin, TheBundleShipsTheExamplePresetsForEachPluginOfItsOwn) {
  LilvHost host;
  LilvNode* presetClass = lilv_new_uri(host.world(), LV2_PRESETS__Preset);
  for (const std::string& plugin : {kMono, kStereo}) {
    LilvNodes* presets = lilv_plugin_get_related(host.Plugin(plugin), presetClass);
    std::vector<std::string> uris;
    LILV_FOREACH(nodes, i, presets) uris.push_back(lilv_node_as_uri(lilv_nodes_get(presets, i)));
    lilv_nodes_free(presets);
    std::sort(uris.begin(), uris.end());
    std::vector<std::string> expected;
    for (const char* name : {"fold-to-2k", "identity", "mirror", "octave-down", "octave-up"})
      expected.push_back(PresetUri(plugin, name));
    EXPECT_EQ(uris, expected) << plugin;
  }
  lilv_node_free(presetClass);
}

}  // namespace
