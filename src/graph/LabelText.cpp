/*
 * Turns axis values into the text of labels and read-out: ShownNumber converts the value, and the
 * text functions pick the number of decimals by its size before Fixed formats it.
 */
#include "graph/LabelText.h"

#include <charconv>
#include <cmath>

namespace veltrane::graph {

namespace {

// As "%.<decimals>f" in the C locale. The widest double in this form takes 309 digits before the point.
std::wstring Fixed(double number, int decimals) {
  // Sign, 309 digits, point and three decimals make 314 characters, so the conversion fits.
  char text[400];
  const std::to_chars_result end =
      std::to_chars(text, text + sizeof text, number, std::chars_format::fixed, decimals);
  return std::wstring(text, end.ptr);
}

int ReadoutDecimals(double number) { return number < 0.01 ? 3 : 2; }

}  // namespace

// With a label scale of 1, a dB value of 40 shows 100 and one of -6 shows about 0.501.
double ShownNumber(double value, bool log, double labelScale) noexcept {
  return (log ? std::pow(10.0, value / 20.0) : value) * labelScale;
}

// The step is chosen before rounding, so 0.999 gives "1.0" while 1.0 gives "1". Negative numbers
// fall into the first step and get three decimals.
std::wstring FourStepText(double number) {
  const int decimals = number < 0.01 ? 3 : number < 0.1 ? 2 : number < 1.0 ? 1 : 0;
  return Fixed(number, decimals);
}

std::wstring AxisLabelText(double value, bool log, double labelScale) {
  const double number = ShownNumber(value, log, labelScale);
  return log ? FourStepText(number) : Fixed(number, 0);
}

std::wstring ReadoutText(double xNumber, double yNumber) {
  return L"X : " + Fixed(xNumber, ReadoutDecimals(xNumber)) + L" ; Y : " +
         Fixed(yNumber, ReadoutDecimals(yNumber));
}

}  // namespace veltrane::graph
