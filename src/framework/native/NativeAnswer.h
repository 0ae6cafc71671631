#pragma once

namespace veltrane::framework {

// Natively no box is shown: AskYesNo gives the answer set here (Yes until set otherwise) and counts
// the questions, so tests can play the user.
void SetNativeAnswer(bool yes) noexcept;
int NativeQuestionCount() noexcept;

}  // namespace veltrane::framework
