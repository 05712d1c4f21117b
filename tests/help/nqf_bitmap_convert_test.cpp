// Image data of `bitmap` commands converted while compiling: decoded and
// inflated bitmaps, image files looked up through the `path` constant and
// encoded as PNG, wide images made narrower, and the errors of files that do
// not load.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "qx/core/inflate.h"
#include "qx/help/nqf_bitmap_convert.h"
#include "qx/system/path_text.h"
#include "qx/window/dib_image.h"
#include "qx/window/image_file.h"
#include "tests/help/nqf_compile_support.h"
#include "tests/system/image_test_support.h"
#include "tests/support/scratch_folder.h"

namespace {

// Builds small images and byte strings in memory, passes them to nqf_bitmap_convert as a `bitmap`
// command's data, and checks the result code, encoding and data that come back. convert() wraps
// that call and returns the three values together, while the helpers before it produce input in
// the forms the converter undoes: base64, deflate and 7-bit packing. BitmapFiles adds two scratch
// folders, joined into a `path` value, for the encodings whose data names a file. The last test
// reaches the same conversion through a compiled help source and looks at the records it leaves.
const std::string png_signature("\x89PNG\r\n\x1a\n", 8);

// A w x h image of one colour (0xBBGGRR; 32 bits: alpha in the top byte).
DIB_Image solid(int w, int h, int bits, uint32_t value) {
  DIB_Image dib;
  dib.create(w, h, bits);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) dib.pixel_set(x, y, value);
  return dib;
}

// Returns the image as file bytes in memory; tests that need a file write those bytes to a folder
// themselves. The name is made up, and its extension is what tells a PNG request from a BMP one.
std::string encoded(const DIB_Image& dib, const char* name) {
  String out;
  EXPECT_TRUE(encode_image_as(out, dib, String(name), 0));
  return std_text(out);
}

// The image that PNG bytes hold.
DIB_Image decoded(const std::string& bytes) {
  DIB_Image dib;
  EXPECT_TRUE(load_image_from_memory(bytes.data(), int(bytes.size()), dib, 0, 0, 0));
  return dib;
}

std::string deflated(const std::string& bytes) {
  uLongf size = compressBound(uLong(bytes.size()));
  // compressBound gives the largest size the output can need, and compress2 then replaces size
  // with the length really written. The resize below cuts off the unused tail, which would
  // otherwise follow the zlib stream as zero bytes.
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()),
            uLong(bytes.size()), 9);
  out.resize(size);
  return out;
}

std::string base64(const std::string& bytes) {
  String s;
  s.assign(bytes.data(), int(bytes.size()));
  s.base64_encode();
  return std_text(s);
}

// Bytes in the 7-bit packed text form: the bits most significant first in
// groups of seven, each group a byte with its top bit set.
std::string packed_7bit(const std::string& bytes) {
  // Bytes 0x89 0x50 show the steps: after 0x89 there are 8 bits, the top seven (1000100) go out as
  // 0xC4 and one bit stays. With 0x50 there are 9 bits, 1010100 goes out as 0xD4 and two stay.
  // Spent bits remain in acc but are masked off, and at most 14 bits are ever pending, so 32 are
  // enough.
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : bytes) {
    acc = acc << 8 | c;
    bits += 8;
    while (bits >= 7) {
      out += char(0x80 | ((acc >> (bits - 7)) & 0x7F));
      bits -= 7;
    }
  }
  // Leftover bits move to the top of the last group, with zeros below them: a lone 0x89 ends with
  // its final 1 bit as 0xC0.
  if (bits > 0) out += char(0x80 | ((acc << (7 - bits)) & 0x7F));
  return out;
}

String text_of(const std::string& s) {
  String out;
  // The length is passed along because the data is binary: a zero byte must not end the string
  // early.
  out.assign(s.data(), int(s.size()));
  return out;
}

struct Converted {
  int result;
  int encoding;
  std::string data;
};

