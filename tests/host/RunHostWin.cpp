/*
 * Runs the program through HostProcess and waits for its result with no time limit.
 */
#include <windows.h>

#include "HostProcess.h"
#include "RunHost.h"

namespace veltrane::host::testing {

HostResult RunHost(const std::vector<std::string>& arguments) {
  return HostProcess(arguments).Wait(INFINITE);
}

}  // namespace veltrane::host::testing
