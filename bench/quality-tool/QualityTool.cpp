// bench/quality's signals and measures: writes the fixed test signals, and measures what a processor
// made of them (ToneMeasures.h), one line of numbers per call.
//
//   bench_quality_tool signal NAME FILE       NAME: sine-HZ, sine16-HZ (16-bit, dithered), saw-HZ,
//                                             chord, clicks, stereo-HZ (two equal channels)
//   bench_quality_tool tones IN OUT HZ...     level (dB) purity (%) warble (dB) pitch (cents)
//   bench_quality_tool smear OUT              the clicks' median spread, ms
//   bench_quality_tool level IN OUT           level (dB)
//   bench_quality_tool equal OUT              the largest difference between the two channels
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "ToneMeasures.h"

namespace {

constexpr int kRate = 44100;
// Three seconds, 132300 frames, the length of every signal written here.
constexpr std::size_t kFrames = 3 * kRate;
constexpr std::size_t kSettled = kRate / 2;  // measures start here, half a second in
// 8820 frames, or 200 ms. Both the clicks signal and the smear measure work out their click
// positions from this, so a signal file written before a change here no longer fits the measure.
constexpr std::size_t kClickSpacing = kRate / 5;

using Channels = std::vector<std::vector<float>>;

// Splits the file into one vector per channel. The file's own sample rate is not handed on: the
// measures below reckon with kRate.
Channels Read(const std::string& path) {
  // Zeroed because libsndfile wants the format field at 0 when it opens a file for reading.
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) throw std::runtime_error("cannot read " + path);
  std::vector<float> interleaved(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(file, interleaved.data(), info.frames);
  sf_close(file);
  Channels channels(static_cast<std::size_t>(info.channels),
                    std::vector<float>(static_cast<std::size_t>(info.frames)));
  // Frame n starts at n times the channel count: in a stereo file, frame 3 of the second channel
  // is sample 3 * 2 + 1 = 7.
  for (sf_count_t n = 0; n < info.frames; ++n)
    for (int c = 0; c < info.channels; ++c) channels[c][n] = interleaved[n * info.channels + c];
  return channels;
}

// Needs at least one channel, and all of the same length, since the first one's size gives the
// frame count.
void Write(const std::string& path, const Channels& channels, int format) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = static_cast<int>(channels.size());
  info.format = SF_FORMAT_WAV | format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) throw std::runtime_error("cannot write " + path);
  std::vector<float> interleaved;
  for (std::size_t n = 0; n < channels[0].size(); ++n)
    for (const auto& channel : channels) interleaved.push_back(channel[n]);
  // Set before the samples go in, because it governs their conversion: in the 16-bit format a
  // value past full scale is then held there instead of wrapping round.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(channels[0].size()));
  sf_close(file);
}

// Sums the first count harmonics of frequency. A sawtooth weights harmonic h by 1/h and peaks near
// 0.56 after scaling by 0.3; a single sine peaks at 0.5, so both stay inside full scale.
std::vector<float> Partials(double frequency, int count, bool sawtooth) {
  std::vector<float> out(kFrames);
  for (std::size_t n = 0; n < kFrames; ++n) {
    double s = 0.0;
    for (int h = 1; h <= count; ++h)
      s += std::sin(2.0 * std::numbers::pi * frequency * h * n / kRate) / (sawtooth ? h : 1);
    out[n] = static_cast<float>((sawtooth ? 0.3 : 0.5) * s);
  }
  return out;
}

