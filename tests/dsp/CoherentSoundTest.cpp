#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "ToneMeasures.h"
#include "dsp/FastTrig.h"
#include "dsp/LanesScalar.h"
#include "dsp/LanesSse2.h"

namespace {

using veltrane::dsp::SoundMode;
using veltrane::test::Channels;
using veltrane::test::Engine;
using veltrane::test::MeasureTones;
using veltrane::test::PresetCurve;
using veltrane::test::SetCurve;

constexpr double kRate = 44100.0;
constexpr int kLatency = 3072;
constexpr std::size_t kSettled = 16384;     // where the measures start: the tone long steady
constexpr std::size_t kLength = 96 * 1024;  // two seconds and a bit

using Curve = std::vector<CurvePoint>;

// The curve's output frequency at x: the first segment that reaches it, as the coherent sound reads it.
double Target(const Curve& curve, double x) {
  for (std::size_t k = 0; k + 1 < curve.size(); ++k) {
    const CurvePoint& a = curve[k];
    const CurvePoint& b = curve[k + 1];
    if (x >= a.xLinear && x <= b.xLinear)
      return a.yLinear + (b.yLinear - a.yLinear) * (x - a.xLinear) / (b.xLinear - a.xLinear);
  }
  return 0.0;
}

// The identity curve with every output frequency moved by `semitones`, as the LV2 plug-in's Shift does.
Curve Shifted(double semitones) {
  const double factor = std::pow(2.0, semitones / 12.0);
  return {{10.0, 10.0 * factor}, {22050.0, 22050.0 * factor}};
}

std::vector<float> Sine(double frequency, double level = 0.5) {
  std::vector<float> out(kLength);
  for (std::size_t n = 0; n < kLength; ++n)
    out[n] = static_cast<float>(level * std::sin(2.0 * std::numbers::pi * frequency * n / kRate));
  return out;
}

// As a 16-bit file holds it: rounded to steps of 2^-15 with triangular dither.
std::vector<float> Dithered(std::vector<float> signal) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> half(-0.5, 0.5);
  for (float& s : signal)
    s = static_cast<float>(std::round(s * 32768.0 + half(random) + half(random)) / 32768.0);
  return signal;
}

// The channels through a stream of the curve in the given sound, in blocks of 1000 frames, with the
// latency taken off: output sample n carries input sample n.
Channels Process(const Curve& curve, Channels input, SoundMode mode = SoundMode::coherent) {
  Engine engine;
  SetCurve(engine.map, curve);
  const int channels = static_cast<int>(input.size());
  engine.stream.SetUpStream(static_cast<int>(kRate), channels, 2, 4096, 4);
  engine.stream.SetSoundMode(mode);
  for (auto& channel : input) channel.resize(channel.size() + kLatency, 0.0f);
  const std::size_t length = input[0].size();
  for (std::size_t done = 0; done < length; done += 1000) {
    std::vector<float*> pointers;
    for (auto& channel : input) pointers.push_back(channel.data() + done);
    engine.stream.ExchangeSamples(pointers.data(), channels,
                                  static_cast<std::uint32_t>(std::min<std::size_t>(1000, length - done)));
  }
  for (auto& channel : input) channel.erase(channel.begin(), channel.begin() + kLatency);
  return input;
}

std::vector<float> Process(const Curve& curve, const std::vector<float>& input) {
  return Process(curve, Channels{input})[0];
}

struct Preset {
  std::string name;
  Curve curve;
};

std::vector<Preset> PresetsAndShifts() {
  std::vector<Preset> curves;
  for (const char* name : {"identity", "octave-up", "octave-down", "mirror", "fold-to-2k"})
    curves.push_back({name, PresetCurve(std::string(VELTRANE_PRESETS_DIR) + "/" + name + ".xml")});
  for (const double shift : {-12.0, -7.0, 7.0, 12.0})
    curves.push_back({"shift " + std::to_string(shift), Shifted(shift)});
  return curves;
}

// Every steady sine of the set, as float and as 16-bit samples, through every example preset and Shift:
// at the curve's target, at the input's level, clean and steady.
TEST(CoherentSound, SteadySinesReachTheirTargetCleanly) {
  for (const Preset& preset : PresetsAndShifts()) {
    for (const double frequency : {220.0, 440.0, 1000.0, 2500.0}) {
      const double target = Target(preset.curve, frequency);
      for (const bool dithered : {false, true}) {
        const std::vector<float> in = dithered ? Dithered(Sine(frequency)) : Sine(frequency);
        const auto m = MeasureTones(in, Process(preset.curve, in), {target}, kRate, kSettled);
        const std::string where = preset.name + ", " + std::to_string(frequency) + " Hz -> " +
                                  std::to_string(target) + (dithered ? ", 16-bit" : ", float");
        EXPECT_NEAR(m.levelDb, 0.0, 0.5) << where;
        EXPECT_GE(m.purity, 0.99) << where;
        EXPECT_LE(m.warbleDb, 0.5) << where;
        EXPECT_NEAR(m.pitchCents, 0.0, 2.0) << where;
      }
    }
  }
}

}  // namespace

// 25 tones from 100 Hz to 5 kHz, evenly spaced in pitch, each through Shift ±7 and ±12.
TEST(CoherentSound, ToneSweepKeepsItsLevelThroughShifts) {
  for (const double shift : {-12.0, -7.0, 7.0, 12.0}) {
    std::vector<double> levels;
    for (int n = 0; n < 25; ++n) {
      const double frequency = 100.0 * std::pow(50.0, n / 24.0);
      const std::vector<float> in = Sine(frequency);
      const auto m = MeasureTones(in, Process(Shifted(shift), in), {frequency * std::pow(2.0, shift / 12.0)},
                                  kRate, kSettled);
      EXPECT_NEAR(m.levelDb, 0.0, 1.5) << shift << " semitones, " << frequency << " Hz";
      EXPECT_NEAR(m.pitchCents, 0.0, 2.0) << shift << " semitones, " << frequency << " Hz";
      levels.push_back(m.levelDb);
    }
    std::nth_element(levels.begin(), levels.begin() + 12, levels.end());
    EXPECT_NEAR(levels[12], 0.0, 0.5) << shift << " semitones";
  }
}

