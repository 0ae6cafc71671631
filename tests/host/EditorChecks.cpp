/*
 * Helpers that turn what an editor run leaves behind (status line, log output, recording) into
 * frame numbers and samples a test can compare. ProcessedLoop makes the reference sound without an
 * edit; PositionIn and NoticeFrame give a lower and an upper bound for the moment of the edit.
 * ExpectEditHeardFromTheNoticeOn takes all of these and checks where the recording first leaves
 * the reference.
 */
#include "EditorChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "RunHost.h"

namespace veltrane::host::testing {

namespace {

constexpr std::int64_t kBlockFrames = 512;  // the editor's ProcessStream blocks
constexpr std::int64_t kHopFrames = 512;

}  // namespace

Audio ProcessedLoop(const TemporaryFolder& folder, const Audio& input, int copies,
                    const std::string& preset) {
  Audio looped = input;
  for (int copy = 1; copy < copies; ++copy) {
    for (std::size_t c = 0; c < looped.channels.size(); ++c) {
      // Appends from input, not from looped, so the length grows by one copy a turn instead of
      // doubling.
      looped.channels[c].insert(looped.channels[c].end(), input.channels[c].begin(), input.channels[c].end());
    }
  }
  WriteAudio(folder / "looped.wav", looped);
  const HostResult reference = RunHost({"process", folder / "looped.wav", folder / "reference.wav",
                                        "--preset", preset, "--no-latency-compensation"});
  // An ASSERT would not compile here, as it returns without a value.
  EXPECT_EQ(reference.exitCode, 0) << reference.errors;
  return ReadAudio(folder / "reference.wav");
}

std::string PointCountText(std::size_t points) {
  return "<SIZE_LSS_PointArray Value=\"" + std::to_string(points * 16) + "\" />";
}

std::int64_t PositionIn(const std::string& statusLine, int rate) {
  const std::size_t end = statusLine.rfind(" s");
  if (end == std::string::npos || end == 0) return -1;
  const std::size_t start = statusLine.rfind(' ', end - 1);
  if (start == std::string::npos) return -1;
  const double seconds = std::stod(statusLine.substr(start + 1, end - start - 1));
  // Rounds to whole hundredths first, so that a product just under an integer loses nothing:
  // "12.34 s" at 44100 gives 1234 * 44100 / 100 = 544194.
  return std::llround(seconds * 100.0) * rate / 100;
}

std::int64_t NoticeFrame(const std::string& output) {
  long long frame = -1;
  const std::size_t at = output.find("notice 1 at frame ");
  if (at != std::string::npos) std::sscanf(output.c_str() + at, "notice 1 at frame %lld", &frame);
  return frame;
}

void ExpectEditHeardFromTheNoticeOn(const Audio& record, const Audio& expected, std::int64_t before,
                                    std::int64_t notice) {
  ASSERT_GE(notice, before);
  // Every block that starts after the notice was read is processed after the edit.
  const std::int64_t heardBy = notice + kBlockFrames + 2 * kHopFrames;
  // With a notice at 50000, heardBy is 51536 and compared 59728. Both recordings must reach that
  // far, or the loops below would read past their ends.
  const std::int64_t compared = heardBy + 8192;
  ASSERT_GE(static_cast<std::int64_t>(record.frames()), compared);
  ASSERT_GE(static_cast<std::int64_t>(expected.frames()), compared);
  std::int64_t firstDifference = -1;
  for (std::int64_t n = 0; n < compared && firstDifference < 0; ++n) {
    for (std::size_t c = 0; c < 2; ++c) {
      if (record.channels[c][n] != expected.channels[c][n]) firstDifference = n;
    }
  }
  // Fails too when no sample differs, as firstDifference is then still -1.
  EXPECT_GE(firstDifference, before) << "before " << before << ", notice " << notice;
  EXPECT_LE(firstDifference, heardBy) << "before " << before << ", notice " << notice;
  // Once the frames after the edit fill the analysis window, the sound is plainly another.
  double difference = 0.0, power = 0.0;
  // Sums the last 4096 compared frames of the first channel; the difference must hold over a tenth
  // of the reference's energy, so a tiny deviation is not enough.
  for (std::int64_t n = heardBy + 4096; n < compared; ++n) {
    const double d = record.channels[0][n] - expected.channels[0][n];
    difference += d * d;
    power += double{expected.channels[0][n]} * expected.channels[0][n];
  }
  EXPECT_GT(difference, 0.1 * power);
}

}  // namespace veltrane::host::testing
