// The FreeImage side of image files: the library's start, format numbers,
// kinds, extensions, sizes, depth conversion, EXIF orientation, icon entry
// choice, encoding, data URIs and page counts.
#include <gtest/gtest.h>

#include <string>

#include "qx/system/file_ops.h"
#include "qx/system/image_codec.h"
#include "qx/system/image_library.h"
#include "tests/system/image_test_support.h"
#include "tests/system/system_test_support.h"

namespace {

// Red, green, blue and yellow in reading order, so an upright picture reads "RGBY" and each turn
// or mirroring gives another order.
TestRgba quadrant_color(int x, int y, int width, int height) {
  bool right = x >= width / 2, bottom = y >= height / 2;
  if (!bottom) return right ? TestRgba{0, 255, 0, 255} : TestRgba{255, 0, 0, 255};
  return right ? TestRgba{255, 255, 0, 255} : TestRgba{0, 0, 255, 255};
}

// The colour of a FreeImage 24/32-bit pixel in display order.
TestRgba pixel_of(const FreeImageBitmap& image, int x, int y) {
  int step = image.bits() / 8;
  // FreeImage stores scan lines from the bottom up, so display row 0 is line height - 1.
  const BYTE* line = FreeImage_GetScanLine(image.bitmap, image.height() - 1 - y);
  return {line[step * x + FI_RGBA_RED], line[step * x + FI_RGBA_GREEN], line[step * x + FI_RGBA_BLUE],
          BYTE(step == 4 ? line[step * x + FI_RGBA_ALPHA] : 255)};
}

// One of red, green, blue, yellow (JPEG colours are approximate).
char color_name(TestRgba c) {
  // Thresholds at half intensity absorb JPEG losses; a mix outside the four colours gives '?',
  // which matches no expected string.
  bool r = c.r > 128, g = c.g > 128, b = c.b > 128;
  if (r && g && !b) return 'Y';
  if (r && !g && !b) return 'R';
  if (!r && g && !b) return 'G';
  if (!r && !g && b) return 'B';
  return '?';
}

}  // namespace

TEST(ImageLibrary, StartedWithItsFormatsInThePublishedOrder) {
  ASSERT_TRUE(image_library_started());
  EXPECT_GT(image_library_format_count(), 0);
  image_library_start();  // a second start changes nothing
  EXPECT_TRUE(image_library_started());
  struct Case { FREE_IMAGE_FORMAT format; const char* name; };
  for (Case c : {Case{FIF_BMP, "BMP"}, Case{FIF_ICO, "ICO"}, Case{FIF_JPEG, "JPEG"},
                 Case{FIF_PCX, "PCX"}, Case{FIF_PNG, "PNG"}, Case{FIF_TARGA, "TARGA"},
                 Case{FIF_TIFF, "TIFF"}, Case{FIF_GIF, "GIF"}, Case{FIF_EXR, "EXR"},
                 Case{FIF_J2K, "J2K"}, Case{FIF_JP2, "JP2"}, Case{FIF_RAW, "RAW"},
                 Case{FIF_WEBP, "WEBP"}, Case{FIF_JXR, "JXR"}}) {
    // The null check comes first because the string comparison below needs a real name.
    ASSERT_NE(FreeImage_GetFormatFromFIF(c.format), nullptr) << c.name;
    EXPECT_STREQ(FreeImage_GetFormatFromFIF(c.format), c.name);
  }
  // Pins the numeric values as well: an entry added to or dropped from the enumeration would shift
  // them while the names above could still match.
  EXPECT_EQ(FIF_BMP, 0);
  EXPECT_EQ(FIF_JPEG, 2);
  EXPECT_EQ(FIF_PCX, 10);
  EXPECT_EQ(FIF_PNG, 13);
  EXPECT_EQ(FIF_TIFF, 18);
  EXPECT_EQ(FIF_GIF, 25);
}

