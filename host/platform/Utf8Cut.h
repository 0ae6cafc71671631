#pragma once

#include <cstddef>
#include <string>

namespace veltrane::host {

// Where a UTF-8 text may be cut at or before `at`: not inside a character.
inline std::size_t Utf8CharacterStart(const std::string& text, std::size_t at) {
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

}  // namespace veltrane::host
