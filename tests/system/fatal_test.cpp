// Fatal reports: formatting, the one-time callback and exit code 1.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "qx/system/fatal.h"
#include "qx/system/vendor_info.h"

namespace {

// The callbacks report through stderr because that is the output a death test matches; the flush
// gets it out before the process ends.
int print_length(const char* text) {
  std::fprintf(stderr, "length=%u;\n", static_cast<unsigned>(std::strlen(text)));
  std::fflush(stderr);
  return 0;
}

int print_length_w(const wchar_t* text) {
  std::fprintf(stderr, "wide-length=%u;\n", static_cast<unsigned>(std::wcslen(text)));
  std::fflush(stderr);
  return 0;
}

int expect_internal_report(const char* text) {
  const char* expected = "Internal Fatal Error\r\nModule: qx_window\r\nLine: 5283";
  // The child compares the whole text, line breaks included, and prints a verdict, which is easier
  // to match than the report itself.
  std::fprintf(stderr, std::strcmp(text, expected) == 0 ? "exact-report\n" : "wrong: %s\n", text);
  std::fflush(stderr);
  return 0;
}

int shown = 0;

void print_shown() {
  std::fprintf(stderr, "shown=%d;\n", shown);
  std::fflush(stderr);
}

// Raises a second fatal error while the first is being shown.
int nested_fatal(const char* text) {
  ++shown;
  if (shown == 1) {
    // Registered before the nested call, since that call ends the process and no later statement
    // would run. The counter stays at 1 if the second error was not shown.
    std::atexit(print_shown);
    fatal_error("second %d", 2);
  }
  return 0;
}

int print_text(const char* text) {
  std::fprintf(stderr, "[%s]\n", text);
  std::fflush(stderr);
  return 0;
}

}  // namespace

TEST(FatalDeathTest, InternalReportText) {
  EXPECT_EXIT(
      {
        fatal_callback_set(expect_internal_report);
        internal_fatal_error("qx_window", 5283);
      },
      ::testing::ExitedWithCode(1), "exact-report");
}

TEST(FatalDeathTest, LongMessagesAreCutToTheBuffer) {
  // 10000 characters are cut to 4095, which with the terminator makes 4096. The wide form has the
  // same limit in characters, not bytes.
  EXPECT_EXIT(
      {
        fatal_callback_set(print_length);
        std::string text(10000, 'x');
        fatal_error("%s", text.c_str());
      },
      ::testing::ExitedWithCode(1), "length=4095;");
  EXPECT_EXIT(
      {
        set_fatal_callback_w(print_length_w);
        std::wstring text(10000, L'x');
        fatal_error_w(L"%ls", text.c_str());
      },
      ::testing::ExitedWithCode(1), "wide-length=4095;");
}

TEST(FatalDeathTest, ASecondFatalErrorShowsNothing) {
  EXPECT_EXIT(
      {
        fatal_callback_set(nested_fatal);
        fatal_error("first");
      },
      ::testing::ExitedWithCode(1), "shown=1;");
}

TEST(FatalDeathTest, WithoutACallbackTheProgramStillExits) {
  // The empty pattern matches any output, so the exit code alone is checked.
  EXPECT_EXIT(
      {
        fatal_callback_set(nullptr);
        set_fatal_callback_w(nullptr);
        fatal_exit_w(L"lost");
      },
      ::testing::ExitedWithCode(1), "");
}

// Without a wide callback the text is converted and given to the narrow one. The replacement is a
// question mark in most code pages but several bytes in UTF-8, hence the two patterns.
TEST(FatalDeathTest, WideMessagesFallBackToTheAnsiCallback) {
  // A character that no code page holds (a lone surrogate) is replaced.
  EXPECT_EXIT(
      {
        fatal_callback_set(print_text);
        set_fatal_callback_w(nullptr);
        fatal_exit_w(L"ab\xD800z");
      },
      ::testing::ExitedWithCode(1), GetACP() == CP_UTF8 ? "\\[ab.+z\\]" : "\\[ab\\?z\\]");
}

TEST(Fatal, NormalStateAndTheTestCallbacks) {
  EXPECT_FALSE(fatal_error_in_progress());
  EXPECT_TRUE(app_is_running());
  app_is_running_set(false);
  EXPECT_FALSE(app_is_running());
  // Put back because the flag is shared by the whole process, and crash_handler declines while it
  // is off.
  app_is_running_set(true);
  // The test main replaced the message boxes that start-up installed.
  EXPECT_NE(fatal_callback_get(), nullptr);
  EXPECT_NE(fatal_callback_get(), fatal_message_box);
  EXPECT_NE(fatal_callback_get_w(), fatal_message_box_w);
}

TEST(Fatal, CaptionNamesTheProductOfTheVendorRecord) {
  VendorInfo saved = vendor_info;
  char caption[fatal_caption_size];
  // Without a product name the caption ends after the dash and space.
  vendor_info.product_name = nullptr;
  fatal_caption_text(caption);
  EXPECT_STREQ(caption, "FATAL ERROR - ");
  vendor_info.product_name = "Tabrelle";
  fatal_caption_text(caption);
  EXPECT_STREQ(caption, "FATAL ERROR - Tabrelle");
  // A name longer than the caption buffer is cut, never overrun.
  std::string long_name(600, 'n');
  // The record borrows this pointer, so long_name must stay alive until the saved record is
  // restored below.
  vendor_info.product_name = long_name.c_str();
  fatal_caption_text(caption);
  // The 14-character prefix and 600 letters are cut to fill the buffer, leaving one place for the
  // terminator.
  EXPECT_EQ(std::strlen(caption), static_cast<size_t>(fatal_caption_size - 1));
  vendor_info = saved;
}
