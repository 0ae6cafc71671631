/*
 * Answers AskYesNo without a box: each call counts the question and returns the preset answer,
 * both kept in process-wide atomics.
 */
#include <atomic>

#include "framework/MessageBox.h"
#include "framework/NativeAnswer.h"

namespace veltrane::framework {

namespace {
std::atomic<bool> answer{true};
std::atomic<int> questions{0};
}  // namespace

void SetNativeAnswer(bool yes) noexcept { answer = yes; }
int NativeQuestionCount() noexcept { return questions; }

bool AskYesNo(const wchar_t*, const wchar_t*) {
  ++questions;
  return answer;
}

}  // namespace veltrane::framework
