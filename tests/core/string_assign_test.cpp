// String: assignment, concatenation and appending.
#include <gtest/gtest.h>

#include <string>

#include "qx/core/string.h"

namespace {

// Takes length bytes instead of stopping at the first zero byte, so a wrong length or a zero
// inside the text shows up in the comparison.
std::string text_of(const String& s) { return std::string(s.c_str(), s.length); }

// The length counts bytes, so it is halved to get units of a two-byte wchar_t; an odd last byte
// drops out in the division.
std::wstring wtext_of(const String& s) { return std::wstring(s.c_str_w(), s.length / 2); }

}  // namespace

TEST(StringAssign, SelfAssignmentChangesNothing) {
  String s("abcdef");
  // Block address and capacity are noted first, because equal text alone would not reveal a
  // reallocation.
  char* block = s.data;
  int capacity = s.capacity;
  String& same = s;
  s = same;
  s.assign(same);
  // Here the source is a plain pointer to the String's own block, so the overlap can be noticed
  // only from the address.
  s.assign(s.data, s.length);
  EXPECT_EQ(s.data, block);
  EXPECT_EQ(s.capacity, capacity);
  EXPECT_EQ(text_of(s), "abcdef");
}

TEST(StringAssign, AssignFromInsideTheOwnText) {
  String s("abcdef");
  // Bytes 2 to 4 of the same block become the whole text, so they must be moved before anything
  // overwrites or frees them.
  s.assign(s.data + 2, 3);
  EXPECT_EQ(text_of(s), "cde");
  String t("abcdef");
  // INT_MAX is a limit, not a length: reading from offset 4 stops at the terminator after "ef".
  t.assign(t.data + 4, INT_MAX);
  EXPECT_EQ(text_of(t), "ef");
}

TEST(StringAssign, ALargeEnoughBlockIsKept) {
  String s;
  s.reserve(400);
  s.assign("short");
  char* block = s.data;
  EXPECT_EQ(s.capacity, 400);
  // These 18 bytes fit into 400, so the block is reused and the spare room is not given back.
  s.assign("another short text");
  EXPECT_EQ(s.data, block);
  EXPECT_EQ(s.capacity, 400);
}

TEST(StringAssign, PartialSources) {
  String s;
  s.assign_max("abcdef", 3);
  EXPECT_EQ(text_of(s), "abc");
  // The count is an upper bound; the copy ends at the terminator after two bytes.
  s.assign_max("ab", 10);
  EXPECT_EQ(text_of(s), "ab");
  EXPECT_TRUE(s.assign_before_char("key=value", '='));
  EXPECT_EQ(text_of(s), "key");
  // Without the separator the call returns false and keeps the earlier "key", so the old text
  // survives a failure.
  EXPECT_FALSE(s.assign_before_char("no separator", '='));
  EXPECT_EQ(text_of(s), "key");
  EXPECT_FALSE(s.assign_before_char(nullptr, '='));

  // LF and CR LF both end the line and are not stored; a source that opens with a break gives an
  // empty text.
  struct Case {
    const char* source;
    const char* expected;
  } lines[] = {{"one\r\ntwo", "one"}, {"one\ntwo", "one"}, {"one", "one"}, {"\ntwo", ""}};
  for (const Case& c : lines) {
    s.assign_first_line(c.source);
    EXPECT_EQ(text_of(s), c.expected);
  }
  // A null source is accepted and leaves the String without a block, not with an empty one.
  s.assign_first_line(nullptr);
  EXPECT_EQ(s.data, nullptr);
  s.assign_first_line_w(L"wide\rline");
  EXPECT_EQ(wtext_of(s), L"wide");
}

TEST(StringAssign, WideAssignmentCountsUnits) {
  String s;
  s.assign_w(L"hello");
  // Counts passed to the wide forms are units, while length stays in bytes: 5 units give 10.
  EXPECT_EQ(s.length, 10);
  s.assign_w(L"hello", 2);
  EXPECT_EQ(wtext_of(s), L"he");
  s.assign_w(L"", INT_MAX);
  EXPECT_EQ(s.data, nullptr);
}

TEST(StringAssign, ExactForms) {
  String s;
  // The exact forms allocate the text plus two bytes: 6 + 2 = 8.
  s.assign_exact("abcdef", INT_MAX);
  EXPECT_EQ(s.capacity, 8);
  // The source lies in the block that is about to be replaced by one of 2 + 2 = 4 bytes, so it
  // must be read before the release.
  s.assign_exact(s.data + 1, 2);
  EXPECT_EQ(text_of(s), "bc");
  EXPECT_EQ(s.capacity, 4);
  s.assign_exact("xyz");
  EXPECT_EQ(s.capacity, 5);
  String big;
  big.reserve(100);
  big.assign("text");
  // Assigning the String to itself is not skipped here: it trims 100 bytes down to 4 + 2.
  big.assign_exact_str(big);
  EXPECT_EQ(big.capacity, 6);
  // Two units take 4 bytes, and the two extra bytes make 6.
  s.assign_exact_w(L"ab", INT_MAX);
  EXPECT_EQ(s.capacity, 6);
  EXPECT_EQ(wtext_of(s), L"ab");
  // With a null source the count of 3 is ignored and the block is released.
  s.assign_exact(nullptr, 3);
  EXPECT_EQ(s.data, nullptr);
}

