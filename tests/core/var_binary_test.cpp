// Var: the binary form (tag byte and little-endian payload).
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <cstring>

#include "qx/core/string_stream.h"
#include "qx/core/var.h"

namespace {

// Writes v and returns the bytes.
String bytes_of(Var& v) {
  // A failed write is reported but does not stop the helper; the caller then gets whatever bytes
  // were written.
  StringStream out;
  EXPECT_TRUE(v.write_binary(out));
  return out.text;
}

// The length is passed in because the bytes may contain zeros, where a C string would end.
StringStream stream_of(const char* bytes, int n) {
  StringStream in;
  in.text.assign(bytes, n);
  return in;
}

// A sink that accepts `room` bytes and then fails.
struct ShortSink : ByteSink {
  // Bytes still accepted; each successful write lowers it.
  int room;
  explicit ShortSink(int n) : room(n) {}
  bool write(const void*, int n) override {
    // A write that does not fit is refused whole and leaves the room as it was.
    if (n > room) return false;
    room -= n;
    return true;
  }
};

// The highest commit charge the process has reached. It never falls, so the difference between two
// calls shows only growth beyond the earlier peak.
size_t peak_commit() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PeakPagefileUsage;
}

}  // namespace

TEST(VarBinary, EveryTypeSurvivesARoundTrip) {
  // The index of each element is the number of its VarType, which the loop asserts; element 0
  // stays null as constructed.
  Var values[18];
  values[1].bool_set(true);
  values[2].char_set(-5);
  values[3].byte_set(200);
  values[4].int16_set(-1234);
  values[5].set_uint16(65000);
  values[6].int_set(-123456789);
  values[7].uint32_set(4000000000u);
  values[8].int64_set(-9000000000000ll);
  values[9].set_uint64(0xFEDCBA9876543210ull);
  values[10].float_set(1.25f);
  values[11].double_set(-3.0e100);
  values[12].cstr_set("text");
  values[13].date_set(Date(1960, 1, 5));
  values[14].datetime_set(DateTime(Date(2024, 3, 5), TimeOfDay(10, 20, 30)));
  values[15].time_set(23, 59, 58);
  values[16].ip_address_set(0x0100007Fu);
  values[17].ternary_set(2);
  for (int t = 0; t <= 17; t++) {
    Var& v = values[t];
    ASSERT_EQ(v.type, static_cast<VarType>(t));
    StringStream s;
    ASSERT_TRUE(v.write_binary(s)) << t;
    s.cursor = 0;
    Var back;
    // An old integer is put in first, so the read has to replace both type and value.
    back.int_set(99);
    ASSERT_TRUE(back.read_binary(s)) << t;
    EXPECT_EQ(back.type, v.type) << t;
    EXPECT_TRUE(back.equals(v)) << t << " " << back.to_string().c_str();
    EXPECT_FALSE(s.more()) << t;  // the whole payload was read
  }
  EXPECT_EQ(values[13].to_string(), String("1/5/1960"));
}

TEST(VarBinary, FixedBytes) {
  Var v;
  v.int_set(0x01020304);
  String b = bytes_of(v);
  ASSERT_EQ(b.length, 5);
  // Tag 0x0B, then the number with its lowest byte first: 0x01020304 is stored as 04 03 02 01.
  EXPECT_EQ(std::memcmp(b.data, "\x0B\x04\x03\x02\x01", 5), 0);

  // A truth value has no payload: the tag alone tells false (5) from true (6).
  v.bool_set(false);
  EXPECT_EQ(bytes_of(v), String("\x05"));
  v.bool_set(true);
  v.integer = 7;  // any non-zero truth value is written as true
  EXPECT_EQ(bytes_of(v), String("\x06"));

  v.datetime_set(DateTime(Date(2024, 3, 5), TimeOfDay()));
  b = bytes_of(v);
  ASSERT_EQ(b.length, 8);
  // Tag 0x13, the year as E8 07 (0x07E8 is 2024), month, day, and FF for each of the three parts
  // of the missing time.
  EXPECT_EQ(std::memcmp(b.data, "\x13\xE8\x07\x03\x05\xFF\xFF\xFF", 8), 0);

  v.ternary_set(2);
  b = bytes_of(v);
  ASSERT_EQ(b.length, 2);
  EXPECT_EQ(std::memcmp(b.data, "\x16\x02", 2), 0);
}

TEST(VarBinary, NullDateAndMissingTimeReadBackAsNull) {
  Var d;
  d.date_set();
  String b = bytes_of(d);
  ASSERT_EQ(b.length, 5);
  // A null date is written as four zero bytes. They would end a C string, hence memcmp with a
  // length.
  EXPECT_EQ(std::memcmp(b.data, "\x11\0\0\0\0", 5), 0);
  StringStream s;
  s.text.assign(b);
  Var back;
  ASSERT_TRUE(back.read_binary(s));
  EXPECT_EQ(back.type, VAR_DATE);
  EXPECT_TRUE(back.datetime.date.is_null());

  Var dt;
  dt.datetime_set(DateTime(Date(2024, 3, 5), TimeOfDay()));
  StringStream s2;
  s2.text = bytes_of(dt);
  ASSERT_TRUE(back.read_binary(s2));
  // The FF bytes have to be read as signed; unsigned they would give hour 255 instead of -1.
  EXPECT_EQ(back.datetime.time.hour, -1);
  EXPECT_EQ(back.datetime.time.second, -1);
}

