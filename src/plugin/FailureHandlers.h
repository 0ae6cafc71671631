#pragma once

#include <stdint.h>

// What fatal runtime conditions inside the module become: structured exceptions with codes of the
// module's own, non-continuable, raised on the thread where the condition arose. Installed into the
// module's own runtime state (ModuleRuntime.h), never into the host's. Windows only.
namespace veltrane {

inline constexpr unsigned long kSignalException = 0x6F8E1DC8;            // one argument: the signal
inline constexpr unsigned long kPureCallException = 0xF6538887;          // no arguments
inline constexpr unsigned long kInvalidParameterException = 0xD142B808;  // no arguments

// Interrupt, termination, break and abort to SignalToException, every abort-behaviour flag cleared,
// then the pure-call and invalid-parameter handlers.
void InstallFailureHandlers() noexcept;

[[noreturn]] void SignalToException(int signal);
[[noreturn]] void PureCallToException();
[[noreturn]] void InvalidParameterToException(const wchar_t* expression, const wchar_t* function,
                                              const wchar_t* file, unsigned line, uintptr_t reserved);

}  // namespace veltrane
