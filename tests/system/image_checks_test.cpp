// Pictures from outside: the pixel maximum, the icon and GIF checks, and
// mutated BMP, ICO, GIF and PNG files that must neither crash the loader nor
// make it take more than the maximum.
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "qx/system/image_checks.h"
#include "qx/system/image_codec.h"
#include "tests/system/image_test_support.h"
#include "tests/system/system_test_support.h"

namespace {

// The extension a picture's file gets, by the format its bytes have.
const wchar_t* extension_of(const std::string& bytes) {
  if (bytes.compare(0, 2, "BM") == 0) return L".bmp";
  if (bytes.compare(0, 3, "GIF") == 0) return L".gif";
  // A PNG starts with byte 0x89, so the letter P in second place is tested. Icons have no letters
  // to look for and take what is left.
  if (bytes.size() > 1 && bytes[1] == 'P') return L".png";
  return L".ico";
}

// Returns the highest commit charge the process has reached, or 0 if it cannot be read. The peak
// does not fall when memory is freed, so a difference of two readings shows new growth.
size_t peak_memory() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.PeakPagefileUsage;
}

// A failed load leaves nothing to measure, so callers may pass the image without looking at the
// load's result.
void expect_within_maximum(const FreeImageBitmap& image, const char* how, int round) {
  if (!image.is_valid()) return;
  EXPECT_TRUE(image_pixels_fit(image.width(), image.height()))
      << how << " round " << round << ": " << image.width() << " x " << image.height();
}

}  // namespace

TEST(ImageChecks, PixelMaximum) {
  struct Case {
    int64_t width, height;
    bool fits;
  };
  const int64_t most = IMAGE_PIXEL_MAXIMUM;
  // 8192 x 8192 is 67,108,864 pixels and fits, while one more row does not. 2^32 x 2^32 would wrap
  // to 0 in 64 bits and seem to fit if the sides were simply multiplied.
  for (Case c : {Case{8192, 8192, true}, Case{8192, 8193, false}, Case{1, 1, true}, Case{0, 5, false},
                 Case{5, 0, false}, Case{-1, 5, false}, Case{most, 1, true}, Case{1, most + 1, false},
                 Case{int64_t(1) << 32, int64_t(1) << 32, false}, Case{30000, 30000, false}}) {
    EXPECT_EQ(image_pixels_fit(c.width, c.height), c.fits) << c.width << " x " << c.height;
  }
}

TEST(ImageChecks, ForgedPicturesFailAndSoundOnesLoad) {
  ScratchFolder folder;
  for (const TestHostilePicture& row : test_hostile_pictures()) {
    FreeImageBitmap image;
    // Memory, file and file with alpha must all reach the same verdict on the same bytes.
    EXPECT_EQ(fip_load_memory(image, row.bytes.data(), int(row.bytes.size()), 0), row.loads) << row.name;
    EXPECT_EQ(image.is_valid(), row.loads) << row.name;
    expect_within_maximum(image, row.name, 0);

    std::wstring name = folder.file(std::wstring(L"picture") + extension_of(row.bytes));
    ASSERT_TRUE(ScratchFolder::write(name, row.bytes));
    String name_w = W(name.c_str());
    EXPECT_EQ(fip_load_file_w(image, name_w, 0), row.loads) << row.name << " (file)";
    EXPECT_EQ(fip_load_file_w(image, name_w, ICON_LOAD_MAKE_ALPHA), row.loads) << row.name << " (file, alpha)";
    // Single-page formats have no pages to lock: only the refusals are sure.
    if (!row.loads) {
      EXPECT_FALSE(fip_load_file_page_w(image, name_w, 0, 0)) << row.name << " (page)";
    }
  }
}

TEST(ImageChecks, IconEntriesAreCheckedOneByOne) {
  std::string sound = test_icon_of(test_icon_bitmap(4, 8, 1, 8));
  EXPECT_TRUE(icon_file_sound(sound.data(), int64_t(sound.size())));
  // A second entry, pointing past the end, spoils the file.
  std::string two = sound;
  two[4] = 2;
  std::string second = test_hex("04 04 00 00 0100 2000 28000000");
  // The new entry claims 0x28 = 40 bytes starting at the old file size. Inserting the entry
  // lengthens the file by 16, so the claim ends 24 bytes past the end.
  test_put32(second, uint32_t(two.size()));
  two.insert(22, second);
  // The image offset sits at 6 + 12 = 18, and the inserted 16 bytes move it from 22 to 38. Without
  // this the first entry would be wrong as well and the test would not isolate the second.
  two[18] = char(38);  // the first entry moved by the inserted one
  EXPECT_FALSE(icon_file_sound(two.data(), int64_t(two.size())));
  std::string none = test_hex("0000 0100 0000");
  EXPECT_FALSE(icon_file_sound(none.data(), int64_t(none.size())));
  EXPECT_FALSE(icon_file_sound(nullptr, 0));
}

