// printf-style text: the same conversions on every build, bounded buffers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "qx/core/format_bounded.h"
#include "qx/core/string.h"

namespace {

// Passes the stored length instead of relying on the terminator, so a zero byte inside the text
// would show up in a comparison.
std::string text(const String& s) { return std::string(s.c_str(), s.length); }

// The length field counts bytes even for wide text, so it is halved to get the number of two-byte
// characters.
std::wstring wtext(const String& s) { return std::wstring(s.c_str_w(), s.length / 2); }

}  // namespace

TEST(FormatText, AppendSetPrependConstruct) {
  String s("a");
  // 2.26 with one decimal rounds to 2.3, and the width of five puts two spaces before it.
  EXPECT_TRUE(s.append_format("[%d|%s|%5.1f]", -3, "x", 2.26));
  EXPECT_EQ(text(s), "a[-3|x|  2.3]");
  s.format_set("%c%c", 'o', 'k');
  EXPECT_EQ(text(s), "ok");
  s.prepend_format("%03d:", 7);
  EXPECT_EQ(text(s), "007:ok");
  EXPECT_EQ(text(String::from_format("%x-%X", 255, 255)), "ff-FF");
  // Formatting to nothing counts as success, and the String then holds no buffer at all.
  EXPECT_TRUE(s.format_set("%s", ""));
  EXPECT_EQ(s.data, nullptr);

  // The arguments may come from the String being set.
  String self("abc");
  // The argument points into the buffer being replaced, so the new text has to be finished before
  // the old one is overwritten or freed.
  self.format_set("<%s>", self.c_str());
  EXPECT_EQ(text(self), "<abc>");
}

// The conversions that differ between run-time libraries: both builds give
// the C99 results.
TEST(FormatText, PortableConversions) {
  // Above the signed 32-bit maximum, yet within an unsigned 32-bit size_t: reading it as signed
  // would print a negative number.
  size_t size = 4000000000u;
  int64_t big = -1234567890123LL;
  EXPECT_EQ(text(String::from_format("%zu", size)), "4000000000");
  EXPECT_EQ(text(String::from_format("%lld", static_cast<long long>(big))), "-1234567890123");
  EXPECT_EQ(text(String::from_format("%llu", 18446744073709551615ULL)), "18446744073709551615");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
  EXPECT_EQ(text(String::from_format("%I64d", big)), "-1234567890123");
#pragma GCC diagnostic pop
  EXPECT_EQ(text(String::from_format("%ls", L"wide")), "wide");

  // In a wide format %ls takes a wide argument and %s a narrow one, as in C99; Microsoft's own
  // wide functions read %s as wide by default.
  EXPECT_EQ(wtext(String::from_format_w(L"%ls|%s|%d", L"w", "n", 5)), L"w|n|5");
  EXPECT_EQ(wtext(String::from_format_w(L"%zu %lld", size, static_cast<long long>(big))),
            L"4000000000 -1234567890123");
  EXPECT_EQ(wtext(String::from_format_w(L"%.2f", 0.126)), L"0.13");
}

TEST(FormatText, WideAppendAndSet) {
  String w;
  w.format_w_set(L"%d", 1);
  w.append_format_w(L"+%d", 2);
  EXPECT_EQ(wtext(w), L"1+2");
  w.format_w_set(L"");
  EXPECT_EQ(w.length, 0);
}

// Text longer than the work buffer is cut at 65,535 characters, never
// written past the buffer.
TEST(FormatText, LongTextIsCut) {
  std::string long_arg(70000, 'q');
  String s("x");
  // The limit applies to the formatted piece alone. The "x" already there comes on top, hence 1 +
  // 65535.
  s.append_format("%s", long_arg.c_str());
  EXPECT_EQ(s.length, 1 + 65535);
  EXPECT_EQ(s.data[s.length - 1], 'q');

  std::wstring long_w(70000, L'q');
  // The wide limit is also counted in characters, so the byte length is twice 65,535.
  String w = String::from_format_w(L"%ls", long_w.c_str());
  EXPECT_EQ(w.length / 2, 65535);

  char small[8];
  // A va_list can only be made inside a variadic function, so this lambda wraps the call and ends
  // the list before returning.
  auto bounded = [&](const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = format_bounded_va(small, sizeof small, fmt, args);
    va_end(args);
    return n;
  };
  // Eight bytes hold seven characters and the terminator. The result is the number stored, not the
  // ten that were asked for.
  EXPECT_EQ(bounded("%s", "0123456789"), 7);
  EXPECT_STREQ(small, "0123456");
  // A null format reports -1 and still terminates the buffer, which wipes the text left by the
  // previous call.
  EXPECT_EQ(bounded(nullptr), -1);
  EXPECT_STREQ(small, "");
}