TEST(StringAssign, TryAssignExact) {
  String s;
  EXPECT_TRUE(s.try_assign_exact("abc", 3));
  EXPECT_EQ(s.capacity, 5);
  // True reports that the call succeeded, not that there is text: an empty source still ends with
  // no block.
  EXPECT_TRUE(s.try_assign_exact(""));
  EXPECT_EQ(s.data, nullptr);
  String other("other");
  EXPECT_TRUE(s.try_assign_exact(other));
  EXPECT_EQ(text_of(s), "other");
  EXPECT_TRUE(s.try_assign_exact(L"w"));
  EXPECT_EQ(wtext_of(s), L"w");
  String roomy;
  roomy.reserve(3000);
  EXPECT_TRUE(roomy.try_assign_exact("x", 1));  // more than 1024 spare: shrinks
  EXPECT_EQ(roomy.capacity, 3);
}

TEST(StringAssign, Concatenation) {
  String s;
  // The nullptr ends the argument list and must not be left out; an empty piece adds nothing and
  // does not end it.
  s.concat_set("a", "bc", "", "d", nullptr);
  EXPECT_EQ(text_of(s), "abcd");
  EXPECT_EQ(s.capacity, string_growth_capacity(4));
  // Two pieces point into the text being replaced ("abcd" and "cd"), so the result has to be built
  // before the old block goes.
  s.concat_set(s.data, "-", s.data + 2, nullptr);  // pieces of the own text
  EXPECT_EQ(text_of(s), "abcd-cd");

  const char* list[] = {"x", "yz", nullptr};
  String v;
  v.concat_set_v(list);
  EXPECT_EQ(text_of(v), "xyz");
  // The array form reserves 1024 bytes beyond the 3 of text, unlike the argument form above.
  EXPECT_EQ(v.capacity, 3 + 1024);
  EXPECT_EQ(text_of(String::from_concat("1", "2", "3", nullptr)), "123");
  EXPECT_EQ(wtext_of(String::from_concat_w(L"a", L"b", nullptr)), L"ab");
  String w;
  w.concat_set_w(L"p", L"q", nullptr);
  EXPECT_EQ(wtext_of(w), L"pq");
  const wchar_t* wlist[] = {L"r", L"s", nullptr};
  w.concat_w_v_set(wlist);
  EXPECT_EQ(wtext_of(w), L"rs");
  // A list that ends at once is an empty result and releases the block.
  s.concat_set(nullptr);
  EXPECT_EQ(s.data, nullptr);
}

TEST(StringAssign, TwoPieceConcatenation) {
  String s;
  // The first piece has a given length, the second is measured up to its terminator; 5 bytes plus
  // 2 give the capacity.
  s.set_concat2("ab", 2, "cde", INT_MAX);
  EXPECT_EQ(text_of(s), "abcde");
  EXPECT_EQ(s.capacity, 7);
  s.set_concat2("ab", 2, nullptr, 0);  // one piece: an assignment
  EXPECT_EQ(text_of(s), "ab");
  String b("B");
  s.concat2_set("a", b);
  EXPECT_EQ(text_of(s), "aB");
  s.concat2_set(b, "c");
  EXPECT_EQ(text_of(s), "Bc");
  s.concat2_set("x", "y");
  EXPECT_EQ(text_of(s), "xy");
  s.concat2_set(L"x", L"y");
  EXPECT_EQ(wtext_of(s), L"xy");
  String wb;
  wb.assign_w(L"W");
  s.concat2_set(wb, L"z");
  EXPECT_EQ(wtext_of(s), L"Wz");
  s.concat2_set(L"z", wb);
  EXPECT_EQ(wtext_of(s), L"zW");
  EXPECT_EQ(text_of(String::from_concat2("pre", b)), "preB");

  String self("ab");
  self.concat_strs_set(self, self);
  EXPECT_EQ(text_of(self), "abab");
  EXPECT_EQ(self.capacity, 6);
  String other("cd");
  // The own text is the second piece here, so it has to end up behind "cd" without being
  // overwritten by it.
  self.concat_strs_set(other, self);
  EXPECT_EQ(text_of(self), "cdabab");
  self.concat_strs_set(self, other);
  EXPECT_EQ(text_of(self), "cdababcd");
}

TEST(StringAppend, AppendForms) {
  String s;
  EXPECT_TRUE(s.append("ab"));
  // A zero or negative count appends nothing and is reported as false.
  EXPECT_FALSE(s.append("zz", 0));
  EXPECT_FALSE(s.append("zz", -3));
  String other("cd");
  EXPECT_TRUE(s.append(other));
  // Growing may move the block that is also the source, so the old four bytes must be found again
  // afterwards.
  EXPECT_TRUE(s.append(s));
  EXPECT_EQ(text_of(s), "abcdabcd");
  s += "!";
  s += '?';
  s += other;
  EXPECT_EQ(text_of(s), "abcdabcd!?cd");
}

