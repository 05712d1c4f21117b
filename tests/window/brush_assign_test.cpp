// Brush::assign_from (kept apart: brush.h brings the Color class, which
// the picture headers under window_base.h name differently).
#include <gtest/gtest.h>

#include "qx/window/brush.h"

TEST(Brush, AssignFromDuplicates) {
  HBRUSH original = CreateSolidBrush(RGB(1, 2, 3));
  Brush b;
  EXPECT_TRUE(b.assign_from(&original));
  ASSERT_NE(b.handle, nullptr);
  EXPECT_NE(b.handle, original);
  LOGBRUSH log{};
  GetObjectA(b.handle, sizeof log, &log);
  EXPECT_EQ(log.lbColor, RGB(1, 2, 3));
  EXPECT_TRUE(b.assign_from(nullptr));
  EXPECT_EQ(b.handle, nullptr);
  DeleteObject(original);
}