TEST(ImageLibrary, StopsAndStartsAgain) {
  image_library_stop();
  EXPECT_FALSE(image_library_started());
  EXPECT_EQ(image_library_format_count(), 0);
  FreeImageBitmap image;
  // While the library is stopped, loads fail and page counts are 0, even for bytes that begin like
  // a BMP or TIFF.
  EXPECT_FALSE(fip_load_memory(image, "BM", 2, 0));
  EXPECT_EQ(image_page_count(A("II*")), 0);
  image_library_stop();  // a second stop changes nothing
  // The restart also serves the tests that run later in the same process, since they need the
  // formats registered.
  image_library_start();
  EXPECT_TRUE(image_library_started());
  EXPECT_GT(image_library_format_count(), 0);
}

TEST(ImageCodec, KindsAndFormats) {
  struct Case { int kind; FREE_IMAGE_FORMAT format; };
  // Each pair is checked in both directions, so the two mappings cannot drift apart.
  for (Case c : {Case{1, FIF_BMP}, Case{2, FIF_JPEG}, Case{3, FIF_GIF}, Case{4, FIF_PNG},
                 Case{5, FIF_TIFF}, Case{7, FIF_PCX}}) {
    EXPECT_EQ(image_kind_format(c.kind), c.format) << c.kind;
    EXPECT_EQ(image_format_kind(c.format), c.kind) << c.kind;
  }
  // Kind 6 is a gap between TIFF and PCX, and it is unknown just like numbers outside the range.
  for (int kind : {0, 6, 8, -1}) EXPECT_EQ(image_kind_format(kind), FIF_UNKNOWN) << kind;
  for (FREE_IMAGE_FORMAT f : {FIF_ICO, FIF_TARGA, FIF_UNKNOWN, FIF_WEBP})
    EXPECT_EQ(image_format_kind(f), IMAGE_KIND_NONE) << f;
}

TEST(ImageCodec, ImageFileExtensions) {
  struct Case { const char* extension; bool image; };
  // Case is ignored and one leading dot is allowed, but nothing is trimmed: a second dot or a
  // trailing blank fails. WEBP and EXR are refused although the library has both formats.
  for (Case c : {Case{".PNG", true}, Case{"tga", true}, Case{"webp", false}, Case{"jpg", true},
                 Case{".JPeg", true}, Case{"gif", true}, Case{"bmp", true}, Case{"ico", true},
                 Case{"tif", true}, Case{".tiff", true}, Case{"pcx", true}, Case{"pcc", true},
                 Case{"mng", true}, Case{"", false}, Case{".", false}, Case{"..png", false},
                 Case{"png ", false}, Case{"exr", false}}) {
    EXPECT_EQ(is_image_file_extension(A(c.extension)), c.image) << c.extension;
  }
  EXPECT_TRUE(is_image_file_extension_w(W(L".Png")));
  // If the wide text were narrowed by dropping the accented letter, "png" would remain and wrongly
  // match.
  EXPECT_FALSE(is_image_file_extension_w(W(L"p\x00E9ng")));
  EXPECT_FALSE(is_image_file_extension_w(W(L"webp")));
}

TEST(ImageCodec, FitSizeResolvesZeroAndAspect) {
  FreeImageBitmap image(FreeImage_Allocate(200, 100, 24));
  struct Case { int w, h, want_w, want_h; bool own; };
  // A side of -1 follows from the other by the aspect ratio: 64 wide gives 64 * 100 / 200 = 32
  // high, and 50 high gives 100 wide. A zero paired with 0 or -1 means the image's own size. Two
  // positive sides are taken as they are, even if they distort the picture.
  for (Case c : {Case{0, 0, 200, 100, true}, Case{64, -1, 64, 32, false},
                 Case{-1, 50, 100, 50, false}, Case{-1, -1, 200, 100, true},
                 Case{0, -1, 200, 100, true}, Case{-1, 0, 200, 100, true},
                 Case{30, 40, 30, 40, false}}) {
    int w = c.w, h = c.h;
    // Both sides are changed in place, and the result tells whether they came out as the image's
    // own size.
    EXPECT_EQ(image_fit_size(image, w, h), c.own) << c.w << "x" << c.h;
    EXPECT_EQ(w, c.want_w) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.want_h) << c.w << "x" << c.h;
  }
}

