/*
 * Drives File against real files in a scratch folder and compares its answers with the bytes on
 * disk. A test writes its starting bytes, opens them through the fixture, works on the File, then
 * looks at return values, error_text, the position and public fields. A file opened without
 * sharing flags cannot be read back while it is held, so the disk is checked after a close, after
 * a scope ends, or under an open that asked for sharing. In memory mode, changes stay in an image
 * until the File is closed, assigned to or destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "qx/system/file.h"
#include "qx/system/file_errors.h"
#include "qx/system/file_timestamp.h"
#include "system_test_support.h"

namespace {

// A scratch folder with one file in it, opened by the test as it likes.
class FileStreamTest : public ::testing::Test {
 protected:
  // The file is on disk before the path is returned, so the call can stand inside open(). A second
  // make() with the default leaf writes to the same f.bin, which matters while a File still holds
  // it.
  std::wstring make(const std::string& bytes, const wchar_t* leaf = L"f.bin") {
    std::wstring path = folder_.file(leaf);
    EXPECT_TRUE(ScratchFolder::write(path, bytes));
    return path;
  }
  int open(File& f, const std::wstring& path, uint32_t flags) {
    return f.open(W(path.c_str()), flags | FOPEN_WIDE_NAME);
  }
  ScratchFolder folder_;
};

TEST_F(FileStreamTest, ReadLineKeepsBreaksAndStepsBack) {
  File f;
  ASSERT_EQ(open(f, make("ab\r\ncd"), FOPEN_EXISTING), FILE_OK);
  String line;
  ASSERT_TRUE(f.read_line(line));
  EXPECT_EQ(ns(line), "ab\r\n");
  // Four of the six bytes are used up: the position stands right behind the break, not where the
  // search for it stopped reading.
  EXPECT_EQ(f.tell(), 4);
  String second;
  ASSERT_TRUE(f.read_line(second));
  EXPECT_EQ(ns(second), "cd");
  String third;
  EXPECT_FALSE(f.read_line(third));
  EXPECT_EQ(ns(third), "");
}

TEST_F(FileStreamTest, ReadLineJoinsABreakPairSplitAtAChunkEnd) {
  // CR is the 256th byte: its LF comes from the next read.
  std::string first(255, 'x');
  File f;
  ASSERT_EQ(open(f, make(first + "\r\nnext\n\rlast"), FOPEN_EXISTING), FILE_OK);
  String line;
  ASSERT_TRUE(f.read_line(line));
  EXPECT_EQ(ns(line), first + "\r\n");
  line.clear();
  ASSERT_TRUE(f.read_line(line));
  EXPECT_EQ(ns(line), "next\n\r");
  line.clear();
  ASSERT_TRUE(f.read_line(line));
  EXPECT_EQ(ns(line), "last");
  // A maximum cuts a line; the rest follows.
  f.seek(0);
  line.clear();
  ASSERT_TRUE(f.read_line(line, 10));
  EXPECT_EQ(ns(line), std::string(10, 'x'));
}

TEST_F(FileStreamTest, CountLines) {
  // CR, LF and either pair of the two count as one break, and a break at the very end opens no
  // further line. In "a\r\r\nb" the first CR stands alone and the second pairs with the LF, which
  // gives 3 lines. The UTF-16 cases pass their length because they hold zero bytes, and their
  // literals are split after the mark because a hex escape would swallow a following "a".
  struct {
    std::string bytes;
    int lines;
  } cases[] = {
      {"", 0},
      {"a", 1},
      {"a\r\nb", 2},
      {"a\r\nb\r\n", 2},
      {"a\n\rb", 2},        // LF CR is one break
      {"\na", 2},           // a leading break counts
      {"a\rb\nc", 3},
      {"a\r\r\nb", 3},
      {std::string("\xFF\xFE" "a\0\r\0\n\0b\0", 10), 2},  // UTF-16 LE with its mark
      {std::string("\xFE\xFF" "\0a\0\r\0\n\0b\0\n", 12), 2},  // UTF-16 BE
      {std::string("\xFF\xFE" "a\0\n\0\r\0", 8), 1},
  };
  int i = 0;
  for (auto& c : cases) {
    File f;
    ASSERT_EQ(open(f, make(c.bytes, (L"c" + std::to_wstring(i++)).c_str()), FOPEN_EXISTING), FILE_OK);
    // Counting starts from an odd place, byte 1 where there are two bytes or more, to show that
    // the whole file is counted and the position put back.
    f.seek(1 < c.bytes.size() ? 1 : 0);
    int before = f.tell();
    EXPECT_EQ(f.count_lines(), c.lines) << "case " << i - 1;
    EXPECT_EQ(f.tell(), before);
    ASSERT_TRUE(f.load_into_memory());
    EXPECT_EQ(f.count_lines(), c.lines) << "memory case " << i - 1;
  }
  // A closed File answers -1, which keeps it apart from the 0 of an empty file.
  File closed;
  EXPECT_EQ(closed.count_lines(), -1);
}

TEST_F(FileStreamTest, PositionStack) {
  File f;
  ASSERT_EQ(open(f, make("0123456789"), FOPEN_EXISTING), FILE_OK);
  f.seek(3);
  // Popping an empty stack answers the lowest int, which cannot be a position, and leaves the file
  // where it was.
  EXPECT_EQ(f.pop_position(), (int)0x80000000u);
  EXPECT_EQ(f.tell(), 3);
  // Both pushes save 3, the second before it seeks to 7. Two pops therefore answer 3 and the third
  // finds the stack empty.
  EXPECT_EQ(f.push_position(), 3);
  EXPECT_TRUE(f.push_and_seek(7));
  EXPECT_EQ(f.tell(), 7);
  EXPECT_EQ(f.pop_position(), 3);
  EXPECT_EQ(f.tell(), 3);
  EXPECT_EQ(f.pop_position(), 3);
  EXPECT_EQ(f.pop_position(), (int)0x80000000u);
}

TEST_F(FileStreamTest, ReadAndWriteArguments) {
  File f;
  char buffer[8];
  EXPECT_TRUE(f.read_exact(buffer, 0));  // closed, but nothing to do
  // This File is closed, yet a bad size or a null pointer is what gets reported: both are judged
  // before the access check.
  EXPECT_FALSE(f.read_exact(buffer, -3));
  EXPECT_EQ(ns(f.error_text), "Illegal block size -3");
  EXPECT_FALSE(f.read_exact(nullptr, 2));
  EXPECT_EQ(ns(f.error_text), "read(NULL)");
  EXPECT_FALSE(f.read_exact(buffer, 2));
  EXPECT_EQ(ns(f.error_text), "Read access denied");
  EXPECT_EQ(f.read_some(nullptr, 2), 0);
  EXPECT_EQ(ns(f.error_text), "NULL block pointer");
  EXPECT_TRUE(f.write("x", 0));
  EXPECT_FALSE(f.write("x", -1));
  EXPECT_EQ(ns(f.error_text), "Illegal write size");
  EXPECT_FALSE(f.write("x", 1));
  EXPECT_EQ(ns(f.error_text), "Write access denied");
  EXPECT_EQ(f.tell(), -1);
  EXPECT_EQ(f.size32(), -1);
  EXPECT_FALSE(f.seek(0));

  ASSERT_EQ(open(f, make("abc"), FOPEN_EXISTING | FOPEN_READ_ONLY), FILE_OK);
  EXPECT_FALSE(f.write("x", 1));
  EXPECT_EQ(ns(f.error_text), "Write access denied");
  // read_exact is all or nothing: four bytes asked of a three-byte file is a failure, not a short
  // read.
  EXPECT_FALSE(f.read_exact(buffer, 4));
  EXPECT_EQ(ns(f.error_text), "Read past end of file");
  // The File still holds f.bin while make() runs, hence the second leaf.
  ASSERT_EQ(open(f, make("abc", L"g.bin"), FOPEN_EXISTING | FOPEN_WRITE_ONLY), FILE_OK);
  EXPECT_FALSE(f.read_exact(buffer, 1));
  EXPECT_EQ(ns(f.error_text), "Read access denied");
}

TEST_F(FileStreamTest, BytesWordsAndTheStreamInterface) {
  File f;
  ASSERT_EQ(open(f, make(std::string("AB\0CD\r\n", 7)), FOPEN_EXISTING), FILE_OK);
  // A mismatch does not use up the byte, so the next call still finds the 'A' at position 0.
  EXPECT_FALSE(f.match_byte('B'));
  EXPECT_TRUE(f.match_byte('A'));
  EXPECT_EQ(f.read_word(), 'B');  // 'B', 0 little-endian
  ByteStream& s = f;
  String text;
  // The text ends at a zero byte or, as here, at the end of the file; line breaks are kept as part
  // of it.
  EXPECT_TRUE(s.read_cstring(text));
  EXPECT_EQ(ns(text), "CD\r\n");
  EXPECT_FALSE(s.more());
  EXPECT_EQ(f.read_byte(), -1);
  EXPECT_TRUE(s.seek_from_end(2));
  // Seven bytes less two is 5. The byte before that is the 'D' at 4, and looking at it does not
  // move the position.
  EXPECT_EQ(s.tell(), 5);
  EXPECT_EQ(s.prev_byte(), 'D');
  EXPECT_EQ(s.tell(), 5);
  EXPECT_TRUE(s.more());
}

TEST_F(FileStreamTest, WritesGoOutInSlicesOfAtMostOneMegabyte) {
  // Static, so that the hook's lambda can reach it without a capture. It is cleared because it
  // would otherwise keep its values when the test is repeated in one process.
  static std::vector<int> slices;
  slices.clear();
  FileWriteSliceHook old = file_write_slice_hook_set([](int n) { slices.push_back(n); });
  File f;
  ASSERT_EQ(open(f, folder_.file(L"big.bin"), FOPEN_CREATE_ALWAYS), FILE_OK);
  std::string data(0x280000, 'q');
  EXPECT_TRUE(f.write(data.data(), (int)data.size()));
  file_write_slice_hook_set(old);
  EXPECT_EQ(slices, (std::vector<int>{0x100000, 0x100000, 0x80000}));
  EXPECT_EQ(f.size(), (int64_t)data.size());
}

TEST_F(FileStreamTest, RewriteTruncates) {
  File f;
  std::wstring path = make("a long old text");
  ASSERT_EQ(open(f, path, FOPEN_EXISTING), FILE_OK);
  // The old text has 15 bytes. Without the cut after the new three, the file would read "newong
  // old text".
  EXPECT_TRUE(f.rewrite(A("new")));
  f.close();
  EXPECT_EQ(ScratchFolder::read(path), "new");
}

TEST_F(FileStreamTest, MemoryModeWritesBackOnClose) {
  std::wstring path = make("0123456789");
  File f;
  // The sharing flags let ScratchFolder::read look at the disk while the File is still open.
  ASSERT_EQ(open(f, path, FOPEN_EXISTING | FOPEN_IN_MEMORY | FOPEN_SHARE_READ | FOPEN_SHARE_WRITE), FILE_OK);
  ASSERT_TRUE(f.seek(2));
  EXPECT_TRUE(f.write("ab", 2));
  // The position is 4 after writing two bytes at 2, so the ten-byte image is cut to "01ab".
  EXPECT_TRUE(f.truncate_here());
  EXPECT_TRUE(f.memory_dirty);
  EXPECT_EQ(ScratchFolder::read(path), "0123456789");  // nothing on disk yet
  EXPECT_EQ(f.size32(), 4);
  f.close();
  EXPECT_EQ(ScratchFolder::read(path), "01ab");
  EXPECT_FALSE(f.in_memory);

  // Only read: nothing is written.
  ASSERT_EQ(open(f, path, FOPEN_EXISTING | FOPEN_IN_MEMORY), FILE_OK);
  String all;
  EXPECT_TRUE(f.read_all(all));
  EXPECT_EQ(ns(all), "01ab");
  ASSERT_TRUE(ScratchFolder::write(path, "changed") == false);  // held without sharing
  f.close();

  // Destroying a File with a changed image writes it back.
  {
    File g;
    ASSERT_EQ(open(g, path, FOPEN_EXISTING), FILE_OK);
    ASSERT_TRUE(g.load_into_memory());
    g.seek_from_end(0);
    g.write("!", 1);
  }
  EXPECT_EQ(ScratchFolder::read(path), "01ab!");
}

TEST_F(FileStreamTest, CopiesDuplicateTheHandle) {
  std::wstring path = make("abcdef");
  File a;
  ASSERT_EQ(open(a, path, FOPEN_EXISTING), FILE_OK);
  // One saved position gives the copy something to take over; its count is compared below.
  a.push_position();
  {
    File b(a);
    ASSERT_TRUE(b.is_open());
    EXPECT_NE(b.handle, a.handle);
    EXPECT_EQ(ws(b.name_w), ws(a.name_w));
    EXPECT_EQ(b.positions.count, 1);
    EXPECT_TRUE(b.can_write);
    char c;
    ASSERT_TRUE(b.read_exact(&c, 1));
    EXPECT_EQ(c, 'a');
  }
  // The copy's destruction closed only its own handle.
  char c;
  // The seek sets the position outright, so the result does not depend on what the read through b
  // did to it.
  EXPECT_TRUE(a.seek(1));
  ASSERT_TRUE(a.read_exact(&c, 1));
  EXPECT_EQ(c, 'b');

  File closed;
  File copy_of_closed(closed);
  EXPECT_FALSE(copy_of_closed.is_open());

  // Assigning to an open File closes it first, writing its image back.
  std::wstring other = make("xyz", L"other.bin");
  File target;
  ASSERT_EQ(open(target, other, FOPEN_EXISTING | FOPEN_IN_MEMORY), FILE_OK);
  // The letter replaces the 'x' in the image alone. It reaches other.bin when the assignment below
  // closes the target.
  target.write("Q", 1);
  target = a;
  EXPECT_EQ(ScratchFolder::read(other), "Qyz");
  EXPECT_EQ(ws(target.name_w), path);
  EXPECT_TRUE(target.is_open());

  // take() moves the handle and leaves the source closed.
  File taker;
  HANDLE h = target.handle;
  taker.take(target);
  EXPECT_EQ(taker.handle, h);
  EXPECT_FALSE(target.is_open());
  EXPECT_FALSE(target.can_read);
}

TEST_F(FileStreamTest, DestroyingAnOpenFileClosesIt) {
  std::wstring path = make("x");
  {
    File f;
    ASSERT_EQ(open(f, path, FOPEN_EXISTING), FILE_OK);  // no sharing
    EXPECT_EQ(ScratchFolder::read(path), "");           // held
  }
  EXPECT_EQ(ScratchFolder::read(path), "x");
  File never_opened;  // destroyed without a close of anything
}

TEST_F(FileStreamTest, AnInvalidHandleIsNeverClosed) {
  File f;
  // This value is not null, so a test for null alone would take the File for open.
  f.handle = INVALID_HANDLE_VALUE;
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(f.tell(), -1);
  f.close();
  EXPECT_EQ(f.handle, nullptr);
}

TEST_F(FileStreamTest, ListedLocksAreReleased) {
  File f;
  ASSERT_EQ(open(f, make("0123456789"), FOPEN_EXISTING), FILE_OK);
  ASSERT_TRUE(LockFile(f.handle, 0, 0, 4, 0));
  ASSERT_TRUE(LockFile(f.handle, 6, 0, 2, 0));
  // The list is only a record: the locks were taken with LockFile directly and have to be entered
  // by hand for File to release them.
  f.locks.add(FileLockRange{0, 4});
  f.locks.add(FileLockRange{6, 2});
  EXPECT_FALSE(LockFile(f.handle, 6, 0, 2, 0));  // still held
  EXPECT_TRUE(f.unlock_last());
  // Locking the range again is the proof that it was free. This lock is not in the list, so the
  // test undoes it itself.
  EXPECT_TRUE(LockFile(f.handle, 6, 0, 2, 0));
  EXPECT_TRUE(UnlockFile(f.handle, 6, 0, 2, 0));
  EXPECT_EQ(f.unlock_all(), 1);
  EXPECT_EQ(f.locks.count, 0);
  EXPECT_TRUE(LockFile(f.handle, 0, 0, 4, 0));
  f.locks.add(FileLockRange{0, 4});
  EXPECT_FALSE(f.unlock_range(0, 0));
  f.close();  // releases the listed lock before closing
  EXPECT_EQ(f.locks.count, 0);
}

TEST_F(FileStreamTest, CopyRangeTo) {
  std::wstring path = make("0123456789");
  File from, to;
  ASSERT_EQ(open(from, path, FOPEN_EXISTING), FILE_OK);
  ASSERT_EQ(open(to, folder_.file(L"to.bin"), FOPEN_CREATE_ALWAYS), FILE_OK);
  from.seek(5);
  // From offset 3 a ten-byte file has 7 bytes left, so 7 are copied. The position of 5 differs
  // from the offset to show that it is kept.
  EXPECT_TRUE(from.copy_range_to(to, 3, 100));  // cut to what exists
  EXPECT_EQ(from.tell(), 5);
  EXPECT_TRUE(from.copy_range_to(to, 10, 5));   // nothing past the end
  EXPECT_FALSE(from.copy_range_to(to, -1, 5));
  to.close();
  EXPECT_EQ(ScratchFolder::read(folder_.file(L"to.bin")), "3456789");
}

TEST_F(FileStreamTest, FileTimesOfTheOpenFile) {
  File f;
  ASSERT_EQ(open(f, make("x"), FOPEN_EXISTING), FILE_OK);
  FileTimestamp stamp;
  stamp.year = 2020;
  stamp.month = 6;
  stamp.day = 15;
  stamp.hour = 12;
  stamp.minute = 30;
  stamp.second = 10;
  EXPECT_TRUE(f.write_time_utc_set(stamp));
  FILETIME created, accessed, written;
  ASSERT_TRUE(GetFileTime(f.handle, &created, &accessed, &written));
  FileTimestamp back = file_time_to_timestamp(written);
  EXPECT_EQ(FileTimestamp::compare(back, stamp), 0);
  // The same clock reading is now taken as local time, so it must be converted back as local time
  // to compare equal.
  EXPECT_TRUE(f.write_time_set(stamp));  // as local time
  ASSERT_TRUE(GetFileTime(f.handle, &created, &accessed, &written));
  EXPECT_EQ(FileTimestamp::compare(file_time_to_local_timestamp(written), stamp), 0);
  FileTimestamp empty;
  EXPECT_FALSE(f.creation_time_set(empty));
  File closed;
  EXPECT_FALSE(closed.access_time_utc_set(stamp));
}

}  // namespace
