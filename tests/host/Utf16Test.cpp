#include <gtest/gtest.h>

#include "platform/Utf16.h"

namespace veltrane::host {
namespace {

TEST(Utf16, RoundTripsEveryPlane) {
  const std::string text = "Value \xC3\xBC \xE2\x82\xAC \xF0\x9D\x84\x9E";  // u-umlaut, euro sign, G clef
  const Utf16String units = ToUtf16(text);
  ASSERT_EQ(units.size(), 12u);  // the clef takes a surrogate pair
  EXPECT_EQ(static_cast<unsigned>(units[6]), 0xFCu);
  EXPECT_EQ(static_cast<unsigned>(units[10]), 0xD834u);
  EXPECT_EQ(ToUtf8(units.c_str()), text);
}

TEST(Utf16, MalformedTextBecomesReplacementCharacters) {
  // A stray continuation byte, a truncated sequence, an overlong '/', an encoded surrogate.
  const Utf16String units = ToUtf16(
      "a\x80"
      "b\xE2\x82"
      "\xC0\xAF"
      "\xED\xA0\x80");
  EXPECT_EQ(units[0], VeltraneChar16('a'));
  EXPECT_EQ(static_cast<unsigned>(units[1]), 0xFFFDu);
  EXPECT_EQ(units[2], VeltraneChar16('b'));
  for (std::size_t i = 3; i < units.size(); ++i) EXPECT_EQ(static_cast<unsigned>(units[i]), 0xFFFDu) << i;
  const VeltraneChar16 lone[] = {0xD800, 'x', 0};
  EXPECT_EQ(ToUtf8(lone), "\xEF\xBF\xBDx");
}

}  // namespace
}  // namespace veltrane::host