TEST(ImageCodec, ResizeKeepsTheAspectRatio) {
  FreeImageBitmap image(FreeImage_Allocate(200, 100, 24));
  EXPECT_TRUE(image_resize(image, 64, -1, IMAGE_RESIZE_FILTER));
  EXPECT_EQ(image.width(), 64);
  EXPECT_EQ(image.height(), 32);
  FIBITMAP* before = image.bitmap;
  EXPECT_TRUE(image_resize(image, 0, 0, IMAGE_RESIZE_FILTER));  // nothing asked
  EXPECT_TRUE(image_resize(image, 64, 32, IMAGE_RESIZE_FILTER));  // own size
  // The same pointer shows that neither call made a rescaled copy.
  EXPECT_EQ(image.bitmap, before);
  FreeImageBitmap none;
  EXPECT_FALSE(image_resize(none, 10, 10, IMAGE_RESIZE_FILTER));
  // Without an image, a request that asks for no change still succeeds; only a real size fails.
  EXPECT_TRUE(image_resize(none, 0, -1, IMAGE_RESIZE_FILTER));
}

TEST(ImageCodec, ConvertDepth) {
  auto gradient = [](int x, int y) { return TestRgba{BYTE(x * 20), BYTE(y * 20), 90, 200}; };
  struct Case { int from, to; bool ok; int bits; };
  // A target of 0 or below means leave the depth alone and succeeds. Unsupported depths such as 12
  // and 48 fail and leave the image at its 24 bits.
  for (Case c : {Case{24, 8, true, 8}, Case{32, 8, true, 8}, Case{32, 24, true, 24},
                 Case{24, 16, true, 16}, Case{24, 32, true, 32}, Case{24, 24, true, 24},
                 Case{24, 0, true, 24}, Case{24, -5, true, 24}, Case{24, 12, false, 24},
                 Case{24, 48, false, 24}}) {
    FreeImageBitmap image(test_bitmap(8, 4, c.from, gradient));
    EXPECT_EQ(image_convert_depth(image, c.to), c.ok) << c.from << "->" << c.to;
    EXPECT_EQ(image.bits(), c.bits) << c.from << "->" << c.to;
  }
  FreeImageBitmap sixteen(FreeImage_ConvertTo16Bits555(test_bitmap(8, 4, 24, gradient)));
  FreeImageBitmap kept(sixteen.bitmap);
  kept.bitmap = nullptr;
  // Starting depths of 16 and 4 bits have to reach 8 as well, not just the true-colour ones in the
  // table.
  EXPECT_TRUE(image_convert_depth(sixteen, 8));
  EXPECT_EQ(sixteen.bits(), 8);
  FreeImageBitmap four(FreeImage_Allocate(5, 3, 4));
  EXPECT_TRUE(image_convert_depth(four, 8));
  EXPECT_EQ(four.bits(), 8);
  FreeImageBitmap none;
  EXPECT_FALSE(image_convert_depth(none, 24));
  // As with resizing, a missing image fails only when a conversion is really asked for.
  EXPECT_TRUE(image_convert_depth(none, 0));
}

TEST(ImageCodec, EightBitTransparentEntryTakesTheVisibleAverageAt32Bits) {
  // Index 0 (red) is transparent; the visible pixels are 1, 2, 1.
  std::vector<TestRgba> palette = {{255, 0, 0, 0}, {0, 0, 200, 0}, {0, 100, 0, 0}};
  int indexes[2][2] = {{0, 1}, {2, 1}};
  FreeImageBitmap image(test_indexed(2, 2, palette, [&](int x, int y) { return indexes[y][x]; }, 0));
  RGBQUAD average;
  ASSERT_TRUE(image_visible_average(image, average));
  // The transparent red entry is left out. Blue is (200 + 0 + 200) / 3 = 133 and green (0 + 100 +
  // 0) / 3 = 33, both rounded down, and red is 0. Counting the hidden pixel would give a red above
  // 0.
  EXPECT_EQ(average.rgbRed, 0);
  EXPECT_EQ(average.rgbGreen, 33);
  EXPECT_EQ(average.rgbBlue, 133);
  ASSERT_TRUE(image_convert_depth(image, 32));
  ASSERT_EQ(image.bits(), 32);
  // The hidden pixel keeps alpha 0 but trades its red for the average, so later blending or
  // scaling does not bleed red into its neighbours.
  TestRgba hidden = pixel_of(image, 0, 0);
  EXPECT_EQ(hidden.a, 0);
  EXPECT_EQ(hidden.r, 0);
  EXPECT_EQ(hidden.g, 33);
  EXPECT_EQ(hidden.b, 133);
  // Visible pixels keep their own palette colour and become opaque.
  TestRgba shown = pixel_of(image, 1, 0);
  EXPECT_EQ(shown.a, 255);
  EXPECT_EQ(shown.b, 200);
  // Every pixel transparent: nothing to average, the entry stays.
  FreeImageBitmap hidden_only(test_indexed(2, 1, palette, [](int, int) { return 0; }, 0));
  EXPECT_FALSE(image_visible_average(hidden_only, average));
}

