// Widening, narrowing, byte swaps and byte-order marks.
#include <gtest/gtest.h>

#include <string>

#include "qx/core/byte_order.h"
#include "qx/core/string.h"

namespace {

// The count is passed explicitly because UTF-16 text holds zero bytes, and the conversion from a
// plain C string would stop at the first one.
String bytes(const char* p, int n) {
  String s;
  s.assign(p, n);
  return s;
}

std::string text(const String& s) { return std::string(s.c_str(), s.length); }

}  // namespace

TEST(Widen, AssignAndInPlace) {
  String s;
  // Each byte becomes a two-byte unit, low byte first, so 3 bytes give 6, and the capacity of 8
  // leaves two more for a wide terminator.
  s.assign_widened("A\xE9z");
  ASSERT_EQ(s.length, 6);
  EXPECT_EQ(s.capacity, 8);  // exact
  EXPECT_EQ(text(s), std::string("A\0\xE9\0z\0", 6));

  // An empty source leaves no buffer at all, even with the largest possible count.
  s.assign_widened("", INT_MAX);
  EXPECT_EQ(s.data, nullptr);

  String self("hello");
  // The result needs 6 bytes where the old text had 5, so the source has to be read before its
  // buffer is overwritten or released.
  self.assign_widened(self.data + 1, 3);  // source inside the own text
  EXPECT_TRUE(self.equals_w(L"ell"));

  String in("ab\xFF");
  in.widen_in_place();
  EXPECT_EQ(text(in), std::string("a\0b\0\xFF\0", 6));
  String empty;
  empty.widen_in_place();
  EXPECT_EQ(empty.length, 0);
}

TEST(Narrow, AssignAndInPlace) {
  String s;
  s.assign_narrowed(L"h\x0141i");  // a unit above 255 keeps its low byte
  EXPECT_EQ(text(s), "h\x41i");
  EXPECT_EQ(s.capacity, 5);

  String w;
  w.assign_widened("word");
  String n;
  n.assign_narrowed_str(w);
  EXPECT_EQ(text(n), "word");
  w.assign_narrowed_str(w);  // from itself
  EXPECT_EQ(text(w), "word");

  // The last unit has only its low byte, yet 'c' must survive.
  String odd = bytes("a\0b\0c", 5);
  odd.narrow_from_utf16_low();
  EXPECT_EQ(text(odd), "abc");
  EXPECT_EQ(odd.capacity, 5);
}

TEST(ByteSwap, ValuesPairsAndSwappedAssignment) {
  EXPECT_EQ(swap_bytes16_value(0x1234), 0x3412);
  EXPECT_EQ(swap_bytes32(0x11223344u), 0x44332211u);
  unsigned char raw[6] = {1, 2, 3, 4, 5, 6};
  // Starts at an odd offset, so no alignment may be assumed. The bytes become 1 3 2 4 5 6, and the
  // 32-bit swap at offset 2 then turns 2 4 5 6 into 6 5 4 2.
  swap_bytes16(raw + 1);
  EXPECT_EQ(raw[1], 3);
  EXPECT_EQ(raw[2], 2);
  swap_bytes32_in_place(raw + 2);
  EXPECT_EQ(raw[2], 6);
  EXPECT_EQ(raw[5], 2);

  String s = bytes("abcde", 5);
  // The fifth byte has no partner and stays in place.
  s.swap_byte_pairs();
  EXPECT_EQ(text(s), "badce");

  // Big-endian "Hi" from elsewhere, from the own start, from the own middle.
  const char be[] = {0, 'H', 0, 'i', 0, 0};
  String a;
  EXPECT_TRUE(a.assign_w_swapped(reinterpret_cast<const wchar_t*>(be)));
  EXPECT_TRUE(a.equals_w(L"Hi"));

  String b = bytes("\0H\0i\0!", 6);
  b.assign_w_swapped(reinterpret_cast<const wchar_t*>(b.data), 2);
  EXPECT_TRUE(b.equals_w(L"Hi"));

  String c = bytes("xx\0O\0K", 6);
  c.assign_w_swapped(reinterpret_cast<const wchar_t*>(c.data + 2), 2);
  EXPECT_TRUE(c.equals_w(L"OK"));

  // A count of 0 means no units, whereas leaving the count out reads up to the zero unit.
  EXPECT_TRUE(c.assign_w_swapped(reinterpret_cast<const wchar_t*>(be), 0));
  EXPECT_EQ(c.length, 0);
}

TEST(Bom, DetectAndStrip) {
  struct Case {
    const char* p;
    int n;
    int kind;
    const char* rest;
  } cases[] = {
      {"\xFF\xFE", 2, BOM_UTF16_LE, ""},
      {"\xFE\xFFx", 3, BOM_UTF16_BE, "x"},
      {"\xEF\xBB\xBFok", 5, BOM_UTF8, "ok"},
      {"\xEF\xBB", 2, BOM_NONE, "\xEF\xBB"},
      {"", 0, BOM_NONE, ""},
      {"ab", 2, BOM_NONE, "ab"},
  };
  for (const Case& c : cases) {
    String s = bytes(c.p, c.n);
    // Detection has to run first, because strip_bom removes the mark it reports.
    EXPECT_EQ(s.detect_bom(), c.kind);
    EXPECT_EQ(s.strip_bom(), c.kind);
    EXPECT_EQ(text(s), c.rest);
  }
}
