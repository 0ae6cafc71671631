#pragma once

#include <stdlib.h>

// The module's own runtime failure state: a signal table, abort-behaviour flags, a pure-call and an
// invalid-parameter handler. The module is linked with -Wl,--wrap=abort,--wrap=raise,--wrap=signal
// (and with the checked runtime functions of RuntimeChecksWin.cpp wrapped too), so the calls of its
// own code and of every static library inside it reach this state; msvcrt's, which the host and every
// other module on msvcrt share, is never touched. signal, raise and abort keep msvcrt's meaning,
// except that a handler stays installed when its signal is raised. Windows only.
namespace veltrane::module_runtime {

// As msvcrt's _set_abort_behavior: the flags under `mask` become `flags`; returns the old flags.
// _WRITE_ABORT_MSG writes a message to the standard error handle, _CALL_REPORTFAULT hands the abort to
// the system's fault reporting; both are set until they are cleared.
unsigned SetAbortBehavior(unsigned flags, unsigned mask) noexcept;

// Each returns the handler it replaces. Without a pure-call handler a pure virtual call terminates.
_purecall_handler SetPureCallHandler(_purecall_handler handler) noexcept;
_invalid_parameter_handler SetInvalidParameterHandler(_invalid_parameter_handler handler) noexcept;

// A checked runtime function was passed an invalid parameter: calls the invalid-parameter handler,
// if any, and sets errno to EINVAL; the function then returns its error result, as msvcrt's do.
void ReportInvalidParameter() noexcept;

}  // namespace veltrane::module_runtime
