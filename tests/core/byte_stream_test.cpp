// Byte streams: StringStream, the shared reader bodies, the writers and the
// binary values inside Strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qx/core/byte_order.h"
#include "qx/core/byte_stream.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"

namespace {

// The explicit count keeps zero bytes inside the data, where a plain C string would stop.
String bytes(const char* p, int n) {
  String s;
  s.assign(p, n);
  return s;
}

std::string text(const String& s) { return std::string(s.c_str(), s.length); }

// The stream starts reading at position 0 of the given bytes.
StringStream stream_of(const char* p, int n) {
  StringStream s;
  String t = bytes(p, n);
  s.take_text(t);
  return s;
}

// A stream that implements only the required operations, like a file, so
// that the shared bodies of the other operations are the ones tested.
class PlainStream : public ByteStream {
 public:
  explicit PlainStream(std::string b) : buf(std::move(b)) {}
  // A short read still copies what is left and moves to the end before returning false. Unlike
  // StringStream it does not zero the rest of the buffer.
  bool read_exact(void* dst, int n) override {
    if (n < 0) return false;
    int k = std::min<int>(n, static_cast<int>(buf.size()) - pos);
    std::memcpy(dst, buf.data() + pos, k);
    pos += k;
    return k == n;
  }
  int read_some(void* dst, int n) override {
    int k = std::min<int>(n, static_cast<int>(buf.size()) - pos);
    if (k <= 0) return 0;
    std::memcpy(dst, buf.data() + pos, k);
    pos += k;
    return k;
  }
  // Goes through seek, so a move out of range fails and leaves the position unchanged.
  bool move(int delta) override { return seek(pos + delta); }
  int tell() override { return pos; }
  bool seek(int p) override {
    // The position just past the last byte is valid; it is the end of the data.
    if (p < 0 || p > static_cast<int>(buf.size())) return false;
    pos = p;
    return true;
  }
  bool seek_from_end(int n) override { return seek(static_cast<int>(buf.size()) - n); }
  bool more() override { return pos < static_cast<int>(buf.size()); }

  std::string buf;
  int pos = 0;
};

// A sink that records its writes and can be told to fail.
class RecordingSink : public ByteSink {
 public:
  // Invalid arguments are refused before the countdown, so they do not use up a permitted write. A
  // null pointer is accepted with a count of zero.
  bool write(const void* data, int n) override {
    if (n < 0 || (data == nullptr && n != 0)) return false;
    if (fail_after == 0) return false;
    fail_after--;
    out.append(static_cast<const char*>(data), n);
    return true;
  }
  std::string out;
  // The number of writes that still succeed; at zero each further write fails. A zero-length write
  // counts too.
  int fail_after = 1000;
};

}  // namespace

TEST(StringStreamRead, ExactSomeAndZeroFill) {
  StringStream s = stream_of("abcdefgh", 8);
  char buf[8];
  EXPECT_TRUE(s.read_exact(buf, 5));
  EXPECT_EQ(std::string(buf, 5), "abcde");
  std::memset(buf, 'z', sizeof buf);
  EXPECT_FALSE(s.read_exact(buf, 5));  // 3 left
  // The three remaining bytes are copied and the two missing ones zeroed. The sixth byte lies
  // beyond the request and keeps its 'z'.
  EXPECT_EQ(std::string(buf, 6), std::string("fgh\0\0z", 6));
  EXPECT_EQ(s.tell(), 8);
  EXPECT_FALSE(s.more());
  EXPECT_TRUE(s.at_end());

  // Reading nothing succeeds even at the end, while a negative count or a null target fails.
  EXPECT_TRUE(s.read_exact(buf, 0));
  EXPECT_FALSE(s.read_exact(buf, -1));
  EXPECT_FALSE(s.read_exact(nullptr, 1));

  s.seek(6);
  // read_some returns the bytes available, 2 of 5, where read_exact would report failure.
  EXPECT_EQ(s.read_some(buf, 5), 2);
  EXPECT_EQ(s.read_some(buf, 5), 0);
  EXPECT_EQ(s.read_some(nullptr, 5), 0);
}

