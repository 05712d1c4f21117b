/*
 * Checks conversion between code page bytes and UTF-16 in both directions, with UTF-7, UTF-8 and
 * the two UTF-16 byte orders treated as code pages too. Several forms must agree: one fills a
 * String, one reuses a String's block and one writes into a caller's room. Encoding calls given a
 * pointer to a bool are strict and report lost characters. Later tests cover byte order marks,
 * conversion in place, lists and single characters. The cases for code pages 0 and -1 need 1252 as
 * the ANSI code page.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "qx/containers/list.h"
#include "qx/core/codepage.h"
#include "qx/core/codepage_reuse.h"
#include "qx/core/string.h"

namespace {

String bytes(const std::string& b) {
  String s;
  s.assign(b.data(), (int)b.size());
  return s;
}

String wide(const std::wstring& w) {
  String s;
  s.assign_w(w.data(), (int)w.size());
  return s;
}

std::string bytes_of(const String& s) { return std::string(s.c_str(), s.length); }

std::wstring units_of(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }

// Stands apart so that a different system setting shows up by name here, and not only as odd
// failures in the cases for code pages 0 and -1.
TEST(CodepageConvert, TestsRunWithCodePage1252) { EXPECT_EQ(GetACP(), 1252u); }

struct DecodeCase {
  const char* what;
  std::string in;
  int codepage;
  // Expected units; the same two bytes 41 42 give 0x4142 under 1201, high byte first, and 0x4241
  // under 1200.
  std::wstring want;
};

TEST(CodepageConvert, MultibyteToWide) {
  // ASCII bytes do not mean the same everywhere: in 037 the bytes 0x41 and 0x42 give U+00A0 and
  // U+00E2, and in UTF-7 a plus sign opens a shift, with +- standing for the plus itself. A short
  // cut that widens plain ASCII byte by byte must not apply to such text.
  const DecodeCase cases[] = {
      {"1201 swaps each pair", "\x41\x42", 1201, L"\x4142"},
      {"1200 copies", "\x41\x42", 1200, L"\x4241"},
      {"20127 reads as 1252", "\x80\x9F", 20127, L"\x20AC\x0178"},
      {"1252", "caf\xE9", 1252, L"caf\xE9"},
      {"-1 is the ANSI code page", "\x80", -1, L"\x20AC"},
      {"0 is the ANSI code page", "\x80", 0, L"\x20AC"},
      {"437", "\x80\x9B", 437, L"\x00C7\x00A2"},
      {"UTF-8", "\xE2\x82\xAC\xF0\x9F\x98\x80", 65001, L"\x20AC\xD83D\xDE00"},
      {"UTF-8 runs of ASCII", "abcdefghi\xC3\xA9jklmnopqrstuvwxyz0123456\xE2\x82\xAC", 65001,
       L"abcdefghi\x00E9jklmnopqrstuvwxyz0123456\x20AC"},
      {"UTF-7", "Hi +AKM-", 65000, L"Hi \x00A3"},
      {"plain ASCII in 1252", "plain text", 1252, L"plain text"},
      {"plain ASCII in 932", "a\\b~", 932, L"a\\b~"},
      {"UTF-7's shift in plain ASCII", "a+-b", 65000, L"a+b"},
      {"ASCII bytes in EBCDIC 037", "AB", 37, L"\x00A0\x00E2"},
      {"empty", "", 1252, L""},
  };
  for (const DecodeCase& c : cases) {
    String out;
    EXPECT_TRUE(multibyte_to_wide_str(bytes(c.in), out, c.codepage)) << c.what;
    EXPECT_EQ(units_of(out), c.want) << c.what;
  }
  // The reusing form gives the same texts in one buffer kept across the cases.
  String reused;
  // Results of different lengths share one String, so a short text after a longer one must not
  // show the old tail. The last case, an empty text, must end with no units.
  for (const DecodeCase& c : cases) {
    EXPECT_TRUE(multibyte_to_wide_reuse(c.in.data(), (int)c.in.size(), reused, c.codepage)) << c.what;
    EXPECT_EQ(units_of(reused), c.want) << c.what;
  }
}

// Widening straight into a caller's room gives the reusing form's units, or
// -1 where it leaves the text to it (the UTF-16 code pages); a room of one
// unit per byte always suffices.
TEST(CodepageConvert, MultibyteToWideIntoARoom) {
  // Holds no expected text: the reusing form supplies it, so that even for broken UTF-8 both must
  // substitute the same units.
  struct RoomCase {
    const char* what;
    std::string in;
    int codepage;
  };
  const RoomCase cases[] = {
      {"UTF-16LE is left to the buffer", "\x41\x42", 1200},
      {"UTF-16BE is left to the buffer", "\x41\x42", 1201},
      {"20127 reads as 1252", "\x80\x9F", 20127},
      {"1252", "caf\xE9", 1252},
      {"ANSI", "\x80 a", -1},
      {"437", "\x80\x9B", 437},
      {"UTF-8 ASCII", "plain text", 65001},
      {"UTF-8 two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 65001},
      {"UTF-8 cut short", "ab\xE2\x82", 65001},
      {"UTF-8 cut short after a run of ASCII", "abcdefghijklmnop\xE2\x82", 65001},
      {"UTF-8 overlong", "\xC0\xAF", 65001},
      {"UTF-8 surrogate", "\xED\xA0\x80x", 65001},
      {"UTF-8 stray continuation", "\x80x", 65001},
      {"UTF-7", "Hi +AKM-", 65000},
      {"plain ASCII in 932", "a\\b~", 932},
      {"double bytes in 932", "\x82\xA0z", 932},
      {"ASCII bytes in EBCDIC 037", "AB", 37},
      {"empty", "", 1252},
  };
  for (const RoomCase& c : cases) {
    int count = (int)c.in.size();
    // One unit more than the promised room, filled with a marker that room[count] must still hold
    // afterwards. The nine bytes of the two, three and four byte characters, for instance, need
    // only 1 + 1 + 2 = 4 units.
    std::wstring room(count + 1, L'#');
    int units = multibyte_to_wide_room(c.in.data(), count, &room[0], c.codepage);
    if (c.codepage == 1200 || c.codepage == 1201) {
      EXPECT_EQ(units, -1) << c.what;
      continue;
    }
    String reused;
    multibyte_to_wide_reuse(c.in.data(), count, reused, c.codepage);
    // Must stop here on a negative result, which substr would take as a huge count.
    ASSERT_GE(units, 0) << c.what;
    EXPECT_EQ(room.substr(0, units), units_of(reused)) << c.what;
    EXPECT_EQ(room[count], L'#') << c.what << ": nothing beyond the room";
  }
}

// A reused buffer keeps its block for shorter results, empty ones too; a
// failure leaves it empty.
TEST(CodepageConvert, ReusingFormsKeepTheirBlock) {
  std::string long_text(1000, 'x');
  long_text[0] = '\xE9';
  String w;
  ASSERT_TRUE(multibyte_to_wide_reuse(long_text.data(), 1000, w, 1252));
  // The block made for 1000 characters is large enough for the shorter texts below, so its address
  // must not change.
  const char* block = w.data;
  for (const char* text : {"caf\xE9", "plain", ""}) {
    EXPECT_TRUE(multibyte_to_wide_reuse(text, (int)std::string(text).size(), w, 1252)) << text;
    EXPECT_EQ(w.data, block) << text;
  }
  String n;
  ASSERT_TRUE(wide_to_multibyte_reuse(w.c_str_w(), 0, n, 1252));
  std::wstring long_units(1000, L'\x20AC');
  ASSERT_TRUE(wide_to_multibyte_reuse(long_units.data(), 1000, n, 1252));
  block = n.data;
  bool lost = true;
  EXPECT_TRUE(wide_to_multibyte_reuse(L"\x0416" L"a", 2, n, 1252, "?", 0, &lost));
  EXPECT_EQ(bytes_of(n), "?a");
  EXPECT_TRUE(lost);
  EXPECT_EQ(n.data, block);
  EXPECT_FALSE(multibyte_to_wide_reuse("\x80", 1, w, 12345));
  EXPECT_EQ(w.length, 0);
}

TEST(CodepageConvert, MultibyteToWideMeasuresAndEmpties) {
  String out = wide(L"old");
  EXPECT_TRUE(multibyte_to_wide("abc\0def", INT_MAX, out, 1252));
  EXPECT_EQ(units_of(out), L"abc");
  EXPECT_TRUE(multibyte_to_wide("abc", 0, out, 1252));
  // Here an empty result has no block at all, whereas the reusing form keeps its block.
  EXPECT_EQ(out.data, nullptr);
}

TEST(CodepageConvert, InvalidUtf8IsSubstitutedNotRefused) {
  String out;
  EXPECT_TRUE(multibyte_to_wide("a\xFF" "b", 3, out, 65001));
  // The bad byte becomes one unit, so its neighbours keep positions 0 and 2. Which unit stands in
  // is left open.
  EXPECT_EQ(out.length_w(), 3);
  EXPECT_EQ(out.wchar_at(0), L'a');
  EXPECT_EQ(out.wchar_at(2), L'b');
}

TEST(CodepageConvert, UnknownCodePageFailsWithEmptyOut) {
  // Old text in the target shows that a failure clears it; an untouched target would keep its
  // block.
  String out = wide(L"old");
  EXPECT_FALSE(multibyte_to_wide("abc", 3, out, 12345));
  EXPECT_EQ(out.data, nullptr);
  out = bytes("old");
  EXPECT_FALSE(wide_to_multibyte(L"abc", 3, out, 12345, "?"));
  EXPECT_EQ(out.data, nullptr);
}

TEST(CodepageConvert, ConvertsInPlace) {
  String s = bytes("\x41\x42\x43\x44");
  // Source and target are one String, so the input must stay readable until the result is
  // complete.
  EXPECT_TRUE(multibyte_to_wide_str(s, s, 1201));
  EXPECT_EQ(units_of(s), L"\x4142\x4344");
  s = bytes("caf\xE9");
  EXPECT_TRUE(s.to_wide(1252));
  EXPECT_EQ(units_of(s), L"caf\xE9");
  EXPECT_TRUE(s.to_multibyte(65001));
  EXPECT_EQ(bytes_of(s), "caf\xC3\xA9");
  EXPECT_TRUE(s.to_wide(65001));
  EXPECT_TRUE(wide_to_multibyte_str(s, s, 1201));
  // High byte first: c is 00 63, so the text starts with a zero byte and needs the explicit length
  // 8.
  EXPECT_EQ(bytes_of(s), std::string("\0c\0a\0f\0\xE9", 8));
}

struct EncodeCase {
  const char* what;
  std::wstring in;
  int codepage;
  // CODEPAGE_NO_BEST_FIT turns look-alikes off: U+0101 then gives a question mark in 1252 instead
  // of a.
  unsigned flags;
  std::string want;
  bool lost;  // what the strict form reports
};

TEST(CodepageConvert, WideToMultibyte) {
  const EncodeCase cases[] = {
      {"euro in 1252", L"\x20AC", 1252, 0, "\x80", false},
      {"euro in 437", L"\x20AC", 437, 0, "?", true},
      {"1200 copies", L"\x4241", 1200, 0, "\x41\x42", false},
      {"1201 swaps", L"\x4142", 1201, 0, "\x41\x42", false},
      {"UTF-8 pair", L"\xD83D\xDE00", 65001, 0, "\xF0\x9F\x98\x80", false},
      {"UTF-7", L"\x00A3", 65000, 0, "+AKM-", false},
      {"ascii", L"plain", 1252, 0, "plain", false},
      {"ascii in 932", L"a\\b~", 932, 0, "a\\b~", false},
      {"ascii in UTF-8", L"plain", 65001, 0, "plain", false},
      {"UTF-7's shift character", L"a+b", 65000, 0, "a+-b", false},
      {"ascii in EBCDIC 037", L"AB", 37, 0, "\xC1\xC2", false},
      {"a macron without best fit", L"\x0101", 1252, CODEPAGE_NO_BEST_FIT, "?", true},
      {"cyrillic in 1252", L"\x0416", 1252, CODEPAGE_NO_BEST_FIT, "?", true},
  };
  for (const EncodeCase& c : cases) {
    String out;
    EXPECT_TRUE(wide_to_multibyte(c.in.data(), (int)c.in.size(), out, c.codepage, "?", c.flags))
        << c.what;
    EXPECT_EQ(bytes_of(out), c.want) << c.what;
    // Starts as the opposite of the expected answer, so a call that never sets it fails.
    bool lost = !c.lost;
    EXPECT_TRUE(
        wide_to_multibyte(c.in.data(), (int)c.in.size(), out, c.codepage, "?", c.flags, &lost))
        << c.what;
    EXPECT_EQ(lost, c.lost) << c.what;
    EXPECT_EQ(bytes_of(out), c.want) << c.what;
  }
  String reused;
  for (const EncodeCase& c : cases) {
    bool lost = !c.lost;
    EXPECT_TRUE(wide_to_multibyte_reuse(c.in.data(), (int)c.in.size(), reused, c.codepage, "?", c.flags, &lost))
        << c.what;
    EXPECT_EQ(lost, c.lost) << c.what;
    EXPECT_EQ(bytes_of(reused), c.want) << c.what;
  }
}

TEST(CodepageConvert, StrictFormReportsBestFitAsLoss) {
  // Without the question a look-alike may stand in; with it the character
  // is replaced by the default and the loss reported.
  String out;
  EXPECT_TRUE(wide_to_multibyte(L"a\x0101z", 3, out, 1252, "?", 0));
  EXPECT_EQ(bytes_of(out), "aaz");
  bool lost = false;
  EXPECT_TRUE(wide_to_multibyte(L"a\x0101z", 3, out, 1252, "?", 0, &lost));
  EXPECT_TRUE(lost);
  EXPECT_EQ(bytes_of(out), "a?z");
}

TEST(CodepageConvert, StrictUtf8ReportsLoneSurrogate) {
  String out;
  bool lost = false;
  // A surrogate without its partner has no UTF-8 form and counts as lost; the pair D83D DE00 in
  // the next call is one character and does not.
  EXPECT_TRUE(wide_to_multibyte(L"a\xD800", 2, out, 65001, "?", 0, &lost));
  EXPECT_TRUE(lost);
  EXPECT_TRUE(wide_to_multibyte(L"a\xD83D\xDE00", 3, out, 65001, "?", 0, &lost));
  EXPECT_FALSE(lost);
}

TEST(CodepageConvert, StrictInPlaceAndUtf8Forms) {
  String s = wide(L"caf\xE9 \x20AC");
  bool lost = false;
  EXPECT_TRUE(s.to_multibyte(28591, "?", 0, &lost));
  EXPECT_TRUE(lost);
  EXPECT_EQ(bytes_of(s), "caf\xE9 ?");

  s = bytes("\xE2\x82\xAC x");
  EXPECT_TRUE(s.utf8_to_codepage(1252, "?", &lost));
  EXPECT_FALSE(lost);
  EXPECT_EQ(bytes_of(s), "\x80 x");
  s = bytes("\xE2\x82\xAC x");
  EXPECT_TRUE(s.utf8_to_codepage(437, "?", &lost));
  EXPECT_TRUE(lost);
  EXPECT_EQ(bytes_of(s), "? x");
}

TEST(CodepageConvert, WideToMultibyteMeasuresAndEmpties) {
  String out = bytes("old");
  EXPECT_TRUE(wide_to_multibyte(L"ab", INT_MAX, out, 1252));
  EXPECT_EQ(bytes_of(out), "ab");
  EXPECT_TRUE(wide_to_multibyte(L"ab", 0, out, 1252));
  EXPECT_EQ(out.data, nullptr);
}

TEST(CodepageConvert, DecodeTextWithBom) {
  // A mark wins over the code page passed in, which is used only without one: EF BB BF 41 gives A
  // even under 1201. A partial mark is text, so EF BB 41 gives three characters. After FE FF, the
  // bytes 00 41 20 give A, and the single 20 is dropped.
  const DecodeCase cases[] = {
      {"UTF-8 mark, any code page", "\xEF\xBB\xBF\x41", 1201, L"A"},
      {"UTF-8 mark under 437", "\xEF\xBB\xBF\x41", 437, L"A"},
      {"broken UTF-8 mark", "\xEF\xBB\x41", 1252, L"\x00EF\x00BB" L"A"},
      {"LE mark", std::string("\xFF\xFE\x41\x00", 4), 437, L"A"},
      {"LE mark alone", "\xFF\xFE", 1252, L""},
      {"BE mark", std::string("\xFE\xFF\x00\x41\x20\xAC", 6), 1252, L"A\x20AC"},
      {"BE mark, odd byte dropped", std::string("\xFE\xFF\x00\x41\x20", 5), 1252, L"A"},
      {"lone FF", "\xFF", 1252, L"\x00FF"},
      {"no mark", "\x80", 1252, L"\x20AC"},
  };
  for (const DecodeCase& c : cases) {
    String out = wide(L"old");
    EXPECT_TRUE(decode_text_with_bom_str(bytes(c.in), out, c.codepage)) << c.what;
    EXPECT_EQ(units_of(out), c.want) << c.what;
  }
}

TEST(CodepageConvert, EncodeTextWithBom) {
  // A marked text is decoded by its mark and encoded for the target, so FF FE AC 20 41 00 becomes
  // 80 41 in 1252. A text without a mark is copied as it stands: 0x80 stays 0x80 for 437, though
  // it is no euro sign there.
  struct Case {
    const char* what;
    std::string in;
    int codepage;
    std::string want;
    bool lost;
  } cases[] = {
      {"UTF-16 LE", std::string("\xFF\xFE\xAC\x20\x41\x00", 6), 1252, "\x80" "A", false},
      {"UTF-16 BE", std::string("\xFE\xFF\x20\xAC\x00\x41", 6), 1252, "\x80" "A", false},
      {"UTF-8", "\xEF\xBB\xBF\xE2\x82\xAC" "A", 1252, "\x80" "A", false},
      {"UTF-8 to 437", "\xEF\xBB\xBF\xE2\x82\xAC" "A", 437, "?A", true},
      {"UTF-8 to UTF-16 BE", "\xEF\xBB\xBF" "A", 1201, std::string("\0A", 2), false},
      {"mark alone", "\xFF\xFE", 1252, "", false},
      {"no mark is copied", "\x80plain", 437, "\x80plain", false},
  };
  for (const Case& c : cases) {
    String out;
    bool lost = !c.lost;
    EXPECT_TRUE(encode_text_with_bom(bytes(c.in), out, c.codepage, "?", 0, &lost)) << c.what;
    EXPECT_EQ(bytes_of(out), c.want) << c.what;
    EXPECT_EQ(lost, c.lost) << c.what;
    // In place gives the same.
    String same = bytes(c.in);
    EXPECT_TRUE(encode_text_with_bom(same, same, c.codepage, "?", 0)) << c.what;
    EXPECT_EQ(bytes_of(same), c.want) << c.what;
  }
}

TEST(CodepageConvert, Utf8AndUtf7InPlace) {
  String s = bytes("caf\xE9");
  EXPECT_TRUE(s.codepage_to_utf8(1252));
  EXPECT_EQ(bytes_of(s), "caf\xC3\xA9");
  EXPECT_TRUE(s.codepage_to_utf8(65001));  // nothing to do
  EXPECT_EQ(bytes_of(s), "caf\xC3\xA9");
  EXPECT_TRUE(s.utf8_to_codepage(1252));
  EXPECT_EQ(bytes_of(s), "caf\xE9");

  // AKM are the base64 digits 0, 10 and 12; their first 16 bits are 0x00A3, the pound sign. The
  // minus closes the shift and vanishes, so 5 follows directly.
  s = bytes("+AKM-5");
  EXPECT_TRUE(s.utf7_to_codepage(1252));
  EXPECT_EQ(bytes_of(s), "\xA3" "5");
  String out;
  EXPECT_TRUE(decode_utf7(bytes("+AKM-"), out));
  EXPECT_EQ(units_of(out), L"\x00A3");
}

TEST(CodepageConvert, ToWideIfOk) {
  String s = bytes("\x80");
  EXPECT_TRUE(s.to_wide_if_ok(false, 1252));
  EXPECT_EQ(units_of(s), L"\x20AC");
  // With true the text counts as UTF-16 already, so this second call changes nothing.
  EXPECT_TRUE(s.to_wide_if_ok(true, 1252));
  EXPECT_EQ(units_of(s), L"\x20AC");
}

TEST(CodepageConvert, ListToWide) {
  List<String> list;
  list.add(bytes("\x80"));
  list.add(bytes(""));
  list.add(bytes("ab"));
  EXPECT_TRUE(list_to_wide(list, false, 1252));
  CollectionIterator<String> it(&list);
  const std::wstring want[] = {L"\x20AC", L"", L"ab"};
  for (const std::wstring& w : want) {
    // Guards the use of current below; the walk also shows that order is kept and the empty item
    // stays in the list.
    ASSERT_TRUE(it.next());
    EXPECT_EQ(units_of(*it.current), w);
  }
  EXPECT_TRUE(list_to_wide(list, true, 1252));  // already UTF-16: unchanged
  EXPECT_EQ(units_of(*list.first()), L"\x20AC");
  EXPECT_FALSE(list_to_wide(list, false, 12345));
}

TEST(CodepageConvert, SingleCharacters) {
  wchar_t unit = 0;
  EXPECT_TRUE(char_to_wide('A', unit, 1201));  // ASCII is its own unit
  EXPECT_EQ(unit, L'A');
  EXPECT_TRUE(char_to_wide(0x80, unit, 1252));
  EXPECT_EQ(unit, 0x20AC);
  EXPECT_TRUE(char_to_wide(0x80, unit, 437));
  EXPECT_EQ(unit, 0x00C7);
  EXPECT_FALSE(char_to_wide(0x80, unit, 12345));  // no such code page
  // A failed call still sets the unit, so the caller gets a question mark and not the value from
  // before.
  EXPECT_EQ(unit, L'?');

  char byte = 0;
  EXPECT_TRUE(wide_to_char(L'z', byte, 437));
  EXPECT_EQ(byte, 'z');
  EXPECT_TRUE(wide_to_char(0x20AC, byte, 1252));
  // Where plain char is signed, 0x80 reads as -128, so the comparison needs the cast.
  EXPECT_EQ((unsigned char)byte, 0x80);
  EXPECT_FALSE(wide_to_char(0x20AC, byte, 437));
  EXPECT_EQ(byte, '?');
  EXPECT_FALSE(wide_to_char(0x3042, byte, 932));  // two bytes in Shift-JIS
  EXPECT_EQ(byte, '?');
}

}  // namespace
