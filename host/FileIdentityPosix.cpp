/*
 * Identifies a file by the device and inode numbers the system reports: stat follows a path's
 * links, and fstat looks at the open standard output. When either call fails, there is no
 * identity.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "FileIdentity.h"

namespace veltrane::host {

namespace {

FileIdentity IdentityIn(const struct stat& status) {
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return IdentityIn(status);
}

std::optional<FileIdentity> StandardOutputIdentity() {
  struct stat status {};
  if (fstat(STDOUT_FILENO, &status) != 0) return std::nullopt;
  return IdentityIn(status);
}

}  // namespace veltrane::host