TEST(StringStreamRead, PositionsPeeksAndPrevious) {
  StringStream s = stream_of("\x01\x02\x03", 3);
  EXPECT_FALSE(s.seek(4));  // length + 1
  EXPECT_EQ(s.tell(), 0);
  EXPECT_TRUE(s.seek(3));
  EXPECT_FALSE(s.move(1));
  // Counts back from the end: 3 - 2 = 1. Going back 4 would pass the start and is refused.
  EXPECT_TRUE(s.seek_from_end(2));
  EXPECT_EQ(s.tell(), 1);
  EXPECT_FALSE(s.seek_from_end(4));

  EXPECT_EQ(s.peek_byte(), 2);
  // Words are little-endian: bytes 02 03 give 0x0302. Neither peeks nor backward reads move the
  // position.
  EXPECT_EQ(s.peek_word(), 0x0302);
  EXPECT_EQ(s.prev_byte(), 1);
  EXPECT_EQ(s.prev_word(), 0);  // one byte before the position
  EXPECT_EQ(s.tell(), 1);
  s.seek(2);
  EXPECT_EQ(s.peek_word(), 0);  // one byte left
  uint16_t w = 7;
  // The boolean form tells a missing word from a stored zero, which peek_word cannot.
  EXPECT_FALSE(s.peek_word_to(w));
  EXPECT_EQ(s.prev_word(), 0x0201);
  EXPECT_EQ(s.tell(), 2);
  s.seek(0);
  EXPECT_EQ(s.prev_byte(), 0);
}

TEST(SharedReaders, PeeksAndPreviousOnPlainStream) {
  // Repeats the checks on a stream without its own peeks. The shared versions have to read and
  // then restore the position, which the tell checks confirm.
  PlainStream p(std::string("\x01\x02\x03", 3));
  EXPECT_EQ(p.peek_byte(), 1);
  EXPECT_EQ(p.peek_word(), 0x0201);
  EXPECT_EQ(p.tell(), 0);
  p.seek(1);
  EXPECT_EQ(p.prev_byte(), 1);
  EXPECT_EQ(p.prev_word(), 0);  // fewer than two bytes before
  EXPECT_EQ(p.tell(), 1);
  p.seek(2);
  EXPECT_EQ(p.prev_word(), 0x0201);
  EXPECT_EQ(p.peek_word(), 0);  // one byte left: no read, no move
  EXPECT_EQ(p.tell(), 2);
  p.seek(3);
  uint8_t b = 9;
  EXPECT_FALSE(p.peek_byte_to(b));
  EXPECT_EQ(p.tell(), 3);
}

TEST(SharedReaders, CStrings) {
  PlainStream p(std::string("ab\0c", 4));
  String out;
  EXPECT_TRUE(p.read_cstring(out));
  EXPECT_EQ(text(out), "ab");
  EXPECT_EQ(p.tell(), 3);
  EXPECT_TRUE(p.read_cstring(out));  // data ends without a NUL
  EXPECT_EQ(text(out), "c");
  // The call fails only when no data is left at all; a last string without a terminator still
  // succeeds.
  EXPECT_FALSE(p.read_cstring(out));

  // Longer than one block.
  std::string longer(1300, 'k');
  longer.push_back('\0');
  longer += "rest";
  PlainStream q(longer);
  EXPECT_TRUE(q.read_cstring(out));
  EXPECT_EQ(out.length, 1300);
  // The position ends right after the terminator, 1300 + 1, and "rest" is left for the next read.
  EXPECT_EQ(q.tell(), 1301);

  StringStream s = stream_of("x\0y\0\0\0z", 7);
  EXPECT_TRUE(s.read_cstring(out));
  EXPECT_EQ(text(out), "x");
  EXPECT_EQ(s.tell(), 2);

  // UTF-16: the zero unit must be at an even offset of the read.
  PlainStream w(std::string("a\0\0b\0\0c\0", 8));
  EXPECT_TRUE(w.read_wcstring(out));
  EXPECT_EQ(text(out), std::string("a\0\0b", 4));
  EXPECT_EQ(w.tell(), 6);
  EXPECT_TRUE(w.read_wcstring(out));
  EXPECT_EQ(text(out), std::string("c\0", 2));
  EXPECT_FALSE(w.read_wcstring(out));
}

