// Bitmap conversions: resampling by area averaging, the 24-bit conversions,
// the average colour, palettes, masks, crops and icon files.
#include <gtest/gtest.h>

#include <string>

#include "qx/core/string_stream.h"
#include "qx/window/dib_image.h"
#include "qx/window/icon_file.h"
#include "tests/system/image_test_support.h"

namespace {

// An image of the size and bits whose pixels come from a function of x, y.
template <class F>
DIB_Image image_of(int w, int h, int bits, F pixel) {
  // EXPECT, not ASSERT: a fatal assertion needs a function that returns nothing, and this one
  // returns the image.
  DIB_Image dib;
  EXPECT_TRUE(dib.create(w, h, bits));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) dib.pixel_set(x, y, pixel(x, y));
  return dib;
}

// Red sits in the low byte, so rgb(10, 100, 200) is 0x00C8640A. The parts are not masked, so a
// value above 255 would run into the next channel. The top byte stays 0, and callers that need
// alpha OR it in.
uint32_t rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

}  // namespace

TEST(DibResample, RefusedDepthsAndPlainCopies) {
  DIB_Image dib = image_of(2, 2, 24, [](int x, int y) { return rgb(10 * x, 20 * y, 30); });
  DIB_Image target;
  // One target serves all four refused depths, so the emptiness check after the loop shows that
  // none of them left anything behind.
  for (int bits : {1, 8, 16, 23}) EXPECT_FALSE(dib.resample(1, 1, bits, 1.0, &target)) << bits;
  EXPECT_TRUE(target.is_empty());
  ASSERT_TRUE(dib.resample(2, 2, 24, 1.0, &target));
  EXPECT_EQ(target.packed.length, dib.packed.length);
  // The strings are built with explicit lengths because the packed bytes contain zeros. Same size,
  // same depth and a gain of 1 must give an identical header and identical rows, padding included.
  EXPECT_EQ(std::string(target.packed.data, target.packed.length), std::string(dib.packed.data, dib.packed.length));
  // A null target means the image itself receives the result.
  ASSERT_TRUE(dib.resample(dib_keep_side, dib_keep_side, 24, 1.0, nullptr));  // keeps both sides: nothing to do
  EXPECT_EQ(dib.width(), 2);
}

TEST(DibResample, HalvingAveragesAndGainScales) {
  // The last pixel is one higher than an even step, so the averages are not whole: red is (10 + 20
  // + 30 + 41) / 4 = 25.25, green 115.25 and blue 215.25. The expected 25, 115, 215 fix how the
  // fraction is dropped.
  const uint32_t c[4] = {rgb(10, 100, 200), rgb(20, 110, 210), rgb(30, 120, 220), rgb(41, 131, 231)};
  DIB_Image dib = image_of(2, 2, 24, [&](int x, int y) { return c[2 * y + x]; });
  DIB_Image half;
  ASSERT_TRUE(dib.resample(1, 1, 24, 1.0, &half));
  EXPECT_EQ(half.width(), 1);
  EXPECT_EQ(half.pixel_get(0, 0), int64_t(rgb(25, 115, 215)));
  EXPECT_EQ(half.transparent_index, -1);
  DIB_Image bright;
  // At an unchanged size only the gain acts, and each channel stops at 255: (10, 100, 200) becomes
  // (20, 200, 255), since 400 does not fit, and (41, 131, 231) becomes (82, 255, 255).
  ASSERT_TRUE(dib.resample(2, 2, 24, 2.0, &bright));
  EXPECT_EQ(bright.pixel_get(0, 0), int64_t(rgb(20, 200, 255)));
  EXPECT_EQ(bright.pixel_get(1, 1), int64_t(rgb(82, 255, 255)));
  DIB_Image alpha;
  ASSERT_TRUE(dib.resample(1, 1, 32, 1.0, &alpha));
  // A source without transparency gives full alpha, not the 0 in the top byte of its 24-bit
  // pixels.
  EXPECT_EQ(uint32_t(alpha.pixel_get(0, 0)), 0xFF000000u | rgb(25, 115, 215));
  // Enlarging 1 x 1 to 3 x 2 repeats the pixel.
  DIB_Image one = image_of(1, 1, 24, [](int, int) { return rgb(1, 2, 3); });
  // With a null target the enlarged picture replaces the 1 x 1 one, which is then read at its new
  // size.
  ASSERT_TRUE(one.resample(3, 2, 24, 1.0, nullptr));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(one.pixel_get(x, y), int64_t(rgb(1, 2, 3)));
}

