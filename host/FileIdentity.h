#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace veltrane::host {

// What makes a file itself whatever names and links lead to it: device and inode on POSIX, volume
// serial number and file index on Windows.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// The identity of the file the path names, its links followed; none when it names nothing that can
// be looked at (a file yet to be made).
std::optional<FileIdentity> IdentityOf(const std::string& path);

// The identity of what standard output goes to (a file, a pipe on POSIX); none when there is none.
std::optional<FileIdentity> StandardOutputIdentity();

}  // namespace veltrane::host
