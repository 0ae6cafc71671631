/*
 * Checks that a GDI wrapper is its object's sole owner: copying is ruled out at compile time, and
 * a move carries the handle over and leaves the source empty.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "framework/GdiObject.h"

namespace {

static_assert(!std::is_copy_constructible_v<CPen> && !std::is_copy_assignable_v<CPen>);
static_assert(std::is_nothrow_move_constructible_v<CFont> && std::is_nothrow_move_assignable_v<CFont>);

TEST(GdiObject, MovingHandsOverTheObject) {
  CPen pen;
  EXPECT_TRUE(pen.IsNull());
  ASSERT_TRUE(pen.CreatePen(PS_DOT, 1, RGB(0, 0, 0)));
  const HGDIOBJ handle = pen.GetSafeHandle();
  CPen moved(std::move(pen));
  EXPECT_TRUE(pen.IsNull());  // NOLINT: a moved-from pen is empty
  EXPECT_EQ(moved.GetSafeHandle(), handle);
  CPen assigned;
  assigned = std::move(moved);
  EXPECT_EQ(assigned.GetSafeHandle(), handle);
  EXPECT_TRUE(assigned.DeleteObject());
  // The first call emptied the wrapper, so nothing is left to delete.
  EXPECT_FALSE(assigned.DeleteObject());
}

}  // namespace
