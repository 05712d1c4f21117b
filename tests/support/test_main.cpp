// Shared main of the test programs. Fatal reports go to stderr instead of a
// message box (which would wait for ever without a user), so death tests can
// match their text.
//
// Once the results are written the program ends at once, without the run
// time's exit path: the handlers registered with atexit (OLE's uninitialise,
// the sound worker's stop), static destructors and the DLL and thread-local
// detach callbacks run after the last test and may wait on a lock that a
// thread killed by the exit still holds; a CI run saw a program that had
// passed every test wait there until its time limit.
#include <gtest/gtest.h>
#include <windows.h>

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
  int result = RUN_ALL_TESTS();
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(result));
  return result;
}
