#pragma once

namespace veltrane::framework {

// [main-thread] Asks a Yes/No question with the question icon in a box that has no owner window.
// True when the answer is Yes.
bool AskYesNo(const wchar_t* text, const wchar_t* caption);

}  // namespace veltrane::framework
