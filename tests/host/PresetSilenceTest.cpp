#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <vector>

#include "dsp/MagnitudeRemap.h"
#include "presets/PresetSilence.h"
#include "presets/PresetTree.h"
#include "presets/PresetXmlFile.h"

namespace veltrane::host {
namespace {

using ::testing::HasSubstr;

PresetValues Linear(double left, double right, std::vector<PresetPoint> points) {
  PresetValues preset;
  preset.isDB_Scale = 0;
  preset.Left = left;
  preset.Right = right;
  preset.Bottom = 10.0;
  preset.PointArray = std::move(points);
  return preset;
}

TEST(PresetSilence, NamesWhyACurveCanOnlyBeSilent) {
  const struct {
    const char* what;
    PresetValues preset;
    int sampleRate;
    const char* reason;  // nullptr: it can sound
  } cases[] = {
      // Points as the module leaves them after moving them onto the axes.
      {"reversed x range", Linear(10, 5, {{5, 10}, {5, 22050}}), 44100,
       "(its x range runs from 10 Hz to 5 Hz)"},
      {"zero x range", Linear(10, 10, {{10, 10}, {10, 22050}}), 44100, "from an input below 10.77 Hz"},
      {"every point above Nyquist", Linear(10, 50000, {{30000, 30000}, {40000, 40000}}), 44100,
       "sends no frequency into the band from 30 Hz to 22050 Hz"},
      {"identity at a low rate", Linear(10, 22050, {{10, 10}, {22050, 22050}}), 8000, nullptr},
      {"flat", Linear(10, 22050, {{10, 440}, {22050, 440}}), 44100, "flat: every frequency goes to 440 Hz"},
      {"outputs below 30 Hz", Linear(10, 22050, {{10, 10}, {22050, 29.9}}), 44100, "sends no frequency"},
      {"one point", Linear(10, 22050, {{10, 10}}), 44100, "fewer than two points"},
      {"sources below the first bin", Linear(10, 22050, {{0, 100}, {5, 20000}}), 44100, "below 10.77 Hz"},
      {"a steep segment whose ends both miss the usable sources",
       Linear(10, 1e7, {{-1e7, 100}, {1e7, 20000}}), 44100, nullptr},
      {"one bin at exactly 30 Hz", Linear(10, 22050, {{1000, 30}, {1000, 20}}), 7680, nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> reason = SilenceReason(c.preset, c.sampleRate);
    if (c.reason == nullptr) {
      EXPECT_FALSE(reason) << c.what << ": " << *reason;
    } else {
      ASSERT_TRUE(reason) << c.what;
      EXPECT_THAT(*reason, HasSubstr(c.reason)) << c.what;
    }
  }
}

TEST(PresetSilence, TheExamplePresetsSound) {
  for (const auto& entry : std::filesystem::directory_iterator(VELTRANE_PRESETS_DIR)) {
    const PresetValues preset = ReadPresetTree(*LoadPresetXmlFile(entry.path().string()).root());
    for (int rate : {44100, 48000, 96000}) {
      const std::optional<std::string> reason = SilenceReason(preset, rate);
      EXPECT_FALSE(reason) << entry.path() << " at " << rate << " Hz: " << *reason;
    }
  }
}

// Whether the engine's own remap leaves every output bin empty: bin i takes a magnitude from its own
// bin whatever the spectrum, and from any other source bin that is a peak, so two spectra with peaks
// on the odd and on the even bins find every route.
bool EngineIsSilent(const PresetValues& preset, int sampleRate) {
  constexpr int kBinCount = 2049;
  std::vector<CurvePoint> points;
  for (const PresetPoint& point : preset.PointArray) {
    points.push_back({AxisToHz(preset, point.x), AxisToHz(preset, point.y)});
  }
  for (int peaks = 0; peaks < 2; ++peaks) {
    std::vector<float> magnitudes(kBinCount);
    for (int j = 0; j < kBinCount; ++j) magnitudes[j] = j % 2 == peaks ? 1.0f : 0.5f;
    std::vector<float> output(kBinCount);
    dsp::RemapMagnitudesDirect(points.data(), static_cast<std::uint16_t>(points.size()), sampleRate / 4096.0,
                               kBinCount, magnitudes.data(), output.data(), kBinCount);
    for (float value : output) {
      if (value != 0.0f) return false;
    }
  }
  return true;
}

TEST(PresetSilence, AgreesWithTheEnginesRemap) {
  // Ranges that make silence likely as well as sound: sources near the first bin or above Nyquist,
  // outputs around 30 Hz or above Nyquist, the whole band, and steep segments whose sources leap
  // across the usable bins.
  const std::pair<double, double> ranges[] = {{0, 12},        {0, 40},    {0, 30000},
                                              {20000, 60000}, {440, 440}, {-1e8, 1e8}};
  std::mt19937 random(7);
  int silent = 0;
  int sounding = 0;
  for (int n = 0; n < 600; ++n) {
    const auto& xs = ranges[random() % std::size(ranges)];
    const auto& ys = ranges[random() % std::size(ranges)];
    std::uniform_real_distribution<double> x(xs.first, xs.second);
    std::uniform_real_distribution<double> y(ys.first, ys.second);
    std::vector<PresetPoint> points(2 + random() % 5);
    for (PresetPoint& point : points) point = {x(random), y(random)};
    const PresetValues preset = Linear(10, 60000, points);
    const int rate = n % 3 == 0 ? 8000 : 44100;
    const bool engineSilent = EngineIsSilent(preset, rate);
    EXPECT_EQ(SilenceReason(preset, rate).has_value(), engineSilent) << "curve " << n;
    (engineSilent ? silent : sounding)++;
  }
  EXPECT_GT(silent, 100);
  EXPECT_GT(sounding, 100);
}

}  // namespace
}  // namespace veltrane::host
