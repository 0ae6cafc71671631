// The plug-ins in hosts nobody here wrote: lv2apply and lv2info (lilv's tools), lv2file, and serdi and
// lv2_validate on every Turtle file of the bundle.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../host/AudioFixtures.h"
#include "RunProgram.h"

namespace {

using veltrane::host::testing::Audio;
using veltrane::host::testing::ReadAudio;
using veltrane::host::testing::TemporaryFolder;
using veltrane::test::RunProgram;

// These go last on the tools' command lines and are also searched for in the text of lv2ls.
const std::string kMono = "urn:veltrane:mono";
const std::string kStereo = "urn:veltrane:stereo";
constexpr int kRate = 44100;

// Two seconds of 1 kHz in every channel, as 32-bit float WAV.
std::string WriteTone(const TemporaryFolder& folder, int channels) {
  // 2 * kRate is 88200 frames. The channel count goes into the file name, tone1.wav or tone2.wav,
  // so the mono and stereo inputs of one folder do not overwrite each other.
  Audio audio;
  for (int c = 0; c < channels; ++c)
    audio.channels.push_back(veltrane::host::testing::Tone(1000.0, kRate, 2 * kRate));
  const std::string path = folder / ("tone" + std::to_string(channels) + ".wav");
  veltrane::host::testing::WriteAudio(path, audio);
  return path;
}

void ExpectRun(const std::vector<std::string>& arguments) {
  // A failed ASSERT leaves only this function, and the calling test goes on to its next line. The
  // message carries the tool's own output, which tells why it failed.
  const auto result = RunProgram(arguments);
  ASSERT_EQ(result.exitCode, 0) << arguments[0] << ": " << result.output;
}

// Every channel's strongest frequency once the stream has settled, past the latency.
void ExpectPeakAt(const std::string& file, int channels, double hz) {
  const Audio out = ReadAudio(file);
  ASSERT_EQ(out.channels.size(), static_cast<std::size_t>(channels)) << file;
  // The tool has to write as many frames as it read, 88200, so a cut or padded tail fails here
  // before any frequency is measured.
  ASSERT_EQ(out.frames(), static_cast<std::size_t>(2 * kRate)) << file;
  for (const auto& channel : out.channels) {
    // With 86 Hz of tolerance, an expected 2000 Hz accepts 1914 to 2086, far from the 1000 Hz of a
    // tone that was not shifted.
    EXPECT_NEAR(veltrane::host::testing::PeakFrequency(channel, 16384, 32768, kRate), hz, 86.0) << file;
  }
}

TEST(LV2RealHosts, Lv2applyAndLv2fileMoveATone12SemitonesUpWithEitherPlugin) {
  TemporaryFolder folder;
  for (const auto& [plugin, channels] : {std::pair{kMono, 1}, std::pair{kStereo, 2}}) {
    const std::string in = WriteTone(folder, channels);
    const std::string applied = folder / "lv2apply.wav";
    // Twelve semitones double a frequency: 1000 Hz * 2^(12/12) = 2000 Hz. lv2apply takes the port
    // symbol and its value as two arguments, lv2file as one, joined by a colon.
    ExpectRun({"lv2apply", "-i", in, "-o", applied, "-c", "shift", "12", plugin});
    ExpectPeakAt(applied, channels, 2000.0);
    const std::string filed = folder / "lv2file.wav";
    ExpectRun({"lv2file", "-i", in, "-o", filed, "-p", "shift:12", plugin});
    // This check has to come before the next run, which writes to the same file.
    ExpectPeakAt(filed, channels, 2000.0);
    // Shift 0 leaves the tone where it was.
    ExpectRun({"lv2file", "-i", in, "-o", filed, plugin});
    ExpectPeakAt(filed, channels, 1000.0);
  }
}

// lv2file restores the bundle's preset from its state: the samples of veltrane-host with the file the
// preset was made from, the raw stream, and the same for every block size, in either sound.
TEST(LV2RealHosts, Lv2filePresetGivesVeltraneHostsSamplesAtEveryBlockSize) {
  TemporaryFolder folder;
  for (const auto& [plugin, channels] : {std::pair{kMono, 1}, std::pair{kStereo, 2}}) {
    Audio input;
    input.channels = {veltrane::host::testing::Tone(1000.0, kRate, 2 * kRate)};
    // The second channel gets another frequency, so that swapped or mixed channels cannot match
    // the reference.
    if (channels == 2) input.channels.push_back(veltrane::host::testing::Tone(3100.0, kRate, 2 * kRate));
    const std::string in = folder / "in.wav";
    veltrane::host::testing::WriteAudio(in, input);
    const std::string expected = folder / "host.wav";
    // The macro has to be a string literal, since it is joined to the file name at compile time.
    // Latency compensation is off because the samples are compared position by position: a stream
    // moved by even one frame would not match.
    ExpectRun({VELTRANE_HOST_PATH, "process", in, expected, "--preset", VELTRANE_PRESETS_DIR "/octave-up.xml",
               "--no-latency-compensation"});
    const Audio reference = ReadAudio(expected);
    const std::string coherent = folder / "host-coherent.wav";
    ExpectRun({VELTRANE_HOST_PATH, "process", in, coherent, "--preset", VELTRANE_PRESETS_DIR "/octave-up.xml",
               "--no-latency-compensation", "--mode", "coherent"});
    const Audio coherentReference = ReadAudio(coherent);
    // If both modes gave the same samples, the coherent comparisons below would pass even with a
    // mode port that did nothing.
    EXPECT_NE(coherentReference.channels, reference.channels);
    // The lengths are text because they go into a file name and a command line. They run from
    // single frames to 4097, one past a power of two, with odd sizes between.
    for (const std::string block : {"512", "1", "7", "333", "4097"}) {
      const std::string out = folder / ("lv2file-" + block + ".wav");
      ExpectRun({"lv2file", "-i", in, "-o", out, "-P", "octave-up", "-b", block, plugin});
      // Vectors of floats are compared exactly, with no tolerance. EXPECT lets the remaining block
      // sizes run after a mismatch, so the log shows which of them differ. The next run overwrites
      // this output.
      EXPECT_EQ(ReadAudio(out).channels, reference.channels) << plugin << " block " << block;
      // The mode port at 1: the host's coherent sound, bit for bit.
      ExpectRun({"lv2file", "-i", in, "-o", out, "-P", "octave-up", "-b", block, "-p", "mode:1", plugin});
      EXPECT_EQ(ReadAudio(out).channels, coherentReference.channels)
          << plugin << " coherent, block " << block;
    }
  }
}

TEST(LV2RealHosts, Lv2infoListsBothPluginsWithTheirPortsAndPresets) {
  // Only the audio ports differ between the two plug-ins; the symbols they share are appended
  // further down.
  for (const auto& [plugin, symbols] :
       {std::pair{kMono, std::vector<std::string>{"in", "out"}},
        std::pair{kStereo, std::vector<std::string>{"in_l", "in_r", "out_l", "out_r"}}}) {
    const auto info = RunProgram({"lv2info", plugin});
    ASSERT_EQ(info.exitCode, 0) << info.output;
    // The runs of spaces are part of lv2info's layout, so these searches depend on its column
    // widths as well as on the values.
    EXPECT_NE(info.output.find("Has latency:       yes"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("reportsLatency"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Maximum:     24.000000"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("threadSafeRestore"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Author:            The Veltrane maintainers"), std::string::npos)
        << info.output;
    // Each example preset once: lilv lists a preset under one plug-in only.
    for (const std::string name : {"fold-to-2k", "identity", "mirror", "octave-down", "octave-up"}) {
      // The leading blanks and the line end make the name match a whole line, not part of a longer
      // name or of a URI.
      const std::string line = "\t         " + name + "\n";
      const std::size_t at = info.output.find(line);
      EXPECT_NE(at, std::string::npos) << plugin << " " << name << info.output;
      // The second search starts one character past the first hit. When there was no hit, npos + 1
      // wraps to 0 and the whole text is searched again in vain, so a missing preset fails only
      // the check above.
      EXPECT_EQ(info.output.find(line, at + 1), std::string::npos) << plugin << " " << name;
    }
    std::vector<std::string> expected = symbols;
    expected.insert(expected.end(), {"shift", "latency", "control", "mode", "notify"});
    for (const std::string& symbol : expected) {
      // The line end matters: without it, a search for "in" would be satisfied by "in_l".
      EXPECT_NE(info.output.find("Symbol:      " + symbol + "\n"), std::string::npos)
          << plugin << " " << symbol;
    }
  }
  // lv2ls finds the bundle through the LV2_PATH that RunProgram sets. The line end keeps a longer
  // URI with the same beginning from matching.
  const auto listed = RunProgram({"lv2ls"});
  EXPECT_NE(listed.output.find(kMono + "\n"), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find(kStereo + "\n"), std::string::npos) << listed.output;
}

TEST(LV2RealHosts, EveryTurtleFileOfTheBundleParses) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VELTRANE_LV2_BUNDLE)) {
    if (entry.path().extension() != ".ttl") continue;
    ++files;
    // N-Triples has no prefixes, so serdi writes each URI in full and the search below works even
    // where the Turtle file shortens its names.
    const auto parsed = RunProgram({"serdi", "-q", "-o", "ntriples", entry.path().string()});
    EXPECT_EQ(parsed.exitCode, 0) << entry.path() << ": " << parsed.output;
    EXPECT_NE(parsed.output.find("urn:veltrane:"), std::string::npos) << entry.path();
  }
  // The count also keeps the loop honest: with no Turtle file found, nothing above would have been
  // checked.
  EXPECT_EQ(files, 3);  // manifest, plug-ins, presets
}

TEST(LV2RealHosts, Lv2validateFindsNothingInTheBundle) {
  std::vector<std::string> arguments = {"lv2_validate"};
  for (const auto& entry : std::filesystem::directory_iterator(VELTRANE_LV2_BUNDLE)) {
    // All the files go to one run, so a single result covers the whole bundle.
    if (entry.path().extension() == ".ttl") arguments.push_back(entry.path().string());
  }
  const auto result = RunProgram(arguments);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("Found 0 errors"), std::string::npos) << result.output;
  // The captured text includes standard error, so a warning on either stream fails the test.
  EXPECT_EQ(result.output.find("warning"), std::string::npos) << result.output;
}

}  // namespace
