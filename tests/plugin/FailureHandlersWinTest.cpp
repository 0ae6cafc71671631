// Fatal conditions inside the module end as the module's own structured exceptions, and the host's
// runtime handlers stay the host's.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include <string>

#include "VeltraneModule.h"

namespace {

struct ChildResult {
  std::string output;  // standard output and error together
  int exitCode = 0;
};

// Runs failure_probe_host.exe (beside this program) with `arguments`.
ChildResult RunProbeHost(const std::wstring& arguments) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring program(self, length);
  program.erase(program.find_last_of(L"\\/") + 1);
  program += L"failure_probe_host.exe";
  ChildResult result;
  FILE* child = _wpopen((L"\"\"" + program + L"\" " + arguments + L" 2>&1\"").c_str(), L"rb");
  if (!child) {
    ADD_FAILURE() << "cannot start the probe host";
    return result;
  }
  char chunk[512];
  for (std::size_t got; (got = fread(chunk, 1, sizeof chunk, child)) > 0;) result.output.append(chunk, got);
  result.exitCode = _pclose(child);
  return result;
}

struct Condition {
  const wchar_t* arguments;
  const char* expected;  // the probe host's whole output
};

TEST(FailureHandlers, EachConditionInsideTheModuleEndsAsItsOwnException) {
  const Condition conditions[] = {
      // No message: the abort behaviour's flags are cleared.
      {L"module abort 0", "exception 6F8E1DC8 flags 1 arguments 22\n"},
      {L"module raise 2", "exception 6F8E1DC8 flags 1 arguments 2\n"},
      {L"module raise 15", "exception 6F8E1DC8 flags 1 arguments 15\n"},
      {L"module raise 21", "exception 6F8E1DC8 flags 1 arguments 21\n"},
      // The C++ runtime inside the module aborts through the module's own abort (its message stays
      // in the standard error's buffer until the process ends).
      {L"module terminate 0",
       "exception 6F8E1DC8 flags 1 arguments 22\nterminate called without an active exception\n"},
      {L"module pure-call 0", "exception F6538887 flags 1 arguments\n"},
      {L"module invalid-stream 0", "exception D142B808 flags 1 arguments\n"},
      {L"module invalid-signal 99", "exception D142B808 flags 1 arguments\n"},
      // Asked to continue, the system refuses.
      {L"module abort 0 resume",
       "exception 6F8E1DC8 flags 1 arguments 22\nexception C0000025 flags 1 arguments\n"},
      {L"module pure-call 0 resume",
       "exception F6538887 flags 1 arguments\nexception C0000025 flags 1 arguments\n"},
  };
  for (const Condition& condition : conditions) {
    const ChildResult result = RunProbeHost(condition.arguments);
    EXPECT_EQ(result.output, condition.expected)
        << std::string(condition.arguments, condition.arguments + wcslen(condition.arguments));
  }
}

// The system lets a vectored handler resume all the same; the handler still does not return.
TEST(FailureHandlers, AHandlerResumedByAVectoredHandlerEndsTheProcessWithItsCode) {
  const ChildResult result = RunProbeHost(L"module abort 0 vectored-resume");
  EXPECT_EQ(result.output, "vectored 6F8E1DC8\n");
  EXPECT_EQ(static_cast<unsigned>(result.exitCode), 0x6F8E1DC8u);
}

TEST(FailureHandlers, TheHostsOwnAbortAndInterruptReachItsOwnHandlersWhileTheModuleIsLoaded) {
  const ChildResult aborted = RunProbeHost(L"host-abort");
  EXPECT_EQ(aborted.output, "host handler 22\n");
  EXPECT_EQ(aborted.exitCode, 0);
  const ChildResult raised = RunProbeHost(L"host-raise");
  EXPECT_EQ(raised.output, "host handler 2\nraise returned\n");
}

void HostAbortHandler(int) {}
void HostInterruptHandler(int) {}
void HostPureCallHandler() {}
void HostInvalidParameterHandler(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, uintptr_t) {}

// msvcrt's own abort behaviour, where its msvcrt has one (Wine's has none); the import library
// offers none.
using SetAbortBehaviorFn = unsigned(__cdecl*)(unsigned, unsigned);
SetAbortBehaviorFn MsvcrtSetAbortBehavior() {
  return reinterpret_cast<SetAbortBehaviorFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"msvcrt.dll"), "_set_abort_behavior")));
}

_purecall_handler PureCallHandler() {
  const _purecall_handler handler = _set_purecall_handler(nullptr);
  _set_purecall_handler(handler);
  return handler;
}

// The runtime state the host set, read back without changing it.
void ExpectTheHostsHandlers(const char* when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(signal(SIGABRT, HostAbortHandler), &HostAbortHandler);
  EXPECT_EQ(signal(SIGINT, HostInterruptHandler), &HostInterruptHandler);
  EXPECT_EQ(PureCallHandler(), &HostPureCallHandler);
  EXPECT_EQ(_get_invalid_parameter_handler(), &HostInvalidParameterHandler);
  if (const SetAbortBehaviorFn setAbortBehavior = MsvcrtSetAbortBehavior()) {
    EXPECT_EQ(setAbortBehavior(0, 0), static_cast<unsigned>(_WRITE_ABORT_MSG));
  }
}

TEST(FailureHandlers, TheHostsRuntimeHandlersAreUnchangedBeforeWhileAndAfterTheModuleIsLoaded) {
  const auto oldAbort = signal(SIGABRT, HostAbortHandler);
  const auto oldInterrupt = signal(SIGINT, HostInterruptHandler);
  const auto oldPureCall = _set_purecall_handler(HostPureCallHandler);
  const auto oldInvalidParameter = _set_invalid_parameter_handler(HostInvalidParameterHandler);
  const SetAbortBehaviorFn setAbortBehavior = MsvcrtSetAbortBehavior();
  const unsigned oldAbortBehavior = setAbortBehavior ? setAbortBehavior(_WRITE_ABORT_MSG, ~0u) : 0;
  ExpectTheHostsHandlers("before");
  {
    veltrane::host::VeltraneModule module(VELTRANE_MODULE_PATH);
    ExpectTheHostsHandlers("loaded");
    CEffectInstance* instance = nullptr;
    ASSERT_EQ(module.Initialize(nullptr, nullptr, nullptr, &instance), 1);
    const StreamFormat format{1, 2, 44100};
    module.OpenStream(instance, &format);
    module.Free(instance);
    ExpectTheHostsHandlers("with an instance made and freed");
  }
  ExpectTheHostsHandlers("after");
  signal(SIGABRT, oldAbort);
  signal(SIGINT, oldInterrupt);
  _set_purecall_handler(oldPureCall);
  _set_invalid_parameter_handler(oldInvalidParameter);
  if (setAbortBehavior) setAbortBehavior(oldAbortBehavior, ~0u);
}

}  // namespace
