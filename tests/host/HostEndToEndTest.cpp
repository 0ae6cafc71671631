// The built veltrane-host, run as a subprocess on real audio files, with the real module beside it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "RunHost.h"

namespace veltrane::host::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kRate = 44100;
// Must agree with the "3072 samples" that the info test expects, since that text is written out
// separately there.
constexpr std::size_t kLatency = 3072;
const std::string kPresets = VELTRANE_PRESETS_DIR;
// Points are input:output in Hz. The first two double the frequency, and the third holds the
// output at 22050 Hz, half of kRate, for input from 11025 Hz up.
const std::string kOctaveUp = "10:20,11025:22050,22050:22050";

// Each channel gets its own pair of tones, 440 and 3000 Hz or 1000 and 7000 Hz, so swapped or
// mixed channels cannot pass for the input. The levels add up to at most 0.5, which leaves room
// below full scale when a test writes the audio as 16-bit.
Audio TwoChannelTones(std::size_t frames) {
  Audio audio;
  audio.sampleRate = kRate;
  audio.channels = {Tone(440.0, kRate, frames, 0.3f), Tone(1000.0, kRate, frames, 0.3f)};
  const std::vector<float> high = Tone(3000.0, kRate, frames, 0.2f);
  const std::vector<float> higher = Tone(7000.0, kRate, frames, 0.2f);
  for (std::size_t n = 0; n < frames; ++n) {
    audio.channels[0][n] += high[n];
    audio.channels[1][n] += higher[n];
  }
  return audio;
}

TEST(HostEndToEnd, InfoNamesTheModuleAndItsLatency) {
  const HostResult result = RunHost({"info"});
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_THAT(result.output, HasSubstr("Veltrane"));
  EXPECT_THAT(result.output, HasSubstr("Quorvane"));
  EXPECT_THAT(result.output, HasSubstr("5.0"));
  EXPECT_THAT(result.output, HasSubstr("3072 samples"));
}

