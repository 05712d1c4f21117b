// Version texts read from the test libraries' version resources, and icon
// resources written into a copy of one and read back as data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/version_resources.h"
#include "qx/system/path_text.h"
#include "tests/installer/installer_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"

namespace {

// Reads version texts out of two test libraries and writes icon resources into a scratch copy of
// one of them. The version tests go from a file's version block to its translation, its formatted
// version and its named strings. The icon tests build an icon file in memory with icon_file and
// hand it to icon_resources_replace between an updater's begin and end. They then load the copy as
// data and fetch the result with resource_bytes, which has to wait until the update has ended.
String probe(const wchar_t* name) { return wide_of(test_program_path(name).c_str()); }

TEST(VersionTexts, FileVersionWithAndWithoutTranslation) {
  String with = probe(L"version_probe.dll"), plain = probe(L"version_probe_plain.dll");
  // The text is the language and then the code page, four hex digits each. A file without a
  // translation and an empty block both give 040904E4.
  EXPECT_EQ(std_of(version_translation_text(file_version_block(with))), "040704B0");
  EXPECT_EQ(std_of(version_translation_text(file_version_block(plain))), "040904E4");
  EXPECT_EQ(std_of(version_translation_text(String())), "040904E4");

  EXPECT_EQ(std_of(file_version_text(with, false)), "2.1.0.7");
  // Each part is filled with zeros to ten digits, so that versions of this form sort as text in
  // the order of their numbers.
  EXPECT_EQ(std_of(file_version_text(with, true)), "0000000002.0000000001.0000000000.0000000007");
  // A part longer than ten digits is kept whole.
  EXPECT_EQ(std_of(file_version_text(plain, true)), "12345678901.0000000002");

  String text;
  EXPECT_TRUE(version_string(with, "ProductName", text));
  EXPECT_EQ(std_of(text), "Version probe");
  // A value that is present but empty returns true and clears the text left by the call before.
  // The return value, not the text, tells it from a missing one.
  EXPECT_TRUE(version_string(with, "Comments", text));
  EXPECT_EQ(std_of(text), "");
  EXPECT_FALSE(version_string(with, "NoSuchValue", text));
  EXPECT_FALSE(version_string(wide_of(L"C:\\no\\such\\file.dll"), "FileVersion", text));
  EXPECT_TRUE(file_version_block(wide_of(L"C:\\no\\such\\file.dll")).is_empty());
  EXPECT_TRUE(file_version_text(wide_of(L"C:\\no\\such\\file.dll"), true).is_empty());
}

// An icon file of `count` images (image i of 40 + i bytes, filled with i + 1).
std::string icon_file(int count) {
  // A header of 6 bytes and 16 bytes for each image come first, then the images. With three images
  // the directory ends at byte 54.
  std::string data(6 + 16 * count, '\0');
  data[2] = 1;
  data[4] = static_cast<char>(count);
  for (int i = 0; i < count; ++i) {
    // Taken anew in each turn, because the append below may move the string's buffer.
    char* e = &data[6 + 16 * i];
    e[0] = static_cast<char>(16 << i);  // width
    e[1] = static_cast<char>(16 << i);  // height
    e[4] = 1;                           // planes
    e[6] = 32;                          // bits
    // The offset is the length before the append, which is where this image will start: 54, 94 and
    // 135 for three images of 40, 41 and 42 bytes.
    uint32_t size = 40 + i, offset = static_cast<uint32_t>(data.size());
    memcpy(e + 8, &size, 4);
    memcpy(e + 12, &offset, 4);
    data.append(size, static_cast<char>(i + 1));
  }
  return data;
}

// A resource of the module as bytes; empty when absent.
std::string resource_bytes(HMODULE module, int type, int id) {
  // The language 1033 is the one the updater calls in this file pass too.
  HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(type), MAKEINTRESOURCEW(id), 1033);
  if (!found) return std::string();
  HGLOBAL loaded = LoadResource(module, found);
  const char* p = static_cast<const char*>(LockResource(loaded));
  return std::string(p, SizeofResource(module, found));
}