TEST(SharedReaders, LengthPrefixedStrings) {
  StringStream s = stream_of("\x00\x03" "abc" "\x02\x00" "xy" "\x01\x00\x00\x00" "q" "\x05" "ab", 19);
  String out("old");
  EXPECT_TRUE(s.read_string8(out));
  EXPECT_EQ(out.length, 0);
  EXPECT_TRUE(s.read_string8(out));
  EXPECT_EQ(text(out), "abc");
  // The 16-bit and 32-bit length prefixes are little-endian, so 02 00 announces two bytes.
  EXPECT_TRUE(s.read_string16(out));
  EXPECT_EQ(text(out), "xy");
  EXPECT_TRUE(s.read_string32(out));
  EXPECT_EQ(text(out), "q");
  EXPECT_FALSE(s.read_string8(out));  // 5 announced, 2 there
  EXPECT_EQ(out.length, 0);

  // The length reads as -1; it is refused and the output emptied.
  StringStream neg = stream_of("\xFF\xFF\xFF\xFF", 4);
  out.assign("x");
  EXPECT_FALSE(neg.read_string32(out));
  EXPECT_EQ(out.length, 0);
  // A length the memory cannot hold fails without ending the program.
  StringStream huge = stream_of("\xF0\xFF\xFF\x7F", 4);
  EXPECT_FALSE(huge.read_string32(out));
}

TEST(SharedReaders, IntoAppendAtAndMatches) {
  StringStream s = stream_of("0123456789", 10);
  String out;
  // A count of zero is refused here, while read_append accepts it and changes nothing.
  EXPECT_FALSE(s.read_into(out, 0));
  EXPECT_TRUE(s.read_into(out, 3));
  EXPECT_EQ(text(out), "012");
  EXPECT_TRUE(s.read_append(out, 2));
  EXPECT_EQ(text(out), "01234");
  EXPECT_TRUE(s.read_append(out, 0));
  // Only 5 bytes remain of the 9 requested. Whatever was appended is removed again, so the output
  // keeps its earlier length.
  EXPECT_FALSE(s.read_append(out, 9));
  EXPECT_EQ(text(out), "01234");  // cut back

  // Sets the position afresh so the next checks do not depend on where the failed append left it.
  s.seek(2);
  char buf[3];
  // Reads 3 bytes at offset 7 and returns to position 2.
  EXPECT_TRUE(s.read_at(buf, 3, 7));
  EXPECT_EQ(std::string(buf, 3), "789");
  EXPECT_EQ(s.tell(), 2);
  EXPECT_FALSE(s.read_at(buf, 1, 11));
  // A zero-length read succeeds even with an offset far beyond the data.
  EXPECT_TRUE(s.read_at(buf, 0, 99));

  // A match consumes the bytes; a mismatch leaves the position in place.
  EXPECT_TRUE(s.match_byte('2'));
  EXPECT_FALSE(s.match_byte('x'));
  EXPECT_EQ(s.tell(), 3);
  // '3' is 0x33 and '4' is 0x34, so the little-endian word is 0x3433. The big-endian read of "56"
  // below gives 0x3536.
  EXPECT_TRUE(s.match_word(0x3433));
  EXPECT_FALSE(s.match_word(0));
  EXPECT_EQ(s.tell(), 5);
  uint16_t be = 0;
  EXPECT_TRUE(s.read_word_be(be));
  EXPECT_EQ(be, 0x3536);
  EXPECT_EQ(s.read_byte(), '7');
  s.seek(10);
  // At the end read_byte returns 0, which looks the same as a stored zero byte.
  EXPECT_EQ(s.read_byte(), 0);
}