TEST(HostEndToEnd, IdentityPresetReturnsTheInputAlignedAtTheEffectsLevel) {
  TemporaryFolder folder;
  // Two seconds at 44100 Hz make the 88200 frames that the host's report is checked for below.
  const Audio input = TwoChannelTones(kRate * 2);
  WriteAudio(folder / "in.wav", input);
  const HostResult result =
      Process(folder / "in.wav", folder / "out.wav", {"--preset", kPresets + "/identity.xml"});
  EXPECT_THAT(result.output, HasSubstr("88200 frames, 2 channels"));

  const Audio output = ReadAudio(folder / "out.wav");
  ASSERT_EQ(output.channels.size(), 2u);
  // The length must match although the effect delays the sound by kLatency frames. The ASSERT also
  // guards the loops below, which index the output by the input's frame count.
  ASSERT_EQ(output.frames(), input.frames());
  EXPECT_EQ(output.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  for (std::size_t c = 0; c < 2; ++c) {
    // Away from the two ends, where the analysis frames reach past the file.
    double inner = 0.0, power = 0.0;
    // Leaves 88200 - 2 * 8192 = 71816 frames to measure. The bound is unsigned, so an input
    // shorter than 8192 frames would wrap it round to a huge value.
    for (std::size_t n = 8192; n < input.frames() - 8192; ++n) {
      inner += double{output.channels[c][n]} * input.channels[c][n];
      power += double{input.channels[c][n]} * input.channels[c][n];
    }
    // The least-squares gain: the factor that brings the input closest to the output. An output of
    // exactly 0.924 times the input gives 0.924 here and a residual of zero below.
    const double gain = inner / power;
    EXPECT_NEAR(gain, 0.924, 0.01) << "channel " << c;
    double residual = 0.0;
    for (std::size_t n = 8192; n < input.frames() - 8192; ++n) {
      // The fitted gain is taken out first, so the residual shows changes of shape or timing and
      // not of level. It is then judged relative to the power of the scaled input.
      const double error = output.channels[c][n] - gain * input.channels[c][n];
      residual += error * error;
    }
    // A shift by one sample would leave a residual of 0.24 or more with these tones.
    EXPECT_LT(std::sqrt(residual / (gain * gain * power)), 0.01) << "channel " << c;
  }
}

TEST(HostEndToEnd, OctaveUpMovesAToneToTwiceItsFrequency) {
  TemporaryFolder folder;
  Audio input;
  input.channels = {Tone(1000.0, kRate, kRate)};
  WriteAudio(folder / "in.wav", input);
  // The same doubling from a preset file and from a typed curve: 1000 Hz must come out near 2000
  // Hz by both routes.
  const std::vector<std::vector<std::string>> presets = {
      {"--preset", kPresets + "/octave-up.xml"},
      {"--curve", "20:40,11025:22050", "--db"},
  };
  for (const std::vector<std::string>& preset : presets) {
    Process(folder / "in.wav", folder / "out.wav", preset);
    const Audio output = ReadAudio(folder / "out.wav");
    ASSERT_EQ(output.frames(), input.frames());
    // Each output bin keeps its own input phase, so the moved tone lands within a bin or two.
    EXPECT_NEAR(PeakFrequency(output.channels[0], 8192, 16384, kRate), 2000.0, 86.0) << preset[1];
  }
}

// The coherent sound, from --mode or from the preset file's own mode: the tone at twice its frequency
// and at its level; --mode overrides the file, and the file's mode never reaches a saved preset. Its
// phases run on from hop to hop, so it is never cut in time: every number of threads gives its bits.
TEST(HostEndToEnd, CoherentModeComesFromTheCommandLineOrThePresetFile) {
  TemporaryFolder folder;
  Audio input;
  input.channels = {Tone(1000.0, kRate, kRate)};
  WriteAudio(folder / "in.wav", input);
  // The shipped preset is edited in memory, so the two files differ in the mode attribute alone.
  // The 16 is the length of "<VeltranePreset>"; if the tag were not found, replace would throw.
  std::string preset = ReadBytes(kPresets + "/octave-up.xml");
  preset.replace(preset.find("<VeltranePreset>"), 16, "<VeltranePreset mode=\"coherent\">");
  WriteText(folder / "coherent.xml", preset);
  // The reference for coherent sound: the mode comes from the command line and one thread does the
  // work. The runs that follow change one source or setting each and are compared with it, or with
  // the default run.
  Process(folder / "in.wav", folder / "flag.wav",
          {"--preset", kPresets + "/octave-up.xml", "--mode", "coherent", "-j", "1"});
  Process(folder / "in.wav", folder / "threads.wav",
          {"--preset", kPresets + "/octave-up.xml", "--mode", "coherent", "-j", "4"});
  Process(folder / "in.wav", folder / "file.wav", {"--preset", folder / "coherent.xml"});
  // Here file and command line disagree, and the result must equal default.wav, made without any
  // mode.
  Process(folder / "in.wav", folder / "exact.wav", {"--preset", folder / "coherent.xml", "--mode", "exact"});
  Process(folder / "in.wav", folder / "default.wav", {"--preset", kPresets + "/octave-up.xml"});
  // Only this output is measured, because the byte comparisons below carry the result over to the
  // other coherent runs.
  const Audio output = ReadAudio(folder / "flag.wav");
  // Far tighter than the 86 Hz allowed in the octave test above, where the default mode may miss
  // by a bin or two.
  EXPECT_NEAR(PeakFrequency(output.channels[0], 8192, 16384, kRate), 2000.0, 3.0);
  double in = 0.0;
  double out = 0.0;
  for (std::size_t n = 8192; n < input.frames() - 8192; ++n) {
    in += static_cast<double>(input.channels[0][n]) * input.channels[0][n];
    out += static_cast<double>(output.channels[0][n]) * output.channels[0][n];
  }
  // Half a decibel either way allows a power ratio from about 0.89 to 1.12. The identity preset's
  // gain of 0.924 in the default mode, about -0.69 dB, would fall outside it.
  EXPECT_NEAR(10.0 * std::log10(out / in), 0.0, 0.5);
  EXPECT_TRUE(ReadBytes(folder / "file.wav") == ReadBytes(folder / "flag.wav"));
  EXPECT_TRUE(ReadBytes(folder / "threads.wav") == ReadBytes(folder / "flag.wav"));
  EXPECT_TRUE(ReadBytes(folder / "exact.wav") == ReadBytes(folder / "default.wav"));
  // Shows that the mode has an effect at all; the equalities above would also hold if it were
  // ignored everywhere.
  EXPECT_FALSE(ReadBytes(folder / "exact.wav") == ReadBytes(folder / "flag.wav"));

  // Loads the preset that carries a mode and saves it again, to see that the attribute is dropped.
  const HostResult saved = RunHost({"preset", folder / "coherent.xml", "--out", folder / "saved.xml"});
  ASSERT_EQ(saved.exitCode, 0) << saved.output;
  EXPECT_THAT(ReadBytes(folder / "saved.xml"), Not(HasSubstr("mode")));

  // The text still holds the coherent attribute added above. Its 8 letters become "loud", leaving
  // a well-formed preset whose mode value is the only thing to refuse.
  preset.replace(preset.find("coherent"), 8, "loud");
  WriteText(folder / "loud.xml", preset);
  const HostResult refused =
      RunHost({"process", folder / "in.wav", folder / "loud.wav", "--preset", folder / "loud.xml"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_THAT(refused.errors, HasSubstr("mode=\"loud\" is neither exact nor coherent"));
}

// The 44100 frames split differently each time: 7 divides them evenly into 6300 blocks, 1024
// leaves a last block of 68 frames and 4096 one of 3140. Neither the splits nor the short last
// block may change a byte.
TEST(HostEndToEnd, OutputDoesNotDependOnTheBlockSize) {
  TemporaryFolder folder;
  WriteAudio(folder / "in.wav", TwoChannelTones(kRate));
  std::string first;
  for (const char* block : {"1", "7", "1024", "4096"}) {
    Process(folder / "in.wav", folder / "out.wav", {"--curve", kOctaveUp, "--block", block});
    const std::string bytes = ReadBytes(folder / "out.wav");
    // The run with blocks of one frame becomes the reference for the larger ones.
    if (first.empty()) first = bytes;
    EXPECT_TRUE(bytes == first) << "--block " << block;
  }
}

TEST(HostEndToEnd, WithoutCompensationTheOutputTrailsByTheLatency) {
  TemporaryFolder folder;
  Audio input = TwoChannelTones(kRate);
  // A 16-bit input, so that --same-format has something to keep that differs from the float format
  // the identity test finds by default.
  WriteAudio(folder / "in.wav", input, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  Process(folder / "in.wav", folder / "aligned.wav", {"--curve", kOctaveUp});
  Process(folder / "in.wav", folder / "raw.wav", {"--curve", kOctaveUp, "--no-latency-compensation"});
  Process(folder / "in.wav", folder / "same.wav", {"--curve", kOctaveUp, "--same-format"});

  const Audio aligned = ReadAudio(folder / "aligned.wav");
  const Audio raw = ReadAudio(folder / "raw.wav");
  ASSERT_EQ(raw.frames(), input.frames());
  for (std::size_t c = 0; c < 2; ++c) {
    // Raw frame 3072 is compared with aligned frame 0, and raw frame 44099 with aligned frame
    // 41027. The last 3072 aligned frames have no partner in the raw file. Adding on the left
    // avoids an unsigned subtraction.
    for (std::size_t n = 0; n + kLatency < raw.frames(); ++n) {
      // Equality is exact, since compensation may only move samples. ASSERT stops at the first
      // mismatch instead of reporting up to 41028 per channel.
      ASSERT_EQ(raw.channels[c][n + kLatency], aligned.channels[c][n]) << "channel " << c << " frame " << n;
    }
  }
  EXPECT_EQ(ReadAudio(folder / "same.wav").format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}

TEST(HostEndToEnd, ProcessingAFileInPlaceReplacesIt) {
  TemporaryFolder folder;
  WriteAudio(folder / "in.wav", TwoChannelTones(kRate / 2));
  // This run has to come first, because the next one overwrites the input that both need.
  Process(folder / "in.wav", folder / "out.wav", {"--curve", kOctaveUp});
  Process(folder / "in.wav", folder / "in.wav", {"--curve", kOctaveUp});
  EXPECT_TRUE(ReadBytes(folder / "in.wav") == ReadBytes(folder / "out.wav"));
}

TEST(HostEndToEnd, SavedPresetGivesTheSameOutputAsItsCurve) {
  TemporaryFolder folder;
  WriteAudio(folder / "in.wav", TwoChannelTones(kRate / 2));
  // A falling curve that turns the range over: 10 Hz goes to 22050 Hz and 22050 Hz to 10 Hz.
  const std::string curve = "10:22050,22050:10";
  Process(folder / "in.wav", folder / "from-curve.wav", {"--curve", curve});
  const std::string expected = ReadBytes(folder / "from-curve.wav");

  // One place to keep a preset: the options that save to it and those that load from it. Both must
  // name the same file, section or key.
  struct Store {
    std::vector<std::string> save;
    std::vector<std::string> load;
  };
  std::vector<Store> stores = {{{"--out", folder / "saved.xml"}, {"--preset", folder / "saved.xml"}}};
  // The INI file and the registry are tried only in builds that have them; the XML file is tried
  // in all.
  if (VELTRANE_HOST_HAS_SYSTEM_STORES) {
    stores.push_back({{"--out", folder / "saved.ini", "--section", "Mirror"},
                      {"--ini", folder / "saved.ini", "--section", "Mirror"}});
    stores.push_back({{"--out-registry", "Software\\VeltraneHostTest\\Mirror"},
                      {"--registry", "Software\\VeltraneHostTest\\Mirror"}});
  }
  for (const Store& store : stores) {
    std::vector<std::string> save = {"preset", "--curve", curve};
    save.insert(save.end(), store.save.begin(), store.save.end());
    const HostResult saved = RunHost(save);
    ASSERT_EQ(saved.exitCode, 0) << saved.errors;
    // Input and settings match the first run except for where the curve comes from, so any byte
    // that differs was changed by saving or loading.
    Process(folder / "in.wav", folder / "from-preset.wav", store.load);
    EXPECT_TRUE(ReadBytes(folder / "from-preset.wav") == expected) << store.load[0];
  }
}

// The expected lines are the first two points of kOctaveUp, here read from the preset file and
// printed in whole Hz.
TEST(HostEndToEnd, ShowPrintsTheCurveInHz) {
  const HostResult result = RunHost({"preset", kPresets + "/octave-up.xml", "--show"});
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_THAT(result.output, HasSubstr("linear"));
  EXPECT_THAT(result.output, HasSubstr("10 Hz -> 20 Hz"));
  EXPECT_THAT(result.output, HasSubstr("11025 Hz -> 22050 Hz"));
}

TEST(HostEndToEnd, BadInputFailsWithOneLineNamingItAndLeavesNoOutput) {
  TemporaryFolder folder;
  const std::string in = folder / "in.wav";
  const std::string out = folder / "out.wav";
  WriteAudio(in, TwoChannelTones(kRate / 4));
  WriteText(folder / "empty.wav", "");
  WriteText(folder / "text.wav", "this is not a sound\n");
  const std::string whole = ReadBytes(in);
  // The first half keeps the start of the file, header included, but lacks the sound that the
  // header promises.
  WriteText(folder / "truncated.wav", whole.substr(0, whole.size() / 2));
  Audio nine;
  nine.channels.assign(9, std::vector<float>(1000, 0.1f));
  WriteAudio(folder / "nine.wav", nine);
  std::filesystem::create_directory(folder / "a-folder");
  // The four presets fail at different stages: unfinished XML, well-formed XML with the wrong
  // root, a value that is not a number, and a declared size of 2000000000 with only two characters
  // of data.
  WriteText(folder / "broken.xml", "<VeltranePreset><Left Value=\"1\"");
  WriteText(folder / "other.xml", "<Preset><Left Value=\"1\"/></Preset>");
  WriteText(folder / "nan.xml", "<VeltranePreset><Right Value=\"wide\"/></VeltranePreset>");
  WriteText(folder / "short.xml",
            "<VeltranePreset><SIZE_LSS_PointArray Value=\"2000000000\"/><DATA_LSS_PointArray Value=\"00\"/>"
            "</VeltranePreset>");

  // Each case breaks one thing and leaves the rest valid, so the message can only be about that
  // one. The messages are matched as substrings. Points of a curve count from one, hence "point 2"
  // for '1k:2k' after '0:0'.
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"process", folder / "none.wav", out}, "none.wav: no such file"},
      {{"process", folder / "empty.wav", out}, "empty.wav: empty file"},
      {{"process", folder / "text.wav", out},
       "text.wav: not an audio file veltrane-host reads (no known header)"},
      {{"process", folder / "truncated.wav", out}, "truncated.wav: truncated"},
      {{"process", folder / "nine.wav", out}, "nine.wav: 9 channels"},
      {{"process", in, folder / "missing-folder/out.wav"}, "out.wav: cannot write"},
      {{"process", in, folder / "a-folder"}, "a-folder: cannot write"},
      {{"process", in, out, "--preset", folder / "broken.xml"}, "broken.xml: not a preset"},
      {{"process", in, out, "--preset", folder / "other.xml"},
       "other.xml: not a preset: the root element is <Preset>"},
      {{"process", in, out, "--preset", folder / "nan.xml"}, "nan.xml: <Right>: 'wide' is not a number"},
      {{"process", in, out, "--preset", folder / "short.xml"}, "short.xml: <SIZE_LSS_PointArray>"},
      {{"process", in, out, "--preset", folder / "none.xml"}, "none.xml: no such preset file"},
      {{"process", in, out, "--ini", folder / "none.ini"}, "none.ini"},
      {{"process", in, out, "--curve", "0:0,1k:2k"}, "--curve: point 2 '1k:2k'"},
      {{"process", in, out, "--frobnicate"}, "unknown option --frobnicate"},
      {{"preset", "--curve", kOctaveUp, "--out", folder / "missing-folder/p.xml"}, "p.xml: cannot write"},
  };
  for (const auto& c : cases) {
    const HostResult result = RunHost(c.arguments);
    EXPECT_NE(result.exitCode, 0) << c.message;
    EXPECT_THAT(result.errors, HasSubstr(c.message));
    // Exactly one newline: neither a silent failure nor a second line of follow-up errors passes.
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    // The folder is shared by all cases and searched after each, so a leftover output is reported
    // with the case that made it. A name containing "partial" counts as a leftover too.
    for (const std::string& name : folder.FileNames()) {
      EXPECT_THAT(name, Not(HasSubstr("partial"))) << c.message;
      EXPECT_NE(name, "out.wav") << c.message;
    }
  }
}

}  // namespace
}  // namespace veltrane::host::testing