Converted convert(int encoding, const std::string& data, const String* folders = nullptr) {
  String d = text_of(data);
  // The call changes encoding and d in place, so it has to finish before the return line reads
  // them. The result is kept in a variable for that reason.
  int result = nqf_bitmap_convert(encoding, d, folders);
  return {result, encoding, std_text(d)};
}

// The three bytes of the colour differ, so swapped channels would not go unnoticed.
std::string packed_dib() { return std_text(solid(3, 2, 24, 0x123456).packed); }

// One layer of base64 or deflate gives back the DIB bytes themselves, but the two together end as
// PNG. That PNG is therefore decoded and compared by size and pixel instead of byte by byte.
TEST(BitmapConvert, DecodedAndInflatedData) {
  const std::string dib = packed_dib();
  Converted b64 = convert(NQF_BITMAP_BASE64, base64(dib));
  EXPECT_EQ(b64.encoding, NQF_BITMAP_DIB);
  EXPECT_EQ(b64.data, dib);
  Converted z = convert(NQF_BITMAP_DEFLATED, deflated(dib));
  EXPECT_EQ(z.encoding, NQF_BITMAP_DIB);
  EXPECT_EQ(z.data, dib);
  Converted both = convert(NQF_BITMAP_BASE64_DEFLATED, base64(deflated(dib)));
  EXPECT_EQ(both.encoding, NQF_BITMAP_IMAGE_BYTES);
  EXPECT_EQ(both.data.substr(0, 8), png_signature);
  DIB_Image back = decoded(both.data);
  EXPECT_EQ(back.width(), 3);
  EXPECT_EQ(back.height(), 2);
  EXPECT_EQ(uint32_t(back.pixel_color_get(1, 1)), 0x123456u);
  const std::string png = encoded(solid(2, 2, 24, 0xFF), "x.png");
  Converted seven = convert(NQF_BITMAP_PACKED_7BIT, packed_7bit(png));
  EXPECT_EQ(seven.encoding, NQF_BITMAP_IMAGE_BYTES);
  EXPECT_EQ(seven.data, png);
  // Data already in a final form, and the encodings 8 and -1, pass through with result 0 and
  // nothing changed.
  for (int kept : {int(NQF_BITMAP_DIB), int(NQF_BITMAP_IMAGE_BYTES), 8, -1}) {
    Converted c = convert(kept, "abc");
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.encoding, kept);
    EXPECT_EQ(c.data, "abc");
  }
}

// Failing to inflate is not reported as an error: the result is 0, and encoding and data stay as
// they came. For the base64 variant this means the undecoded text, not a half-converted one.
TEST(BitmapConvert, DataThatDoesNotInflateStaysAsWritten) {
  for (int encoding : {int(NQF_BITMAP_DEFLATED), int(NQF_BITMAP_BASE64_DEFLATED)}) {
    Converted c = convert(encoding, "not zlib data");
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.encoding, encoding);
    EXPECT_EQ(c.data, "not zlib data");
  }
  // 65 MB of zeros deflate to a small block but inflate past the help limit.
  std::string big = deflated(std::string(NQF_IMAGE_INFLATE_LIMIT + 1024 * 1024, '\0'));
  Converted c = convert(NQF_BITMAP_DEFLATED, big);
  EXPECT_EQ(c.encoding, NQF_BITMAP_DEFLATED);
  // Comparing the length is enough here, as partly inflated data would be far longer than the
  // deflated block.
  EXPECT_EQ(c.data.size(), big.size());
}

TEST(BitmapConvert, ReducedSizes) {
  struct Case {
    int w, h, out_w, out_h;
  } cases[] = {{1000, 500, 554, 277}, {423, 100, 422, 100}, {422, 300, 422, 300}, {10, 20, 10, 20}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    nqf_image_reduced_size(c.w, c.h, w, h);
    EXPECT_EQ(w, c.out_w) << c.w;
    EXPECT_EQ(h, c.out_h) << c.w;
  }
}

