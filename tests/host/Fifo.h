#pragma once

#include <string>

namespace veltrane::host::testing {

// Makes a FIFO at the path; false where the system has none (Windows).
bool MakeFifo(const std::string& path);

}  // namespace veltrane::host::testing
