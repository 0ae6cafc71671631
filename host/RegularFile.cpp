/*
 * Accepts a path only if it leads to a regular file, and otherwise throws a message naming the
 * path and what was found there. Links are followed, so a link to a regular file passes.
 */
#include "RegularFile.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "Utf8Path.h"

namespace veltrane::host {

namespace {

// Words for the kinds RequireRegularFile has no case of its own for.
const char* KindName(std::filesystem::file_type type) {
  switch (type) {
    case std::filesystem::file_type::fifo:
      return "a FIFO";
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
      return "a device";
    case std::filesystem::file_type::socket:
      return "a socket";
    default:
      return "of another kind";
  }
}

}  // namespace

void RequireRegularFile(const std::string& path, const std::string& what) {
  std::error_code error;
  // With the error code passed in, a failed query does not throw but comes back as a file type,
  // handled below.
  const std::filesystem::file_status status = std::filesystem::status(PathOf(path), error);
  switch (status.type()) {
    case std::filesystem::file_type::regular:
      return;
    case std::filesystem::file_type::not_found:
      // The caller's noun completes the message: "preset" gives "no such preset".
      throw std::runtime_error(path + ": no such " + what);
    case std::filesystem::file_type::directory:
      throw std::runtime_error(path + ": is a folder, not a " + what);
    case std::filesystem::file_type::none:
    case std::filesystem::file_type::unknown:
      throw std::runtime_error(path + ": cannot read (" + error.message() + ")");
    default:
      throw std::runtime_error(path + ": is not a regular file (it is " + KindName(status.type()) + ")");
  }
}

}  // namespace veltrane::host
