// Formatting into fixed buffers: never past the given size, cut text is
// terminated, and the result is the whole text's length (snprintf's rule).
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>

#include "qx/core/cstr.h"
#include "qx/core/wcstr.h"

namespace {

// Fills the buffers before each call. The character occurs in none of the formatted texts, so a
// write past the limit shows up.
constexpr char kGuard = '#';
constexpr wchar_t kGuardW = L'#';

// Shared by the narrow and the wide test; the wide one converts expected before comparing.
struct CutCase {
  int size;              // size given to the formatter
  const char* expected;  // text in the buffer afterwards (nullptr: untouched)
};

}  // namespace

TEST(FormatToBuffer, CutsAtTheSizeAndReportsTheWholeLength) {
  // The text has 16 characters, so 17 is the smallest size that holds it with its terminator, and
  // 16 already loses the f. Size 1 leaves room for the terminator alone.
  const CutCase cases[] = {
      {8, "0123456"}, {17, "0123456789abcdef"}, {16, "0123456789abcde"},
      {1, ""},        {2, "0"},                 {0, nullptr},
  };
  for (const CutCase& c : cases) {
    char buf[32];
    std::memset(buf, kGuard, sizeof buf);
    EXPECT_EQ(format_to_buffer(buf, c.size, "%s", "0123456789abcdef"), 16) << c.size;
    if (c.expected) {
      EXPECT_STREQ(buf, c.expected) << c.size;
    } else {
      EXPECT_EQ(buf[0], kGuard) << "size 0 writes nothing";
    }
    // Starts at the given size, because the terminator may take the place at size - 1.
    for (int i = c.size; i < static_cast<int>(sizeof buf); ++i)
      ASSERT_EQ(buf[i], kGuard) << "size " << c.size << " wrote byte " << i;
  }
}

TEST(FormatToBuffer, ArrayFormKnowsItsSize) {
  // after follows buf directly, so an overrun of buf lands in bytes that are checked.
  struct {
    char buf[8];
    char after[8];
  } frame;
  std::memset(&frame, kGuard, sizeof frame);
  int n = format_to_buffer(frame.buf, "%s", "0123456789abcdef");
  EXPECT_EQ(n, 16);
  EXPECT_GE(n, static_cast<int>(sizeof frame.buf)) << "the result tells the text was cut";
  EXPECT_STREQ(frame.buf, "0123456");
  for (char c : frame.after) EXPECT_EQ(c, kGuard);
}

TEST(FormatToBuffer, FailuresAndNullBuffers) {
  // Starts with text in it, so the empty string proves that a failed call still terminates the
  // buffer.
  char buf[8] = "xyz";
  EXPECT_EQ(format_to_buffer(buf, 8, nullptr), -1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(format_to_buffer(nullptr, 8, "%d", 1), -1);
  EXPECT_EQ(format_to_buffer(buf, -1, "%d", 1), -1);
  // A null buffer is an error with a nonzero size but allowed with size 0, where the call returns
  // the length: 5 digits.
  EXPECT_EQ(format_to_buffer(nullptr, 0, "%d", 12345), 5);  // measuring only
  // 13 digits, the bar and one more digit make 15, of which 7 fit.
  EXPECT_EQ(format_to_buffer(buf, 8, "%lld|%zu", 1234567890123LL, static_cast<size_t>(7)), 15);
  EXPECT_STREQ(buf, "1234567");
}

TEST(FormatToBufferW, CutsAtTheSizeAndReportsTheWholeLength) {
  const CutCase cases[] = {
      {8, "0123456"}, {17, "0123456789abcdef"}, {1, ""}, {0, nullptr},
  };
  for (const CutCase& c : cases) {
    wchar_t buf[32];
    for (wchar_t& u : buf) u = kGuardW;
    EXPECT_EQ(format_to_buffer_w(buf, c.size, L"%ls", L"0123456789abcdef"), 16) << c.size;
    if (c.expected) {
      wchar_t expected[32];
      // The terminator is copied before the loop ends. A plain cast is enough because the texts
      // are ASCII.
      for (int i = 0;; ++i) {
        expected[i] = static_cast<wchar_t>(c.expected[i]);
        if (!c.expected[i]) break;
      }
      EXPECT_STREQ(buf, expected) << c.size;
    } else {
      EXPECT_EQ(buf[0], kGuardW) << "size 0 writes nothing";
    }
    // Sizes count wide characters here, not bytes.
    for (int i = c.size; i < 32; ++i) ASSERT_EQ(buf[i], kGuardW) << "size " << c.size << " unit " << i;
  }
}

TEST(FormatToBufferW, ArrayFormAndFailures) {
  struct {
    wchar_t buf[8];
    wchar_t after[8];
  } frame;
  for (wchar_t& u : frame.buf) u = kGuardW;
  for (wchar_t& u : frame.after) u = kGuardW;
  // %s takes a char string even in this wide format, while %ls above takes a wide one; Microsoft's
  // own wide printf functions read %s as wide by default. The length is 7 + 1 + 3 = 11.
  EXPECT_EQ(format_to_buffer_w(frame.buf, L"%d/%s", 1234567, "abc"), 11);
  EXPECT_STREQ(frame.buf, L"1234567");
  for (wchar_t u : frame.after) EXPECT_EQ(u, kGuardW);
  EXPECT_EQ(format_to_buffer_w(frame.buf, 8, nullptr), -1);
  EXPECT_STREQ(frame.buf, L"");
  EXPECT_EQ(format_to_buffer_w(nullptr, 0, L"%d", 42), 2);
  EXPECT_EQ(format_to_buffer_w(nullptr, 4, L"%d", 42), -1);
}