TEST(ImageCodec, ExifOrientationTurnsTheJpegUpright) {
  // The sides differ so that a quarter turn shows in the size, and quality 100 keeps the colours
  // clear enough to name.
  String plain = test_encode(test_bitmap(32, 16, 24, [](int x, int y) { return quadrant_color(x, y, 32, 16); }),
                             FIF_JPEG, 100);
  ASSERT_FALSE(plain.is_empty());
  // Quadrants after the transform: top-left, top-right, bottom-left, bottom-right.
  struct Case { int orientation; const char* quadrants; bool portrait; };
  // Orientation 6 needs a quarter turn clockwise: bottom-left blue moves to the top left and red
  // to the top right, giving "BRYG" in portrait. Values 5 to 8 swap the sides. 9 is outside the
  // EXIF range, so the picture stays as stored.
  for (Case c : {Case{1, "RGBY", false}, Case{2, "GRYB", false}, Case{3, "YBGR", false},
                 Case{4, "BYRG", false}, Case{5, "RBGY", true}, Case{6, "BRYG", true},
                 Case{7, "YGBR", true}, Case{8, "GYRB", true}, Case{9, "RGBY", false}}) {
    String jpeg = test_jpeg_with_orientation(plain, c.orientation);
    FreeImageBitmap image;
    FREE_IMAGE_FORMAT format;
    ASSERT_TRUE(fip_load_memory(image, jpeg.data, jpeg.length, 0, &format)) << c.orientation;
    EXPECT_EQ(format, FIF_JPEG);
    int w = image.width(), h = image.height();
    EXPECT_EQ(w, c.portrait ? 16 : 32) << c.orientation;
    EXPECT_EQ(h, c.portrait ? 32 : 16) << c.orientation;
    // Samples are taken at the middle of each quadrant, away from the edges where JPEG blurs the
    // colours together.
    std::string got = {color_name(pixel_of(image, w / 4, h / 4)), color_name(pixel_of(image, 3 * w / 4, h / 4)),
                       color_name(pixel_of(image, w / 4, 3 * h / 4)),
                       color_name(pixel_of(image, 3 * w / 4, 3 * h / 4))};
    EXPECT_EQ(got, c.quadrants) << c.orientation;
    FITAG* tag = nullptr;
    ASSERT_TRUE(FreeImage_GetMetadata(FIMD_EXIF_MAIN, image.bitmap, "Orientation", &tag)) << c.orientation;
    int after = *static_cast<const WORD*>(FreeImage_GetTagValue(tag));
    // A picture that was turned gets its tag reset to 1, otherwise the next reader would turn it
    // again. Values that caused no turn, here 1 and 9, stay.
    EXPECT_EQ(after, c.orientation >= 2 && c.orientation <= 8 ? 1 : c.orientation);
  }
}

