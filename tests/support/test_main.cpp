// Shared main of the test programs. Fatal reports go to stderr instead of a
// message box (which would wait for ever without a user), so death tests can
// match their text.
#include <gtest/gtest.h>

#include <cstdio>

#include "qx/system/fatal.h"

static int fatal_to_stderr(const char* text) {
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
  return 0;
}

static int fatal_to_stderr_w(const wchar_t* text) {
  std::fprintf(stderr, "%ls\n", text);
  std::fflush(stderr);
  return 0;
}

int main(int argc, char** argv) {
  fatal_callback_set(fatal_to_stderr);
  set_fatal_callback_w(fatal_to_stderr_w);
  ::testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return RUN_ALL_TESTS();
}