class IconResources : public ::testing::Test {
 protected:
  void SetUp() override {
    copy = folder.file(L"copy.dll");
    // The updates rewrite the file, so they work on a copy and the library itself keeps the
    // contents the version tests expect.
    ASSERT_TRUE(CopyFileW(test_program_path(L"version_probe.dll").c_str(), copy.c_str(), FALSE));
  }
  ScratchFolder folder;
  std::wstring copy;
};

TEST_F(IconResources, ThreeImagesAndTheirGroup) {
  ResourceUpdater updater;
  ASSERT_TRUE(updater.begin_w(copy.c_str(), false));
  std::string ico = icon_file(3);
  ASSERT_TRUE(icon_resources_replace(bytes_of(ico), updater));
  ASSERT_TRUE(updater.end(false));
  EXPECT_EQ(updater.handle, nullptr);

  HMODULE module = LoadLibraryExW(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(resource_bytes(module, 3, i + 1), std::string(40 + i, static_cast<char>(i + 1)));
  }
  std::string group = resource_bytes(module, 14, 1);
  // An entry here has 14 bytes, not the 16 of an icon file: a two-byte resource id takes the place
  // of the four-byte offset. Three images give 6 + 42 = 48 bytes.
  ASSERT_EQ(group.size(), 6u + 3 * 14);
  EXPECT_EQ(group.substr(0, 6), std::string("\0\0\1\0\3\0", 6));
  for (int i = 0; i < 3; ++i) {
    // The first 12 bytes, from width to image size, are the same in both forms. The id follows at
    // byte 12 and counts from 1.
    EXPECT_EQ(group.substr(6 + 14 * i, 12), ico.substr(6 + 16 * i, 12));
    EXPECT_EQ(static_cast<uint8_t>(group[6 + 14 * i + 12]), i + 1);
  }
  FreeLibrary(module);
  // The version resource is still there.
  EXPECT_EQ(std_of(file_version_text(wide_of(copy.c_str()), false)), "2.1.0.7");
}

TEST_F(IconResources, BrokenIconDataIsRefusedAndTheUpdateDiscarded) {
  std::string count_zero = icon_file(1);
  count_zero[4] = 0;
  std::string short_directory = icon_file(3).substr(0, 6 + 16 * 2);
  std::string image_past_end = icon_file(2);
  image_past_end.resize(image_past_end.size() - 1);
  // In order: a count of zero, a directory for three images cut after two (38 of 54 bytes), a last
  // image one byte short, and a header of two bytes.
  for (const std::string& data : {count_zero, short_directory, image_past_end, std::string("\0\0", 2)}) {
    ResourceUpdater updater;
    ASSERT_TRUE(updater.begin_w(copy.c_str(), false));
    EXPECT_FALSE(icon_resources_replace(bytes_of(data), updater));
    // A refusal has already closed the update, so the caller has nothing left to end.
    EXPECT_EQ(updater.handle, nullptr);
  }
  HMODULE module = LoadLibraryExW(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(resource_bytes(module, 14, 1).empty());
  FreeLibrary(module);
}

TEST_F(IconResources, UpdaterStatesAndMissingFunctions) {
  ResourceUpdater updater;
  // Without a begin there is no handle, so update and end both fail.
  EXPECT_FALSE(updater.update(3, 1, 1033, "x", 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(updater.end(false));
  // A second begin discards the first update.
  ASSERT_TRUE(updater.begin(path_from_wide(wide_of(copy.c_str()), 0), false));
  // Resource 9 belongs to the first update. The end below writes the second one, which is empty,
  // so 9 must not turn up in the file.
  ASSERT_TRUE(updater.update(3, 9, 1033, "abc", 3));
  ASSERT_TRUE(updater.begin_w(copy.c_str(), false));
  ASSERT_TRUE(updater.end(false));
  HMODULE module = LoadLibraryExW(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  EXPECT_TRUE(resource_bytes(module, 3, 9).empty());
  FreeLibrary(module);

  ResourceUpdateFunctions none;
  // An empty function table makes begin fail with ERROR_INVALID_DLL. The earlier table is put back
  // so that later tests can update again.
  const ResourceUpdateFunctions* previous = resource_update_set(&none);
  EXPECT_FALSE(updater.begin_w(copy.c_str(), false));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DLL));
  resource_update_set(previous);
}

}  // namespace
