/*
 * Checks the text form of a curve in both directions: ParseCurve turns comma-separated x:y pairs
 * into points or throws UsageError, PresetFromCurve turns points into a preset's axis values, and
 * FormatHz and FormatNumber write numbers as text. Bad input comes from tables, where a case
 * passes only if the parser throws and its message holds the expected fragment. The messages point
 * to the file when its name is given, and to --curve when it is not.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "command_line/CommandLine.h"
#include "presets/CurveText.h"
#include "presets/PresetValues.h"

namespace veltrane::host {
namespace {

using ::testing::HasSubstr;

TEST(CurveText, ParsesPointsInHz) {
  const std::vector<PresetPoint> points = ParseCurve(" 0:0, 1000.5:2e3 ,+22050:22050", false);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[1].x, 1000.5);
  EXPECT_EQ(points[1].y, 2000.0);
  EXPECT_EQ(points[2].x, 22050.0);
}

TEST(CurveText, TakesWhiteSpaceNewlinesAndComments) {
  const std::vector<PresetPoint> points =
      ParseCurve("# octave up\r\n 10 : 20 ,\n\t11025:22050, # the knee\n\n22050:22050\n", false, "up.txt");
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].y, 20.0);
  EXPECT_EQ(points[2].x, 22050.0);
}

TEST(CurveText, MistakesInAFileNameItsLineAndPoint) {
  // Commas inside a comment separate nothing, so in the first case 1k:2k is still point 3, and the
  // line reported is its own, 4. A trailing comma opens one more point, which is empty and so
  // refused.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"0:0,\n5:5,\n# a comment, with a comma\n  1k:2k\n", "up.txt: line 4: point 3 '1k:2k' is not x:y"},
      {"0:0,\n5:5,\n", "up.txt: line 3: point 3 '' is not x:y"},
      {"# only a comment\n", "up.txt: line 2: point 1 ''"},
      {"0:0\n\n", "up.txt: a curve needs at least two points"},
  };
  for (const auto& c : cases) {
    try {
      ParseCurve(c.text, false, "up.txt");
      ADD_FAILURE() << "accepted '" << c.text << "'";
    } catch (const UsageError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message));
    }
  }
  // A file without commas is one long point: the message quotes only its start.
  try {
    ParseCurve("0:0," + std::string(100000, '1'), false, "up.txt");
    ADD_FAILURE() << "accepted a run of digits";
  } catch (const UsageError& error) {
    EXPECT_THAT(error.what(), HasSubstr("111...' is not x:y"));
    EXPECT_LT(std::string(error.what()).size(), 120u);
  }
}

TEST(CurveText, RejectsWhatIsNotACurve) {
  // The last case has the points of a valid linear curve and fails only for its dB flag, since 0
  // Hz has no logarithm.
  const struct {
    const char* text;
    bool db;
    const char* message;
  } cases[] = {
      {"", false, "point 1 '' is not x:y"},
      {"0:0", false, "at least two points"},
      {"0:0,100", false, "point 2 '100' is not x:y"},
      {"0:0,1,5:2", false, "point 2"},
      {"0:0,a:b", false, "point 2 'a:b'"},
      {"0:0,100:inf", false, "is not x:y"},
      {"0:0,100:nan", false, "is not x:y"},
      {"0:0,,5:5", false, "point 2 ''"},
      {"0:0,-5:5", false, "negative frequency"},
      {"0:0,5:5", true, "dB axes need frequencies above 0 Hz"},
  };
  for (const auto& c : cases) {
    try {
      ParseCurve(c.text, c.db);
      ADD_FAILURE() << "accepted '" << c.text << "'";
    } catch (const UsageError& error) {
      EXPECT_THAT(error.what(), HasSubstr("--curve"));
      EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.text;
    }
  }
}

TEST(CurveText, DbPresetHoldsAxisValuesAndWideEnoughRanges) {
  const PresetValues linear = PresetFromCurve({{10, 20}, {30000, 15000}}, false);
  EXPECT_EQ(linear.isDB_Scale, 0u);
  EXPECT_EQ(linear.Right, 30000.0);
  // An axis reaches at least 22050 and goes further when a point does: the highest y here is
  // 15000, while the x of 30000 moves Right out.
  EXPECT_EQ(linear.Top, 22050.0);
  EXPECT_EQ(linear.PointArray[1].x, 30000.0);

  const PresetValues db = PresetFromCurve({{10, 100}, {22050, 1000}}, true);
  EXPECT_EQ(db.isDB_Scale, 1u);
  // A dB axis holds 20 * log10(Hz): 10 Hz becomes 20, 100 Hz becomes 40, and AxisToHz undoes it.
  EXPECT_DOUBLE_EQ(db.PointArray[0].x, 20.0);
  EXPECT_DOUBLE_EQ(db.PointArray[0].y, 40.0);
  EXPECT_DOUBLE_EQ(db.Right, 20.0 * std::log10(22050.0));
  EXPECT_DOUBLE_EQ(AxisToHz(db, db.PointArray[1].y), 1000.0);
}

TEST(CurveText, FormatsNumbersShortestThatReadBackTheSame) {
  EXPECT_EQ(FormatHz(440.0), "440 Hz");
  EXPECT_EQ(FormatHz(10.0), "10 Hz");
  EXPECT_EQ(FormatHz(11025.25), "11025.25 Hz");
  EXPECT_EQ(FormatHz(3.1622776601683795), "3.1622776601683795 Hz");
  // Plain digits are kept here although 1e+05 would be shorter.
  EXPECT_EQ(FormatNumber(100000.0), "100000");
  EXPECT_EQ(FormatNumber(0.0), "0");
  EXPECT_EQ(FormatNumber(1e300), "1e+300");
  EXPECT_EQ(FormatNumber(-2.5e-7), "-2.5e-07");
  EXPECT_EQ(FormatNumber(0.1), "0.1");
}

}  // namespace
}  // namespace veltrane::host
