/*
 * Counts the set bits of the process affinity mask, so 0xF gives 4, and falls back to the system's
 * processor count.
 */
#include <windows.h>

#include <bit>
#include <cstdint>

#include "platform/AvailableCores.h"

namespace veltrane::host {

unsigned AvailableCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  // The mask can be 0 for a process whose threads span several processor groups.
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<unsigned>(std::popcount(static_cast<std::uintptr_t>(process)));
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

}  // namespace veltrane::host
