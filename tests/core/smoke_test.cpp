#include <gtest/gtest.h>
#include <windows.h>

// The test programs are real Windows programs under Wine.
TEST(Platform, RunsOnWindowsApi) {
  EXPECT_NE(GetCurrentProcessId(), 0u);
  EXPECT_EQ(sizeof(void*), sizeof(LONG_PTR));
}
