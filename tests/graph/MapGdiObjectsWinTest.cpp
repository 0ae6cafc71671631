#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>

#include "graph/CGraphDataMgr.h"

namespace {

TEST(MapGdiObjects, PensAndFontAreRealGdiObjects) {
  CGraphDataMgr map;
  struct Case {
    const CPen* pen;
    UINT style;
  };
  for (const Case& c : {Case{&map.dashPen, PS_DASH}, Case{&map.dotPen, PS_DOT}}) {
    LOGPEN logPen = {};
    ASSERT_EQ(::GetObjectW(c.pen->GetSafeHandle(), sizeof(logPen), &logPen),
              static_cast<int>(sizeof(logPen)));
    EXPECT_EQ(logPen.lopnStyle, c.style);
    EXPECT_EQ(logPen.lopnWidth.x, 1);
    EXPECT_EQ(logPen.lopnColor, RGB(0, 0, 0));
  }
  LOGFONTW logFont = {};
  ASSERT_EQ(::GetObjectW(map.font.GetSafeHandle(), sizeof(logFont), &logFont),
            static_cast<int>(sizeof(logFont)));
  EXPECT_STREQ(logFont.lfFaceName, L"MyFont");
  HDC screen = ::GetDC(nullptr);
  const int expected = -::MulDiv(::GetDeviceCaps(screen, LOGPIXELSY), 80, 720);
  ::ReleaseDC(nullptr, screen);
  EXPECT_EQ(logFont.lfHeight, expected);
}

}  // namespace
