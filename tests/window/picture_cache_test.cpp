// Pictures as objects: construction, copies, memory release, renderings and
// their keys, icons, and the file-picture cache.
#include <gtest/gtest.h>

#include <string>

#include "draw_test_support.h"
#include "qx/containers/owned_ptr.h"
#include "qx/core/memory_releaser_registry.h"
#include "qx/window/picture.h"
#include "tests/system/image_test_support.h"
#include "tests/system/system_test_support.h"

namespace {

// A 24-bit picture of the size, every pixel one colour.
void fill_picture(Picture& p, int w, int h, uint32_t color) {
  // A failed ASSERT returns from this helper only; the calling test carries on with the picture
  // unfilled.
  DIB_Image image;
  ASSERT_TRUE(image.create(w, h, 24));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.pixel_set(x, y, color);
  p.image_set(image);
}

// Cuts each wide character to one char, which is right only for ASCII paths.
std::string narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

}  // namespace

TEST(PictureObject, NewPictureIsEmptyAndRegistered) {
  Picture p;
  EXPECT_EQ(p.image.width(), 0);
  EXPECT_TRUE(p.image.packed.is_empty());
  // -1 means that no resource is pending.
  EXPECT_EQ(p.pending_resource, -1);
  EXPECT_EQ(p.pending_kind, 0);
  EXPECT_EQ(p.rendering_limit, 5);
  EXPECT_EQ(p.renderings.count, 0);
  // No buckets exist until something is stored, so an unused picture carries no table storage.
  EXPECT_EQ(p.renderings.bucket_count(), 0);
  EXPECT_EQ(p.icons.count, 0);
  EXPECT_EQ(p.icons.bucket_count(), 0);
  EXPECT_TRUE(memory_releaser_registry_contains(&p));
  EXPECT_TRUE(p.is_empty());
}

TEST(PictureObject, RenderingKeyAndTable) {
  // From the top, 16 bits each: scale times 256, width, height, then bit depth with 0x8000 as the
  // flag. Here 1.0 gives 0x0100, 32 gives 0x0020, 16 gives 0x0010, and 32 with the flag gives
  // 0x8020. In the next case width -4 is clamped to 0 and depth 0 becomes 1.
  EXPECT_EQ(rendering_key(32, 16, 1.0, 32, true), 0x0100002000108020ull);
  EXPECT_EQ(rendering_key(-4, 3, 0.5, 0, false), 0x0080000000030001ull);
  DibCanvas dib(64, 64);
  Picture p;
  EXPECT_EQ(p.rendering_get(dib.canvas, Size(4, 4), 1.0), nullptr);  // empty
  fill_picture(p, 8, 8, 0x123456);
  // A zero side yields no rendering, even though the picture now has an image.
  EXPECT_EQ(p.rendering_get(dib.canvas, Size(0, 4), 1.0), nullptr);
  DDBitmap* first = p.rendering_get(dib.canvas, Size(4, 4), 1.0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(p.rendering_get(dib.canvas, Size(4, 4), 1.0), first);
  EXPECT_EQ(p.renderings.count, 1);
  // Asking for dib_keep_side both ways gives a bitmap at the picture's own size, 8 wide here, with
  // no scaling to the requested number.
  DDBitmap* own = p.rendering_get(dib.canvas, Size(dib_keep_side, dib_keep_side), 1.0);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->size.cx, 8);
  // With two renderings already stored, these six make eight against a limit of 5. The oldest
  // three go: 4 by 4, the own-size one and 1 by 2. Sizes 2 to 6 stay, and the earlier pointers
  // must not be used any more.
  for (int s = 1; s <= 6; ++s) ASSERT_NE(p.rendering_get(dib.canvas, Size(s, s + 1), 1.0), nullptr) << s;
  EXPECT_EQ(p.renderings.count, 5);
  const int bits = canvas_bits_per_pixel(dib.canvas);
  for (int s = 2; s <= 6; ++s) EXPECT_NE(p.renderings.value_find(rendering_key(s, s + 1, 1.0, bits, false)), nullptr);
  // File-cache pictures keep 32.
  p.rendering_limit = picture_file_rendering_limit;
  // The raised limit applies to a table already in use: forty more sizes stop at 32.
  for (int s = 10; s < 50; ++s) ASSERT_NE(p.rendering_get(dib.canvas, Size(s, 2), 1.0), nullptr);
  EXPECT_EQ(p.renderings.count, 32);
  // A rendering draws the picture's colour.
  DDBitmap* r = p.rendering_get(dib.canvas, Size(3, 3), 1.0);
  // The rectangle includes both edges, so 10 to 12 is the three pixels of the rendering and (11,
  // 11) is its centre.
  ASSERT_TRUE(r->draw(dib.canvas, Rect(10, 10, 12, 12), 0));
  EXPECT_EQ(dib.pixel(11, 11), 0x123456u);
  // A new image empties the caches.
  fill_picture(p, 2, 2, 0);
  EXPECT_EQ(p.renderings.count, 0);
}