TEST(ImageCodec, IconEntryScores) {
  struct Case { int w, h, bits, score; };
  // The score is width times height plus bit depth, so 16 x 16 at 32 bits gives 256 + 32 = 288. A
  // side of 0 stands for 256, as in icon files: 256 x 16 is 4096. A depth of 0 or below counts as
  // 32, which makes that case 4128.
  for (Case c : {Case{16, 16, 32, 288}, Case{32, 32, 8, 1032}, Case{48, 48, 4, 2308},
                 Case{0, 0, 32, 65568}, Case{0, 16, 0, 4128}, Case{16, 16, -1, 288}}) {
    IconDirectoryEntry e{c.w, c.h, 0, 1, c.bits, 0, 0};
    EXPECT_EQ(icon_entry_score(e), c.score) << c.w << "x" << c.h << "x" << c.bits;
  }
}

TEST(ImageCodec, IconDirectoryRefusesBadFiles) {
  std::string good = test_icon_file({{16, 8, {{1, 2, 3, 0}}, nullptr, [](int, int) { return 0; }, nullptr}});
  Array<IconDirectoryEntry> entries;
  int type = 0;
  ASSERT_TRUE(icon_directory_read(test_string(good), type, entries));
  EXPECT_EQ(type, 1);
  ASSERT_EQ(entries.count, 1);
  EXPECT_EQ(entries[0]->bit_count, 8);
  struct Case { size_t at; char value; const char* what; };
  // Each case spoils one header byte: the reserved word must be 0, and types 0 and 3 are not
  // accepted.
  for (Case c : {Case{0, 1, "reserved"}, Case{2, 3, "type 3"}, Case{2, 0, "type 0"}}) {
    std::string bad = good;
    bad[c.at] = c.value;
    EXPECT_FALSE(icon_directory_read(test_string(bad), type, entries)) << c.what;
    // A refusal empties the list, so entries from the earlier good read cannot be mistaken for
    // this file's.
    EXPECT_EQ(entries.count, 0) << c.what;
  }
  std::string many = good;
  // 1001 is 0x03E9, stored low byte first as E9 03. The file holds a single entry, so the count
  // cannot be met.
  many[4] = char(1001 & 0xFF);
  many[5] = char(1001 >> 8);
  EXPECT_FALSE(icon_directory_read(test_string(many), type, entries));
  // One missing byte makes the entry's image run past the end, and that refuses the whole
  // directory.
  std::string short_image = good.substr(0, good.size() - 1);
  EXPECT_FALSE(icon_directory_read(test_string(short_image), type, entries));
  EXPECT_EQ(icon_file_best_entry(test_string(short_image)), -1);
  EXPECT_EQ(icon_file_best_entry(String()), -1);
}

TEST(ImageCodec, IconFileLoadsItsBestEntry) {
  ScratchFolder folder;
  std::vector<TestRgba> palette = {{0, 0, 0, 0}, {10, 200, 30, 0}, {200, 10, 30, 0}};
  std::string icon = test_icon_file({
      {16, 32, {}, [](int, int) { return TestRgba{1, 2, 3, 255}; }, nullptr, nullptr},
      {32, 8, palette, nullptr, [](int, int) { return 2; }, nullptr},
      {48, 4, palette, nullptr, [](int, int) { return 1; }, nullptr},
  });
  // The scores are 288, 32 * 32 + 8 = 1032 and 48 * 48 + 4 = 2308, so size outweighs depth and the
  // 4-bit picture wins.
  EXPECT_EQ(icon_file_best_entry(test_string(icon)), 2);
  ASSERT_TRUE(ScratchFolder::write(folder.file(L"three.ico"), icon));
  FreeImageBitmap image;
  ASSERT_TRUE(fip_load_file_w(image, folder.file_w(L"three.ico"), 0));
  EXPECT_EQ(image.width(), 48);
  EXPECT_EQ(image.height(), 48);
  EXPECT_EQ(image.bits(), 4);
  // pixel_of reads 24 or 32 bits, so the palette picture is converted first; index 1 must then
  // show as 10, 200, 30.
  ASSERT_TRUE(image_convert_depth(image, 24));
  TestRgba c = pixel_of(image, 5, 5);
  EXPECT_EQ(c.r, 10);
  EXPECT_EQ(c.g, 200);
  EXPECT_EQ(c.b, 30);
  // A directory without entries loads nothing.
  ASSERT_TRUE(ScratchFolder::write(folder.file(L"empty.ico"), std::string("\0\0\1\0\0\0", 6)));
  EXPECT_FALSE(fip_load_file_w(image, folder.file_w(L"empty.ico"), 0));
  // The 48 x 48 picture was still held before this call; a failed load drops it and does not leave
  // the old one behind.
  EXPECT_FALSE(image.is_valid());
}

