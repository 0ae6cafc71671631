/*
 * Turns an errno value into a short phrase that can follow a colon in a message, from a fixed list
 * first and from strerror for the rest.
 */
#include "platform/SystemErrors.h"

#include <cerrno>
#include <cstring>

#include "platform/AsciiCase.h"

namespace veltrane::host {

std::string SystemErrorWords(int error) {
  switch (error) {
    case ENOENT:
      return "no such file or folder";
    case ENOTDIR:
      return "a part of the path is not a folder";
    case EACCES:
    case EPERM:
      return "permission denied";
    case ENOSPC:
      return "the disk is full";
    case EROFS:
      return "the file system is read-only";
    case EISDIR:
      return "is a folder";
    case EFBIG:
      return "the file system takes no file this large";
    case ENAMETOOLONG:
      return "the name is too long";
    case ELOOP:
      return "too many levels of symbolic links";
    case EBUSY:
      return "the file is in use";
    case EPIPE:
      return "the reader has gone";
    case EMFILE:
    case ENFILE:
      return "too many files open";
    default:
      break;
  }
  // Values without a phrase above, such as EEXIST and EIO, get the C library's own text, which can
  // differ between platforms.
  std::string words = std::strerror(error);
  // Matches the lower-case start of the phrases above: "Input/output error" becomes "input/output
  // error".
  if (!words.empty()) words[0] = AsciiLower(words[0]);
  return words;
}

}  // namespace veltrane::host
