#pragma once

#include <string>

namespace veltrane::host {

// The folder that holds the running program (UTF-8) with its trailing separator, ready for a file
// name: the host looks for the module there.
std::string ExecutableDirectory();

}  // namespace veltrane::host
