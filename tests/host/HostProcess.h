#pragma once

#include <memory>
#include <string>
#include <vector>

#include "RunHost.h"

namespace veltrane::host::testing {

// The built veltrane-host (beside this test program) running while the test drives its windows.
// Its standard output and error are collected as it writes them.
class HostProcess {
 public:
  explicit HostProcess(const std::vector<std::string>& arguments);
  // Ends a host that is still running.
  ~HostProcess();
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  bool Running() const;
  // Waits for the host to end by itself; one still running after timeoutMs is ended, with exit code -1.
  HostResult Wait(unsigned timeoutMs);

 private:
  struct Child;
  std::unique_ptr<Child> child_;
};

}  // namespace veltrane::host::testing