TEST(PictureObject, ReleaseKeepsTheNewestRendering) {
  DibCanvas dib(16, 16);
  Picture p;
  fill_picture(p, 8, 8, 0x00FF00);
  ASSERT_NE(p.rendering_get(dib.canvas, Size(2, 2), 1.0), nullptr);
  ASSERT_NE(p.rendering_get(dib.canvas, Size(3, 3), 1.0), nullptr);
  DDBitmap* newest = p.rendering_get(dib.canvas, Size(4, 4), 1.0);
  ASSERT_NE(newest, nullptr);
  // Release returns true when it freed something. It keeps the newest rendering, so a second call
  // finds nothing to free and returns false.
  EXPECT_TRUE(p.release());
  EXPECT_EQ(p.renderings.count, 1);
  // Comparing addresses shows that the surviving entry was kept in place, not rebuilt, so a
  // pointer to the newest rendering outlives a release.
  EXPECT_EQ(p.renderings.newest ? &p.renderings.newest->value : nullptr, newest);
  EXPECT_FALSE(p.release());
  EXPECT_EQ(p.image.width(), 8);  // the image stays
}

TEST(PictureObject, ClonesTakeImageAndPendingNotRenderings) {
  DibCanvas dib(16, 16);
  OwnedPtr<Picture> a;
  a.adopt(new Picture());
  fill_picture(*a, 6, 5, 0x010203);
  a->pending_resource = 42;
  a->pending_kind = PICTURE_KIND_IMAGE;
  ASSERT_NE(a->rendering_get(dib.canvas, Size(3, 3), 1.0), nullptr);
  OwnedPtr<Picture> b;
  // The clone is a separate Picture with its own registration, so destroying it must leave the
  // source registered.
  b.clone_from(a.get());
  ASSERT_NE(b.get(), nullptr);
  EXPECT_EQ(b->image.width(), 6);
  EXPECT_EQ(b->image.pixel_get(5, 4), 0x010203);
  EXPECT_EQ(b->pending_resource, 42);
  EXPECT_EQ(b->pending_kind, PICTURE_KIND_IMAGE);
  EXPECT_EQ(b->renderings.count, 0);
  EXPECT_EQ(b->rendering_limit, 5);
  EXPECT_TRUE(memory_releaser_registry_contains(b.get()));
  // The address is saved before the reset and afterwards only looked up, never dereferenced.
  const MemoryReleaser* gone = b.get();
  b.reset();
  EXPECT_FALSE(memory_releaser_registry_contains(gone));
  EXPECT_TRUE(memory_releaser_registry_contains(a.get()));
}

TEST(PictureObject, FileCache) {
  ScratchFolder folder;
  const std::string missing = narrow(folder.file(L"missing.png"));
  // The cache is shared by the whole process, so counts are compared with this starting value.
  const int before = picture_cache_count();
  EXPECT_EQ(picture_cache_get(missing.c_str(), 0), nullptr);
  EXPECT_EQ(picture_cache_count(), before);
  const std::wstring bad = folder.file(L"bad.png");
  ASSERT_TRUE(ScratchFolder::write(bad, "not an image"));
  // A file that exists but cannot be decoded is treated like a missing one: null is returned and
  // no entry is added.
  EXPECT_EQ(picture_cache_get(narrow(bad).c_str(), 0), nullptr);
  EXPECT_EQ(picture_cache_count(), before);

  const std::wstring good = folder.file(L"good.png");
  ASSERT_TRUE(ScratchFolder::write(
      good, test_bytes(test_encode(test_bitmap(3, 2, 24, [](int, int) { return TestRgba{9, 8, 7, 255}; }), FIF_PNG))));
  // A lookup-only request does not load, even though the file is there and valid.
  EXPECT_EQ(picture_cache_get(narrow(good).c_str(), picture_cache_lookup_only), nullptr);
  EXPECT_EQ(picture_cache_count(), before);
  Picture* p = picture_cache_get(narrow(good).c_str(), 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->image.width(), 3);
  EXPECT_EQ(p->rendering_limit, 32);
  EXPECT_EQ(picture_cache_count(), before + 1);
  // Cached: answered without loading (the file is gone).
  ASSERT_TRUE(DeleteFileW(good.c_str()));
  EXPECT_EQ(picture_cache_get(narrow(good).c_str(), 0), p);
  EXPECT_EQ(picture_cache_get(narrow(good).c_str(), picture_cache_lookup_only), p);
  EXPECT_EQ(picture_cache_count(), before + 1);
  picture_cache_clear();
  // Clearing empties the whole cache, including entries that were there before this test, so the
  // count is 0 and not the starting value.
  EXPECT_EQ(picture_cache_count(), 0);
}