TEST(VarBinary, StringTagsByLength) {
  struct Case {
    int length;
    int tag;
    int header;  // tag and length bytes
  } cases[] = {{0, 1, 2}, {255, 1, 2}, {256, 2, 3}, {65535, 2, 3}, {65536, 3, 5}};
  // The lengths sit on both sides of each limit: 255 is the last to fit one length byte, 65535 the
  // last to fit two, and from 65536 on four are used.
  for (const Case& c : cases) {
    Var v;
    String& text = v.empty_string_set();
    if (c.length > 0) std::memset(text.append_space(c.length), 'q', c.length);
    String b = bytes_of(v);
    ASSERT_EQ(b.length, c.header + c.length) << c.length;
    EXPECT_EQ(static_cast<unsigned char>(b.data[0]), c.tag) << c.length;
    StringStream s;
    s.text.take(b);
    Var back;
    ASSERT_TRUE(back.read_binary(s)) << c.length;
    EXPECT_TRUE(back.equals(v)) << c.length;
  }
}

TEST(VarBinary, UnknownTagsFail) {
  // 4 lies between the last string tag (3) and false (5), and 23 follows the ternary tag (22). A
  // refused tag leaves the Var untouched.
  for (int tag : {4, 21, 23, 255}) {
    char b[2] = {static_cast<char>(tag), 0};
    StringStream s = stream_of(b, 2);
    Var v;
    v.int_set(5);
    EXPECT_FALSE(v.read_binary(s)) << tag;
    EXPECT_EQ(v.type, VAR_INT) << tag;
    EXPECT_EQ(v.integer, 5) << tag;
  }
  StringStream empty;
  Var v;
  // Here not even the tag byte can be read.
  EXPECT_FALSE(v.read_binary(empty));
  EXPECT_EQ(var_reader_for_tag(4), nullptr);
  EXPECT_EQ(var_reader_for_tag(23), nullptr);
  // 18 is one past the last type, VAR_TERNARY (17).
  EXPECT_EQ(var_writer_for_type(static_cast<VarType>(18)), nullptr);
  Var bad;
  bad.type = static_cast<VarType>(18);
  StringStream out;
  EXPECT_FALSE(bad.write_binary(out));
}

TEST(VarBinary, ShortPayloadsFail) {
  // Numbers: the Var stays as it was.
  const char* numbers[] = {"\x07", "\x09\x01", "\x0B\x01\x02\x03", "\x0D\x01", "\x10\x01\x02",
                           "\x11\xE8\x07", "\x12\x01", "\x13\xE8\x07\x03\x05\x01", "\x14\x01\x02",
                           "\x16"};
  for (const char* bytes : numbers) {
    // strlen gives the true size because none of these payloads contains a zero byte.
    StringStream s = stream_of(bytes, static_cast<int>(std::strlen(bytes)));
    Var v;
    v.int_set(5);
    EXPECT_FALSE(v.read_binary(s)) << static_cast<int>(bytes[0]);
    EXPECT_EQ(v.type, VAR_INT);
    EXPECT_EQ(v.integer, 5);
  }
  // Strings: the Var is an empty string afterwards.
  struct Case {
    const char* bytes;
    int n;
  } strings[] = {{"\x01\x05" "abc", 5}, {"\x02\x00\x01" "abc", 6}, {"\x03\x04\0\0\0" "ab", 7},
                 {"\x03\xFF\xFF\xFF\xFF" "ab", 7}, {"\x02\x01", 2}};
  // The first claims 5 characters and has 3, the second claims 256 (00 01) and has 3. The last is
  // cut inside the length itself. Unlike a number, a failed string has already replaced the old
  // value.
  for (const Case& c : strings) {
    StringStream s = stream_of(c.bytes, c.n);
    Var v;
    v.int_set(5);
    EXPECT_FALSE(v.read_binary(s));
    EXPECT_EQ(v.type, VAR_STRING);
    EXPECT_TRUE(v.str.is_empty());
  }
}

TEST(VarBinary, HugeLengthFailsWithoutAllocatingIt) {
  // A claimed length of almost 2 GB over a stream of a few bytes.
  StringStream s = stream_of("\x03\xF0\xFF\xFF\x7F" "abcdef", 11);
  // Taken after the stream is built, so that only the read is measured.
  size_t before = peak_commit();
  Var v;
  EXPECT_FALSE(v.read_binary(s));
  EXPECT_TRUE(v.str.is_empty());
  // 64 MB leaves room for unrelated growth, yet is far below the claimed 0x7FFFFFF0 bytes.
  EXPECT_LT(peak_commit() - before, static_cast<size_t>(64) << 20);
}

TEST(VarBinary, FailingSinkFails) {
  Var v;
  v.cstr_set("hello");
  // "hello" needs seven bytes: tag, length and five characters. Every smaller room has to make the
  // write fail, wherever it runs out.
  for (int room = 0; room < 7; room++) {
    ShortSink sink(room);
    EXPECT_FALSE(v.write_binary(sink)) << room;
  }
  ShortSink enough(7);
  EXPECT_TRUE(v.write_binary(enough));
  Var d;
  // A date/time needs eight bytes: tag, two for the year, month, day and three for the time. A
  // room of seven is one short.
  d.datetime_set(DateTime(Date(2024, 3, 5), TimeOfDay(1, 2, 3)));
  ShortSink almost(7);
  EXPECT_FALSE(d.write_binary(almost));
}