TEST(ImageChecks, GifFramesAreWalkedToTheTrailer) {
  struct Case {
    std::string gif;
    bool fits;
  };
  std::string two_frames = test_gif_sized(2, 2, 2, 2);
  // The first 19 bytes are the 6-byte signature, the 7-byte screen descriptor and a two-colour
  // table of 6 bytes. Taking size - 20 leaves out the one-byte trailer.
  std::string frame = two_frames.substr(19, two_frames.size() - 20);  // descriptor to the last sub-block
  two_frames.insert(two_frames.size() - 1, frame);
  std::string big_second = two_frames;
  // In an image descriptor the width is at bytes 5 and 6 and the height at 7 and 8, low byte
  // first. The first frame stays small, so a check that stopped there would miss this.
  big_second[19 + frame.size() + 6] = char(0xFF);  // the second frame's width: 0xFF02
  big_second[19 + frame.size() + 8] = char(0xFF);  // and height
  for (const Case& c : {Case{test_gif_sized(2, 2, 2, 2), true}, Case{two_frames, true}, Case{big_second, false},
                        Case{test_gif_sized(8192, 8192, 8192, 8192), true},
                        Case{test_gif_sized(8192, 8193, 2, 2), false}, Case{std::string("GIF89a"), false},
                        Case{std::string("GIF00a") + test_gif_sized(2, 2, 2, 2).substr(6), false}}) {
    EXPECT_EQ(gif_frames_fit(c.gif.data(), int64_t(c.gif.size())), c.fits) << c.gif.size();
  }
}

TEST(ImageChecks, MutatedPicturesNeverCrashNorExceedTheMaximum) {
  constexpr int rounds = 3000;
  constexpr size_t memory_growth_most = size_t(1) << 30;  // the maximum at 32 bits, several times over
  const std::vector<std::string> bases = test_mutation_bases();
  for (const std::string& base : bases) {
    FreeImageBitmap image;
    // Unchanged bases have to load, or failures after mutation would prove nothing.
    ASSERT_TRUE(fip_load_memory(image, base.data(), int(base.size()), 0)) << base.size();
  }
  ScratchFolder folder;
  // A fixed seed repeats the same mutations in each run, so a reported round can be reproduced.
  std::mt19937 random(57);
  size_t peak_before = peak_memory();
  int loaded = 0;
  for (int round = 0; round < rounds; ++round) {
    std::string bytes = bases[size_t(round) % bases.size()];
    int changes = 1 + int(random() % 4);
    for (int i = 0; i < changes; ++i) test_mutate(bytes, random);
    int flags = random() % 2 ? ICON_LOAD_MAKE_ALPHA : 0;
    FreeImageBitmap image;
    if (fip_load_memory(image, bytes.data(), int(bytes.size()), flags)) ++loaded;
    expect_within_maximum(image, "memory", round);
    // The count is ignored; mutated bytes just have to pass through without a crash.
    image_page_count(test_string(bytes));
    // One round in ten, 300 in all, also goes through the disk. The extension comes from the
    // unmutated base, so it stays right for the intended decoder even when the signature was
    // damaged.
    if (round % 10 == 0) {
      std::wstring name = folder.file(std::wstring(L"m") + extension_of(bases[size_t(round) % bases.size()]));
      ASSERT_TRUE(ScratchFolder::write(name, bytes));
      fip_load_file_w(image, W(name.c_str()), flags);
      expect_within_maximum(image, "file", round);
      fip_load_file_page_w(image, W(name.c_str()), int(random() % 2), flags);
      expect_within_maximum(image, "page", round);
    }
  }
  // Some still load: the mutations reach the decoders, not only the checks.
  EXPECT_GT(loaded, rounds / 20);
  size_t peak_after = peak_memory();
  // Zero means the counter could not be read, and then there is no baseline to compare with.
  if (peak_before != 0) {
    EXPECT_LT(peak_after - peak_before, memory_growth_most);
  }
}
