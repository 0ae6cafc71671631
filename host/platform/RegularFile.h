#pragma once

#include <string>

namespace veltrane::host {

// Refuses, by name and before anything opens it, a path where a regular file belongs but that is
// missing, a folder, or a FIFO, device or socket (opening a FIFO would block). `what` names the file's
// role: "no such preset file", "is a folder, not a curve file". Throws std::runtime_error.
void RequireRegularFile(const std::string& path, const std::string& what);

}  // namespace veltrane::host
