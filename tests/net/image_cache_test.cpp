// The image cache: case-blind lookups in most-recent order, temporary files
// made on demand and deleted with the last reference, counted blocks.
#include <gtest/gtest.h>

#include <windows.h>

#include "qx/net/image_cache.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_text.h"
#include "tests/support/scratch_folder.h"

namespace {

// The temporary folder of these tests: a folder of the test's own.
String test_temp_folder() {
  static ScratchFolder scratch;
  // Passing an empty name yields the folder itself, as UTF-16. Both objects are static, so the
  // folder stays the same for all the tests here.
  static String folder = scratch.file_w(L"");
  return folder;
}

// Makes an entry whose contents are in memory only. set_data() takes the text over and leaves its
// source empty. The tests pass the object on to insert() and do not delete it themselves.
ImageCacheFile* file_with_bytes(const char* text) {
  auto* f = new ImageCacheFile();
  String bytes(text);
  f->set_data(bytes);
  EXPECT_TRUE(bytes.is_empty());
  return f;
}

}  // namespace

TEST(RDynamo, CreateOnAcquireAndDeleteAtZero) {
  // The first acquire makes the object and later ones only count. Two releases bring the count to
  // 0, but the object is kept while delete_at_zero is clear. The next release, from 0 to -1,
  // deletes it, so the check must cover counts below zero and not just zero itself.
  RDynamo<ImageCacheFile> block;
  block.create_on_acquire = true;
  block.acquire();
  ImageCacheFile* first = block.get();
  ASSERT_NE(first, nullptr);
  block.acquire();
  EXPECT_EQ(block.get(), first);
  EXPECT_EQ(block.count, 2);
  block.release();
  block.release();
  EXPECT_EQ(block.get(), first);  // delete_at_zero clear: kept
  block.delete_at_zero = true;
  block.release();
  EXPECT_EQ(block.get(), nullptr);
  block.release();  // below zero: nothing more to delete
  EXPECT_EQ(block.count, -2);
}

TEST(ImageCache, LookupIgnoresCaseAndMakesTheEntryMostRecent) {
  ImageCache cache;
  cache.insert("One.PNG", file_with_bytes("1"));
  cache.insert("two.png", file_with_bytes("2"));
  // The last entry of the table is the most recent one; a successful lookup moves its entry there.
  EXPECT_EQ(*cache.table.last(), *cache.table.value_find(String("two.png")));
  ImageCacheRef* holder = nullptr;
  ASSERT_TRUE(cache.lookup("one.png", holder));
  EXPECT_EQ(*cache.table.last(), holder);
  EXPECT_EQ(holder->count, 1);
  String data;
  ASSERT_TRUE(holder->get()->data(data));
  EXPECT_STREQ(data.c_str(), "1");
  // Reusing the holder drops its reference to the first block. That was the only one, so the file
  // object is deleted, while the entry itself stays in the table with an empty block.
  ASSERT_TRUE(cache.lookup("TWO.png", holder));  // the old block is released
  EXPECT_EQ(*cache.table.value_find(String("one.png")) != nullptr, true);
  EXPECT_EQ((*cache.table.value_find(String("one.png")))->get(), nullptr);
  EXPECT_EQ(holder->count, 1);
  // A failed lookup must leave the holder as it was, still counting its reference to the earlier
  // block.
  EXPECT_FALSE(cache.lookup("three.png", holder));
  EXPECT_EQ(holder->count, 1);
  dynamo_hold(holder, static_cast<ImageCacheRef*>(nullptr));
  EXPECT_EQ(holder, nullptr);
}

TEST(ImageCache, TemporaryFileMadeOnceAndDeletedAtTheLastRelease) {
  // Set before the first path() call, so that the temporary file is made in the tests' own folder
  // and the prefix check below can hold.
  SetEnvironmentVariableW(L"TMP", test_temp_folder().c_str_w());
  ImageCache cache;
  cache.insert("pic.gif", file_with_bytes("GIF89a"));
  ImageCacheRef* a = nullptr;
  ImageCacheRef* b = nullptr;
  ASSERT_TRUE(cache.lookup("pic.gif", a));
  ASSERT_TRUE(cache.lookup("PIC.GIF", b));
  // The first path() call writes the bytes to a file, and the second returns the same one because
  // both holders share a block. The text is copied, as it is still needed after the file object is
  // gone.
  String first(a->get()->path());
  String second(b->get()->path());
  ASSERT_FALSE(first.is_empty());
  EXPECT_TRUE(first.equals(second));
  EXPECT_TRUE(a->get()->owns_temp_file);
  EXPECT_TRUE(path_exists(first));
  String inside = test_temp_folder();
  EXPECT_TRUE(path_to_wide(first).starts_with_nocase_w(inside.c_str_w())) << first.c_str();
  String loaded;
  EXPECT_EQ(file_load(first, loaded), 0);
  EXPECT_STREQ(loaded.c_str(), "GIF89a");
  // One of two references goes, so the file must stay; releasing the other one deletes it.
  dynamo_hold(a, static_cast<ImageCacheRef*>(nullptr));
  EXPECT_TRUE(path_exists(first));
  dynamo_hold(b, static_cast<ImageCacheRef*>(nullptr));
  EXPECT_FALSE(path_exists(first));
}

TEST(ImageCache, OwnFileStaysAndSizes) {
  String own = test_temp_folder();
  // The folder comes as UTF-16 and has to be turned into narrow text before a narrow name is
  // appended.
  path_from_wide_in_place(own);
  own.append("own.bmp");
  ASSERT_EQ(file_save(own, String("BM123")), 0);
  ImageCache cache;
  auto* f = new ImageCacheFile();
  // Giving the object a path instead of contents leaves owns_temp_file false, so the last release
  // does not delete the file and the test removes it itself at the end.
  f->file_path = own;
  cache.insert("own.bmp", f);
  auto* missing = new ImageCacheFile();
  missing->file_path = own + ".missing";
  cache.insert("missing.bmp", missing);
  ImageCacheRef* holder = nullptr;
  ASSERT_TRUE(cache.lookup("missing.bmp", holder));
  // An entry can name a file that does not exist: the lookup still succeeds, the size is 0 and
  // data() returns false.
  EXPECT_EQ(holder->get()->size(), 0);
  String data;
  EXPECT_FALSE(holder->get()->data(data));
  ASSERT_TRUE(cache.lookup("own.bmp", holder));
  EXPECT_EQ(holder->get()->size(), 5);
  EXPECT_STREQ(holder->get()->path(), own.c_str());
  ASSERT_TRUE(holder->get()->data(data));
  EXPECT_STREQ(data.c_str(), "BM123");
  EXPECT_FALSE(holder->get()->owns_temp_file);
  dynamo_hold(holder, static_cast<ImageCacheRef*>(nullptr));
  EXPECT_TRUE(path_exists(own));
  DeleteFileW(path_to_wide(own).c_str_w());
}