// Image files in two folders of the `path` constant.
class BitmapFiles : public ::testing::Test {
 protected:
  ScratchFolder first, second;
  String folders;
  void SetUp() override {
    // The order in this list is the search order, so a file in `first` hides one of the same name
    // in `second`.
    folders.assign(first.file_ansi("").c_str());
    folders.append(";");
    folders.append(second.file_ansi("").c_str());
  }
};

// The widths tell which file was taken: 5 from the second folder while it alone has pic.bmp, 7
// once the first folder has one too.
TEST_F(BitmapFiles, NameWithoutExtensionIsLookedUpInTheFoldersInOrder) {
  ScratchFolder::write(second.file(L"pic.bmp"), encoded(solid(5, 4, 24, 0x00FF00), "x.bmp"));
  Converted c = convert(NQF_BITMAP_FILE, "pic", &folders);
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.encoding, NQF_BITMAP_IMAGE_BYTES);
  EXPECT_EQ(c.data.substr(0, 8), png_signature);
  EXPECT_EQ(decoded(c.data).width(), 5);
  ScratchFolder::write(first.file(L"pic.bmp"), encoded(solid(7, 4, 24, 0x0000FF), "x.bmp"));
  EXPECT_EQ(decoded(convert(NQF_BITMAP_FILE, "pic", &folders).data).width(), 7);
  String found = nqf_image_file_find(String("pic"), &folders);
  EXPECT_EQ(std_text(found), first.file_ansi("pic.bmp"));
}

// Relative folders of `path` and the last resort, the program's folder: a
// file and a folder beside the test program, removed again at the end.
TEST_F(BitmapFiles, RelativeFoldersAndTheProgramFolder) {
  std::string program = std_text(program_folder());
  if (!program.empty() && program.back() != '\\') program += '\\';
  // The process id keeps two test programs running from the same folder from using each other's
  // files.
  const std::string tag = std::to_string(GetCurrentProcessId());
  const std::string sub = "nqf_images_" + tag, beside = "nqf_beside_" + tag + ".bmp";
  ASSERT_TRUE(CreateDirectoryA((program + sub).c_str(), nullptr));
  const std::string bmp = encoded(solid(2, 2, 24, 0), "x.bmp");
  std::wstring wide_program(program.begin(), program.end());
  ScratchFolder::write(wide_program + std::wstring(sub.begin(), sub.end()) + L"\\rel.bmp", bmp);
  ScratchFolder::write(wide_program + std::wstring(beside.begin(), beside.end()), bmp);
  // The first entry does not exist, so the lookup has to go on past it to the relative folder.
  String relative(("missing_folder;" + sub).c_str());
  EXPECT_EQ(std_text(nqf_image_file_find(String("rel"), &relative)), program + sub + "\\rel.bmp");
  // Drops the four characters of ".bmp", so that the lookup must add the extension itself.
  String stem(beside.substr(0, beside.size() - 4).c_str());
  EXPECT_EQ(std_text(nqf_image_file_find(stem, &folders)), program + beside);
  EXPECT_EQ(std_text(nqf_image_file_find(stem, nullptr)), program + beside);
  // The checks above use EXPECT, so a failed one still gets here. The file inside goes first,
  // because RemoveDirectoryA removes only an empty folder.
  DeleteFileA((program + sub + "\\rel.bmp").c_str());
  DeleteFileA((program + beside).c_str());
  RemoveDirectoryA((program + sub).c_str());
}

TEST_F(BitmapFiles, ANameFoundNowhereIsUsedAsWritten) {
  std::string full = second.file_ansi("other.png");
  ScratchFolder::write(second.file(L"other.png"), encoded(solid(3, 3, 24, 0), "x.png"));
  // The extension is still added although no folder has the file.
  EXPECT_EQ(std_text(nqf_image_file_find(String("nowhere"), &folders)), "nowhere.bmp");
  Converted c = convert(NQF_BITMAP_FILE, full, nullptr);
  EXPECT_EQ(c.encoding, NQF_BITMAP_IMAGE_BYTES);
  EXPECT_EQ(decoded(c.data).width(), 3);
}

