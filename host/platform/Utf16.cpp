/*
 * Converts text between UTF-8 and UTF-16, putting U+FFFD where the input cannot be decoded instead
 * of failing. ToUtf16 decodes one sequence at a time and splits code points from 0x10000 on into
 * surrogate pairs. ToUtf8 joins such pairs again and has AppendUtf8 write the bytes.
 */
#include "platform/Utf16.h"

namespace veltrane::host {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Expects a code point that is no surrogate; ToUtf8 replaces those beforehand. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

Utf16String ToUtf16(std::string_view utf8) {
  Utf16String out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Length 0 marks a byte that cannot start a sequence: a continuation byte, or 0xF8 and above.
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    char32_t code = kReplacement;
    if (length == 1) {
      code = lead;
    } else if (length > 1 && i + length <= utf8.size()) {
      // Drops the length bits of the lead byte: for length 3 the mask is 0x0F, which keeps four
      // bits.
      code = lead & (0x7F >> length);
      bool valid = true;
      for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(utf8[i + k]);
        valid = valid && (next & 0xC0) == 0x80;
        code = (code << 6) | (next & 0x3F);
      }
      // The smallest code point allowed per length. C0 80 would decode to 0, below 0x80, and is
      // refused as overlong.
      const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
      if (!valid || code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
        code = kReplacement;
    }
    // A sequence with its full length present is stepped over whole, valid or not; otherwise one
    // byte is skipped, so the loop moves on even at a cut-off end.
    i += length > 0 && i + length <= utf8.size() ? length : 1;
    if (code >= 0x10000) {
      // U+1F600 leaves 0xF600 after the subtraction, which gives D83D and DE00.
      out += static_cast<VeltraneChar16>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<VeltraneChar16>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out += static_cast<VeltraneChar16>(code);
    }
  }
  return out;
}

std::string ToUtf8(const VeltraneChar16* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) {
    const auto unit = static_cast<char32_t>(static_cast<std::uint16_t>(*text));
    // Reading text[1] stays within the string: at the last unit it is the terminating zero, which
    // is no low surrogate.
    if (unit >= 0xD800 && unit < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (static_cast<std::uint16_t>(text[1]) - 0xDC00));
      ++text;
    } else {
      AppendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? kReplacement : unit);
    }
  }
  return out;
}

}  // namespace veltrane::host
