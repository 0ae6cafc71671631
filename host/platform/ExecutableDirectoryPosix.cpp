/*
 * Takes the folder from the link /proc/self/exe, or the current folder when that cannot be read.
 */
#include <filesystem>
#include <system_error>

#include "platform/ExecutableDirectory.h"

namespace veltrane::host {

std::string ExecutableDirectory() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("./") : program.parent_path().string() + "/";
}

}  // namespace veltrane::host