TEST(SharedReaders, Lines) {
  // CR and LF in either order form one break, but two CRs are two breaks. A zero byte also ends a
  // line and is kept in it. In the last case max is reached before the break, so the break becomes
  // a line of its own.
  struct Case {
    std::string data;
    int max;
    std::string first;
    std::string second;
  } cases[] = {
      {"a\r\nb", 100, "a\r\n", "b"},
      {"a\n\rb", 100, "a\n\r", "b"},
      {"a\r\rb", 100, "a\r", "\r"},
      {"abcdef", 2, "ab", "cd"},
      {std::string("ab\0cd", 5), 100, std::string("ab\0", 3), "cd"},
      {"ab\r\n", 2, "ab", "\r\n"},
  };
  for (const Case& c : cases) {
    PlainStream p(c.data);
    String line;
    EXPECT_TRUE(p.read_line(line, c.max));
    EXPECT_EQ(text(line), c.first);
    EXPECT_TRUE(p.read_line(line, c.max));
    EXPECT_EQ(text(line), c.second);
  }
  PlainStream empty("");
  String line("x");
  // Failure at the end of the data also clears the old line.
  EXPECT_FALSE(empty.read_line(line, 10));
  EXPECT_EQ(line.length, 0);
  PlainStream some("abc");
  EXPECT_FALSE(some.read_line(line, 0));
}

TEST(SharedReaders, WideLines) {
  String le;
  le.assign_w(L"ab\r\ncd");
  PlainStream p(text(le));
  String line;
  EXPECT_TRUE(p.read_line_w(line, 100));
  EXPECT_TRUE(line.equals_w(L"ab\r\n"));
  // The limit counts 16-bit units, not bytes: 1 yields the whole unit 'c'.
  EXPECT_TRUE(p.read_line_w(line, 1));
  EXPECT_TRUE(line.equals_w(L"c"));

  String be = le;
  // Swapping each byte pair turns the same text into big-endian input.
  be.swap_byte_pairs();
  PlainStream q(text(be));
  EXPECT_TRUE(q.read_line_w_be(line, 100));
  EXPECT_TRUE(line.equals_w(L"ab\r\n"));  // returned little-endian
  EXPECT_TRUE(q.read_line_w_be(line, 100));
  EXPECT_TRUE(line.equals_w(L"cd"));
  EXPECT_FALSE(q.read_line_w_be(line, 100));

  // A lone byte after the last whole unit is not part of the line, and the
  // line keeps its unit alignment.
  for (const wchar_t* units : {L"ab", L"ab\r"}) {
    String odd;
    odd.assign_w(units);
    odd.append("X", 1);
    PlainStream r(text(odd));
    EXPECT_TRUE(r.read_line_w(line, 100));
    EXPECT_TRUE(line.equals_w(units));
    // The lone byte stays unread, so the position is one short of the end.
    EXPECT_EQ(r.tell(), odd.length - 1);
  }
}

TEST(StringStreamRead, Lines) {
  StringStream s = stream_of("abcdef", 6);
  String line;
  // The limit splits the text even though no break follows.
  EXPECT_TRUE(s.read_line(line, 2));
  EXPECT_EQ(text(line), "ab");

  StringStream t = stream_of("a\r\nb", 4);
  EXPECT_TRUE(t.read_line(line, 100));
  EXPECT_EQ(text(line), "a\r\n");
  EXPECT_TRUE(t.read_line(line, 100));
  EXPECT_EQ(text(line), "b");
  EXPECT_FALSE(t.read_line(line, 100));
  EXPECT_EQ(line.length, 0);

  // A break right after max bytes is taken with them.
  StringStream u = stream_of("ab\n\rc\0d", 7);
  EXPECT_TRUE(u.read_line(line, 2));
  EXPECT_EQ(text(line), "ab\n\r");
  EXPECT_TRUE(u.read_line(line, 5));
  EXPECT_EQ(text(line), std::string("c\0", 2));
  // The last line has no break to trim and comes back whole.
  EXPECT_TRUE(u.read_line_trimmed(line, 5));
  EXPECT_EQ(text(line), "d");
  EXPECT_FALSE(u.read_line(line, 0));

  StringStream v = stream_of("one\r\ntwo\n", 9);
  // Trimming removes CR LF as well as a single LF, and the next read still starts after the break.
  EXPECT_TRUE(v.read_line_trimmed(line, 100));
  EXPECT_EQ(text(line), "one");
  EXPECT_TRUE(v.read_line_trimmed(line, 100));
  EXPECT_EQ(text(line), "two");
}

