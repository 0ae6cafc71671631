#pragma once

#include <string>
#include <string_view>

#include "veltrane/veltrane.h"

namespace veltrane::host {

using Utf16String = std::basic_string<VeltraneChar16>;

// Invalid UTF-8 bytes and unpaired surrogates become U+FFFD.
Utf16String ToUtf16(std::string_view utf8);
std::string ToUtf8(const VeltraneChar16* text);

}  // namespace veltrane::host