TEST(PictureObject, TreeCachesClear) {
  DibCanvas dib(8, 8);
  Picture a, b;
  fill_picture(a, 4, 4, 1);
  fill_picture(b, 4, 4, 2);
  ASSERT_NE(a.rendering_get(dib.canvas, Size(2, 2), 1.0), nullptr);
  ASSERT_NE(b.rendering_get(dib.canvas, Size(2, 2), 1.0), nullptr);
  PictureTreeItem child{&b, nullptr, 0};
  PictureTreeItem root{&a, &child, 1};
  // Only the root is passed in; b is reached through the root's child array.
  picture_tree_caches_clear(&root, 1);
  EXPECT_EQ(a.renderings.count, 0);
  EXPECT_EQ(b.renderings.count, 0);
}

TEST(PictureObject, IconsThroughGetIconInfo) {
  DibCanvas dib(8, 8);
  // An 8-bit picture whose index 5 is transparent on its left half.
  DIB_Image image;
  ASSERT_TRUE(image.create(8, 8, 8));
  ASSERT_TRUE(image.palette_color_set(5, Color(0x00FF00u)));
  ASSERT_TRUE(image.palette_color_set(6, Color(0x0000FFu)));
  // In an 8-bit image the pixel value is a palette index, so 5 and 6 select the two colours set
  // above.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) image.pixel_set(x, y, x < 4 ? 5 : 6);
  image.transparent_index_set(5);
  Picture p;
  p.image_set(image);
  HICON icon = p.icon_get(dib.canvas, Size(16, 16), 1.0);
  ASSERT_NE(icon, nullptr);
  // A repeated request returns the same handle, so the icon stays with the picture's cache and the
  // test does not destroy it.
  EXPECT_EQ(p.icon_get(dib.canvas, Size(16, 16), 1.0), icon);
  EXPECT_EQ(p.icons.count, 1);
  ICONINFO info{};
  // GetIconInfo hands out new colour and mask bitmaps that the caller must delete, hence the
  // DeleteObject calls below.
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP color{};
  ASSERT_TRUE(GetObjectW(info.hbmColor, sizeof color, &color));
  EXPECT_EQ(color.bmWidth, 16);
  EXPECT_EQ(color.bmHeight, 16);
  // The mask: rows of 16 bits, set on the left half.
  BITMAP mask{};
  ASSERT_TRUE(GetObjectW(info.hbmMask, sizeof mask, &mask));
  std::string bits(size_t(mask.bmWidthBytes * mask.bmHeight), '\0');
  ASSERT_GT(GetBitmapBits(info.hbmMask, LONG(bits.size()), bits.data()), 0);
  // The mask has one bit per pixel, so a row of 16 takes two bytes. The left 8 pixels are
  // transparent and fill the first byte with ones; the opaque right half leaves the second at
  // zero.
  EXPECT_EQ(uint8_t(bits[0]), 0xFF);
  EXPECT_EQ(uint8_t(bits[1]), 0x00);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  // 32-bit pictures on a 32-bit canvas: alpha carries the transparency.
  if (canvas_bits_per_pixel(dib.canvas) == 32) {
    DIB_Image alpha;
    ASSERT_TRUE(alpha.create(4, 4, 32));
    // Alpha sits in the top byte: the left two columns are nearly transparent at 0x10, the right
    // two opaque at 0xFF.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) alpha.pixel_set(x, y, (x < 2 ? 0x10u : 0xFFu) << 24 | 0x0000FFu);
    Picture q;
    q.image_set(alpha);
    HICON icon32 = q.icon_get(dib.canvas, Size(4, 4), 1.0);
    ASSERT_NE(icon32, nullptr);
    // Icons are keyed by text: the 4 by 4 size followed by 32 for the bit depth.
    ASSERT_NE(q.icons.value_find(String("4~4~32")), nullptr);
    ICONINFO i32{};
    ASSERT_TRUE(GetIconInfo(icon32, &i32));
    BITMAP c32{};
    ASSERT_TRUE(GetObjectW(i32.hbmColor, sizeof c32, &c32));
    EXPECT_EQ(c32.bmWidth, 4);
    EXPECT_EQ(c32.bmBitsPixel, 32);
    DeleteObject(i32.hbmColor);
    DeleteObject(i32.hbmMask);
  }
  p.caches_clear();
  EXPECT_EQ(p.icons.count, 0);
}
