// CRC-32 and inflating. The compressed fixtures and their checksums were
// made with Python's zlib module, not with the code under test.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "qx/core/byte_stream.h"
#include "qx/core/crc32.h"
#include "qx/core/inflate.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"

namespace {

// zlib.compress(PLAIN, 9)
const char kPlain[] =
    "The quick brown fox jumps over the lazy dog.\r\n"
    "The quick brown fox jumps over the lazy dog.\r\n"
    "The quick brown fox jumps over the lazy dog.\r\n"
    "\x00\x01\x7f\x80\xfe\xff";
// Three lines of 46 bytes and 6 more. The length is written out because the data holds a zero
// byte, where strlen would stop, and sizeof would count the closing zero too.
const int kPlainLength = 144;
const uint32_t kPlainCrc = 0xebe6976d;
const char kPlainZ[] =
    "\x78\xda\x0b\xc9\x48\x55\x28\x2c\xcd\x4c\xce\x56\x48\x2a\xca\x2f\xcf\x53\x48\xcb\xaf\x50\xc8\x2a"
    "\xcd\x2d\x28\x56\xc8\x2f\x4b\x2d\x52\x28\x01\x4a\xe7\x24\x56\x55\x2a\xa4\xe4\xa7\xeb\xf1\x72\x85"
    "\xd0\x50\x35\x03\x63\x7d\xc3\xbf\xff\x00\x7d\xb7\x33\x58";
const int kPlainZLength = 62;

// zlib.compress(b"", 9)
const char kEmptyZ[] = "\x78\xda\x03\x00\x00\x00\x00\x01";

// zlib.compress(b"0123456789abcdef" * 4000, 9): 64000 bytes from 164.
const char kPatternZ[] =
    "\x78\xda\xed\xc7\xc9\x01\xc0\x10\x00\x00\xb0\x95\x94\xba\xc6\x41\xd9\x7f\x84\x0e\x22\xf9\x25\x3c"
    "\x31\xbd\xb9\xd4\xd6\xc7\x5c\xdf\x3e\xc1\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd"
    "\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd"
    "\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd"
    "\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd"
    "\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd"
    "\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xdd\xaf\xff\x0f\xfa\x96\x7f\x3d";
const int kPatternZLength = 164;
const uint32_t kPatternCrc = 0x7f3d8a85;

// A stream that needs the preset dictionary "quick brown fox".
const char kDictZ[] = "\x78\xf9\x2e\xe9\x05\xd3\x2b\x44\xe5\x2a\xa0\xf1\x01\xbc\xf3\x0b\xc5";

// Takes an explicit length so that zero bytes inside the fixtures survive.
String bytes(const char* p, int n) {
  String s;
  s.assign(p, n);
  return s;
}

// A sink that refuses every write after the first `allowed` bytes.
class LimitedSink : public ByteSink {
 public:
  explicit LimitedSink(int allowed) : allowed_(allowed) {}
  // A piece is taken whole or not at all: one larger than the remaining allowance is refused, and
  // the allowance stays as it was.
  bool write(const void* data, int n) override {
    if (n > allowed_) return false;
    allowed_ -= n;
    got.append(static_cast<const char*>(data), n);
    return true;
  }
  std::string got;

 private:
  int allowed_;
};

DWORD fake_ticks = 0;
// Every reading jumps ahead by 300, so the reporting interval seems to have passed at each check
// and the number of progress calls does not depend on real time.
DWORD fake_tick_source() { return fake_ticks += 300; }
int progress_calls = 0;
int last_consumed = 0;
bool progress_counts(int consumed, int total, int64_t output_bits) {
  ++progress_calls;
  last_consumed = consumed;
  // Returning false lets the work go on; progress_aborts returns true to stop it.
  return false;
}
bool progress_aborts(int, int, int64_t) { return true; }

}  // namespace

