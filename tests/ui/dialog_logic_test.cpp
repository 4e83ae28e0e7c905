/*
 * Checks the About range 16 to 31 at both edges, and where a 32×32 icon sits in a minimised
 * window. Offsets truncate toward zero even when negative: width 0 gives -15, not -16.
 */
#include "ui/dialog_logic.h"

#include <gtest/gtest.h>

namespace {

TEST(AboutCommand, IsSixteenToThirtyOne) {
  EXPECT_TRUE(isAboutCommand(16));
  EXPECT_TRUE(isAboutCommand(31));
  EXPECT_FALSE(isAboutCommand(15));
  EXPECT_FALSE(isAboutCommand(32));
  EXPECT_FALSE(isAboutCommand(0xF060));  // SC_CLOSE
}

TEST(MinimisedIcon, IsCentredTruncatingTowardZero) {
  struct Case {
    int w, h, x, y;
  };
  for (auto c :
       {Case{36, 36, 2, 2}, Case{33, 33, 1, 1}, Case{0, 0, -15, -15}, Case{1, 0, -15, -15}, Case{32, 64, 0, 16}}) {
    const auto p = minimisedIconPosition(c.w, c.h, 32, 32);
    EXPECT_EQ(p.x, c.x) << c.w;
    EXPECT_EQ(p.y, c.y) << c.h;
  }
}

}  // namespace
