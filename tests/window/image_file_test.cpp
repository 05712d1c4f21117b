// Image files into and out of DIB_Image: depth, size and transparency on the
// way in, the format a name asks for on the way out.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "qx/system/file_ops.h"
#include "qx/system/path_text.h"
#include "qx/window/image_file.h"
#include "tests/system/image_test_support.h"
#include "tests/system/system_test_support.h"

namespace {

// Pixel colours of a 24- or 32-bit DIB in display order as 0xBBGGRR.
Color rgb_at(const DIB_Image& dib, int x, int y) { return dib.pixel_color_get(x, y); }
// Alpha is the top byte of a 32-bit pixel; the final mask removes copies of the sign bit if the
// shifted value was negative.
int alpha_at(const DIB_Image& dib, int x, int y) { return int(dib.pixel_get(x, y) >> 24) & 0xFF; }

// A 4 x 2 RGBA picture whose alphas straddle the mask limit.
const BYTE alphas[2][4] = {{0, 127, 128, 255}, {255, 255, 255, 0}};
// Red encodes the column and green the row, so a swapped or flipped pixel shows up in the colour
// checks.
String alpha_png() {
  return test_encode(test_bitmap(4, 2, 32, [](int x, int y) {
                       return TestRgba{BYTE(10 + x), BYTE(20 + y), 30, alphas[y][x]};
                     }),
                     FIF_PNG);
}

// A 3 x 2 GIF whose index 2 (magenta) is transparent.
const int gif_indexes[2][3] = {{0, 2, 1}, {1, 2, 0}};
// The last argument of test_indexed marks index 2 as the transparent one. The six pixels use each
// index twice, which leaves four visible pixels for the mean colour checked later.
String transparent_gif() {
  std::vector<TestRgba> palette = {{200, 0, 0, 0}, {0, 0, 100, 0}, {255, 0, 255, 0}};
  return test_encode(test_indexed(3, 2, palette, [](int x, int y) { return gif_indexes[y][x]; }, 2), FIF_GIF);
}

// Rows of a DIB are padded to 4 bytes, so the stride has to come from dib_row_stride: 5 pixels
// take 15 bytes but a row has 16. Blue comes first in memory, so 0x336699 is stored as 33 66 99
// and has red 0x99.
DIB_Image solid_dib(int w, int h, uint32_t c) {
  DIB_Image dib;
  dib.create(w, h, 24);
  for (int y = 0; y < h; ++y) {
    unsigned char* row = dib.pixels() + y * dib_row_stride(w, 24);
    for (int x = 0; x < w; ++x) {
      row[3 * x] = BYTE(c >> 16);
      row[3 * x + 1] = BYTE(c >> 8);
      row[3 * x + 2] = BYTE(c);
    }
  }
  return dib;
}

}  // namespace

TEST(ImageFile, AlphaPngAt24BitsGetsAMaskBelowHalfAlpha) {
  String png = alpha_png();
  DIB_Image dib;
  int kind = 0;
  ASSERT_TRUE(load_image_from_string(png, dib, 0, 0, 24, &kind));
  EXPECT_EQ(kind, IMAGE_KIND_PNG);
  EXPECT_EQ(dib.bits(), 24);
  EXPECT_EQ(dib.width(), 4);
  EXPECT_EQ(dib.height(), 2);
  ASSERT_TRUE(dib.has_mask());
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      // A set mask bit means transparent. The limit lies between the two middle alphas: 127 is
      // masked and 128 is not.
      EXPECT_EQ(dib.mask_bit(x, y), alphas[y][x] < 128) << x << "," << y;
      // The colours must survive under masked pixels too, so they are checked at every position.
      EXPECT_EQ(rgb_at(dib, x, y) & 0xFF, 10 + x) << x << "," << y;
      EXPECT_EQ((rgb_at(dib, x, y) >> 8) & 0xFF, 20 + y) << x << "," << y;
    }
  }
  // At its own depth the alpha stays and no mask is made.
  ASSERT_TRUE(load_image_from_string(png, dib, 0, 0, 0));
  // A depth of 0 asks for the picture's own depth, here 32 bits.
  EXPECT_EQ(dib.bits(), 32);
  EXPECT_FALSE(dib.has_mask());
  EXPECT_EQ(alpha_at(dib, 1, 0), 127);
  EXPECT_EQ(alpha_at(dib, 3, 1), 0);
}

