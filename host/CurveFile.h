#pragma once

#include <string>

namespace veltrane::host {

// The text of a curve file (--curve @FILE): a regular file of at most 16 MiB, far above the 2.6 MB of
// a curve of 65535 points, without the UTF-8 byte-order mark it may begin with. Throws
// std::runtime_error naming the file.
std::string ReadCurveFile(const std::string& path);

}  // namespace veltrane::host
