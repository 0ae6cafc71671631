/*
 * Counts the cores in the affinity mask, or asks the standard library when that fails.
 */
#include <sched.h>

#include <thread>

#include "platform/AvailableCores.h"

namespace veltrane::host {

unsigned AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<unsigned>(CPU_COUNT(&set));
  // hardware_concurrency may return 0 when the number is unknown.
  const unsigned reported = std::thread::hardware_concurrency();
  return reported > 0 ? reported : 1;
}

}  // namespace veltrane::host