TEST_F(BitmapFiles, WideImagesAreReducedAndAlphaFlattenedOntoWhite) {
  // Transparent black on the left half, opaque red on the right.
  FIBITMAP* wide = test_bitmap(1000, 500, 32, [](int x, int) {
    return x < 500 ? TestRgba{0, 0, 0, 0} : TestRgba{255, 0, 0, 255};
  });
  ScratchFolder::write(first.file(L"wide.png"), test_bytes(test_encode(wide, FIF_PNG)));
  Converted c = convert(NQF_BITMAP_FILE_REDUCED, "wide.png", &folders);
  ASSERT_EQ(c.result, 0);
  DIB_Image back = decoded(c.data);
  EXPECT_EQ(back.width(), 554);
  EXPECT_EQ(back.height(), 277);
  EXPECT_EQ(back.bits(), 24);
  // The halves meet at x = 277 in the reduced image, so 10 and 540 are well inside their own half
  // and free of blending. Red reads as 0x0000FF because colours are 0xBBGGRR.
  EXPECT_EQ(uint32_t(back.pixel_color_get(10, 10)), 0xFFFFFFu);
  EXPECT_EQ(uint32_t(back.pixel_color_get(540, 10)), 0x0000FFu);
  // Narrow images keep their size; the depth still becomes 24 bits.
  ScratchFolder::write(first.file(L"narrow.png"), encoded(solid(20, 10, 32, 0xFF0000FF), "x.png"));
  DIB_Image narrow = decoded(convert(NQF_BITMAP_FILE_REDUCED, "narrow.png", &folders).data);
  EXPECT_EQ(narrow.width(), 20);
  EXPECT_EQ(narrow.bits(), 24);
  EXPECT_EQ(uint32_t(narrow.pixel_color_get(3, 3)), 0x0000FFu);
  // Encoding 4 keeps the width of the same wide image.
  EXPECT_EQ(decoded(convert(NQF_BITMAP_FILE, "wide.png", &folders).data).width(), 1000);
}

TEST_F(BitmapFiles, AFileThatDoesNotLoadKeepsTheParameters) {
  ScratchFolder::write(first.file(L"broken.bmp"), "BM not an image");
  for (const char* name : {"missing", "broken"}) {
    Converted c = convert(NQF_BITMAP_FILE_REDUCED, name, &folders);
    // A missing file and one with unreadable contents give the same result code. Encoding and name
    // stay untouched, so the command can still be stored as it was written.
    EXPECT_EQ(c.result, NQF_BITMAP_NOT_OPENED);
    EXPECT_EQ(c.encoding, NQF_BITMAP_FILE_REDUCED);
    EXPECT_EQ(c.data, name);
  }
}

TEST_F(BitmapFiles, CompiledBitmapCommandsHoldPngBytes) {
  ScratchFolder::write(second.file(L"pic.bmp"), encoded(solid(5, 4, 24, 0x00FF00), "x.bmp"));
  std::string source = "\\const@path,\"" + std_text(folders) + "\" \\bitmap-1,-1,4,\"pic\" \\bitmap1,1,4,\"gone\"";
  CompiledSource s(source);
  // A bitmap that cannot be opened does not fail the compile. It becomes an entry in
  // compile_errors, and its record keeps the file encoding and the name.
  ASSERT_TRUE(s.compile());
  std::vector<SeenRecord> records = records_of_topic(s.doc, 0);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].id, nqf_cmd_bitmap);
  EXPECT_EQ(records[0].number(2), NQF_BITMAP_IMAGE_BYTES);
  EXPECT_EQ(records[0].text(3).substr(0, 8), png_signature);
  EXPECT_EQ(records[1].number(2), NQF_BITMAP_FILE);
  EXPECT_EQ(records[1].text(3), "gone");
  ASSERT_EQ(s.doc.compile_errors.count, 1);
  EXPECT_EQ(s.doc.compile_errors.get(0)->code, 17);
  EXPECT_EQ(std_text(s.doc.compile_errors.get(0)->message), "Unable to open bitmap \"gone\".");
}

}  // namespace
