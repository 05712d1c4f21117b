// Hexadecimal dumps and backslash escapes.
#include <gtest/gtest.h>

#include <string>

#include "qx/core/string.h"

namespace {

// Takes a length because the test data contains zero bytes, which would end a plain C string
// early.
String bytes(const char* p, int n) {
  String s;
  s.assign(p, n);
  return s;
}

std::string text(const String& s) { return std::string(s.c_str(), s.length); }

}  // namespace

TEST(HexDump, ToHex) {
  String s = bytes("\x00\x4A\xFF", 3);
  // The separator goes between bytes only, so three bytes get two spaces and a single byte gets
  // none.
  s.to_hex(" ");
  EXPECT_EQ(text(s), "00 4A FF");
  String t = bytes("\x01\x02", 2);
  t.to_hex();
  EXPECT_EQ(text(t), "0102");
  String u = bytes("\xAB", 1);
  u.to_hex(", ");
  EXPECT_EQ(text(u), "AB");
  String empty;
  empty.to_hex(" ");
  EXPECT_EQ(empty.length, 0);
}

TEST(HexDump, FromHex) {
  String s("4A 6B");
  EXPECT_EQ(s.from_hex(" "), 2);
  EXPECT_EQ(text(s), "\x4A\x6B");

  String odd("4A 6");
  // Without the space three digits remain, which cannot form whole bytes, so the result is -1.
  EXPECT_EQ(odd.from_hex(" "), -1);
  EXPECT_EQ(text(odd), "4A6");  // separators stay removed

  String bad("4G");
  // A character that is no hex digit gives -2 and leaves the text as digits.
  EXPECT_EQ(bad.from_hex(" "), -2);
  EXPECT_EQ(text(bad), "4G");

  String mixed("de:AD:00");
  EXPECT_EQ(mixed.from_hex(":"), 3);
  EXPECT_EQ(text(mixed), std::string("\xDE\xAD\x00", 3));

  String none("");
  EXPECT_EQ(none.from_hex(" "), 0);

  // Round trip.
  String r = bytes("\x00\x10\x7F\x80\xFF", 5);
  // Both conversions work in place, so the original bytes are kept here for the comparison.
  String copy(r);
  r.to_hex("-");
  EXPECT_EQ(r.from_hex("-"), 5);
  EXPECT_TRUE(r.equals(copy));
}

TEST(Escapes, ControlBytesAndBackslashes) {
  String s = bytes("a\\b\r\n\x01\x1F z", 9);
  // Control bytes become a backslash and two hex digits. A real backslash is doubled, so that
  // reading the text back is unambiguous.
  s.escape_control_chars();
  EXPECT_EQ(text(s), "a\\\\b\\0D\\0A\\01\\1F z");
  s.unescape_hex();
  EXPECT_EQ(text(s), std::string("a\\b\r\n\x01\x1F z", 9));

  // A produced backslash does not start another escape.
  String t("\\5C41");
  // \5C decodes to a backslash and reading goes on after it, so the 41 stays plain text and does
  // not become "A".
  t.unescape_hex();
  EXPECT_EQ(text(t), "\\41");
  String u("\\\\41");
  u.unescape_hex();
  EXPECT_EQ(text(u), "\\41");
  String v("end\\4");
  // One digit is too few for an escape, so the backslash and the digit stay as they are.
  v.unescape_hex();
  EXPECT_EQ(text(v), "end\\4");
  String w("\\zz");
  w.unescape_hex();
  EXPECT_EQ(text(w), "\\zz");
}
