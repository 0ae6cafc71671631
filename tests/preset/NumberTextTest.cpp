/*
 * Checks the conversion between numbers and 16-bit text in both directions. The formatters return
 * a NumberText by value, whose units are terminated and can therefore go straight into the
 * parsers, which is how the general format is checked for a round trip. The parsers accept a
 * numeric prefix and have no error result: text without a number gives 0, and values out of range
 * saturate for integers and become infinity or zero for doubles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "xml_tree/NumberText.h"

namespace {

using veltrane::xml_tree::FormatGeneral;
using veltrane::xml_tree::FormatInt;
using veltrane::xml_tree::NumberText;
using veltrane::xml_tree::ParseDouble;
using veltrane::xml_tree::ParseInt;
using Text = std::basic_string<VeltraneChar16>;

Text Str(const NumberText& n) {
  EXPECT_EQ(n.units[n.length], 0);  // stored as the value of an attribute, so terminated
  return Text(n.units, n.length);
}

TEST(NumberText, ParseIntTakesALeadingDecimalAndSaturates) {
  // The lowest value is spelled -2147483647 - 1 because 2147483648 does not fit a 32-bit int, and
  // the minus sign is applied only after the literal has its type. "x5" gives 0 since the digits
  // must come first, after optional white space and a sign.
  const std::pair<const VeltraneChar16*, std::int32_t> cases[] = {
      {VELTRANE_U16("12abc"), 12},
      {VELTRANE_U16(""), 0},
      {VELTRANE_U16("-1"), -1},
      {VELTRANE_U16("99999999999"), 2147483647},
      {VELTRANE_U16("-99999999999"), -2147483647 - 1},
      {VELTRANE_U16(" \t+7"), 7},
      {VELTRANE_U16("x5"), 0}};
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseInt(text), value) << Text(text).size();
}

TEST(NumberText, FormatIntCoversTheWholeRange) {
  EXPECT_EQ(Str(FormatInt(0)), Text(VELTRANE_U16("0")));
  EXPECT_EQ(Str(FormatInt(2147483647)), Text(VELTRANE_U16("2147483647")));
  EXPECT_EQ(Str(FormatInt(-2147483647 - 1)), Text(VELTRANE_U16("-2147483648")));
}

TEST(NumberText, FormatGeneralWritesSixSignificantDigitsThatParseBack) {
  // The rows sit on both sides of the switch to exponent form: 1e-4 is still written plainly and
  // 1e-5 is not, and 1e6 already takes an exponent of at least two digits.
  const std::pair<double, const VeltraneChar16*> cases[] = {{22050.0, VELTRANE_U16("22050")},
                                                            {1.0, VELTRANE_U16("1")},
                                                            {0.5, VELTRANE_U16("0.5")},
                                                            {1e-5, VELTRANE_U16("1e-05")},
                                                            {1e-4, VELTRANE_U16("0.0001")},
                                                            {1e6, VELTRANE_U16("1e+06")},
                                                            {1500000.0, VELTRANE_U16("1.5e+06")},
                                                            {1234567.0, VELTRANE_U16("1.23457e+06")},
                                                            {-2.5e-300, VELTRANE_U16("-2.5e-300")}};
  for (const auto& [value, text] : cases) {
    const NumberText written = FormatGeneral(value);
    EXPECT_EQ(Str(written), Text(text));
    // Six digits cannot hold 1234567: the text 1.23457e+06 reads back as 1234570.
    EXPECT_DOUBLE_EQ(ParseDouble(written.units), value == 1234567.0 ? 1234570.0 : value);
  }
}

TEST(NumberText, ParseDoubleTakesTheLongestNumericPrefix) {
  // An exponent mark without digits is left out of the number, so "2e" is 2. A comma ends the
  // number, and two signs in a row make none.
  const std::pair<const VeltraneChar16*, double> cases[] = {
      {VELTRANE_U16("  1.5e3xyz"), 1500.0}, {VELTRANE_U16("abc"), 0.0},   {VELTRANE_U16("-0.25"), -0.25},
      {VELTRANE_U16("+.5"), 0.5},           {VELTRANE_U16("2e"), 2.0},    {VELTRANE_U16("1,5"), 1.0},
      {VELTRANE_U16("-+1"), 0.0},           {VELTRANE_U16("1e-999"), 0.0}};
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseDouble(text), value) << Text(text).size();

  // Beyond the double range, as atof: infinity above it, zero below it.
  const Text hugeDigits = Text(VELTRANE_U16("1")) + Text(400, u'0');
  // This is 1e-401, too small even for a subnormal double.
  const Text tinyDigits = Text(VELTRANE_U16("0.")) + Text(400, u'0') + VELTRANE_U16("1");
  // Digits and exponent have to be judged together. "0.0001e313" is 1e309 and overflows although
  // its digits are small; "100e-330" is 1e-328 and vanishes although its digits are above 1.
  const std::pair<Text, double> beyond[] = {{VELTRANE_U16("1e999"), HUGE_VAL},
                                            {VELTRANE_U16("-1e999"), -HUGE_VAL},
                                            {hugeDigits, HUGE_VAL},
                                            {VELTRANE_U16("0.001e-400"), 0.0},
                                            {tinyDigits, 0.0},
                                            {VELTRANE_U16("100e-330"), 0.0},
                                            {VELTRANE_U16("0.0001e313"), HUGE_VAL}};
  for (const auto& [text, expected] : beyond) EXPECT_EQ(ParseDouble(text.c_str()), expected) << text.size();
}

}  // namespace
