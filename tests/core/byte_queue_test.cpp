// ByteQueue: records taken across blocks, incomplete records left in place,
// and the counted strings of ByteStream.
#include <gtest/gtest.h>

#include <string>

#include "qx/core/byte_queue.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"

namespace {

// Builds a 4-byte little-endian length followed by the body: "alpha" becomes 05 00 00 00 and five
// letters.
std::string record(const std::string& body) {
  uint32_t n = static_cast<uint32_t>(body.size());
  std::string r;
  for (int i = 0; i < 4; i++) r += static_cast<char>((n >> (8 * i)) & 0xFF);
  return r + body;
}

// Each call adds a separate block, so the tests choose the block borders by how they cut the
// string.
void add(ByteQueue& q, const std::string& bytes) { q.append_copy(bytes.data(), static_cast<int>(bytes.size())); }

std::string text(const String& s) { return std::string(s.data ? s.data : "", s.length); }

TEST(ByteQueue, RecordsInOneBlockComeOutInOrderAndTheBlockIsDropped) {
  ByteQueue q;
  // The empty body in the middle is still a record: taking it succeeds and yields an empty string.
  add(q, record("alpha") + record("") + record("b"));
  String out;
  ASSERT_TRUE(q.take_record(out));
  EXPECT_EQ(text(out), "alpha");
  ASSERT_TRUE(q.take_record(out));
  EXPECT_EQ(text(out), "");
  ASSERT_TRUE(q.take_record(out));
  EXPECT_EQ(text(out), "b");
  EXPECT_EQ(q.block_count(), 0);
  EXPECT_FALSE(q.take_record(out));
}

TEST(ByteQueue, ABodySpanningBlocksIsTakenWhenCompleteAndEmptiedBlocksGo) {
  ByteQueue q;
  std::string r = record("0123456789");
  // Six bytes hold the whole length word and "01". The failed take must consume nothing, or the
  // length would be lost before the rest arrives.
  add(q, r.substr(0, 6));
  String out;
  EXPECT_FALSE(q.take_record(out));
  EXPECT_EQ(q.unread_bytes(), 6);
  add(q, r.substr(6, 3));
  EXPECT_FALSE(q.take_record(out));
  EXPECT_EQ(q.unread_bytes(), 9);
  // Completes the 14-byte record and adds only the length word of the next, so one block with 4
  // unread bytes remains.
  add(q, r.substr(9) + record("next").substr(0, 4));
  ASSERT_TRUE(q.take_record(out));
  EXPECT_EQ(text(out), "0123456789");
  EXPECT_EQ(q.block_count(), 1);
  EXPECT_EQ(q.unread_bytes(), 4);
}

TEST(ByteQueue, ALengthWordSplitAcrossBlocksIsNeverFound) {
  ByteQueue q;
  std::string r = record("xy");
  // The length word is read from a single block only, so later data cannot complete it and all 6 +
  // 8 bytes stay queued.
  add(q, r.substr(0, 2));
  add(q, r.substr(2));
  String out;
  EXPECT_FALSE(q.take_record(out));
  add(q, record("more"));
  EXPECT_FALSE(q.take_record(out));
  EXPECT_EQ(q.unread_bytes(), static_cast<int64_t>(r.size() + 8));
}

TEST(ByteQueue, AFinishedFirstBlockIsDroppedBeforeTheLengthIsRead) {
  ByteQueue q;
  add(q, record("a"));
  add(q, record("b"));
  String out;
  ASSERT_TRUE(q.take_record(out));
  ASSERT_TRUE(q.take_record(out));
  EXPECT_EQ(text(out), "b");
  String empty;
  // Appending an empty String leaves no block behind.
  q.append(empty);
  EXPECT_EQ(q.block_count(), 0);
}

TEST(ByteQueue, AHugeLengthIsNotTaken) {
  ByteQueue q;
  // The length word is 0xFFFFFFFF, or -1 as a signed int. Either way nothing is taken and all 4 +
  // 3 bytes stay.
  add(q, std::string("\xff\xff\xff\xff", 4) + "abc");
  String out;
  EXPECT_FALSE(q.take_record(out));
  EXPECT_EQ(q.unread_bytes(), 7);
}

StringStream stream_of(const std::string& bytes) {
  StringStream s;
  String t;
  t.assign(bytes.data(), static_cast<int>(bytes.size()));
  s.take_text(t);
  return s;
}

struct CountedCase {
  const char* name;
  std::string prefix;
  int body;        // body bytes after the prefix
  bool ok;
  int length;      // expected length
};

TEST(CountedString, LengthFormsAndLimits) {
  // A length up to 254 takes one byte. FF 2C 01 gives 0x012C = 300, and after FF FF comes a
  // little-endian u32: FF FF 00 00 is 65535 and 00 00 00 40 is 1 GB. Strings holding zero bytes
  // need an explicit size.
  const CountedCase cases[] = {
      {"zero", std::string("\0", 1), 0, true, 0},
      {"one byte", "\x05", 5, true, 5},
      {"254", "\xfe", 254, true, 254},
      {"300 as 255 44 1", "\xff\x2c\x01", 300, true, 300},
      {"65535 needs the u32", std::string("\xff\xff\xff\xff\x00\x00", 6), 65535, true, 65535},
      {"short body", "\x05", 4, false, 0},
      {"cut prefix", "\xff\x2c", 0, false, 0},
      {"1 GB in a small stream", std::string("\xff\xff\x00\x00\x00\x40", 6), 100, false, 0},
      {"above the limit", std::string("\xff\xff\x01\x00\x00\x40", 6), 100, false, 0},
  };
  for (const CountedCase& c : cases) {
    SCOPED_TRACE(c.name);
    StringStream s = stream_of(c.prefix + std::string(c.body, 'q'));
    String out;
    // The old text shows that a failed read empties the output.
    out.assign("old");
    EXPECT_EQ(s.read_counted_string(out), c.ok);
    EXPECT_EQ(out.length, c.length);
  }
}

}  // namespace
