// The bitmap's header, creation, BMP bytes, pixels and mask.
#include <gtest/gtest.h>

#include <string>

#include "qx/window/dib_image.h"
#include "tests/system/image_test_support.h"

namespace {

// Writes the standard 40-byte bitmap information header in little-endian order with one plane,
// then pads with zeros up to the requested size, so larger header versions have empty extra
// fields.
std::string info_header(int size, int width, int height, int bits, uint32_t compression, uint32_t used) {
  std::string h;
  test_put32(h, uint32_t(size));
  test_put32(h, uint32_t(width));
  test_put32(h, uint32_t(height));
  test_put16(h, 1);
  test_put16(h, uint16_t(bits));
  test_put32(h, compression);
  test_put32(h, 0);
  test_put32(h, 0);
  test_put32(h, 0);
  test_put32(h, used);
  test_put32(h, 0);
  h.resize(size_t(size), '\0');
  return h;
}

}  // namespace

TEST(DibImage, HeadersParse) {
  struct Case { int size, bits; uint32_t compression, used; bool ok; int colors, entry, offset; };
  // The offset is header plus masks plus palette: 40 + 256 * 4 for 8 bits, 124 + 16 * 4 when 16
  // colours are declared, and 40 + 12 for compression 3, which adds three 4-byte masks. The
  // 108-byte header is refused and leaves the derived fields at zero.
  for (Case c : {Case{40, 8, 0, 0, true, 256, 4, 40 + 1024}, Case{124, 8, 0, 16, true, 16, 4, 124 + 64},
                 Case{40, 32, 3, 0, true, 0, 4, 52}, Case{40, 24, 0, 0, true, 0, 4, 40},
                 Case{108, 8, 0, 0, false, 0, 0, 0}}) {
    std::string h = info_header(c.size, 2, 2, c.bits, c.compression, c.used);
    // The buffer ends with the header, so parsing has to work out these offsets without the
    // palette or pixels being present.
    BitmapInfo info;
    EXPECT_EQ(info.parse(h.data(), int(h.size())), c.ok) << c.size;
    EXPECT_EQ(info.palette_colors, c.colors) << c.size;
    EXPECT_EQ(info.palette_entry_size, c.entry) << c.size;
    EXPECT_EQ(info.bits_offset, c.offset) << c.size;
  }
  std::string core;
  // The old 12-byte header stores its sizes in 16 bits and has 3-byte palette entries, hence 16 *
  // 3 = 48 below.
  test_put32(core, 12);
  test_put16(core, 3);
  test_put16(core, 2);
  test_put16(core, 1);
  test_put16(core, 4);
  BitmapInfo info;
  ASSERT_TRUE(info.parse(core.data(), int(core.size())));
  EXPECT_EQ(info.width, 3);
  EXPECT_EQ(info.palette_colors, 16);
  EXPECT_EQ(info.bits_offset, 12 + 48);
  // Rows are padded to 4 bytes: 3 * 24 bits is 9 bytes, stored as 12.
  EXPECT_EQ(dib_row_stride(3, 24), 12);
  EXPECT_EQ(dib_row_stride(3, 1), 4);
}

TEST(DibImage, CreateAndPixels) {
  DIB_Image dib;
  EXPECT_FALSE(dib.create(0, 4, 24));
  EXPECT_FALSE(dib.create(4, 4, 12));
  ASSERT_TRUE(dib.create(3, 2, 8));
  EXPECT_EQ(dib.info.palette_colors, 256);
  // Header, 256 palette entries of 4 bytes, and two rows of 3 bytes padded to 4.
  EXPECT_EQ(dib.packed.length, 40 + 1024 + 8);
  dib.pixels()[0] = 7;  // bottom-up: first row is the bottom one
  EXPECT_EQ(dib.pixel_get(0, 1), 7);
  EXPECT_EQ(dib.pixel_get(0, 0), 0);
  EXPECT_EQ(dib.pixel_get(3, 0), 0);
  dib.palette_ptr()[7 * 4] = 0x30;      // blue
  dib.palette_ptr()[7 * 4 + 2] = 0x10;  // red
  // Palette entries are stored blue first, but the returned colour has red in its lowest byte, so
  // blue 0x30 ends up on top.
  EXPECT_EQ(dib.pixel_color_get(0, 1), 0x300010);
  EXPECT_EQ(dib.palette_color_get(300), -1);
  ASSERT_TRUE(dib.create(9, 1, 4));
  // Two pixels share a byte with the left one in the high half, so pixel 8 is the 5 in byte 4.
  dib.pixels()[4] = 0x5A;  // pixels 8 (5) and 9 (none)
  EXPECT_EQ(dib.pixel_get(8, 0), 5);
  EXPECT_EQ(dib.pixel_get(9, 0), -1);
  ASSERT_TRUE(dib.create(2, 1, 32));
  dib.pixels()[4] = 1;  // B
  dib.pixels()[5] = 2;  // G
  dib.pixels()[6] = 3;  // R
  dib.pixels()[7] = 4;  // A
  // The bytes B, G, R, A are rearranged with alpha on top and red lowest, not read as one word.
  EXPECT_EQ(dib.pixel_get(1, 0), int64_t(0x04010203));
}

