// The install run's crash guard: a fault inside a step is passed over and
// the run goes on; the guard nests, and a step that ends normally reports so.
#include <gtest/gtest.h>

#include <windows.h>

#include "installer/crash_guard.h"

namespace {

void fault() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

TEST(CrashGuard, FaultIsPassedOverAndTheNextStepRuns) {
  int steps = 0;
  EXPECT_FALSE(crash_guarded([&] {
    steps++;
    fault();
    steps += 100;
  }));
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(crash_guarded([&] { steps++; }));
  EXPECT_EQ(steps, 2);
  // An inner guard takes its own fault; the outer step ends normally.
  bool inner = true;
  EXPECT_TRUE(crash_guarded([&] { inner = crash_guarded([] { fault(); }); }));
  EXPECT_FALSE(inner);
  // The filter in place before is back.
  LPTOP_LEVEL_EXCEPTION_FILTER now = SetUnhandledExceptionFilter(nullptr);
  SetUnhandledExceptionFilter(now);
  crash_guarded([] {});
  LPTOP_LEVEL_EXCEPTION_FILTER after = SetUnhandledExceptionFilter(now);
  EXPECT_EQ(after, now);
}

}  // namespace
