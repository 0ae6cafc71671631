// The built veltrane-host's command line, run as a subprocess: help, version, refusals, curve files and
// the preset command's reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "Fifo.h"
#include "RunHost.h"

namespace veltrane::host::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Binary mode keeps each "\n" a single byte on Windows too. The stream is a temporary, so the file
// is flushed and closed when the statement ends, before a host process reads it.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// std::to_chars without a precision writes the fewest digits that read back as the same double, so
// a curve written as text carries exactly the bits that the XML holds in hex. It adds no
// terminating zero, so the string's end comes from the returned pointer.
std::string Shortest(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Standard output and error are text on Windows: lines end in "\r\n" there.
std::string Text(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// Counts line feeds, so "\r\n" and "\n" endings give the same number; a last line without its line
// feed is not counted.
std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Help and version are results, not errors: they go to standard output with exit code 0. The
// command's --help needs no files beside it.
TEST(CommandLineEndToEnd, EveryCommandHasItsHelpAndTheHostItsVersion) {
  for (const char* command : {"info", "process", "preset", "edit"}) {
    const HostResult result = RunHost({command, "--help"});
    EXPECT_EQ(result.exitCode, 0) << command;
    EXPECT_THAT(result.output, StartsWith(std::string("usage: veltrane-host ") + command)) << command;
    EXPECT_EQ(result.errors, "") << command;
  }
  const HostResult help = RunHost({"help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_THAT(help.output, HasSubstr("veltrane-host process IN... -o DIR"));

  const HostResult version = RunHost({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(Text(version.output), "veltrane-host " VELTRANE_VERSION "\n");
}

// A mistake in the arguments exits with 2. The input is a valid file, so only the arguments can be
// the reason for a refusal.
TEST(CommandLineEndToEnd, MistakesAreRefusedBeforeAnythingIsWritten) {
  TemporaryFolder folder;
  const std::string in = folder / "in.wav";
  WriteAudio(in, Audio{44100, 0, {std::vector<float>(4410, 0.1f)}});
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"process", in, folder / "out.wav", "--block", "512", "--block", "77"},
       "veltrane-host: --block is given more than once; each option may be given once\n"},
      {{"process", in, ""}, "veltrane-host: process: the output file name is empty\n"},
      {{"process", in, "-o", ""}, "veltrane-host: -o/--output-folder needs a value\n"},
      {{"process", in, folder / "out.wav", "--frobnicate"},
       "veltrane-host: unknown option --frobnicate (see veltrane-host process --help)\n"},
  };
  for (const auto& c : cases) {
    const HostResult result = RunHost(c.arguments);
    EXPECT_EQ(result.exitCode, 2) << c.message;
    EXPECT_EQ(Text(result.errors), c.message);
    EXPECT_EQ(result.output, "");
    // Still only the input: no output file, folder or temporary file was made before the refusal.
    EXPECT_THAT(folder.FileNames(), ElementsAre("in.wav")) << c.message;
  }
}

// 65535 points is more text than one command-line argument may carry.
TEST(CommandLineEndToEnd, ACurveFileOfTheMostPointsGivesTheSamePresetAsItsXml) {
  TemporaryFolder folder;
  constexpr int kPoints = 65535;
  std::string curve = "# input Hz : output Hz, one point a line\n";
  std::string hex;
  for (int k = 0; k < kPoints; ++k) {
    // t runs from 0 to 1, so the inputs rise evenly from 10 to 22050 Hz and the outputs follow the
    // square of t between the same ends: the first point is 10:10 and the last 22050:22050.
    const double t = static_cast<double>(k) / (kPoints - 1);
    const double point[2] = {10.0 + 22040.0 * t, 10.0 + 22040.0 * t * t};
    curve += Shortest(point[0]) + " : " + Shortest(point[1]) + (k + 1 < kPoints ? ",\n" : "\n");
    // The XML holds each point as the bytes of its two doubles in memory order, two upper-case
    // digits a byte. On a little-endian machine 10.0 becomes 0000000000002440.
    unsigned char bytes[sizeof point];
    std::memcpy(bytes, point, sizeof point);
    for (unsigned char byte : bytes) {
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02X", byte);
      hex += digits;
    }
  }
  const std::string curveFile = folder / "curve.txt";
  WriteText(curveFile, curve);
  // The size is in bytes, 16 a point: 65535 x 16 = 1048560. The four edges are those of the
  // curve's first and last points, so that both presets show the same ranges.
  WriteText(folder / "curve.xml",
            "<VeltranePreset><isDB_Scale Value=\"0\"/><Left Value=\"10\"/><Right Value=\"22050\"/>"
            "<Top Value=\"22050\"/><Bottom Value=\"10\"/><SIZE_LSS_PointArray Value=\"" +
                std::to_string(kPoints * 16) + "\"/><DATA_LSS_PointArray Value=\"" + hex +
                "\"/></VeltranePreset>");

  const HostResult fromFile = RunHost({"preset", "--curve", "@" + curveFile, "--show"});
  const HostResult fromXml = RunHost({"preset", folder / "curve.xml", "--show"});
  ASSERT_EQ(fromFile.exitCode, 0) << fromFile.errors;
  ASSERT_EQ(fromXml.exitCode, 0) << fromXml.errors;
  EXPECT_THAT(fromFile.output, HasSubstr("points:  65535 (input -> output)"));
  // Compared as a bool, so that a mismatch does not print both listings of 65535 points.
  EXPECT_TRUE(fromFile.output == fromXml.output);

  const std::string badFile = folder / "bad.txt";
  // The third point has a semicolon for its colon. With one point a line, the message's line
  // number and point number are both 3.
  WriteText(badFile, "10:10,\n20:20,\n30;30\n");
  const HostResult bad = RunHost({"preset", "--curve", "@" + badFile, "--show"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_THAT(bad.errors, HasSubstr("bad.txt: line 3: point 3 '30;30' is not x:y in Hz"));
}

TEST(CommandLineEndToEnd, AFolderOrFifoWhereAFileBelongsIsNamedSo) {
  TemporaryFolder folder;
  const std::string folderXml = folder / "folder.xml";
  const std::string fifo = folder / "fifo.xml";
  std::filesystem::create_directory(folderXml);
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Each message holds the kind of file that was expected: a preset file for a preset argument, a
  // curve file for --curve @FILE.
  std::vector<Case> cases = {
      {{"preset", folderXml, "--show"}, "folder.xml: is a folder, not a preset file"},
      {{"preset", "--curve", "@" + folderXml, "--show"}, "folder.xml: is a folder, not a curve file"},
  };
  // The --ini case joins only where the build has the system stores.
  if (VELTRANE_HOST_HAS_SYSTEM_STORES) {
    cases.push_back({{"preset", "--ini", folderXml, "--show"}, "is a folder, not a preset file"});
  }
  // Windows has no FIFOs; there the folder cases stand alone.
  if (MakeFifo(fifo)) {
    // Opening the FIFO would block the host for good: the test hangs if it does.
    cases.push_back({{"preset", fifo, "--show"}, "fifo.xml: is not a regular file (it is a FIFO)"});
    // The test makes no in.wav, yet the message expected is about the FIFO: the curve file has to
    // be refused before the input is looked for.
    cases.push_back({{"process", "in.wav", "out.wav", "--curve", "@" + fifo},
                     "fifo.xml: is not a regular file (it is a FIFO)"});
  }
  for (const Case& c : cases) {
    const HostResult result = RunHost(c.arguments);
    // The arguments are well formed and the file is at fault, so the exit code is 1, not the 2 of
    // a mistaken command line.
    EXPECT_EQ(result.exitCode, 1) << c.message;
    EXPECT_THAT(result.errors, HasSubstr(c.message));
    EXPECT_EQ(Lines(result.errors), 1u) << result.errors;
  }
}

// One run writes a preset and shows it, a second run shows the saved file. Equal listings mean
// that what was written reads back as what was shown.
TEST(CommandLineEndToEnd, PresetWritesAndThenShows) {
  TemporaryFolder folder;
  const std::string saved = folder / "up.xml";
  const HostResult both =
      RunHost({"preset", "--curve", "10:20,11025:22050,22050:22050", "--out", saved, "--show"});
  ASSERT_EQ(both.exitCode, 0) << both.errors;
  const HostResult shown = RunHost({"preset", saved, "--show"});
  ASSERT_EQ(shown.exitCode, 0) << shown.errors;
  // The line about the written file comes first, then the listing.
  EXPECT_EQ(Text(both.output), "wrote " + saved + "\n" + Text(shown.output));
  EXPECT_THAT(shown.output, HasSubstr("11025 Hz -> 22050 Hz"));
}

// Written out in full, 1e300 would take 301 digits; both the range and the point list must use the
// exponent form.
TEST(CommandLineEndToEnd, ShowPrintsHugeValuesShort) {
  TemporaryFolder folder;
  const std::string saved = folder / "huge.xml";
  ASSERT_EQ(RunHost({"preset", "--curve", "10:10,1e300:22050", "--out", saved}).exitCode, 0);
  const HostResult shown = RunHost({"preset", saved, "--show"});
  ASSERT_EQ(shown.exitCode, 0) << shown.errors;
  EXPECT_THAT(Text(shown.output), HasSubstr("x range: 10 Hz to 1e+300 Hz\n"));
  EXPECT_THAT(Text(shown.output), HasSubstr("1e+300 Hz -> 22050 Hz\n"));
}

}  // namespace
}  // namespace veltrane::host::testing