TEST(ImageFile, TransparentGifKeepsItsIndexOrBlendsAt32Bits) {
  String gif = transparent_gif();
  DIB_Image dib;
  int kind = 0;
  ASSERT_TRUE(load_image_from_string(gif, dib, 0, 0, 0, &kind));
  EXPECT_EQ(kind, IMAGE_KIND_GIF);
  EXPECT_EQ(dib.bits(), 8);
  // The index, the colour it stands for and the pixel indexes all pass through unchanged when no
  // conversion is asked for.
  EXPECT_EQ(dib.transparent_index, 2);
  EXPECT_EQ(dib.transparent_color, 0xFF00FF);
  EXPECT_FALSE(dib.has_mask());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(dib.pixel_get(x, y), gif_indexes[y][x]) << x << "," << y;

  // 32 bits: the hidden pixels take the mean of the visible ones, alpha 0.
  ASSERT_TRUE(load_image_from_string(gif, dib, 0, 0, 32));
  EXPECT_EQ(dib.bits(), 32);
  // A 32-bit picture has no palette, so the index is reset to -1 and the alpha channel carries the
  // transparency.
  EXPECT_EQ(dib.transparent_index, -1);
  EXPECT_EQ(alpha_at(dib, 1, 0), 0);
  EXPECT_EQ(rgb_at(dib, 1, 0), Color(100 | 0 << 8 | 50 << 16));  // (200+0+200+0)/4, 0, (0+100+100+0)/4
  EXPECT_EQ(alpha_at(dib, 0, 0), 255);
  // Colours read as 0xBBGGRR, so pure red of 200 is simply the number 200.
  EXPECT_EQ(rgb_at(dib, 0, 0), 200);

  // 24 bits: the index becomes a mask.
  ASSERT_TRUE(load_image_from_string(gif, dib, 0, 0, 24));
  EXPECT_EQ(dib.bits(), 24);
  ASSERT_TRUE(dib.has_mask());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(dib.mask_bit(x, y), gif_indexes[y][x] == 2) << x << "," << y;
}

TEST(ImageFile, SizeAskedWithAspectRatio) {
  String png = test_encode(test_bitmap(200, 100, 24, [](int, int) { return TestRgba{1, 2, 3, 255}; }), FIF_PNG);
  struct Case { int w, h, want_w, want_h; };
  // A side of -1 follows from the other one: 64 wide gives 64 * 100 / 200 = 32 high, and 25 high
  // gives 50 wide. Two zeros keep the picture's size, and two positive sides are taken as they
  // are, even if that distorts the picture.
  for (Case c : {Case{64, -1, 64, 32}, Case{-1, 25, 50, 25}, Case{0, 0, 200, 100}, Case{10, 10, 10, 10}}) {
    DIB_Image dib;
    ASSERT_TRUE(load_image_from_string(png, dib, c.w, c.h, 0)) << c.w << "x" << c.h;
    EXPECT_EQ(dib.width(), c.want_w);
    EXPECT_EQ(dib.height(), c.want_h);
    EXPECT_EQ(dib.bits(), 24);
  }
  // A resized palette image drops its transparent index.
  DIB_Image dib;
  ASSERT_TRUE(load_image_from_string(transparent_gif(), dib, 6, 4, 8));
  EXPECT_EQ(dib.width(), 6);
  EXPECT_EQ(dib.transparent_index, -1);
}

// A 20 x 12 palette picture of 1, 4 or 8 bits in stripes of its colours,
// as a BMP, or as a PNG whose last palette entry is transparent.
String striped_palette_picture(int bits, FREE_IMAGE_FORMAT format) {
  FIBITMAP* b = FreeImage_Allocate(20, 12, bits);
  RGBQUAD* palette = FreeImage_GetPalette(b);
  int colors = 1 << bits;
  for (int i = 0; i < colors; ++i) {
    // The casts wrap modulo 256. As 37 is odd, i * 37 still gives a different red for each of up
    // to 256 entries.
    palette[i].rgbRed = BYTE(i * 37);
    palette[i].rgbGreen = BYTE(255 - i * 11);
    palette[i].rgbBlue = BYTE(i * 5);
  }
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x) {
      // Stripes are 3 pixels wide and shift by one colour per row; the remainder keeps the index
      // inside the palette. At 8 bits the highest index used is 19 / 3 + 11 = 17.
      BYTE index = BYTE((x / 3 + y) % colors);
      FreeImage_SetPixelIndex(b, x, y, &index);
    }
  // For a 1-bit picture the last entry is index 1, so one of its two colours becomes transparent.
  if (format == FIF_PNG) FreeImage_SetTransparentIndex(b, colors - 1);
  return test_encode(b, format);
}

