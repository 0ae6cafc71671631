/*
 * Cuts a path after its last slash; without one, npos + 1 wraps to 0 and keeps it whole.
 */
#include "output_files/FileNameKey.h"

namespace veltrane::host {

std::string FileNameKey(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace veltrane::host