TEST(DibResample, TransparentShareDecidesEachPixel) {
  // 3 : 1 shrinks of a 3 x 3 cell with n transparent pixels: 4 of 9 keep
  // the pixel (5 / 9 >= 0.45), 5 of 9 make it transparent.
  const uint32_t key = rgb(255, 0, 255), gray = rgb(90, 90, 90);
  struct Case { int transparent; bool kept; };
  // The transparent pixels fill the cell in reading order: with 4 of them, the whole first row and
  // the first pixel of the second.
  for (Case c : {Case{0, true}, Case{4, true}, Case{5, false}, Case{9, false}}) {
    // By colour (24 bits) and by palette index (8 bits).
    DIB_Image by_color = image_of(3, 3, 24, [&](int x, int y) { return 3 * y + x < c.transparent ? key : gray; });
    by_color.transparent_color = Color(key);
    DIB_Image by_index = image_of(3, 3, 8, [&](int x, int y) { return 3 * y + x < c.transparent ? 5 : 6; });
    ASSERT_TRUE(by_index.palette_color_set(5, Color(key)));
    ASSERT_TRUE(by_index.palette_color_set(6, Color(gray)));
    by_index.transparent_index_set(5);
    // Palette entry 5 was coloured before it was marked, and marking it by index must also carry
    // its colour into transparent_color.
    EXPECT_EQ(uint32_t(by_index.transparent_color), key);
    for (DIB_Image* source : {&by_color, &by_index}) {
      DIB_Image out;
      ASSERT_TRUE(source->resample(1, 1, 24, 1.0, &out)) << c.transparent;
      // In a 24-bit result transparent_index holds the key colour itself, not a palette index. It
      // is set even when no source pixel was transparent.
      EXPECT_EQ(out.transparent_index, int32_t(key)) << c.transparent;
      // A kept pixel is exactly the gray, even with 4 key pixels in its cell: they count towards
      // the share but must not tint the average.
      EXPECT_EQ(out.pixel_get(0, 0), int64_t(c.kept ? gray : key)) << c.transparent << " bits " << source->bits();
      DIB_Image with_alpha;
      ASSERT_TRUE(source->resample(1, 1, 32, 1.0, &with_alpha));
      if (c.kept) {
        // Alpha is the opaque share of the cell: 4 transparent pixels give 5 * 255 / 9 = 141, none
        // give 255. Cells that lose their pixel are not checked here.
        EXPECT_EQ(uint32_t(with_alpha.pixel_get(0, 0)) >> 24, uint32_t((9 - c.transparent) * 255 / 9));
      }
    }
  }
}