TEST(ImageCodec, FileLoadsNeedAKnownNameAndAReadableFile) {
  ScratchFolder folder;
  FreeImageBitmap image;
  EXPECT_FALSE(fip_load_file_w(image, folder.file_w(L"missing.png"), 0));
  EXPECT_FALSE(fip_load_file_w(image, String(), 0));
  String png = test_encode(test_bitmap(3, 2, 24, [](int, int) { return TestRgba{9, 8, 7, 255}; }), FIF_PNG);
  ASSERT_TRUE(ScratchFolder::write(folder.file(L"a.png"), test_bytes(png)));
  ASSERT_TRUE(ScratchFolder::write(folder.file(L"a.unknownext"), test_bytes(png)));
  EXPECT_TRUE(fip_load_file_w(image, folder.file_w(L"a.png"), 0));
  EXPECT_EQ(image.width(), 3);
  // The bytes are the same valid PNG as in a.png. An extension the library does not know is enough
  // to refuse the file, so the name counts and not just the content.
  EXPECT_FALSE(fip_load_file_w(image, folder.file_w(L"a.unknownext"), 0));
  EXPECT_FALSE(image.is_valid());
}

TEST(ImageCodec, MemoryLoadsReportTheirFormat) {
  auto pixels = [](int, int) { return TestRgba{40, 50, 60, 255}; };
  struct Case { FREE_IMAGE_FORMAT format; };
  // No name is given here, so the format has to be found from the bytes themselves.
  for (Case c : {Case{FIF_BMP}, Case{FIF_PNG}, Case{FIF_JPEG}, Case{FIF_TIFF},
                 Case{FIF_TARGA}}) {
    String bytes = test_encode(test_bitmap(4, 4, 24, pixels), c.format);
    ASSERT_FALSE(bytes.is_empty()) << c.format;
    FreeImageBitmap image;
    FREE_IMAGE_FORMAT found = FIF_UNKNOWN;
    EXPECT_TRUE(fip_load_memory(image, bytes.data, bytes.length, 0, &found)) << c.format;
    EXPECT_EQ(found, c.format);
    EXPECT_EQ(image.width(), 4);
  }
  FreeImageBitmap image;
  // Starting from BMP shows that a failing load writes FIF_UNKNOWN itself and does not leave the
  // caller's value.
  FREE_IMAGE_FORMAT found = FIF_BMP;
  EXPECT_FALSE(fip_load_memory(image, "not an image", 12, 0, &found));
  EXPECT_EQ(found, FIF_UNKNOWN);
  // A null pointer with a positive length and a valid pointer with length 0 are both refused.
  EXPECT_FALSE(fip_load_memory(image, nullptr, 10, 0));
  EXPECT_FALSE(fip_load_memory(image, "x", 0, 0));
}

