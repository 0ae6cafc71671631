/*
 * Turns fatal runtime conditions into structured exceptions on the thread where they arise.
 * InstallFailureHandlers registers the three handlers, and each ends in RaiseNonContinuable, which
 * terminates the process if the exception is resumed.
 */
#include <signal.h>
#include <windows.h>

#include <initializer_list>

#include "FailureHandlers.h"
#include "ModuleRuntime.h"

namespace veltrane {
namespace {

[[noreturn]] void RaiseNonContinuable(DWORD code, DWORD argumentCount, const ULONG_PTR* arguments) {
  ::RaiseException(code, EXCEPTION_NONCONTINUABLE, argumentCount, arguments);
  // A vectored handler may resume even a non-continuable exception; the handlers never return all
  // the same.
  ::TerminateProcess(::GetCurrentProcess(), code);
  __builtin_unreachable();
}

}  // namespace

void InstallFailureHandlers() noexcept {
  for (const int signalNumber : {SIGINT, SIGTERM, SIGBREAK, SIGABRT}) signal(signalNumber, SignalToException);
  // An all-ones mask with no flags clears both defaults, so an abort writes no message and asks
  // for no fault report.
  module_runtime::SetAbortBehavior(0, ~0u);
  module_runtime::SetPureCallHandler(PureCallToException);
  module_runtime::SetInvalidParameterHandler(InvalidParameterToException);
}

void SignalToException(int signal) {
  // The signal number travels as the exception's only argument, so whoever catches it can tell
  // SIGABRT from SIGINT.
  const ULONG_PTR argument = static_cast<ULONG_PTR>(signal);
  RaiseNonContinuable(VELTRANE_EXCEPTION_SIGNAL, 1, &argument);
}

void PureCallToException() { RaiseNonContinuable(VELTRANE_EXCEPTION_PURE_CALL, 0, nullptr); }

void InvalidParameterToException(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, uintptr_t) {
  // The expression, function, file and line are dropped; this exception carries no arguments.
  RaiseNonContinuable(VELTRANE_EXCEPTION_INVALID_PARAMETER, 0, nullptr);
}

}  // namespace veltrane
