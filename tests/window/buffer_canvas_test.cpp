/*
 * Checks the two canvases that own a memory DC with a bitmap selected into it. A BufferCanvas has
 * to be matched to a source canvas first, which gives it its DC; after that ensure enlarges its
 * bitmap on demand and release gives everything up. A BitmapCanvas makes its bitmap from a DC or
 * from an array of pixels. Handles are noted before a call and looked up in GDI afterwards, which
 * shows whether the object was kept or deleted.
 */
#include "qx/window/buffer_canvas.h"

#include <gtest/gtest.h>

namespace {

// Asks GDI for the real size, so the tests do not rely on the sides the canvas has noted for
// itself.
Size bitmap_size(HBITMAP bitmap) {
  BITMAP info{};
  GetObject(bitmap, sizeof info, &info);
  return Size(info.bmWidth, info.bmHeight);
}

struct ScreenCanvas {
  Canvas canvas;
  ScreenCanvas() { canvas.screen_dc_attach(); }
};

}  // namespace

TEST(BufferCanvas, EnsureOnlyGrows) {
  ScreenCanvas screen;
  BufferCanvas b;
  ASSERT_TRUE(b.match(screen.canvas, Size(200, 100)));
  EXPECT_EQ(bitmap_size(b.buffer_bitmap), Size(200, 100));
  EXPECT_TRUE(b.ensure(Size(50, 50)));
  EXPECT_EQ(bitmap_size(b.buffer_bitmap), Size(200, 100));
  // Each side grows separately: 300 exceeds 200 and is taken, 50 is below 100 and the old height
  // stays, giving 300 x 100.
  EXPECT_TRUE(b.ensure(Size(300, 50)));
  EXPECT_EQ(bitmap_size(b.buffer_bitmap), Size(300, 100));
  EXPECT_EQ(b.buffer_width, 300);
  EXPECT_EQ(b.buffer_height, 100);
  EXPECT_EQ(GetCurrentObject(b.hdc, OBJ_BITMAP), b.buffer_bitmap);
}

TEST(BufferCanvas, EnsureNeedsADcAndPositiveSides) {
  BufferCanvas b;
  // Without an earlier match there is no DC, so even a valid size is refused.
  EXPECT_FALSE(b.ensure(Size(10, 10)));
  ScreenCanvas screen;
  ASSERT_TRUE(b.match(screen.canvas, Size(10, 10)));
  EXPECT_FALSE(b.ensure(Size(0, 10)));
  EXPECT_FALSE(b.ensure(Size(10, -1)));
}

TEST(BufferCanvas, DibCreateRefusesBadSizesAndDepths) {
  BufferCanvas b;
  // dib_create takes its size from these two fields, so the test sets them directly.
  b.buffer_width = 0;
  b.buffer_height = 10;
  EXPECT_EQ(b.dib_create(32), nullptr);
  b.buffer_width = 10;
  b.buffer_height = -1;
  EXPECT_EQ(b.dib_create(32), nullptr);
  b.buffer_height = 10;
  EXPECT_EQ(b.dib_create(33), nullptr);
  HBITMAP ok = b.dib_create(32);
  ASSERT_NE(ok, nullptr);
  // The bitmap was not put into the buffer, so the test deletes it itself.
  DeleteObject(ok);
  b.buffer_width = b.buffer_height = 0;
}

TEST(BufferCanvas, MatchAtEqualSizeAndDepthKeepsItsDc) {
  ScreenCanvas screen;
  BufferCanvas b;
  ASSERT_TRUE(b.match(screen.canvas, Size(64, 32)));
  HDC dc = b.hdc;
  HBITMAP bitmap = b.buffer_bitmap;
  // An equal request must keep both handles; one more pixel of width is enough to need a larger
  // bitmap.
  EXPECT_TRUE(b.match(screen.canvas, Size(64, 32)));
  EXPECT_EQ(b.hdc, dc);
  EXPECT_EQ(b.buffer_bitmap, bitmap);
  EXPECT_TRUE(b.match(screen.canvas, Size(65, 32)));
  EXPECT_EQ(bitmap_size(b.buffer_bitmap), Size(65, 32));
}

TEST(BufferCanvas, MatchNeedsASourceDcAndPositiveSides) {
  Canvas no_dc;
  BufferCanvas b;
  EXPECT_FALSE(b.match(no_dc, Size(10, 10)));
  ScreenCanvas screen;
  EXPECT_FALSE(b.match(screen.canvas, Size(0, 10)));
}

TEST(BufferCanvas, ReleaseEmptiesTheBuffer) {
  ScreenCanvas screen;
  BufferCanvas b;
  ASSERT_TRUE(b.match(screen.canvas, Size(20, 20)));
  // Both handles are copied first because release clears the fields. GetObjectType answers 0 for a
  // handle that no longer exists.
  HBITMAP bitmap = b.buffer_bitmap;
  HDC dc = b.hdc;
  b.release();
  EXPECT_EQ(b.hdc, nullptr);
  EXPECT_EQ(b.buffer_bitmap, nullptr);
  EXPECT_EQ(b.size, Size(0, 0));
  EXPECT_EQ(GetObjectType(bitmap), 0u);
  EXPECT_EQ(GetObjectType(dc), 0u);
}

TEST(BufferCanvas, PaintsIntoItsBitmap) {
  ScreenCanvas screen;
  BufferCanvas b;
  ASSERT_TRUE(b.match(screen.canvas, Size(8, 8)));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT r{0, 0, 8, 8};
  FillRect(b.hdc, &r, red);
  // FillRect does not leave the brush selected, so it can be deleted at once.
  DeleteObject(red);
  EXPECT_EQ(GetPixel(b.hdc, 3, 3), RGB(255, 0, 0));
}

TEST(BitmapCanvas, BitmapCreateRefusesOversizedSides) {
  BitmapCanvas c;
  ScreenCanvas screen;
  EXPECT_FALSE(c.bitmap_create(screen.canvas.hdc, Size(32769, 10)));
  EXPECT_FALSE(c.bitmap_create(screen.canvas.hdc, Size(10, 32769)));
  EXPECT_FALSE(c.bitmap_create(screen.canvas.hdc, Size(0, 10)));
  ASSERT_TRUE(c.bitmap_create(screen.canvas.hdc, Size(16, 8)));
  EXPECT_EQ(c.size, Size(16, 8));
  EXPECT_EQ(GetCurrentObject(c.hdc, OBJ_BITMAP), c.bitmap);
  // A second bitmap_create replaces the bitmap and must delete the first, or each resize would
  // leak one.
  HBITMAP first = c.bitmap;
  ASSERT_TRUE(c.bitmap_create(screen.canvas.hdc, Size(4, 4)));
  EXPECT_EQ(GetObjectType(first), 0u);
}

TEST(BitmapCanvas, DibSelectCopiesPixels) {
  // The array holds 0x00RRGGBB, while GetPixel answers a COLORREF with red in the lowest byte;
  // RGB() in the checks does the reordering. Element 0 lands at (0, 1) and element 3 at (1, 0).
  uint32_t pixels[4] = {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC};
  BitmapCanvas c;
  ASSERT_NE(c.dib_select(Size(2, 2), 32, pixels), nullptr);
  // Bottom-up DIB: the first row of the array is the bottom row.
  EXPECT_EQ(GetPixel(c.hdc, 0, 1), RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(GetPixel(c.hdc, 1, 0), RGB(0xAA, 0xBB, 0xCC));
  EXPECT_EQ(c.dib_select(Size(0, 2), 32, nullptr), nullptr);
}