TEST(ImageFile, PalettePicturesOfAnyDepthLoadAtAnySize) {
  struct Size2 { int w, h, want_w, want_h; };
  // The row with -1 takes its width from the height: 30 * 20 / 12 = 50.
  const Size2 sizes[] = {{0, 0, 20, 12}, {37, 23, 37, 23}, {-1, 30, 50, 30}, {5, 3, 5, 3}, {1, 1, 1, 1}};
  for (FREE_IMAGE_FORMAT format : {FIF_BMP, FIF_PNG}) {
    for (int bits : {1, 4, 8}) {
      String bytes = striped_palette_picture(bits, format);
      ASSERT_FALSE(bytes.is_empty()) << bits;
      for (const Size2& size : sizes) {
        // The test is for non-zero, not positive, because a width of -1 also leads to a resize.
        bool resized = size.w != 0;
        for (int depth : {0, 8, 24, 32}) {
          DIB_Image dib;
          ASSERT_TRUE(load_image_from_string(bytes, dib, size.w, size.h, depth))
              << format << " " << bits << " bits at " << size.w << "x" << size.h << " depth " << depth;
          EXPECT_EQ(dib.width(), size.want_w);
          EXPECT_EQ(dib.height(), size.want_h);
          // The PNG reader widens a palette of fewer than 8 bits with transparency.
          int own_bits = format == FIF_PNG ? 8 : bits;
          // An asked depth wins. Otherwise a resize lifts a palette picture of fewer than 8 bits
          // to 8, and without a resize it keeps its own depth. A 4-bit BMP at depth 0 thus stays
          // at 4 bits in its own size and becomes 8 bits at 37 x 23.
          int want_bits = depth != 0 ? depth : resized && own_bits < 8 ? 8 : own_bits;
          EXPECT_EQ(dib.bits(), want_bits) << format << " " << bits << " at " << size.w << " depth " << depth;
        }
      }
    }
  }
}

TEST(ImageFile, ForgedPicturesLeaveTheBitmapEmpty) {
  for (const TestHostilePicture& row : test_hostile_pictures()) {
    DIB_Image dib;
    // The bitmap starts out filled, so a failed load has to clear it; with an empty one the check
    // below would prove nothing.
    ASSERT_TRUE(dib.create(2, 2, 24));
    EXPECT_EQ(load_image_from_memory(row.bytes.data(), int(row.bytes.size()), dib, 0, 0, 0), row.loads)
        << row.name;
    EXPECT_EQ(dib.is_empty(), !row.loads) << row.name;
    // Widened before multiplying, because the product of two large int sides could overflow.
    EXPECT_LE(int64_t(dib.width()) * dib.height(), IMAGE_PIXEL_MAXIMUM) << row.name;
  }
}

TEST(ImageFile, MutatedPicturesLoadAtAnySizeAndDepthWithoutCrashing) {
  const std::vector<std::string> bases = test_mutation_bases();
  // The fixed seed makes each run draw the same sequence, so the round number in a failure message
  // is enough to repeat the case.
  std::mt19937 random(5757);
  const int sides[] = {0, -1, 1, 3, 17, 40};
  const int depths[] = {0, 8, 16, 24, 32};
  int loaded = 0;
  for (int round = 0; round < 1200; ++round) {
    // Each round works on a fresh copy of a base, so changes do not pile up from round to round.
    std::string bytes = bases[size_t(round) % bases.size()];
    int changes = int(random() % 4);  // some stay sound
    for (int i = 0; i < changes; ++i) test_mutate(bytes, random);
    int width = sides[random() % std::size(sides)], height = sides[random() % std::size(sides)];
    int depth = depths[random() % std::size(depths)];
    DIB_Image dib;
    if (load_image_from_memory(bytes.data(), int(bytes.size()), dib, width, height, depth)) {
      ++loaded;
      EXPECT_LE(int64_t(dib.width()) * dib.height(), IMAGE_PIXEL_MAXIMUM) << round;
      // A successful load must deliver exactly the asked depth; 0 leaves the choice to the
      // picture.
      EXPECT_TRUE(depth == 0 || dib.bits() == depth) << round;
    } else {
      EXPECT_TRUE(dib.is_empty()) << round;
    }
  }
  // Without this the test would still pass if every load failed.
  EXPECT_GT(loaded, 100);
}

