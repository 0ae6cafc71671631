/*
 * Keeps the module's own signal table, abort flags and failure handlers, and implements signal,
 * raise and abort on top of them. The wrapped functions look up a signal's slot and read or
 * exchange the handler there. Unknown signals go through the invalid-parameter handler, and a pure
 * virtual call goes to its own handler before terminating. The shared state is atomic, so a
 * handler can be replaced while another thread reads it.
 */
#include <errno.h>
#include <signal.h>
#include <windows.h>

#include <atomic>
#include <exception>

#include "ModuleRuntime.h"

namespace veltrane::module_runtime {
namespace {

// The signals msvcrt knows; its old abort number is the abort signal.
constexpr int kSignals[] = {SIGINT, SIGILL, SIGFPE, SIGSEGV, SIGTERM, SIGBREAK, SIGABRT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// Static storage starts as null, which is SIG_DFL, so each signal has the default action until a
// handler is set.
std::atomic<__p_sig_fn_t> signalHandlers[kSignalCount];
std::atomic<unsigned> abortBehavior{_WRITE_ABORT_MSG | _CALL_REPORTFAULT};
std::atomic<_purecall_handler> pureCallHandler{nullptr};
std::atomic<_invalid_parameter_handler> invalidParameterHandler{nullptr};

// The slot of a signal, or -1 for a number msvcrt does not know (an invalid parameter).
int SignalSlot(int signal) noexcept {
  if (signal == SIGABRT_COMPAT) signal = SIGABRT;
  for (int slot = 0; slot < kSignalCount; ++slot) {
    if (kSignals[slot] == signal) return slot;
  }
  return -1;
}

void WriteToStandardError(const char* text, DWORD length) noexcept {
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), text, length, &written, nullptr);
}

}  // namespace

unsigned SetAbortBehavior(unsigned flags, unsigned mask) noexcept {
  unsigned old = abortBehavior.load();
  // A failed exchange reloads old, so the new value is always built from the current flags. With
  // old 3, flags 0 and mask 1, the result is 2.
  while (!abortBehavior.compare_exchange_weak(old, (old & ~mask) | (flags & mask))) {
  }
  return old;
}

_purecall_handler SetPureCallHandler(_purecall_handler handler) noexcept {
  return pureCallHandler.exchange(handler);
}

_invalid_parameter_handler SetInvalidParameterHandler(_invalid_parameter_handler handler) noexcept {
  return invalidParameterHandler.exchange(handler);
}

void ReportInvalidParameter() noexcept {
  // Loaded once, so the handler tested is the one called even if another thread replaces it in
  // between.
  if (const _invalid_parameter_handler handler = invalidParameterHandler.load()) {
    handler(nullptr, nullptr, nullptr, 0, 0);
  }
  // Set after the handler has run, so nothing the handler does to errno survives.
  errno = EINVAL;
}

}  // namespace veltrane::module_runtime

using namespace veltrane::module_runtime;

extern "C" __p_sig_fn_t __wrap_signal(int signal, __p_sig_fn_t handler) {
  const int slot = SignalSlot(signal);
  if (slot < 0) {
    ReportInvalidParameter();
    return SIG_ERR;
  }
  return signalHandlers[slot].exchange(handler);
}

extern "C" int __wrap_raise(int signal) {
  const int slot = SignalSlot(signal);
  if (slot < 0) {
    ReportInvalidParameter();
    return -1;
  }
  const __p_sig_fn_t handler = signalHandlers[slot].load();
  if (handler == SIG_IGN) return 0;
  // msvcrt's default action for every signal.
  if (handler == SIG_DFL) _exit(3);
  handler(signal);
  return 0;
}

extern "C" [[noreturn]] void __wrap_abort() {
  // Read before the signal is raised, so a SIGABRT handler that changes the flags does not affect
  // this abort.
  const unsigned behavior = abortBehavior.load();
  if (behavior & _WRITE_ABORT_MSG) {
    static constexpr char kMessage[] = "\nabnormal program termination\n";
    // The length leaves out the string's terminating zero.
    WriteToStandardError(kMessage, sizeof kMessage - 1);
  }
  __wrap_raise(SIGABRT);
  if (behavior & _CALL_REPORTFAULT) ::RaiseFailFastException(nullptr, nullptr, 0);
  // Reached when a SIGABRT handler returns or the signal is ignored: abort still must not come
  // back to its caller.
  _exit(3);
}

// GCC's pure virtual calls land here (the C++ runtime's own is only weakly referenced).
extern "C" [[noreturn]] void __cxa_pure_virtual() {
  // A handler that returns falls through to terminate, since a pure virtual call has no result to
  // continue with.
  if (const _purecall_handler handler = pureCallHandler.load()) handler();
  std::terminate();
}