TEST(ImageCodec, EncodeWithTheFormatsFlags) {
  auto pixels = [](int x, int y) { return TestRgba{BYTE(x * 30), BYTE(y * 30), 100, BYTE(x * 60)}; };
  FreeImageBitmap rgba(test_bitmap(4, 4, 32, pixels));
  struct Case { FREE_IMAGE_FORMAT format; int options; const char* magic; int decoded_bits; };
  // The options number depends on the format: quality for JPEG, flags for PNG. JPEG loses the
  // alpha channel and returns at 24 bits, and GIF has to drop to 8.
  for (Case c : {Case{FIF_JPEG, 90, "\xFF\xD8", 24}, Case{FIF_PNG, 0, "\x89PNG", 32},
                 Case{FIF_PNG, PNG_OPTIONS_8_BITS, "\x89PNG", 8}, Case{FIF_GIF, 0, "GIF8", 8},
                 Case{FIF_BMP, 0, "BM", 32}, Case{FIF_TIFF, 0, "II*", 32}}) {
    String out;
    ASSERT_TRUE(encode_image(rgba, out, c.format, c.options)) << c.format;
    // The expected prefix ends at its first zero byte, which is why the TIFF mark stops after
    // "II*".
    EXPECT_EQ(test_bytes(out).substr(0, std::string(c.magic).size()), c.magic) << c.format;
    FreeImageBitmap back;
    ASSERT_TRUE(fip_load_memory(back, out.data, out.length, 0)) << c.format;
    EXPECT_EQ(back.bits(), c.decoded_bits) << c.format;
  }
  EXPECT_EQ(rgba.bits(), 32);  // the caller's image is not converted
  // JPEG: baseline (start-of-frame 0, not progressive), quality from the options.
  String low, high;
  ASSERT_TRUE(encode_image(rgba, low, FIF_JPEG, 10));
  ASSERT_TRUE(encode_image(rgba, high, FIF_JPEG, 100));
  // Both files hold the same picture, so the difference in length comes from the quality alone.
  EXPECT_LT(low.length, high.length);
  // FF C0 marks a baseline frame and FF C2 a progressive one. Inside compressed scan data FF is
  // followed by 00 or a restart marker, so these pairs cannot turn up there by chance.
  EXPECT_NE(test_bytes(high).find("\xFF\xC0"), std::string::npos);
  EXPECT_EQ(test_bytes(high).find("\xFF\xC2"), std::string::npos);
  // A 16-bit image becomes 24 bits for PNG; a palette image becomes true colour for JPEG.
  FreeImageBitmap sixteen(FreeImage_ConvertTo16Bits555(rgba.bitmap));
  String out;
  ASSERT_TRUE(encode_image(sixteen, out, FIF_PNG, 0));
  FreeImageBitmap back;
  ASSERT_TRUE(fip_load_memory(back, out.data, out.length, 0));
  EXPECT_EQ(back.bits(), 24);
  FreeImageBitmap indexed(test_indexed(3, 3, {{200, 0, 0, 0}, {0, 0, 200, 0}}, [](int x, int) { return x % 2; }, -1));
  EXPECT_TRUE(encode_image(indexed, out, FIF_JPEG, 80));
  FreeImageBitmap none;
  EXPECT_FALSE(encode_image(none, out, FIF_PNG, 0));
  // The string still held the JPEG from above, so this shows that a failure clears it.
  EXPECT_TRUE(out.is_empty());
  EXPECT_FALSE(encode_image(rgba, out, FIF_UNKNOWN, 0));
}

TEST(ImageCodec, DataUriAndHtmlTag) {
  FreeImageBitmap image(test_bitmap(3, 2, 24, [](int, int) { return TestRgba{1, 2, 3, 255}; }));
  struct Case { int kind; const char* prefix; };
  for (Case c : {Case{0, "data:image/png;base64,"}, Case{1, "data:image/bmp;base64,"},
                 Case{2, "data:image/jpeg;base64,"}, Case{3, "data:image/gif;base64,"},
                 Case{4, "data:image/png;base64,"}}) {
    String uri;
    ASSERT_TRUE(image_data_uri(image, uri, c.kind, 0)) << c.kind;
    std::string text = test_bytes(uri);
    ASSERT_EQ(text.substr(0, strlen(c.prefix)), c.prefix);
    String bytes = test_string(text.substr(strlen(c.prefix)));
    // The base64 text has to be one unbroken line to stand inside an HTML attribute.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    ASSERT_TRUE(bytes.base64_decode());
    String direct;
    // Kind 0 means PNG, the same as 4, so it is compared with a direct PNG encoding. The decoded
    // payload must match byte for byte.
    ASSERT_TRUE(encode_image(image, direct, image_kind_format(c.kind ? c.kind : 4), 0));
    EXPECT_EQ(test_bytes(bytes), test_bytes(direct)) << c.kind;
  }
  String uri = A("stays?");
  // Kind 5 maps to TIFF, which can be encoded but is refused as a data URI. The text put in
  // beforehand shows that a refusal empties the string.
  EXPECT_FALSE(image_data_uri(image, uri, 5, 0));
  EXPECT_TRUE(uri.is_empty());
  EXPECT_FALSE(image_data_uri(image, uri, -1, 0));

  struct Tag { int w, h; const char* extra; const char* want; };
  // A size of -1 leaves its attribute out, while 0 is written as width=0. The extra text goes
  // last, after a blank, and an empty one adds no blank.
  for (Tag t : {Tag{16, 8, "", "<img src=\"U\" border=0 width=16 height=8>"},
                Tag{0, -1, "alt=x", "<img src=\"U\" border=0 width=0 alt=x>"},
                Tag{-1, -1, "", "<img src=\"U\" border=0>"},
                Tag{-1, 4, "", "<img src=\"U\" border=0 height=4>"}}) {
    // The tag is appended, so text already in the string has to survive.
    String out = A("pre:");
    image_html_tag(A("U"), out, t.w, t.h, A(t.extra));
    EXPECT_EQ(ns(out), std::string("pre:") + t.want);
  }
  String html;
  ASSERT_TRUE(image_html(image, html, 4, 0, 3, 2, String()));
  std::string text = ns(html);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("<img src=\"data:image/png;base64,", 0), 0u);
  // The last 28 characters begin with the quote that closes the data URI, so nothing may come
  // between the base64 text and the attributes.
  EXPECT_EQ(text.substr(text.size() - 28), "\" border=0 width=3 height=2>");
}