TEST(DibImage, BmpBytesAndRefusedHeaders) {
  DIB_Image dib;
  ASSERT_TRUE(dib.create(2, 2, 24));
  String file(dib.packed);
  DIB_Image::bmp_file_make(file);
  ASSERT_EQ(file.length, dib.packed.length + 14);
  EXPECT_EQ(std::string(file.data, 2), "BM");
  // The pixel offset in the file header: 14 bytes of file header plus 40 of information header,
  // with no palette.
  EXPECT_EQ(uint8_t(file.data[10]), 54);
  String again(file);
  // Bytes that already begin with the file header are left as they are, so the call may be
  // repeated.
  DIB_Image::bmp_file_make(again);
  EXPECT_EQ(again.length, file.length);
  DIB_Image loaded;
  ASSERT_TRUE(loaded.bmp_bytes_load(file));
  EXPECT_EQ(loaded.width(), 2);
  // A failed load also discards the image that was loaded before.
  EXPECT_FALSE(loaded.bmp_bytes_load(dib.packed));  // no "BM"
  EXPECT_TRUE(loaded.is_empty());
  // Headers from outside that do not describe the bytes are refused.
  struct Case { int width, height, bits; uint32_t used; size_t cut; const char* what; };
  for (Case c : {Case{0, 2, 24, 0, 0, "zero width"}, Case{2, 0, 24, 0, 0, "zero height"},
                 Case{2, 2, 7, 0, 0, "bit count"}, Case{2, 2, 4, 17, 0, "palette"},
                 Case{2, 2, 24, 0, 1, "short rows"}, Case{100000, 100000, 32, 0, 0, "huge"}}) {
    std::string bytes = info_header(40, c.width, c.height, c.bits, 0, c.used);
    // Padding makes each case fail for its own reason. For example, 17 colours need 68 bytes and
    // 256 are added, so the count itself is refused. Two 24-bit rows need exactly 16 bytes, and
    // the cut leaves 15.
    bytes.resize(bytes.size() + 64 * (c.bits < 16 ? 4 : 0) + 16 - c.cut, '\0');
    DIB_Image bad;
    EXPECT_FALSE(bad.bytes_load(bytes.data(), int(bytes.size()))) << c.what;
    EXPECT_TRUE(bad.is_empty()) << c.what;
    EXPECT_TRUE(bad.packed.is_empty()) << c.what;
  }
}

TEST(DibImage, MaskRowsFollowTheImage) {
  DIB_Image dib;
  ASSERT_TRUE(dib.create(10, 2, 24));
  String wrong;
  wrong.assign("\0\0\0", 3);
  // A mask must match the image exactly: 10 one-bit pixels take 2 bytes, padded to 4, so two rows
  // need 8.
  EXPECT_FALSE(dib.mask_take(wrong));
  String rows;
  rows.assign(std::string(8, '\0').data(), 8);
  rows.data[0] = char(0x80);  // bottom row, x = 0
  // Byte 5 is the second byte of the second stored row. It holds x 8 to 15 from the highest bit
  // down, so x = 9 is 0x40.
  rows.data[5] = char(0x40);  // top row, x = 9
  ASSERT_TRUE(dib.mask_take(rows));
  EXPECT_TRUE(dib.has_mask());
  // The mask has its own header: 40 bytes plus two 4-byte colours.
  EXPECT_EQ(dib.mask_bits_offset, 48);
  EXPECT_TRUE(dib.mask_bit(0, 1));
  EXPECT_TRUE(dib.mask_bit(9, 0));
  EXPECT_FALSE(dib.mask_bit(0, 0));
  EXPECT_FALSE(dib.mask_bit(10, 0));
  DIB_Image copy(dib);
  // The copy carries the mask along with the pixels, and clearing it drops both.
  EXPECT_TRUE(copy.mask_bit(9, 0));
  copy.clear();
  EXPECT_TRUE(copy.is_empty());
  EXPECT_FALSE(copy.has_mask());
}
