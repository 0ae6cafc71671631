#pragma once

#include <string>

namespace veltrane::host {

// The last part of a path (its file name), in the form under which two file names of one folder name
// the same file: as it is on POSIX; with letter case folded on Windows, whose file names ignore it.
// Empty when the path ends in a separator.
std::string FileNameKey(const std::string& path);

}  // namespace veltrane::host