TEST(StringAppend, Lines) {
  String s;
  s.append_line("ab");
  EXPECT_EQ(text_of(s), "ab\r\n");
  EXPECT_EQ(s.capacity, string_growth_capacity(4));
  // The own 4 bytes are added once more, then a line break: 4 + 4 + 2 = 10.
  s.append_line(s);
  EXPECT_EQ(text_of(s), "ab\r\nab\r\n\r\n");
  // A null source adds just the line break, whatever the count says: 10 + 2 = 12.
  s.append_line(nullptr, 5);
  EXPECT_EQ(s.length, 12);
  String w;
  w.append_line_w(L"x");
  EXPECT_EQ(wtext_of(w), L"x\r\n");
}

TEST(StringAppend, ManyPiecesGrowOnce) {
  String s;
  s.append_many("<", "a", nullptr);
  EXPECT_EQ(s.capacity, string_growth_capacity(2));
  // The own piece counts as it was before the call, "<a", although "b" is written ahead of it.
  s.append_many("b", s.data, nullptr);  // a piece of the own text
  EXPECT_EQ(text_of(s), "<ab<a");
  EXPECT_EQ(s.capacity, string_growth_capacity(5));
  const char* list[] = {"1", "22", nullptr};
  s.append_list(list);
  EXPECT_EQ(text_of(s), "<ab<a122");
  EXPECT_EQ(s.capacity, 8 + 1024);
  String w;
  w.append_many_w(L"a", L"b", nullptr);
  const wchar_t* wlist[] = {L"c", nullptr};
  w.append_list_w(wlist);
  EXPECT_EQ(wtext_of(w), L"abc");
}

TEST(StringAppend, Pairs) {
  String s;
  String a("A");
  String b("B");
  String empty;
  s.append_pair(a, "x");
  s.append_pair(a, b);
  s.append_pair("y", b);
  s.append_pair_cstr("1", "2");
  s.append_pair(empty, "only");
  // Twelve bytes become 36; both pieces mean the text before the call, not the half-finished
  // result.
  s.append_pair(s, s);  // both pieces the own text
  EXPECT_EQ(text_of(s), "AxAByB12onlyAxAByB12onlyAxAByB12only");
  String w;
  w.append_pair_w(L"a", L"b");
  String wa;
  wa.assign_w(L"c");
  w.append_pair_w(wa, L"d");
  EXPECT_EQ(wtext_of(w), L"abcd");
}

TEST(StringAppend, WideAppendsStartAtAnEvenOffset) {
  String s("abc");  // three bytes: one and a half units
  // The offset is rounded down from 3 to 2, so the new unit overwrites 'c' and the length becomes
  // 2 + 2 = 4.
  EXPECT_TRUE(s.append_w(L"Z"));
  EXPECT_EQ(s.length, 4);
  EXPECT_EQ(s.data[2], 'Z');
  EXPECT_EQ(s.data[3], 0);
  EXPECT_TRUE(s.append_wchar(L'Y'));
  EXPECT_EQ(s.wchar_at(2), L'Y');
}

TEST(StringAppend, SpaceAndBytes) {
  String s;
  // The lowest byte of the value is stored first.
  s.append_int32_bytes(0x04030201u);
  EXPECT_EQ(text_of(s), std::string("\x01\x02\x03\x04", 4));
  // The length already includes the two new bytes on return, so the caller has to fill them.
  char* p = s.append_space(2);
  ASSERT_EQ(p, s.data + 4);
  p[0] = 'x';
  p[1] = 'y';
  EXPECT_EQ(s.length, 6);
  EXPECT_EQ(s.append_space(-1), nullptr);
  EXPECT_EQ(s.try_append_space(1), s.data + 6);
  EXPECT_EQ(s.length, 7);
  // Going back to 6 puts the next wide unit on an even offset; it then ends at 8.
  s.length_set(6);
  wchar_t* w = s.append_space_w(1);
  ASSERT_EQ(reinterpret_cast<char*>(w), s.data + 6);
  EXPECT_EQ(s.length, 8);
  char* end = s.grow_by(0);
  EXPECT_EQ(end, s.data + 8);
  // The pointer marks the old end, where the 3 added bytes begin, not the new end at 11.
  end = s.grow_by(3);
  EXPECT_EQ(end, s.data + 8);
  EXPECT_EQ(s.length, 11);
  String none;
  EXPECT_EQ(none.grow_by(0), nullptr);
}

TEST(StringAppend, PlusOperators) {
  String a("ab");
  String b("cd");
  EXPECT_EQ(text_of(a + b), "abcd");
  EXPECT_EQ(text_of(a + "x"), "abx");
  EXPECT_EQ(text_of(a + 'y'), "aby");
  EXPECT_EQ(text_of('z' + a), "zab");
  EXPECT_EQ(text_of(String() + String()), "");
}