TEST(ImageFile, IconAt32BitsTurnsItsMaskIntoAlpha) {
  ScratchFolder folder;
  std::vector<TestRgba> palette = {{0, 0, 0, 0}, {10, 200, 30, 0}, {200, 10, 30, 0}};
  // Three images of 16, 32 and 48 pixels with falling depths of 32, 8 and 4 bits, each in a
  // different colour. The last function of the 48-pixel one makes its 8 left columns transparent.
  std::string icon = test_icon_file({
      {16, 32, {}, [](int, int) { return TestRgba{1, 2, 3, 255}; }, nullptr, nullptr},
      {32, 8, palette, nullptr, [](int, int) { return 2; }, nullptr},
      {48, 4, palette, nullptr, [](int, int) { return 1; }, [](int x, int) { return x < 8; }},
  });
  ASSERT_TRUE(ScratchFolder::write(folder.file(L"three.ico"), icon));
  DIB_Image dib;
  ASSERT_TRUE(load_image_file_w(folder.file_w(L"three.ico"), dib, 0, 0, 32));
  // With no size asked for, the largest image is chosen, although it has the lowest depth of the
  // three.
  EXPECT_EQ(dib.width(), 48);
  EXPECT_EQ(dib.bits(), 32);
  // Column 2 lies in the masked part and column 20 outside it, so the alphas are 0 and 255. The
  // colour there is palette entry 1.
  EXPECT_EQ(alpha_at(dib, 2, 10), 0);
  EXPECT_EQ(alpha_at(dib, 20, 10), 255);
  EXPECT_EQ(rgb_at(dib, 20, 10), Color(10 | 200 << 8 | 30 << 16));
  // At its own depth: 4 bits, no alpha.
  ASSERT_TRUE(load_image_file_w(folder.file_w(L"three.ico"), dib, 0, 0, 0));
  EXPECT_EQ(dib.bits(), 4);
  EXPECT_EQ(dib.pixel_get(20, 10), 1);
}

TEST(ImageFile, FilesByPathTextAndPages) {
  ScratchFolder folder;
  ASSERT_TRUE(ScratchFolder::write(folder.file(L"a.png"), test_bytes(alpha_png())));
  String path = path_from_wide(folder.file_w(L"a.png"));
  DIB_Image dib;
  ASSERT_TRUE(load_image_file(path, dib, 0, 0, 0));
  EXPECT_EQ(dib.width(), 4);
  String tiff = test_encode(test_bitmap(6, 5, 32, [](int, int) { return TestRgba{1, 2, 3, 90}; }), FIF_TIFF);
  ASSERT_TRUE(ScratchFolder::write(folder.file(L"b.tif"), test_bytes(tiff)));
  // The arguments after the bitmap are page, width, height and depth. Width 3 of a 6 x 5 picture
  // makes the height 5 * 3 / 6 = 2.5, which is cut to 2.
  ASSERT_TRUE(load_image_file_page_w(folder.file_w(L"b.tif"), dib, 0, 3, -1, 24));
  EXPECT_EQ(dib.bits(), 24);
  EXPECT_EQ(dib.width(), 3);
  EXPECT_EQ(dib.height(), 2);
  // Pages count from 0, so this asks for a second page that the file does not have. The bitmap
  // still holds the previous picture here and must be emptied.
  EXPECT_FALSE(load_image_file_page_w(folder.file_w(L"b.tif"), dib, 1, 0, 0, 24));
  EXPECT_TRUE(dib.is_empty());
  EXPECT_FALSE(load_image_file_w(folder.file_w(L"missing.png"), dib, 0, 0, 0));
  EXPECT_TRUE(dib.is_empty());
  EXPECT_FALSE(load_image_from_memory("nothing", 7, dib, 0, 0, 0));
  EXPECT_TRUE(dib.is_empty());
  ASSERT_TRUE(load_image_from_string(alpha_png(), dib, 0, 0, 0));
  // The picture itself is sound, as the load above shows, so it is the depth of 48 that is
  // refused.
  EXPECT_FALSE(load_image_from_string(alpha_png(), dib, 0, 0, 48));
}