TEST(DibResample, ThirtyTwoToTwentyFourGoesThroughAlphaAndTheKey) {
  // Alpha 114 is below the threshold 115, alpha 115 is not.
  DIB_Image dib = image_of(2, 1, 32, [](int x, int) { return (x ? 115u : 114u) << 24 | rgb(1, 2, 3); });
  DIB_Image out;
  // The size stays the same, so only the change of depth is at work: alpha becomes a yes or no for
  // each pixel, and the transparent ones take the default key colour.
  ASSERT_TRUE(dib.resample(2, 1, 24, 1.0, &out));
  EXPECT_EQ(out.bits(), 24);
  EXPECT_EQ(out.transparent_index, int32_t(dib_key_color_default));
  EXPECT_EQ(uint32_t(dib_key_color_default), rgb(247, 8, 221));
  EXPECT_EQ(out.pixel_get(0, 0), int64_t(rgb(247, 8, 221)));
  EXPECT_EQ(out.pixel_get(1, 0), int64_t(rgb(1, 2, 3)));
  // Keyed with a colour of its own, and flattened on a background.
  DIB_Image keyed(dib);
  // The threshold is now 200, so the pixel with alpha 115 that was kept above falls below it and
  // takes the given key. The null target converts in place.
  ASSERT_TRUE(keyed.to_24_keyed(nullptr, 200, Color(rgb(9, 9, 9))));
  EXPECT_EQ(keyed.pixel_get(1, 0), int64_t(rgb(9, 9, 9)));
  DIB_Image flat = image_of(3, 1, 32, [](int x, int) { return uint32_t(x == 0 ? 0 : x == 1 ? 255 : 51) << 24 | rgb(0, 100, 255); });
  // The result shows Color(-1) acting as a white background. Alpha 51 is a fifth of 255, so the
  // third pixel is 0.2 * (0, 100, 255) + 0.8 * 255 = (204, 224, 255).
  ASSERT_TRUE(flat.to_24_flattened(nullptr, Color(-1)));
  EXPECT_EQ(flat.pixel_get(0, 0), int64_t(rgb(255, 255, 255)));
  EXPECT_EQ(flat.pixel_get(1, 0), int64_t(rgb(0, 100, 255)));
  EXPECT_EQ(flat.pixel_get(2, 0), int64_t(rgb(204, 224, 255)));
}