TEST(Crc32, StandardCheckValues) {
  uint32_t stored = 0;
  EXPECT_EQ(0xCBF43926u, buffer_crc32("123456789", 9, &stored));
  EXPECT_EQ(0xCBF43926u, stored);
  EXPECT_EQ(kPlainCrc, buffer_crc32(kPlain, kPlainLength));
  // Empty input has checksum 0, and this must overwrite the value left in stored by the first
  // call. A null pointer also gives 0, even with a length of 5.
  EXPECT_EQ(0u, buffer_crc32("", 0, &stored));
  EXPECT_EQ(0u, stored);
  EXPECT_EQ(0u, buffer_crc32(nullptr, 5));
}

TEST(Inflate, StringRoundTripsIndependentData) {
  String text = bytes(kPlainZ, kPlainZLength);
  ASSERT_TRUE(inflate_string(text));
  // The length is asserted first because memcmp would read past the end of a shorter result.
  ASSERT_EQ(kPlainLength, text.length);
  EXPECT_EQ(0, std::memcmp(kPlain, text.data, kPlainLength));
}

TEST(Inflate, OutputAcrossManyBuffers) {
  String text = bytes(kPatternZ, kPatternZLength);
  ASSERT_TRUE(inflate_string(text));
  ASSERT_EQ(64000, text.length);
  EXPECT_EQ(kPatternCrc, buffer_crc32(text.data, text.length));
  // The offset is 63968, which is 3998 times 16, so the 20 bytes compared start exactly at a
  // repetition of the pattern.
  EXPECT_EQ(0, std::memcmp("0123456789abcdef0123", text.data + 63980 - 12, 20));
}

TEST(Inflate, EmptyStreamGivesEmptyText) {
  // A valid stream of nothing succeeds with length 0, whereas an input with no bytes at all is
  // among the failures below.
  String text = bytes(kEmptyZ, 8);
  ASSERT_TRUE(inflate_string(text));
  EXPECT_EQ(0, text.length);
}

// Every failure leaves the caller's text as it was.
TEST(Inflate, FailuresLeaveTheTextUnchanged) {
  String corrupt = bytes(kPlainZ, kPlainZLength);
  corrupt.data[kPlainZLength / 2] ^= 0xFF;
  String bad_check = bytes(kPlainZ, kPlainZLength);
  // The last byte belongs to the checksum that ends a zlib stream. The data itself still inflates,
  // so only comparing the checksum can catch this change.
  bad_check.data[kPlainZLength - 1] ^= 0x01;
  struct Case {
    const char* name;
    String input;
  } cases[] = {
      {"truncated", bytes(kPlainZ, kPlainZLength - 4)},
      {"cut in the middle", bytes(kPlainZ, 20)},
      {"corrupted", corrupt},
      {"wrong checksum", bad_check},
      {"needs a dictionary", bytes(kDictZ, 17)},
      {"not zlib at all", bytes("plain text", 10)},
      {"empty input", String()},
  };
  for (Case& c : cases) {
    // Works on a copy, so c.input remains for the comparison afterwards.
    String text = c.input;
    EXPECT_FALSE(inflate_string(text)) << c.name;
    EXPECT_TRUE(text == c.input) << c.name;
  }
}

TEST(Inflate, OutputLimit) {
  String text = bytes(kPatternZ, kPatternZLength);
  // The output is 64000 bytes, one more than allowed. The text keeps its 164 compressed bytes, so
  // the same string can be inflated again below, where a limit equal to the output size is enough.
  EXPECT_FALSE(inflate_string(text, nullptr, 63999));
  EXPECT_EQ(kPatternZLength, text.length);
  EXPECT_TRUE(inflate_string(text, nullptr, 64000));
  EXPECT_EQ(64000, text.length);
}