TEST(SharedReaders, Delimiters) {
  StringStream s = stream_of("x\"y,z\",w", 8);
  String out;
  // The comma at offset 3 lies between quotes and is skipped; the one at offset 6 ends the field.
  // The quotes stay in the result, the delimiter is consumed but not returned, and the position
  // becomes 7.
  EXPECT_TRUE(s.read_until_char_quoted(',', out));
  EXPECT_EQ(text(out), "x\"y,z\"");
  EXPECT_EQ(s.tell(), 7);
  EXPECT_FALSE(s.read_until_char_quoted(',', out));
  EXPECT_EQ(text(out), "w");

  StringStream t = stream_of("key=value", 9);
  EXPECT_TRUE(t.read_until_char('=', out));
  EXPECT_EQ(text(out), "key");
  // Without a delimiter the result is false, but the rest of the data is still delivered. The
  // output is replaced, not extended.
  EXPECT_FALSE(t.read_until_char('=', out));
  EXPECT_EQ(text(out), "value");

  StringStream u = stream_of("ab;cd", 5);
  out.assign(">");
  // This reader appends to the output and returns the delimiter it found, or 0 when the data ran
  // out.
  EXPECT_EQ(u.read_until_any(",;", out), ';');
  EXPECT_EQ(text(out), ">ab");
  EXPECT_EQ(u.read_until_any(",;", out), 0);
  EXPECT_EQ(text(out), ">abcd");

  StringStream v = stream_of("head--END--tail", 15);
  out.assign("pre:");
  EXPECT_TRUE(v.read_until_text("--END--", out));
  EXPECT_EQ(text(out), "pre:head");
  // Unlike the single-character readers, a missing marker leaves the output as it was before the
  // call.
  EXPECT_FALSE(v.read_until_text("--END--", out));
  EXPECT_EQ(text(out), "pre:head");  // cut back
  EXPECT_FALSE(v.read_until_text("", out));

  // The marker must be completed by bytes of this read.
  StringStream w = stream_of("c", 1);
  out.assign("ab");
  EXPECT_FALSE(w.read_until_text("bc", out));
  EXPECT_EQ(text(out), "ab");

  StringStream x = stream_of(" \t\r\nz q", 7);
  out.clear();
  // Returns the number of whitespace bytes appended and stops before the 'z'.
  EXPECT_EQ(x.read_whitespace(out), 4);
  EXPECT_EQ(x.tell(), 4);
  // The found byte is consumed too; 'q' is the last byte, so the stream is then at its end.
  EXPECT_TRUE(x.skip_to_byte('q'));
  EXPECT_FALSE(x.more());
  EXPECT_FALSE(x.skip_to_byte('q'));

  StringStream y = stream_of("abc", 3);
  out.assign("<");
  EXPECT_EQ(y.read_all_bytes(out), 3);
  EXPECT_EQ(text(out), "<abc");
}