TEST(ImageCodec, PageCounts) {
  ScratchFolder folder;
  std::wstring name = folder.file(L"pages.tif");
  // The multi-page open takes a narrow path, so each wide character is cut to a char, which keeps
  // ASCII names intact.
  std::string narrow(name.begin(), name.end());
  FIMULTIBITMAP* document = FreeImage_OpenMultiBitmap(FIF_TIFF, narrow.c_str(), TRUE, FALSE, FALSE, 0);
  ASSERT_NE(document, nullptr);
  for (int page = 0; page < 3; ++page) {
    // The pages are 4, 5 and 6 pixels wide, so the width later tells which one was loaded.
    FIBITMAP* b = test_bitmap(4 + page, 2, 24, [](int, int) { return TestRgba{5, 6, 7, 255}; });
    FreeImage_AppendPage(document, b);
    // The document keeps its own copy of an appended page, so the source bitmap still belongs to
    // the test and is released here.
    FreeImage_Unload(b);
  }
  // Closing is what writes the pages out; the file cannot be counted or loaded before this
  // succeeds.
  ASSERT_TRUE(FreeImage_CloseMultiBitmap(document, 0));
  String bytes;
  ASSERT_EQ(file_load_w(W(name.c_str()), bytes), 0);
  EXPECT_EQ(image_page_count(bytes), 3);
  EXPECT_EQ(image_page_count_file_w(W(name.c_str())), 3);
  // A missing file, unknown bytes and an empty string all count as 0 pages, so 0 serves as the
  // failure value.
  EXPECT_EQ(image_page_count_file_w(folder.file_w(L"missing.tif")), 0);
  EXPECT_EQ(image_page_count(A("garbage bytes")), 0);
  EXPECT_EQ(image_page_count(String()), 0);
  String png = test_encode(test_bitmap(2, 2, 24, [](int, int) { return TestRgba{}; }), FIF_PNG);
  EXPECT_EQ(image_page_count(png), 1);
  FreeImageBitmap page;
  // Page numbers start at 0, so page 1 is the second one and 4 + 1 = 5 pixels wide.
  ASSERT_TRUE(fip_load_file_page_w(page, W(name.c_str()), 1, 0));
  EXPECT_EQ(page.width(), 5);
  ASSERT_TRUE(fip_load_file_page_w(page, W(name.c_str()), 2, 0));
  EXPECT_EQ(page.width(), 6);
  // Page 3 is one past the last. The refusal also drops the 6-pixel page loaded just before.
  EXPECT_FALSE(fip_load_file_page_w(page, W(name.c_str()), 3, 0));
  EXPECT_FALSE(page.is_valid());
  EXPECT_FALSE(fip_load_file_page_w(page, W(name.c_str()), -1, 0));
}
