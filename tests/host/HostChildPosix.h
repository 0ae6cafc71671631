#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace veltrane::host::testing {

// The built veltrane-host (beside this test program) started with the arguments, its standard output
// and error going to the given files, and `environment` ("NAME=value") added to ours.
pid_t StartHost(const std::vector<std::string>& arguments, const std::string& outputFile,
                const std::string& errorFile, const std::vector<std::string>& environment = {});

}  // namespace veltrane::host::testing
