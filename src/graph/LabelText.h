#pragma once

#include <string>

namespace veltrane::graph {

// The numbers the map shows, in the same form whatever the process locale (a host may have set one
// with a decimal comma).

// What an axis value shows: 10^(value/20) times the label scale in dB scale, value times it in linear.
double ShownNumber(double value, bool log, double labelScale) noexcept;

// Three decimals below 0.01, two below 0.1, one below 1, none from 1 up.
std::wstring FourStepText(double number);

// An axis label: in dB scale the shown number in four steps, in linear scale without decimals.
std::wstring AxisLabelText(double value, bool log, double labelScale);

// The cursor read-out of two shown numbers, "X : 15.00 ; Y : 0.50": three decimals below 0.01, else two.
std::wstring ReadoutText(double xNumber, double yNumber);

}  // namespace veltrane::graph
