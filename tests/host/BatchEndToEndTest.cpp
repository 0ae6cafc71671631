// veltrane-host on many files and many cores: the built host as a subprocess, the real module beside it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "RunHost.h"

namespace veltrane::host::testing {
namespace {

using ::testing::HasSubstr;

constexpr int kRate = 44100;
// Pairs of x:y. y is twice x up to 11025, then stays at 22050, the top of the range.
const std::string kOctaveUp = "10:20,11025:22050,22050:22050";

// Each channel gets its own multiple of base, so swapped or mixed channels change the output:
// three channels on 330 carry 330, 660 and 990 Hz.
Audio Channels(int count, std::size_t frames, double base) {
  Audio audio;
  audio.sampleRate = kRate;
  for (int c = 0; c < count; ++c) audio.channels.push_back(Tone(base * (c + 1), kRate, frames, 0.4f));
  return audio;
}

// Counts newlines, so a last line without one is not counted.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// The block sizes 1024, 77 and 4097 do not divide the 40000 frames, which leaves a short last
// block (77 * 519 = 39963, 37 left over). Thread counts go both below and above the number of
// channels.
TEST(HostBatch, EveryThreadCountGivesTheBytesOfOneThread) {
  TemporaryFolder folder;
  const struct {
    int channels;
    const char* block;
  } cases[] = {{1, "1024"}, {2, "77"}, {3, "4097"}, {8, "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + " channels, --block " + c.block);
    const std::string in = folder / "in.wav";
    WriteAudio(in, Channels(c.channels, 40000, 330.0));
    std::string alone;
    for (const char* jobs : {"1", "2", "3", "8"}) {
      const HostResult result =
          RunHost({"process", in, folder / "out.wav", "--curve", kOctaveUp, "--block", c.block, "-j", jobs});
      // Must stop the test: all runs write the same out.wav, so after a failed run the bytes of
      // the one before could still be there and compare equal.
      ASSERT_EQ(result.exitCode, 0) << result.errors;
      const std::string bytes = ReadBytes(folder / "out.wav");
      // "1" comes first in the list, so the single-threaded result becomes the reference.
      if (alone.empty()) alone = bytes;
      // EXPECT_TRUE on the comparison, since EXPECT_EQ would print both binary files on a
      // mismatch.
      EXPECT_TRUE(bytes == alone) << "-j " << jobs;
    }
  }
}

// Outputs are compared with the inputs by the files they are, not by their names: s/q.wav, a link of
// ob/r.wav, would be read while r.wav's output replaced it, with a result of the threads' order.
TEST(HostBatch, AnOutputThatIsAnotherInputThroughALinkIsRefusedBeforeAnyWork) {
  TemporaryFolder folder;
  std::filesystem::create_directory(folder / "s");
  std::filesystem::create_directory(folder / "ob");
  WriteAudio(folder / "r.wav", Channels(1, 20000, 440.0));
  WriteAudio(folder / "ob/r.wav", Channels(1, 20000, 660.0));
  // First case: with -o ob the output of r.wav is ob/r.wav, which is also the second input under
  // the name s/q.wav.
  std::filesystem::create_hard_link(folder / "ob/r.wav", folder / "s/q.wav");
  WriteAudio(folder / "p.wav", Channels(1, 20000, 550.0));
  // Second case: the outputs ob/r.wav and ob/p.wav have different names but are one file, so one
  // result would replace the other.
  std::filesystem::create_hard_link(folder / "ob/r.wav", folder / "ob/p.wav");
  // Taken before any run; unchanged bytes afterwards show that the refusal came before anything
  // was written.
  const std::string before = ReadBytes(folder / "ob/r.wav");
  struct Case {
    std::vector<std::string> inputs;
    const char* message;
  };
  for (const Case& c : {Case{{folder / "r.wav", folder / "s/q.wav"}, "it would be written while it is read"},
                        Case{{folder / "r.wav", folder / "p.wav"}, "are one file"}}) {
    std::vector<std::string> arguments = {"process"};
    arguments.insert(arguments.end(), c.inputs.begin(), c.inputs.end());
    // A single job is refused as well, although it would do the files one after the other.
    arguments.insert(arguments.end(), {"-o", folder / "ob", "-j", "1"});
    const HostResult result = RunHost(arguments);
    EXPECT_EQ(result.exitCode, 1) << result.errors;
    EXPECT_THAT(result.errors, HasSubstr(c.message));
    EXPECT_EQ(Lines(result.errors), 1) << result.errors;
    EXPECT_TRUE(ReadBytes(folder / "ob/r.wav") == before) << c.message;
  }
  // Its own input stays an output it may replace, as a single file may.
  const HostResult inPlace = RunHost({"process", folder / "r.wav", folder / "p.wav", "-o", folder / ""});
  // folder / "" is the folder itself, so the outputs are r.wav and p.wav, the inputs' own paths.
  EXPECT_EQ(inPlace.exitCode, 0) << inPlace.errors;
}

TEST(HostBatch, EachInputGoesIntoTheFolderAsAloneAndAFailureStopsOnlyItsFile) {
  TemporaryFolder folder;
  const std::vector<std::string> names = {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"};
  // Channel counts run 1, 2, 3, 1, 2, and length and pitch differ from file to file, so a result
  // written under the wrong name cannot match the lone run below.
  for (std::size_t i = 0; i < names.size(); ++i)
    WriteAudio(folder / names[i], Channels(1 + static_cast<int>(i % 3), 30000 + 1000 * i, 200.0 + 50.0 * i));
  std::ofstream(folder / "broken.wav") << "not a sound\n";
  std::filesystem::create_directory(folder / "out");

  std::vector<std::string> arguments = {"process"};
  for (const std::string& name : names) arguments.push_back(folder / name);
  // Position 3 follows "process", a.wav and b.wav. The broken file is third of six, with good
  // files still to come after the failure.
  arguments.insert(arguments.begin() + 3, folder / "broken.wav");
  const std::vector<std::string> options = {"-o", folder / "out", "-j", "3", "--curve", kOctaveUp};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const HostResult batch = RunHost(arguments);

  // One failed file is enough for exit code 1, even though the other five are written.
  EXPECT_EQ(batch.exitCode, 1);
  EXPECT_THAT(batch.errors, HasSubstr("broken.wav: "));
  EXPECT_THAT(batch.errors, HasSubstr("1 of 6 files failed"));
  // Not a terminal: one line for each file written.
  EXPECT_EQ(Lines(batch.output), static_cast<int>(names.size())) << batch.output;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_THAT(batch.output, HasSubstr(name + ": "));
    const HostResult alone = RunHost({"process", folder / name, folder / "alone.wav", "--curve", kOctaveUp});
    ASSERT_EQ(alone.exitCode, 0) << alone.errors;
    // A file processed in the batch must have the bytes of the same file processed alone with the
    // same curve.
    EXPECT_TRUE(ReadBytes(folder / ("out/" + name)) == ReadBytes(folder / "alone.wav"));
  }
  // The failed input must not leave an empty or partial output behind.
  EXPECT_FALSE(std::filesystem::exists(folder / "out/broken.wav"));
}

TEST(HostBatch, AllWrittenSucceedsIntoAFolderMadeForThem) {
  TemporaryFolder folder;
  WriteAudio(folder / "a.wav", Channels(2, 20000, 440.0));
  WriteAudio(folder / "b.wav", Channels(2, 20000, 660.0));
  // The folder is made when missing.
  const HostResult batch = RunHost({"process", folder / "a.wav", folder / "b.wav", "-o", folder / "new/out"});
  EXPECT_EQ(batch.exitCode, 0) << batch.errors;
  // With no failure there is no summary on the error stream either; the lines for written files go
  // to the normal output.
  EXPECT_EQ(batch.errors, "");
  EXPECT_EQ(Lines(batch.output), 2);
  // Both levels of new/out were missing, so the host has to create the parent as well.
  EXPECT_TRUE(std::filesystem::exists(folder / "new/out/a.wav"));
  EXPECT_TRUE(std::filesystem::exists(folder / "new/out/b.wav"));
}

TEST(HostBatch, APresetThatCanOnlyGiveSilenceIsWarnedOfForEachFile) {
  TemporaryFolder folder;
  WriteAudio(folder / "a.wav", Channels(1, 20000, 440.0));
  WriteAudio(folder / "b.wav", Channels(1, 20000, 660.0));
  // The right end of the X axis below its left end at 10 Hz: every point is pulled onto 5 Hz.
  std::ofstream(folder / "reversed.xml") << "<VeltranePreset><Right Value=\"5\"/></VeltranePreset>";
  const HostResult silent = RunHost({"process", folder / "a.wav", folder / "b.wav", "-o", folder / "out",
                                     "--preset", folder / "reversed.xml"});
  // Silence is a legitimate result: the files are written and the exit code stays 0, with the
  // warning as the only sign.
  EXPECT_EQ(silent.exitCode, 0) << silent.errors;
  // One warning line for each input, not one for the preset they share.
  EXPECT_EQ(Lines(silent.errors), 2) << silent.errors;
  // Division binds tighter than +, so the folder is joined with the name first and the message is
  // expected to hold the full path.
  EXPECT_THAT(silent.errors, HasSubstr("warning: " + folder / "reversed.xml"));
  EXPECT_THAT(silent.errors, HasSubstr("the output of " + folder / "b.wav" + " will be silent"));
  const Audio output = ReadAudio(folder / "out/a.wav");
  // Exact zeros: a faint residue would not be the silence the warning announces.
  for (const float sample : output.channels[0]) ASSERT_EQ(sample, 0.0f);

  // The same input with an ordinary curve must raise no warning, so the message depends on the
  // preset and not on the sound.
  const HostResult sounding = RunHost({"process", folder / "a.wav", folder / "c.wav", "--curve", kOctaveUp});
  EXPECT_EQ(sounding.errors, "");
}

}  // namespace
}  // namespace veltrane::host::testing
