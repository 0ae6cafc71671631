#pragma once

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "RunHost.h"

namespace veltrane::host::testing {

// The built veltrane-host.exe (beside this test program) running while the test drives its windows.
// Its standard output and error are collected as it writes them.
class HostProcess {
 public:
  explicit HostProcess(const std::vector<std::string>& arguments);
  // Ends a host that is still running.
  ~HostProcess();
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  bool Running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }
  // Waits for the host to end by itself; one still running after timeoutMs is ended, with exit code -1.
  HostResult Wait(DWORD timeoutMs);

 private:
  HANDLE process_ = nullptr;
  std::thread outReader_;
  std::thread errReader_;
  std::string output_;
  std::string errors_;
};

}  // namespace veltrane::host::testing