TEST(ReadBom, MarksAndPositions) {
  // An incomplete mark such as EF BB 41 counts as none and the position goes back to 0, so no data
  // bytes are lost. Data shorter than a mark must behave the same way.
  struct Case {
    std::string data;
    int kind;
    int pos;
  } cases[] = {
      {"\xEF\xBB\x41", BOM_NONE, 0},
      {"\xEF\xBB\xBFx", BOM_UTF8, 3},
      {"\xFF\xFEx", BOM_UTF16_LE, 2},
      {"\xFE\xFF", BOM_UTF16_BE, 2},
      {"\xEF\xBB", BOM_NONE, 0},
      {"ab", BOM_NONE, 0},
      {"a", BOM_NONE, 0},
      {"", BOM_NONE, 0},
  };
  for (const Case& c : cases) {
    StringStream s = stream_of(c.data.data(), static_cast<int>(c.data.size()));
    EXPECT_EQ(s.read_bom(), c.kind) << c.data;
    EXPECT_EQ(s.tell(), c.pos) << c.data;
    // Both the StringStream and the minimal stream must agree on the kind and the final position.
    PlainStream p(c.data);
    EXPECT_EQ(p.read_bom(), c.kind) << c.data;
    EXPECT_EQ(p.tell(), c.pos) << c.data;
  }
}

TEST(StringStreamWrite, OverwriteExtendAndManage) {
  StringStream s;
  EXPECT_TRUE(s.write("hello", 5));
  EXPECT_GE(s.text.capacity, 4096);  // grows in large steps
  EXPECT_TRUE(s.write("", 0));
  // The cast selects the overload that takes a pointer and a count.
  EXPECT_FALSE(s.write(static_cast<const void*>(nullptr), 3));
  EXPECT_FALSE(s.write("x", -1));
  s.seek(1);
  // Writing inside the text overwrites it without inserting, so the length stays 5.
  EXPECT_TRUE(s.write("EY", 2));
  EXPECT_EQ(text(s.text), "hEYlo");
  EXPECT_EQ(s.tell(), 3);
  // At position 3 of 5, two bytes are overwritten and one extends the text to 6.
  EXPECT_TRUE(s.write("LOW", 3));
  EXPECT_EQ(text(s.text), "hEYLOW");
  s.seek(2);
  s.truncate_at_cursor();
  EXPECT_EQ(text(s.text), "hE");

  EXPECT_TRUE(s.write("ab", "cd"));
  EXPECT_FALSE(s.write("", static_cast<const char*>(nullptr)));
  EXPECT_EQ(text(s.text), "hEabcd");
  EXPECT_TRUE(s.write_w(L"x", L"y"));
  EXPECT_EQ(text(s.text), std::string("hEabcdx\0y\0", 10));

  // Writing a piece of the own text while the block grows.
  StringStream g;
  g.write("abc", 3);
  // Each pass appends the whole text to itself, doubling it to 3 * 2^12 = 12288 bytes. The source
  // lies in the block that has to grow, so its bytes must survive the move.
  for (int i = 0; i < 12; i++) g.write(g.text.data, g.text.length);
  EXPECT_EQ(g.text.length, 3 << 12);
  // Offset 3 * 4095 is the last of the 4096 copies, written by the final pass.
  EXPECT_EQ(std::string(g.text.data + 3 * 4095, 3), "abc");

  // The reserved bytes already count as text; the caller fills them through the returned pointer.
  char* p = s.reserve_write(3);
  std::memcpy(p, "123", 3);
  EXPECT_EQ(text(s.text), std::string("hEabcdx\0y\0" "123", 13));

  StringStream other;
  other.write("moved", 5);
  // Takes over both text and position and leaves the source empty at position 0.
  s.take_from(other);
  EXPECT_EQ(text(s.text), "moved");
  EXPECT_EQ(s.tell(), 5);
  EXPECT_EQ(other.text.length, 0);
  EXPECT_EQ(other.tell(), 0);

  int cap = s.text.capacity;
  // reset keeps the block for reuse, while clear gives it up and leaves a null data pointer.
  s.reset();
  EXPECT_EQ(s.tell(), 0);
  EXPECT_EQ(s.text.length, 0);
  EXPECT_EQ(s.text.capacity, cap);
  s.clear();
  EXPECT_EQ(s.text.data, nullptr);
}

