/*
 * Reads the renderer's pens and font back from GDI, so the test sees what the system created
 * rather than what was asked for.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>

#include "graph/MapRenderer.h"

namespace {

TEST(MapGdiObjects, PensAndFontAreRealGdiObjects) {
  const MapRenderer renderer;
  struct Case {
    const CPen* pen;
    UINT style;
  };
  for (const Case& c : {Case{&renderer.dashPen(), PS_DASH}, Case{&renderer.dotPen(), PS_DOT}}) {
    LOGPEN logPen = {};
    // GetObjectW returns the number of bytes it stored, and zero on failure.
    ASSERT_EQ(::GetObjectW(c.pen->GetSafeHandle(), sizeof(logPen), &logPen),
              static_cast<int>(sizeof(logPen)));
    EXPECT_EQ(logPen.lopnStyle, c.style);
    EXPECT_EQ(logPen.lopnWidth.x, 1);
    EXPECT_EQ(logPen.lopnColor, RGB(0, 0, 0));
  }
  LOGFONTW logFont = {};
  ASSERT_EQ(::GetObjectW(renderer.font().GetSafeHandle(), sizeof(logFont), &logFont),
            static_cast<int>(sizeof(logFont)));
  EXPECT_STREQ(logFont.lfFaceName, L"MyFont");
  HDC screen = ::GetDC(nullptr);
  // 80/720 of an inch, or 8 points. At 96 dpi that is 10.67, rounded to 11; negative means
  // character height.
  const int expected = -::MulDiv(::GetDeviceCaps(screen, LOGPIXELSY), 80, 720);
  ::ReleaseDC(nullptr, screen);
  EXPECT_EQ(logFont.lfHeight, expected);
}

}  // namespace
