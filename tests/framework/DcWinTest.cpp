/*
 * Checks the device context wrapper against GDI itself, by reading pixels, colours, selected
 * objects and handle types back through the plain API. The tests cover drawing into a selected
 * bitmap, the scoped selection of CSelectObject, the ownership of a context's handle, and the
 * split between an output and an attribute handle. MemoryImage supplies an off-screen surface, so
 * nothing is drawn on the screen.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/Dc.h"

namespace {

// A memory context of the screen's format with a bitmap selected, as the plot window keeps one.
struct MemoryImage {
  static constexpr int kWidth = 16;
  static constexpr int kHeight = 12;
  CDC dc;
  CBitmap bitmap;
  HGDIOBJ displaced = nullptr;

  MemoryImage() {
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    dc.CreateCompatibleDC(&screen);
    // Made compatible with the screen and not with dc: a new memory context holds a monochrome
    // bitmap, and a bitmap made to match it would be monochrome too.
    bitmap.CreateCompatibleBitmap(screen, kWidth, kHeight);
    ::ReleaseDC(nullptr, screen.Detach());
    displaced = dc.SelectObject(bitmap);
  }
  // The old bitmap goes back in before the members are destroyed, because GDI does not delete a
  // bitmap that is still selected.
  ~MemoryImage() { dc.SelectObject(displaced); }
};

TEST(Dc, FillsAndFramesLandOnTheSelectedBitmap) {
  MemoryImage image;
  ASSERT_NE(image.dc.m_hDC, nullptr);
  ASSERT_FALSE(image.bitmap.IsNull());
  BITMAP info = {};
  ::GetObjectW(image.bitmap, sizeof(info), &info);
  EXPECT_GT(info.bmBitsPixel, 1);  // the screen's colours, not a memory context's monochrome

  const COLORREF white = RGB(255, 255, 255), navy = RGB(0, 0, 128), black = RGB(0, 0, 0);
  image.dc.SetBkColor(RGB(1, 2, 3));
  image.dc.FillSolidRect({0, 0, MemoryImage::kWidth, MemoryImage::kHeight}, white);
  EXPECT_EQ(::GetBkColor(image.dc.m_hDC), RGB(1, 2, 3));  // the fill leaves the background colour
  image.dc.Draw3dRect({2, 2, 10, 8}, navy, black);

  struct Case {
    int x, y;
    COLORREF color;
  };
  // The right and bottom coordinates are exclusive: a rectangle from 2,2 to 10,8 has its last
  // column at 9 and its last row at 7. The second colour wins the corners at 9,2 and 2,7.
  for (const Case& c : {
           Case{2, 2, navy}, Case{8, 2, navy}, Case{2, 6, navy},     // top and left edges
           Case{9, 2, black}, Case{2, 7, black}, Case{9, 7, black},  // right and bottom, with two corners
           Case{3, 3, white}, Case{8, 6, white},                     // inside, untouched
           Case{1, 1, white}, Case{10, 8, white},                    // outside the rectangle
       }) {
    EXPECT_EQ(::GetPixel(image.dc.m_hDC, c.x, c.y), c.color) << c.x << "," << c.y;
  }
}

TEST(Dc, SelectionIsUndoneOnEveryWayOutOfTheScope) {
  MemoryImage image;
  CPen pen;
  ASSERT_TRUE(pen.CreatePen(PS_DOT, 1, RGB(0, 0, 0)));
  const HGDIOBJ before = ::GetCurrentObject(image.dc.m_hDC, OBJ_PEN);
  {
    CSelectObject selection(image.dc, pen);
    EXPECT_EQ(::GetCurrentObject(image.dc.m_hDC, OBJ_PEN), pen.GetSafeHandle());
    EXPECT_EQ(selection.Old(), before);
  }
  EXPECT_EQ(::GetCurrentObject(image.dc.m_hDC, OBJ_PEN), before);
  try {
    CSelectObject selection(image.dc, pen);
    // Unwinding has to run the destructor of selection and so put the old pen back before the
    // handler is entered.
    throw std::runtime_error("drawing failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(::GetCurrentObject(image.dc.m_hDC, OBJ_PEN), before);
}

TEST(Dc, DeletesOnlyTheMemoryContextItMade) {
  CDC made;
  ASSERT_TRUE(made.CreateCompatibleDC(nullptr));
  const HDC memory = made.m_hDC;
  EXPECT_EQ(made.m_hAttribDC, memory);
  CDC moved(std::move(made));
  EXPECT_EQ(made.m_hDC, nullptr);  // NOLINT: a moved-from context is empty

  // Attach only borrows the handle, so DeleteDC on the borrower must leave it alive. Ownership
  // went from made to moved, and only moved may delete it.
  CDC borrower;
  borrower.Attach(memory);
  borrower.DeleteDC();
  EXPECT_EQ(::GetObjectType(memory), static_cast<DWORD>(OBJ_MEMDC));  // borrowed: left alone
  moved.DeleteDC();
  // GetObjectType returns 0 for a handle that no longer names an object.
  EXPECT_EQ(::GetObjectType(memory), 0u);

  CDC detached;
  ASSERT_TRUE(detached.CreateCompatibleDC(nullptr));
  const HDC handedOver = detached.Detach();
  detached.DeleteDC();
  EXPECT_EQ(::GetObjectType(handedOver), static_cast<DWORD>(OBJ_MEMDC));  // now the caller's
  ::DeleteDC(handedOver);
}

TEST(Dc, TextIsMeasuredOnTheAttributeHandleAndColouredOnBoth) {
  CDC output, attributes;
  ASSERT_TRUE(output.CreateCompatibleDC(nullptr));
  ASSERT_TRUE(attributes.CreateCompatibleDC(nullptr));
  CFont large;
  ASSERT_TRUE(large.CreatePointFont(240, L"Tahoma"));
  // Declared after large, so it is destroyed first and deselects the font before the font is
  // deleted.
  CSelectObject selection(attributes, large);

  CDC dc;
  dc.m_hDC = output.m_hDC;  // borrowed: this CDC owns neither
  dc.m_hAttribDC = attributes.m_hDC;
  SIZE onOutput = {}, onAttributes = {};
  ::GetTextExtentPoint32W(output.m_hDC, L"1000", 4, &onOutput);
  ::GetTextExtentPoint32W(attributes.m_hDC, L"1000", 4, &onAttributes);
  // The two handles must measure differently, or the checks below could not tell which one was
  // used. The 24-point font on the attribute side sees to that.
  ASSERT_NE(onOutput.cy, onAttributes.cy);
  const SIZE measured = dc.GetTextExtent(L"1000", 4);
  EXPECT_EQ(measured.cx, onAttributes.cx);
  EXPECT_EQ(measured.cy, onAttributes.cy);

  dc.SetTextColor(RGB(10, 20, 30));
  dc.SetBkColor(RGB(40, 50, 60));
  for (HDC handle : {output.m_hDC, attributes.m_hDC}) {
    EXPECT_EQ(::GetTextColor(handle), RGB(10, 20, 30));
    EXPECT_EQ(::GetBkColor(handle), RGB(40, 50, 60));
  }
}

}  // namespace