// The name is cut at its first dash: "sine-440" gives kind "sine" and 440 Hz, while "chord" has no
// dash and is taken whole, with hz at 0.
int Signal(const std::string& name, const std::string& path) {
  const auto dash = name.find('-');
  const std::string kind = name.substr(0, dash);
  const double hz = dash == std::string::npos ? 0.0 : std::stod(name.substr(dash + 1));
  if (kind == "sine" || kind == "stereo") {
    const auto tone = Partials(hz, 1, false);
    Write(path, kind == "sine" ? Channels{tone} : Channels{tone, tone}, SF_FORMAT_FLOAT);
  } else if (kind == "sine16") {
    // Rounded to 16 bits with triangular dither, as a 16-bit recording holds a tone.
    auto tone = Partials(hz, 1, false);
    // A fixed seed, so that repeated runs of the same build write the same dither.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> half(-0.5, 0.5);
    // Two uniform values of half a step each add up to a triangular spread of one step either way.
    // The result is a whole number of steps of 1/32768.
    for (float& s : tone)
      s = static_cast<float>(std::round(s * 32768.0 + half(random) + half(random)) / 32768.0);
    Write(path, {tone}, SF_FORMAT_PCM_16);
  } else if (kind == "saw") {
    // Half the harmonics that fit below 22050 Hz: for 440 Hz, 50 fit and 25 are used, the top one
    // at 11000 Hz. That leaves an octave free above the highest partial.
    Write(path, {Partials(hz, static_cast<int>(kRate / 2 / hz) / 2, true)}, SF_FORMAT_FLOAT);
  } else if (kind == "chord") {
    std::vector<float> out(kFrames);
    for (std::size_t n = 0; n < kFrames; ++n) {
      double s = 0.0;
      // Adding f as a phase in radians starts the three tones at different points of their cycles.
      // Their sum stays within 0.6.
      for (const double f : {261.63, 329.63, 392.0})
        s += std::sin(2.0 * std::numbers::pi * f * n / kRate + f);
      out[n] = static_cast<float>(0.2 * s);
    }
    Write(path, {out}, SF_FORMAT_FLOAT);
  } else if (kind == "clicks") {
    std::vector<float> out(kFrames, 0.0f);
    // Starts half a spacing in, at frame 4410, and goes on to 127890: 15 clicks of one sample
    // each.
    for (std::size_t n = kClickSpacing / 2; n < kFrames; n += kClickSpacing) out[n] = 0.8f;
    Write(path, {out}, SF_FORMAT_FLOAT);
  } else {
    throw std::runtime_error("no signal " + name);
  }
  return 0;
}

}  // namespace

// Exits with 0 after a measure or a signal, 1 when an exception was caught, and 2 when the
// arguments match no command.
int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "signal") return Signal(args[1], args[2]);
    // Four arguments at least: the word, two files and one frequency.
    if (args.size() >= 4 && args[0] == "tones") {
      const Channels in = Read(args[1]);
      const Channels out = Read(args[2]);
      std::vector<double> targets;
      for (std::size_t k = 3; k < args.size(); ++k) targets.push_back(std::stod(args[k]));
      // Just the first channel of either file is measured.
      const auto m = veltrane::test::MeasureTones(in[0], out[0], targets, kRate, kSettled);
      std::printf("%.1f %.1f %.1f %.0f\n", m.levelDb, 100.0 * m.purity, m.warbleDb, m.pitchCents);
      return 0;
    }
    if (args.size() == 2 && args[0] == "smear") {
      const Channels out = Read(args[1]);
      std::vector<std::size_t> clicks;
      // Leaves out the first click and those without a full spacing of sound after them. For a
      // file of 132300 frames this gives frames 13230 to 119070, 13 clicks.
      for (std::size_t n = kClickSpacing / 2 + kClickSpacing; n + kClickSpacing < out[0].size();
           n += kClickSpacing)
        clicks.push_back(n);
      std::printf("%.1f\n", veltrane::test::ClickSmearMs(out[0], clicks, kRate));
      return 0;
    }
    if (args.size() == 3 && args[0] == "level") {
      const Channels in = Read(args[1]);
      const Channels out = Read(args[2]);
      // A processor may return more or fewer frames than it got, so both sums cover the shorter
      // length.
      const std::size_t count = std::min(in[0].size(), out[0].size());
      double a = 0.0;
      double b = 0.0;
      for (std::size_t n = 0; n < count; ++n) {
        a += static_cast<double>(in[0][n]) * in[0][n];
        b += static_cast<double>(out[0][n]) * out[0][n];
      }
      // A ratio of energies, hence 10 and not 20: output at half the input's amplitude gives b / a
      // = 0.25, printed as -6.0.
      std::printf("%.1f\n", 10.0 * std::log10(b / a));
      return 0;
    }
    if (args.size() == 2 && args[0] == "equal") {
      const Channels out = Read(args[1]);
      double most = 0.0;
      for (std::size_t n = 0; n < out[0].size(); ++n)
        most = std::max(most, static_cast<double>(std::fabs(out[0][n] - out[1][n])));
      // Printed with %g so that a tiny difference shows as such and is not rounded to 0.
      std::printf("%g\n", most);
      return 0;
    }
    std::fputs("usage: see the head of bench/quality-tool/QualityTool.cpp\n", stderr);
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_quality_tool: %s\n", error.what());
    return 1;
  }
}
