#pragma once

#include <stdint.h>

#include "veltrane/veltrane.h"

// What fatal runtime conditions inside the module become: the non-continuable structured exceptions
// VELTRANE_EXCEPTION_*, raised on the thread where the condition arose. Installed into the
// module's own runtime state (ModuleRuntime.h), never into the host's. Windows only.
namespace veltrane {

// Interrupt, termination, break and abort to SignalToException, every abort-behaviour flag cleared,
// then the pure-call and invalid-parameter handlers.
void InstallFailureHandlers() noexcept;

[[noreturn]] void SignalToException(int signal);
[[noreturn]] void PureCallToException();
[[noreturn]] void InvalidParameterToException(const wchar_t* expression, const wchar_t* function,
                                              const wchar_t* file, unsigned line, uintptr_t reserved);

}  // namespace veltrane
