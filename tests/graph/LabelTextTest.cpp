/*
 * Compares three text functions with literal wide strings: axis labels, the stepped number format,
 * and the X and Y readout. Tables put values on and beside the points where the number of decimals
 * changes, so a moved bound shows up as a different string. The functions keep no state between
 * cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "graph/LabelText.h"

namespace {

using veltrane::graph::AxisLabelText;
using veltrane::graph::FourStepText;
using veltrane::graph::ReadoutText;

TEST(LabelText, AxisLabelsInBothScales) {
  // 22050 as decibels, about 86.87. A dB value v is undone as 10^(v/20) before scaling: 50 gives
  // 316.2, times 0.001 is 0.316, printed as 0.3.
  const double top = 20.0 * std::log10(22050.0);
  struct Case {
    double value;
    bool db;
    double labelScale;
    const wchar_t* text;
  };
  for (const Case& c :
       {// linear, the loaders' label scale: kHz without decimals
        Case{10, false, 0.001, L"0"}, Case{2010, false, 0.001, L"2"}, Case{20010, false, 0.001, L"20"},
        Case{22050, false, 0.001, L"22"}, Case{10, false, 100.0, L"1000"}, Case{0.0099, false, 1.0, L"0"},
        // dB scale: two, two, one, one and no decimals
        Case{20, true, 0.001, L"0.01"}, Case{30, true, 0.001, L"0.03"}, Case{40, true, 0.001, L"0.1"},
        Case{50, true, 0.001, L"0.3"}, Case{60, true, 0.001, L"1"}, Case{70, true, 0.001, L"3"},
        Case{80, true, 0.001, L"10"}, Case{top, true, 0.001, L"22"}, Case{0, true, 0.001, L"0.001"}}) {
    EXPECT_EQ(AxisLabelText(c.value, c.db, c.labelScale), c.text) << c.value << (c.db ? " dB" : " Hz");
  }
}

TEST(LabelText, FourStepsWithStrictBounds) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double number;
    const wchar_t* text;
  };
  // The unrounded number picks the decimals: 0.0999 is below 0.1, so it gets two and prints 0.10.
  // A negative number falls below the first bound and gets three.
  for (const Case& c : {Case{0.00999, L"0.010"}, Case{0.01, L"0.01"}, Case{0.0999, L"0.10"},
                        Case{0.1, L"0.1"}, Case{0.96, L"1.0"}, Case{1.0, L"1"}, Case{1234.4, L"1234"},
                        Case{-5.0, L"-5.000"}, Case{1e20, L"100000000000000000000"}, Case{inf, L"inf"},
                        Case{std::numeric_limits<double>::quiet_NaN(), L"nan"}}) {
    EXPECT_EQ(FourStepText(c.number), c.text) << c.number;
  }
  // 1e308 has 309 digits before the point, so the text must not be cut to a fixed buffer.
  EXPECT_EQ(FourStepText(1e308).size(), 309u);
}

TEST(LabelText, ReadoutGivesXThenY) {
  struct Case {
    double x;
    double y;
    const wchar_t* text;
  };
  for (const Case& c :
       {Case{15.0, 0.5, L"X : 15.00 ; Y : 0.50"}, Case{0.005, 0.0099, L"X : 0.005 ; Y : 0.010"},
        Case{0.01, 22.05, L"X : 0.01 ; Y : 22.05"}}) {
    EXPECT_EQ(ReadoutText(c.x, c.y), c.text);
  }
}

}  // namespace