TEST(DibResample, AlphaWeightsAndAllTransparent) {
  // With alpha 0 everywhere the weights sum to 0 and no average colour exists. The result must be
  // all zero, without a trace of the stored (200, 10, 10).
  DIB_Image clear = image_of(4, 4, 32, [](int, int) { return rgb(200, 10, 10); });  // alpha 0 everywhere
  DIB_Image out;
  ASSERT_TRUE(clear.resample_alpha(2, 2, 1.0, &out));
  EXPECT_EQ(out.bits(), 32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(out.pixel_get(x, y), 0);
  // Half opaque red, half transparent green: the colour is red, alpha half.
  DIB_Image mixed = image_of(2, 1, 32, [](int x, int) { return x ? rgb(0, 255, 0) : 0xFF000000u | rgb(255, 0, 0); });
  // The green pixel has weight 0, so red stays 255 instead of being halved. Alpha is the plain
  // mean, 255 / 2 = 127.
  ASSERT_TRUE(mixed.resample_alpha(1, 1, 1.0, &out));
  EXPECT_EQ(uint32_t(out.pixel_get(0, 0)), 127u << 24 | rgb(255, 0, 0));
  // With the last argument true the colour comes out scaled by its alpha, so red is about 127 too.
  // The shift by 8 drops red, leaving alpha 127 with green and blue at 0; red is then checked
  // alone, with 1 allowed for rounding.
  ASSERT_TRUE(mixed.resample_alpha(1, 1, 1.0, &out, true));
  EXPECT_EQ(uint32_t(out.pixel_get(0, 0)) >> 8, 127u << 16);
  EXPECT_NEAR(double(out.pixel_get(0, 0) & 0xFF), 127, 1);
  // Output row 0 is the top row.
  DIB_Image rows = image_of(1, 2, 32, [](int, int y) { return 0xFF000000u | rgb(y ? 50 : 10, 0, 0); });
  // The gain of 2 turns 10 into 20 and 50 into 100, so rows in the wrong order would show as
  // swapped values.
  ASSERT_TRUE(rows.resample_alpha(1, 2, 2.0, &out));
  EXPECT_EQ(uint32_t(out.pixel_get(0, 0)), 0xFF000000u | rgb(20, 0, 0));
  EXPECT_EQ(uint32_t(out.pixel_get(0, 1)), 0xFF000000u | rgb(100, 0, 0));
}

TEST(DibImageColors, AverageColour) {
  DIB_Image all_key = image_of(3, 2, 8, [](int, int) { return 4; });
  ASSERT_TRUE(all_key.palette_color_set(4, Color(rgb(10, 20, 30))));
  all_key.transparent_index_set(4);
  EXPECT_EQ(uint32_t(all_key.average_color()), 0u);
  // With every pixel transparent the average is 0 but nothing is stored: -1 in the cache means
  // that no average is held.
  EXPECT_EQ(int32_t(all_key.average_color_cache), -1);
  all_key.pixel_set(0, 0, 1);
  ASSERT_TRUE(all_key.palette_color_set(1, Color(rgb(11, 21, 31))));
  // Only pixel (0, 0) has left the key index, so one of the six pixels counts and its palette
  // colour is the whole average.
  EXPECT_EQ(uint32_t(all_key.average_color()), rgb(11, 21, 31));
  EXPECT_EQ(uint32_t(all_key.average_color_cache), rgb(11, 21, 31));
  all_key.pixel_set(1, 0, 1);  // a change drops the cache
  EXPECT_EQ(int32_t(all_key.average_color_cache), -1);
  // 32 bits: weighted by alpha.
  DIB_Image weighted = image_of(2, 1, 32, [](int x, int) { return x ? (255u << 24 | rgb(100, 0, 0)) : (0u << 24 | rgb(0, 200, 0)); });
  // (255 * 100 + 0 * 0) / 255 is 100 for red, and the green of the pixel with alpha 0 adds
  // nothing.
  EXPECT_EQ(uint32_t(weighted.average_color()), rgb(100, 0, 0));
  DIB_Image empty;
  EXPECT_EQ(uint32_t(empty.average_color()), 0u);
}

TEST(DibImageColors, PaletteMaskAndCheckerboard) {
  DIB_Image dib;
  ASSERT_TRUE(dib.create(2, 2, 4));
  const std::string rows(dib.pixels(), dib.pixels() + dib.pixel_bytes());
  // A 4-bit pixel can name 16 colours, so a palette of 17 is refused.
  EXPECT_FALSE(dib.palette_ensure(17));
  EXPECT_TRUE(dib.palette_color_set(3, Color(rgb(1, 2, 3))));
  EXPECT_EQ(uint32_t(dib.palette_color_get(3)), rgb(1, 2, 3));
  EXPECT_FALSE(dib.palette_color_set(256, Color(0)));
  dib.pixel_set(1, 0, 3);
  dib.transparent_index_set(3);
  EXPECT_EQ(uint32_t(dib.palette_transparent_get()), rgb(1, 2, 3));
  // The mask comes from the pixels that hold the transparent index, here only (1, 0), so the pixel
  // and the index must be set first.
  ASSERT_TRUE(dib.mask_build());
  EXPECT_TRUE(dib.mask_bit(1, 0));
  EXPECT_FALSE(dib.mask_bit(0, 0));
  EXPECT_EQ(dib.pixel_argb_get(1, 0), 0u);
  EXPECT_EQ(dib.pixel_argb_get(0, 0) >> 24, 0xFFu);
  // Applying the mask blackens the transparent palette entry, which is why its colour was read
  // before this call.
  dib.mask_apply();
  EXPECT_EQ(uint32_t(dib.palette_color_get(3)), 0u);
  EXPECT_TRUE(dib.mask_applied);
  // A palette grows in front of the rows, which keep their pixels.
  DIB_Image small = image_of(2, 1, 8, [](int x, int) { return x + 1; });
  std::string header = std::string(small.packed.data, 40);
  // Byte 32 starts the little-endian count of used colours. Byte 33 is cleared as well, so the
  // count is 2 whatever was stored there.
  header[32] = 2;  // two colours used
  header[33] = 0;
  // Two palette entries take 8 bytes, and the row of two 8-bit pixels is padded to 4, so the
  // pixels start at offset 48.
  std::string bytes = header + std::string(8, '\0') + std::string(small.pixels(), small.pixels() + 4);
  DIB_Image two;
  ASSERT_TRUE(two.bytes_load(bytes.data(), int(bytes.size())));
  EXPECT_EQ(two.info.palette_colors, 2);
  // Setting entry 9 of a 2-colour palette makes it grow to 10 entries, which moves the pixels to
  // 40 + 10 * 4 = 80.
  ASSERT_TRUE(two.palette_color_set(9, Color(rgb(7, 7, 7))));
  EXPECT_EQ(two.info.palette_colors, 10);
  EXPECT_EQ(two.info.bits_offset, 80);
  EXPECT_EQ(two.pixel_get(1, 0), 2);
  DIB_Image reparsed;
  // Parsing the grown bytes again shows that the packed header was updated along with the fields
  // in info.
  ASSERT_TRUE(reparsed.bytes_load(two.packed.data, two.packed.length));
  EXPECT_EQ(reparsed.info.palette_colors, 10);
  // Checkerboard under 32-bit transparency.
  DIB_Image board = image_of(4, 1, 32, [](int x, int) { return x < 2 ? 0u : (128u << 24 | rgb(0, 0, 0)); });
  // With squares of 1 pixel, columns 0 and 1 show the white and the gray one. Column 2 is on white
  // again, where black at alpha 128 leaves 126. The result is opaque.
  board.checkerboard_apply(1);
  EXPECT_EQ(uint32_t(board.pixel_get(0, 0)), 0xFFFFFFFFu);
  EXPECT_EQ(uint32_t(board.pixel_get(1, 0)), 0xFFE0E0E0u);
  EXPECT_EQ(uint32_t(board.pixel_get(2, 0)), 0xFF000000u | rgb(126, 126, 126));
}

TEST(DibImageColors, CropAndBlit) {
  DIB_Image dib = image_of(4, 3, 24, [](int x, int y) { return rgb(x, y, 9); });
  DIB_Image part;
  // The rectangle is cut to the image, leaving columns 2 to 3 and rows 1 to 2, so pixel (1, 1) of
  // the part is (3, 2) of the source.
  ASSERT_TRUE(dib.crop_to(Rect(2, 1, 10, 10), part));
  EXPECT_EQ(part.width(), 2);
  EXPECT_EQ(part.height(), 2);
  EXPECT_EQ(part.pixel_get(1, 1), int64_t(rgb(3, 2, 9)));
  EXPECT_FALSE(dib.crop_to(Rect(5, 5, 9, 9), part));
  // Right and bottom are inclusive: after cutting, 0 to 0 is still one pixel wide and high.
  ASSERT_TRUE(dib.crop(Rect(-3, -3, 0, 0)));
  EXPECT_EQ(dib.width(), 1);
  EXPECT_EQ(dib.pixel_get(0, 0), int64_t(rgb(0, 0, 9)));
  // Negative origins shorten; a keyed destination skips its key.
  DIB_Image target = image_of(3, 1, 8, [](int, int) { return 1; });
  DIB_Image source = image_of(3, 1, 8, [](int x, int) { return x == 1 ? 2 : 3; });
  // The key is set on the destination only, and the source's pixels of value 2 are matched against
  // it.
  target.transparent_index = 2;
  target.blit_from(source, -1, 0, 0, 0, 3, 1, true);
  EXPECT_EQ(target.pixel_get(0, 0), 1);
  EXPECT_EQ(target.pixel_get(1, 0), 3);
  EXPECT_EQ(target.pixel_get(2, 0), 1);  // the source's key pixel is skipped
}

TEST(DibHeaders, MoveAndRefusedHeaders) {
  DIB_Image dib = image_of(2, 2, 24, [](int, int) { return 5; });
  DIB_Image moved(std::move(dib));
  EXPECT_EQ(moved.width(), 2);
  EXPECT_TRUE(dib.is_empty());
  EXPECT_TRUE(dib.packed.is_empty());
  // A 108-byte header clears the image; the 124-byte one parses.
  std::string v4(moved.packed.data, moved.packed.length);
  v4[0] = 108;
  // The copy starts with a full image, so a failed load that merely kept the old contents would be
  // noticed.
  DIB_Image refused(moved);
  EXPECT_FALSE(refused.bytes_load(v4.data(), int(v4.size())));
  EXPECT_TRUE(refused.packed.is_empty());
  EXPECT_EQ(refused.width(), 0);
  // Three 24-bit pixels take 9 bytes, padded to 12, and two rows make 24. The sign of the height
  // only gives the row order.
  EXPECT_EQ(dib_image_size(3, -2, 24), 24);
  // Compressed rows (run-length, JPEG, PNG) are refused; bit-field masks are not.
  for (uint32_t compression : {1u, 2u, 4u, 5u, 3u}) {
    DIB_Image source;
    ASSERT_TRUE(source.create(2, 2, compression == 3 ? 32 : 8));
    std::string bytes(source.packed.data, source.packed.length);
    // Byte 16 is the low byte of the header's compression field.
    bytes[16] = char(compression);
    // Bit fields bring three 4-byte masks between the 40-byte header and the pixels, so 12 bytes
    // are inserted there.
    if (compression == 3) bytes.insert(40, 12, '\0');
    DIB_Image loaded;
    EXPECT_EQ(loaded.bytes_load(bytes.data(), int(bytes.size())), compression == 3) << compression;
  }
}

TEST(IconFileRead, DirectoryChecks) {
  auto header = [](uint16_t reserved, uint16_t type, uint16_t count) {
    std::string s;
    test_put16(s, reserved);
    test_put16(s, type);
    test_put16(s, count);
    return s;
  };
  // An entry is 16 bytes: width, height, colour count and a reserved byte, then planes, bits per
  // pixel, data size and data offset.
  auto entry = [](uint32_t size, uint32_t offset) {
    std::string s = {16, 16, 0, 0};
    test_put16(s, 1);
    test_put16(s, 32);
    test_put32(s, size);
    test_put32(s, offset);
    return s;
  };
  struct Case { std::string bytes; bool ok; const char* what; };
  // The header's 6 bytes and two entries of 16 put the first image at 38. Its 3 bytes end at 41,
  // where the second begins.
  const std::string good = header(0, 1, 2) + entry(3, 38) + entry(2, 41) + "abcde";
  // The bad reserved word and type come with a count of 0, so no lacking entry can be the cause of
  // the refusal. The huge entry's end, 0x7FFFFFF0 + 22, does not fit a signed 32-bit number. The
  // last file is 22 bytes long, and its entry would end at 24.
  for (const Case& c : {Case{good, true, "good"}, Case{header(0, 2, 0), true, "empty cursor"},
                        Case{header(0, 1, 1001), false, "count 1001"}, Case{header(1, 1, 0), false, "reserved"},
                        Case{header(0, 3, 0), false, "type 3"}, Case{header(0, 1, 1), false, "short directory"},
                        Case{header(0, 1, 1) + entry(0x7FFFFFF0, 22), false, "huge entry"},
                        Case{header(0, 1, 1) + entry(4, 20), false, "entry past the end"}}) {
    StringStream stream;
    stream.text.assign(c.bytes.data(), int(c.bytes.size()));
    IconFile file;
    EXPECT_EQ(file.read(stream), c.ok) << c.what;
  }
  StringStream stream;
  stream.text.assign(good.data(), int(good.size()));
  IconFile file;
  ASSERT_TRUE(file.read(stream));
  EXPECT_EQ(file.count, 2);
  EXPECT_EQ(file.entries.at(1)->bit_count, 32);
  // The lengths are explicit because the image data is a slice of the file and need not end in a
  // zero.
  EXPECT_EQ(std::string(file.images.at(0)->data, 3), "abc");
  EXPECT_EQ(std::string(file.images.at(1)->data, 2), "de");
}