std::vector<float> Sawtooth(double frequency, int harmonics) {
  std::vector<float> out(kLength);
  for (std::size_t n = 0; n < kLength; ++n) {
    double s = 0.0;
    for (int h = 1; h <= harmonics; ++h)
      s += std::sin(2.0 * std::numbers::pi * frequency * h * n / kRate) / h;
    out[n] = static_cast<float>(0.3 * s);
  }
  return out;
}

std::vector<float> Chord(const std::vector<double>& frequencies) {
  std::vector<float> out(kLength);
  for (std::size_t n = 0; n < kLength; ++n) {
    double s = 0.0;
    for (const double f : frequencies) s += std::sin(2.0 * std::numbers::pi * f * n / kRate + f);
    out[n] = static_cast<float>(0.2 * s);
  }
  return out;
}

// A sawtooth of 20 harmonics and a major triad, an octave up and down: every partial at its target.
TEST(CoherentSound, SawtoothAndChordStayPureAnOctaveUpAndDown) {
  const std::vector<double> chord = {261.63, 329.63, 392.0};
  for (const double shift : {-12.0, 12.0}) {
    const double factor = std::pow(2.0, shift / 12.0);
    std::vector<double> harmonics;
    for (int h = 1; h <= 20; ++h) harmonics.push_back(220.0 * h * factor);
    const auto saw = MeasureTones(Sawtooth(220.0, 20), Process(Shifted(shift), Sawtooth(220.0, 20)),
                                  harmonics, kRate, kSettled);
    std::vector<double> notes;
    for (const double f : chord) notes.push_back(f * factor);
    const auto tones =
        MeasureTones(Chord(chord), Process(Shifted(shift), Chord(chord)), notes, kRate, kSettled);
    // Rubber Band R3 (bench/quality): 99.9 % or less on both.
    EXPECT_GE(saw.purity, 0.999) << shift;
    EXPECT_GE(tones.purity, 0.999) << shift;
    EXPECT_NEAR(saw.levelDb, 0.0, 0.5) << shift;
    EXPECT_NEAR(tones.levelDb, 0.0, 0.5) << shift;
  }
}

// A click every 0.2 s: through the identity each comes out as it went in; through Shift ±7 and ±12 it
// spreads no further than Rubber Band R2 spreads it (bench/quality: 16.1 and 1.2 ms at ±7, 23.2 and
// 34.9 ms at ±12).
TEST(CoherentSound, ClicksSpreadNoFurtherThanAPitchShifterSpreadsThem) {
  std::vector<float> clicks(kLength, 0.0f);
  std::vector<std::size_t> at;
  for (std::size_t n = 4410; n + 4410 < kLength; n += 8820) {
    clicks[n] = 0.8f;
    at.push_back(n);
  }
  const std::pair<double, double> cases[] = {
      {0.0, 0.1}, {7.0, 16.1}, {-7.0, 1.2}, {12.0, 23.2}, {-12.0, 34.9}};
  for (const auto& [shift, most] : cases) {
    EXPECT_LE(veltrane::test::ClickSmearMs(Process(Shifted(shift), clicks), at, kRate), most) << shift;
  }
}

// Equal channels stay equal, bit for bit, through every preset.
TEST(CoherentSound, EqualChannelsStayEqual) {
  const std::vector<float> tones = veltrane::test::Tones(40000);
  for (const Preset& preset : PresetsAndShifts()) {
    const Channels out = Process(preset.curve, Channels{tones, tones});
    EXPECT_EQ(out[0], out[1]) << preset.name;
  }
}

// The trigonometry of the coherent sound against the C runtime's, over many turns of the circle, on
// every set of kernels' lanes and one at a time.
TEST(CoherentSound, FastTrigonometryKeepsItsStatedError) {
  using veltrane::dsp::LanesScalar;
  using veltrane::dsp::LanesSse2;
  double angleError = 0.0;
  double phasorError = 0.0;
  std::mt19937 random(9);
  std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
  std::uniform_real_distribution<float> turns(-300.0f, 300.0f);
  for (int n = 0; n < 200000; ++n) {
    const float y = n % 1000 == 0 ? 0.0f : coordinate(random);
    const float x = n % 1000 == 1 ? 0.0f : coordinate(random);
    const double exact =
        std::atan2(static_cast<double>(y), static_cast<double>(x)) / (2.0 * std::numbers::pi);
    double error = std::fabs(veltrane::dsp::PhaseTurns<LanesScalar<LanesSse2>>(y, x) - exact);
    angleError = std::max(angleError, std::min(error, std::fabs(error - 1.0)));  // ±0.5 turns are one angle
    const float t = turns(random);
    float c = 0.0f;
    float s = 0.0f;
    veltrane::dsp::UnitPhasor<LanesScalar<LanesSse2>>(t, c, s);
    const double angle = 2.0 * std::numbers::pi * static_cast<double>(t);
    phasorError = std::max({phasorError, std::fabs(c - std::cos(angle)), std::fabs(s - std::sin(angle))});
  }
  EXPECT_LT(angleError, 2e-6);
  EXPECT_LT(phasorError, 5e-7);
  EXPECT_EQ(veltrane::dsp::PhaseTurns<LanesScalar<LanesSse2>>(0.0f, 0.0f), 0.0f);
}
