#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace veltrane::host::testing {

// The built veltrane-host (beside this test program) started with the arguments, its standard output
// and error going to the given files, and `environment` ("NAME=value") added to ours; as the user and
// group of id `user` when one is given (as root may).
pid_t StartHost(const std::vector<std::string>& arguments, const std::string& outputFile,
                const std::string& errorFile, const std::vector<std::string>& environment = {},
                int user = -1);

}  // namespace veltrane::host::testing
