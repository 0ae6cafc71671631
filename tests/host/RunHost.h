#pragma once

#include <string>
#include <vector>

namespace veltrane::host::testing {

struct HostResult {
  int exitCode = -1;
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs the built veltrane-host (beside this test program) with the arguments and waits for it.
HostResult RunHost(const std::vector<std::string>& arguments);

// process IN OUT OPTIONS..., which is expected to succeed (a failure is reported with its errors).
HostResult Process(const std::string& in, const std::string& out,
                   const std::vector<std::string>& options = {});

}  // namespace veltrane::host::testing