TEST(ImageFile, EncodeAsTheNameAsks) {
  DIB_Image dib = solid_dib(5, 3, 0x336699);
  struct Case { const char* name; const char* magic; };
  // Each format is recognised by its first bytes, and the extension counts in any case. None of
  // these signatures contains a zero byte, so strlen gives their full length.
  for (Case c : {Case{"x.png", "\x89PNG"}, Case{"x.JPG", "\xFF\xD8"}, Case{"x.gif", "GIF8"},
                 Case{"x.bmp", "BM"}, Case{"dir\\x.tif", "II*"}}) {
    String out;
    ASSERT_TRUE(encode_image_as(out, dib, A(c.name), 0)) << c.name;
    EXPECT_EQ(test_bytes(out).substr(0, strlen(c.magic)), c.magic) << c.name;
    DIB_Image back;
    ASSERT_TRUE(load_image_from_string(out, back, 0, 0, 24)) << c.name;
    // Just the size is compared after the round trip, because JPEG does not keep colours exactly.
    EXPECT_EQ(back.width(), 5);
    EXPECT_EQ(back.height(), 3);
  }
  // These names ask for an HTML image tag with the picture embedded as a base64 PNG. The bare
  // "htm" without a dot is accepted too.
  for (const char* name : {"page.htm", "PAGE.HTML", "htm"}) {
    String out;
    ASSERT_TRUE(encode_image_as(out, dib, A(name), 0)) << name;
    std::string text = ns(out);
    EXPECT_EQ(text.rfind("<img src=\"data:image/png;base64,", 0), 0u) << name;
    // The expected tail is 28 characters long, starting with the quote that closes the data
    // address.
    EXPECT_EQ(text.substr(text.size() - 28), "\" border=0 width=5 height=3>") << name;
  }
  // Filled beforehand, so that the check after the failed call shows the output being cleared.
  String out = A("old");
  EXPECT_FALSE(encode_image_as(out, dib, A("x.xyz"), 0));
  EXPECT_TRUE(out.is_empty());
  EXPECT_FALSE(encode_image_as(out, dib, A("noextension"), 0));
  EXPECT_FALSE(encode_image_as(out, DIB_Image(), A("x.png"), 0));
  ASSERT_TRUE(encode_image_as_w(out, dib, W(L"x.png"), 0));
}

TEST(ImageFile, SaveAndLoadBack) {
  ScratchFolder folder;
  DIB_Image dib = solid_dib(4, 4, 0x102030);
  ASSERT_TRUE(save_image_as(folder.file_w(L"s.png"), dib, 0));
  DIB_Image back;
  ASSERT_TRUE(load_image_file_w(folder.file_w(L"s.png"), back, 0, 0, 24));
  // PNG is lossless, so the exact colour has to come back.
  EXPECT_EQ(rgb_at(back, 3, 3), 0x102030);
  ASSERT_TRUE(save_image_as_path(path_from_wide(folder.file_w(L"t.bmp")), dib, 0));
  EXPECT_TRUE(path_exists_w(folder.file_w(L"t.bmp")));
  EXPECT_FALSE(save_image_as(folder.file_w(L"u.xyz"), dib, 0));
  // A name with an unknown extension must fail without leaving a file behind.
  EXPECT_FALSE(path_exists_w(folder.file_w(L"u.xyz")));
  // Missing folders are not created on the way; the save fails instead.
  EXPECT_FALSE(save_image_as(folder.file_w(L"no\\such\\folder\\v.png"), dib, 0));
}

TEST(ImageFile, DibToImageKeepsTheTransparentIndex) {
  DIB_Image dib;
  ASSERT_TRUE(dib.create(3, 2, 8));
  // Any index will do here, since the test looks at how the number is carried over and not at the
  // pixels.
  dib.transparent_index = 3;
  FreeImageBitmap image;
  ASSERT_TRUE(dib_to_image(image, dib));
  EXPECT_EQ(image.bits(), 8);
  EXPECT_EQ(FreeImage_GetTransparentIndex(image.bitmap), 3);
  // An empty DIB counts as a success and yields an invalid image, replacing the valid one held
  // from the step before.
  ASSERT_TRUE(dib_to_image(image, DIB_Image()));
  EXPECT_FALSE(image.is_valid());
  DIB_Image cleared = solid_dib(2, 2, 1);
  ASSERT_TRUE(image_to_dib(image, cleared, 0, 0, 0));  // an invalid image clears the DIB
  EXPECT_TRUE(cleared.is_empty());
}