TEST(SinkWriters, LengthPrefixes) {
  RecordingSink k;
  std::string big(300, 'b');
  // An 8-bit length can announce at most 255 bytes, so the text is cut to fit: 1 + 255 = 256
  // bytes, still reported as success.
  EXPECT_TRUE(k.write_string8(big.data(), 300));
  ASSERT_EQ(k.out.size(), 256u);
  EXPECT_EQ(static_cast<unsigned char>(k.out[0]), 255);

  k.out.clear();
  EXPECT_TRUE(k.write_string16("hi", 2));
  EXPECT_EQ(k.out, std::string("\x02\x00hi", 4));
  k.out.clear();
  std::string huge(70000, 'h');
  EXPECT_TRUE(k.write_string16(huge.data(), 70000));
  EXPECT_EQ(k.out.size(), 2u + 65535u);
  k.out.clear();
  EXPECT_TRUE(k.write_string32("abc", 3));
  EXPECT_EQ(k.out, std::string("\x03\x00\x00\x00" "abc", 7));
  k.out.clear();
  // A negative length is written as zero with no body, so the output stays readable.
  EXPECT_TRUE(k.write_string32("abc", -4));
  EXPECT_EQ(k.out, std::string("\0\0\0\0", 4));
  k.out.clear();
  EXPECT_TRUE(k.write_string8(nullptr, 5));  // no data: a zero length
  EXPECT_EQ(k.out, std::string("\0", 1));

  // The same through a StringStream, read back.
  StringStream ss;
  EXPECT_TRUE(ss.write_string8(big.data(), 300));
  EXPECT_EQ(ss.text.length, 256);
  EXPECT_EQ(static_cast<unsigned char>(ss.text.data[0]), 255);
  // Writing leaves the position at the end, so it must go back before reading.
  ss.seek(0);
  String back;
  EXPECT_TRUE(ss.read_string8(back));
  EXPECT_EQ(text(back), std::string(255, 'b'));

  RecordingSink failing;
  failing.fail_after = 1;  // the length goes, the bytes fail
  EXPECT_FALSE(failing.write_string8("abc", 3));
  failing.fail_after = 0;
  EXPECT_FALSE(failing.write_string8("abc", 3));
}

TEST(SinkWriters, TextNumbersAndLists) {
  RecordingSink k;
  // The results run together: "5-x", eight hex digits with leading zeros, "-12" and "abc".
  EXPECT_TRUE(k.write_format("%d-%s", 5, "x"));
  EXPECT_TRUE(k.write_hex32(0x00ABCDEF));
  EXPECT_TRUE(k.write_int(-12));
  // The null pointer ends the variable argument list; the cast makes sure a pointer is passed.
  EXPECT_TRUE(k.write_concat("a", "b", "c", static_cast<const char*>(nullptr)));
  EXPECT_EQ(k.out, "5-x00ABCDEF-12abc");

  k.out.clear();
  EXPECT_TRUE(k.write_format_w(L"%d%ls", 1, L"w"));
  EXPECT_EQ(k.out, std::string("1\0w\0", 4));
  k.out.clear();
  EXPECT_TRUE(k.write_concat_w(L"p", L"q", static_cast<const wchar_t*>(nullptr)));
  EXPECT_TRUE(k.write_w(L"rs"));
  // The count is in characters: 1 writes only 't', as two bytes.
  EXPECT_TRUE(k.write_w(L"tuv", 1));
  EXPECT_TRUE(k.write_w(nullptr, 3));
  EXPECT_EQ(k.out, std::string("p\0q\0r\0s\0t\0", 10));

  k.out.clear();
  EXPECT_TRUE(k.write_string(String("str")));
  EXPECT_TRUE(k.write_string(String()));
  // A null string is skipped and the other is still written.
  EXPECT_TRUE(k.write_cstrings("1", nullptr));
  EXPECT_TRUE(k.write_cstrings(nullptr, "2"));
  EXPECT_TRUE(k.write_wcstrings(L"3", L"4"));
  EXPECT_EQ(k.out, std::string("str123\0" "4\0", 9));

  RecordingSink failing;
  failing.fail_after = 1;
  // The strings go out as separate writes, so the first stays in the sink when the second fails.
  EXPECT_FALSE(failing.write_cstrings("a", "b"));
  EXPECT_EQ(failing.out, "a");
  EXPECT_FALSE(failing.write_format("%s", "z"));

  std::string long_text(70000, 'L');
  RecordingSink cut;
  // Formatted output is cut at 65535 bytes and still reports success.
  EXPECT_TRUE(cut.write_format("%s", long_text.c_str()));
  EXPECT_EQ(cut.out.size(), 65535u);
}