TEST(Inflate, SinkFailureStops) {
  // Output arrives in pieces of 16384 bytes. The first leaves an allowance of 3616, so the second
  // is refused. What the sink has already received stays there, unlike inflate_string, which
  // leaves its text untouched on failure.
  LimitedSink sink(20000);
  EXPECT_FALSE(inflate_to_stream(bytes(kPatternZ, kPatternZLength), sink));
  EXPECT_EQ(16384u, sink.got.size());
  LimitedSink roomy(64000);
  EXPECT_TRUE(inflate_to_stream(bytes(kPatternZ, kPatternZLength), roomy));
  EXPECT_EQ(64000u, roomy.got.size());
}

TEST(Inflate, StringStreamIsCutAfterTheOutput) {
  StringStream stream;
  std::string old(300, '.');
  // The old content is longer than the 144 bytes of output, and the write leaves the position at
  // 300. The result must therefore replace the text from its start and drop the remaining old
  // bytes.
  stream.write(old.data(), 300);
  ASSERT_TRUE(inflate_to_string_stream(bytes(kPlainZ, kPlainZLength), stream));
  EXPECT_EQ(kPlainLength, stream.text.length);
  EXPECT_EQ(kPlainLength, stream.tell());
  EXPECT_EQ(0, std::memcmp(kPlain, stream.text.data, kPlainLength));
}

// Input larger than one 16 KB piece: stored blocks of pseudo-random bytes,
// deflated by the zlib library itself.
TEST(Inflate, InputInSeveralPiecesWithProgress) {
  std::string raw(40000, '\0');
  // The fixed seed gives the same bytes on every run. The arithmetic is unsigned, so it wraps at
  // 32 bits by definition.
  uint32_t x = 12345;
  for (char& c : raw) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 16);
  }
  // compressBound gives the largest size needed. compress2 then stores the real size in the same
  // variable, and the second length_set trims the buffer to it. Level 0 stores without
  // compressing, which keeps the input large.
  uLongf size = compressBound(raw.size());
  String packed;
  packed.length_set(static_cast<int>(size));
  ASSERT_EQ(Z_OK, compress2(reinterpret_cast<Bytef*>(packed.data), &size,
                            reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 0));
  packed.length_set(static_cast<int>(size));
  ASSERT_GT(packed.length, 2 * 16384);

  TickSource old = inflate_tick_source_set(fake_tick_source);
  progress_calls = 0;
  String text = packed;
  EXPECT_TRUE(inflate_string(text, progress_counts));
  // One call for each piece of input: two full ones of 16384 bytes and the rest. The last call
  // reports the whole input as consumed.
  EXPECT_EQ(3, progress_calls);
  EXPECT_EQ(packed.length, last_consumed);
  ASSERT_EQ(40000, text.length);
  EXPECT_EQ(0, std::memcmp(raw.data(), text.data, raw.size()));

  // inflate_string replaced text with its output, so the packed form has to be copied in again
  // before the aborted run.
  text = packed;
  EXPECT_FALSE(inflate_string(text, progress_aborts));
  EXPECT_TRUE(text == packed);
  inflate_tick_source_set(old);
}

TEST(Inflate, ProgressWaitsForTheInterval) {
  // This clock stands still, so no time passes and the callback is not reached, although the
  // inflating succeeds.
  TickSource old = inflate_tick_source_set([]() -> DWORD { return 1000; });
  progress_calls = 0;
  String text = bytes(kPlainZ, kPlainZLength);
  EXPECT_TRUE(inflate_string(text, progress_counts));
  EXPECT_EQ(0, progress_calls);
  inflate_tick_source_set(old);
}

TEST(Inflate, VersionIsTheLinkedLibrary) {
  int size = 0;
  EXPECT_STREQ(zlibVersion(), zlib_version(&size));
  // The size pointer is optional. This line also requires the zlib header used for compiling to
  // match the linked library.
  EXPECT_STREQ(ZLIB_VERSION, zlib_version(nullptr));
  EXPECT_EQ(static_cast<int>(sizeof(z_stream)), size);
}
