/*
 * Runs the process command through RunHost and expects exit code 0; any other code fails the test,
 * yet the caller still gets the result.
 */
#include "RunHost.h"

#include <gtest/gtest.h>

namespace veltrane::host::testing {

HostResult Process(const std::string& in, const std::string& out, const std::vector<std::string>& options) {
  std::vector<std::string> arguments = {"process", in, out};
  arguments.insert(arguments.end(), options.begin(), options.end());
  HostResult result = RunHost(arguments);
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  return result;
}

}  // namespace veltrane::host::testing