TEST(SinkWriters, FlushBuffer) {
  RecordingSink k;
  StringStream buffer;
  buffer.write("abc", 3);
  // Below the threshold, 3 bytes against 4, nothing is written and the call still succeeds. At the
  // threshold the buffer is written out and reset.
  EXPECT_TRUE(k.flush_buffer(buffer, 4));
  EXPECT_EQ(k.out, "");
  EXPECT_EQ(buffer.text.length, 3);
  EXPECT_TRUE(k.flush_buffer(buffer, 3));
  EXPECT_EQ(k.out, "abc");
  EXPECT_EQ(buffer.text.length, 0);
  EXPECT_EQ(buffer.tell(), 0);
  buffer.write("d", 1);
  k.fail_after = 0;
  EXPECT_FALSE(k.flush_buffer(buffer, 1));
}

TEST(BinaryValues, InsideStrings) {
  String s = bytes("\x01\x02\x03\x04\x05", 5);
  EXPECT_EQ(s.int32_at_get(0), 0x04030201);
  EXPECT_EQ(s.int32_at_get(1), 0x05040302);
  // Offset 2 leaves only 3 of the 4 bytes needed. The -1 returned for this could also be a stored
  // value.
  EXPECT_EQ(s.int32_at_get(s.length - 3), -1);
  EXPECT_EQ(s.int32_at_get(-1), -1);
  EXPECT_EQ(s.be32_at_get(0), 0x01020304);
  EXPECT_EQ(s.be32_at_get(2), -1);
  EXPECT_EQ(s.uint16_at_get(3), 0x0504);
  // The 16-bit getters report a bad offset as 0xFFFF, here with one byte left.
  EXPECT_EQ(s.uint16_at_get(4), 0xFFFF);
  EXPECT_EQ(s.be16_at_get(0), 0x0102);
  EXPECT_EQ(s.be16_at_get(5), 0xFFFF);

  // -2 is stored as FE FF FF FF from offset 1, filling the string exactly; offset 2 would pass its
  // end and is refused.
  EXPECT_TRUE(s.int32_at_set(1, -2));
  EXPECT_EQ(text(s), std::string("\x01\xFE\xFF\xFF\xFF", 5));
  EXPECT_FALSE(s.int32_at_set(2, 0));
  EXPECT_TRUE(s.uint16_at_set(3, 0xBEEF));
  EXPECT_EQ(s.uint16_at_get(3), 0xBEEF);
  EXPECT_FALSE(s.uint16_at_set(4, 1));

  const unsigned char raw[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
  EXPECT_EQ(read_be32(raw, 1), 0x3456789Au);
  EXPECT_EQ(read_be16(raw, 3), 0x789A);

  MemoryBlock block{raw, 5};
  unsigned char out[5] = {};
  // The arguments are target, offset and count: bytes 3 and 4 are copied, so the first is 0x78.
  EXPECT_TRUE(block.copy_out(out, 3, 2));
  EXPECT_EQ(out[0], 0x78);
  EXPECT_FALSE(block.copy_out(out, 4, 2));
  EXPECT_FALSE(block.copy_out(out, -1, 1));
  // An empty copy is refused as well, unlike a zero-length stream read.
  EXPECT_FALSE(block.copy_out(out, 0, 0));
  // Offset 5 is already past the last byte, while offset 0 with 5 bytes covers the block exactly.
  EXPECT_TRUE(block.range_outside(5, 1));
  EXPECT_FALSE(block.range_outside(0, 5));
}
