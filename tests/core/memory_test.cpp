// Memory releasers, the retrying reallocations and the out-of-memory report.
// Allocation failures are injected through the reallocation hook, so the
// retry-and-release paths run for real.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "qx/core/memory.h"
#include "qx/core/memory_releaser_registry.h"
#include "qx/core/string.h"
#include "qx/system/fatal.h"

namespace {

int failures_left = 0;  // the next this many reallocations fail
int realloc_calls = 0;

// Installed as the reallocation hook. It counts failed calls too, and passes the others to
// std::realloc, so the blocks it returns can be released with std::free.
void* failing_realloc(void* block, size_t size) {
  ++realloc_calls;
  if (failures_left > 0) {
    // INT_MAX is not counted down, so it means that calls keep failing until a test changes the
    // value.
    if (failures_left != INT_MAX) --failures_left;
    return nullptr;
  }
  return std::realloc(block, size);
}

// Points at a vector local to the running test. TearDown clears it, since a later release would
// otherwise write into a vector that no longer exists.
std::vector<int>* ask_log = nullptr;

// Releaser with scripted behaviour. The base class registers it on construction and removes it on
// destruction, so simply declaring one in a test makes it part of the next round.
class TestReleaser : public MemoryReleaser {
 public:
  TestReleaser(int id, bool frees) : id(id), frees(frees) {}
  bool release() override {
    // Counting and logging come before the throw, so a releaser that throws still shows that it
    // was asked.
    ++asked;
    if (ask_log) ask_log->push_back(id);
    if (throws) throw 42;
    if (on_release) on_release(this);
    return frees;
  }
  int id;
  bool frees;
  int asked = 0;
  bool throws = false;
  // A plain function pointer accepts only lambdas without captures. The object is therefore passed
  // in as an argument, and a second one is reached through partner.
  void (*on_release)(TestReleaser*) = nullptr;
  TestReleaser* partner = nullptr;
};

int handler_calls = 0;
size_t handler_size = 0;
int handler_result = 0;

// Records what it was asked. A nonzero handler_result requests another attempt, and 0 declines.
int counting_handler(size_t size) {
  ++handler_calls;
  handler_size = size;
  return handler_result;
}

// The hook, the handler and the registry are shared by the whole process, so each test starts from
// a known state and hands back the hook and handler it found.
class Memory : public ::testing::Test {
 protected:
  void SetUp() override {
    // Entries left from earlier code would be asked as well and would upset the counts the tests
    // compare.
    memory_releaser_registry_forget_all();
    failures_left = 0;
    realloc_calls = 0;
    handler_calls = 0;
    handler_size = 0;
    handler_result = 0;
    previous_hook = realloc_hook_set(failing_realloc);
    // Tests start without a handler, so a failure ends in std::bad_alloc unless a test installs
    // one.
    previous_handler = new_handler_set(nullptr);
  }
  void TearDown() override {
    realloc_hook_set(previous_hook);
    new_handler_set(previous_handler);
    ask_log = nullptr;
  }
  ReallocHook previous_hook = nullptr;
  NewHandler previous_handler = nullptr;
};

}  // namespace

TEST_F(Memory, RetrySucceedsOnceAReleaserFreesMemory) {
  TestReleaser releaser(1, true);
  failures_left = 3;
  void* p = realloc_retry(nullptr, 100);
  ASSERT_NE(p, nullptr);
  std::free(p);
  // Three failed calls and the one that succeeds make 4. The releaser is asked once after each
  // failure, so 3 times.
  EXPECT_EQ(realloc_calls, 4);
  EXPECT_EQ(releaser.asked, 3);
  EXPECT_TRUE(low_memory_flag());
}

TEST_F(Memory, RetryGivesUpWhenNobodyFreesAnything) {
  TestReleaser releaser(1, false);
  char* block = static_cast<char*>(std::malloc(4));
  std::memcpy(block, "abc", 4);
  failures_left = INT_MAX;
  EXPECT_EQ(realloc_retry(block, 1000), nullptr);
  // When no releaser reports freed memory, another attempt would be pointless, so the loop ends
  // after the first failure.
  EXPECT_EQ(realloc_calls, 1);
  EXPECT_EQ(releaser.asked, 1);
  EXPECT_STREQ(block, "abc");  // the old block stays valid
  std::free(block);
}

TEST_F(Memory, RetryStopsAfterAHundredAttempts) {
  TestReleaser releaser(1, true);
  failures_left = INT_MAX;
  EXPECT_EQ(realloc_retry(nullptr, 64), nullptr);
  // The releaser claims success each time, so only the limit ends the loop. It is asked after the
  // hundredth failure too, which makes both counts 100.
  EXPECT_EQ(realloc_calls, 100);
  EXPECT_EQ(releaser.asked, 100);
}

TEST_F(Memory, EveryReleaserIsAskedInRegistrationOrder) {
  std::vector<int> log;
  ask_log = &log;
  TestReleaser first(1, true);
  TestReleaser second(2, false);
  TestReleaser third(3, false);
  // One releaser that freed something makes the result true, yet the round goes on and asks the
  // others too.
  EXPECT_TRUE(release_memory_reserves());
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
  TestReleaser none_a(4, false);
  // Now the four registered releasers all answer false, so the round reports that nothing was
  // freed.
  first.frees = false;
  EXPECT_FALSE(release_memory_reserves());
}

TEST_F(Memory, RegistrationIsOncePerObject) {
  TestReleaser releaser(1, false);
  EXPECT_EQ(memory_releaser_registry_count(), 1);
  // The constructor has already registered the object, so this second registration must not add
  // another entry.
  MemoryReleaser::register_object(&releaser);
  EXPECT_EQ(memory_releaser_registry_count(), 1);
  TestReleaser other(2, false);
  MemoryReleaser::unregister(&other);
  // Removing an object that is no longer registered does nothing. The destructor of other relies
  // on this later, as it removes the object once more.
  MemoryReleaser::unregister(&other);
  EXPECT_EQ(memory_releaser_registry_count(), 1);
  EXPECT_TRUE(memory_releaser_registry_contains(&releaser));
  {
    TestReleaser scoped(3, false);
    EXPECT_EQ(memory_releaser_registry_count(), 2);
  }
  EXPECT_EQ(memory_releaser_registry_count(), 1);
  TestReleaser copy(releaser);  // a copy registers itself
  EXPECT_EQ(memory_releaser_registry_count(), 2);
}

TEST_F(Memory, AThrowingReleaserEndsTheRound) {
  std::vector<int> log;
  ask_log = &log;
  TestReleaser first(1, true);
  TestReleaser second(2, true);
  // The exception stays inside release_memory_reserves, and third is not asked.
  second.throws = true;
  TestReleaser third(3, true);
  EXPECT_TRUE(release_memory_reserves());  // what was gathered before the throw
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST_F(Memory, ReleasersMayUnregisterDuringARound) {
  std::vector<int> log;
  ask_log = &log;
  TestReleaser first(1, false);
  TestReleaser second(2, false);
  TestReleaser third(3, false);
  // first removes itself while the round is running, and second must still get its turn although
  // the list has become shorter.
  first.on_release = [](TestReleaser* self) { MemoryReleaser::unregister(self); };
  second.partner = &third;
  // second removes third before its turn, so third is not asked. Only second is left in the
  // registry at the end.
  second.on_release = [](TestReleaser* self) { MemoryReleaser::unregister(self->partner); };
  release_memory_reserves();
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
  EXPECT_EQ(memory_releaser_registry_count(), 1);
}

TEST_F(Memory, ThrowOutOfMemoryWithoutAHandlerThrowsAndEmptiesTheRegistry) {
  TestReleaser releaser(1, true);
  EXPECT_THROW(throw_out_of_memory(1000), std::bad_alloc);
  // The registry is emptied without asking anyone: the releaser would have freed memory, but its
  // count stays 0.
  EXPECT_EQ(memory_releaser_registry_count(), 0);
  EXPECT_EQ(releaser.asked, 0);
}

TEST_F(Memory, ReallocOrThrowRetriesThroughTheHandler) {
  new_handler_set(counting_handler);
  handler_result = 1;
  failures_left = 2;
  void* p = realloc_or_throw(nullptr, 77);
  ASSERT_NE(p, nullptr);
  std::free(p);
  // Two failures lead to two questions, each answered with 1, and the third reallocation succeeds.
  // The handler receives the requested 77 bytes.
  EXPECT_EQ(handler_calls, 2);
  EXPECT_EQ(handler_size, 77u);
}

TEST_F(Memory, ReallocOrThrowThrowsWhenTheHandlerDeclines) {
  TestReleaser releaser(1, true);
  new_handler_set(counting_handler);
  handler_result = 0;
  failures_left = INT_MAX;
  char* block = static_cast<char*>(std::malloc(4));
  std::memcpy(block, "abc", 4);
  EXPECT_THROW(realloc_or_throw(block, 500), std::bad_alloc);
  // The throw leaves the old block untouched and still owned by the caller, who has to free it.
  EXPECT_STREQ(block, "abc");
  std::free(block);
  EXPECT_EQ(realloc_calls, 1);
  EXPECT_EQ(handler_calls, 2);  // the declined retry, then the report call
  EXPECT_EQ(memory_releaser_registry_count(), 0);
}

TEST_F(Memory, ReallocOrThrowForgetsTheReleasersAtTheHundredthFailure) {
  new_handler_set(counting_handler);
  handler_result = 1;
  failures_left = INT_MAX;
  TestReleaser releaser(1, true);
  EXPECT_THROW(realloc_or_throw(nullptr, 10), std::bad_alloc);
  EXPECT_EQ(realloc_calls, 100);
  // Each of the 100 failures asks the handler once, and the final report asks it once more.
  EXPECT_EQ(handler_calls, 101);
  EXPECT_EQ(memory_releaser_registry_count(), 0);
}

TEST_F(Memory, OperatorNewAsksTheHandlerWithTheSize) {
  new_handler_set(counting_handler);
  handler_result = 0;
  // volatile hides the value from the compiler, which might otherwise reject or optimise away an
  // allocation of a known impossible size.
  volatile size_t huge = SIZE_MAX / 2;
  EXPECT_THROW(::operator delete(::operator new(huge)), std::bad_alloc);
  // A declined request costs one call here, while realloc_or_throw makes a second one for the
  // report.
  EXPECT_EQ(handler_calls, 1);
  EXPECT_EQ(handler_size, SIZE_MAX / 2);
}

TEST_F(Memory, AStringGrowsAfterAReleaserFreedMemory) {
  TestReleaser releaser(1, true);
  String s("abc");
  // Set after the string is built, so the failures hit the growth and not the construction.
  failures_left = 2;
  s.length_set(500);
  EXPECT_EQ(s.length, 500);
  EXPECT_EQ(releaser.asked, 2);
  EXPECT_EQ(std::memcmp(s.data, "abc", 3), 0);
}

TEST_F(Memory, FailedStringGrowthLeavesTheStringAsItWas) {
  String s("abc");
  char* block = s.data;
  int capacity = s.capacity;
  failures_left = INT_MAX;
  EXPECT_THROW(s.length_set(500), std::bad_alloc);
  EXPECT_THROW(s.append(std::string(100, 'x').c_str()), std::bad_alloc);
  EXPECT_THROW(s.assign_exact("long enough to need a new block"), std::bad_alloc);
  // Pointer, capacity and text are compared together, so a growth that changed one of them before
  // its allocation succeeded would be noticed.
  EXPECT_EQ(s.data, block);
  EXPECT_EQ(s.capacity, capacity);
  EXPECT_TRUE(s.equals("abc"));

  // The try_ variants report the failure with a null result instead of an exception and keep the
  // same promise about the old text.
  EXPECT_EQ(s.try_set_length(500), nullptr);
  EXPECT_EQ(s.try_set_length_exact(500), nullptr);
  EXPECT_EQ(s.try_realloc_buffer(500), nullptr);
  EXPECT_EQ(s.try_append_space(500), nullptr);
  EXPECT_TRUE(s.equals("abc"));
  EXPECT_EQ(s.data, block);

  // The exception to that promise: a failed try_assign_exact does not keep the old text.
  EXPECT_FALSE(s.try_assign_exact(std::string(100, 'y').c_str()));
  EXPECT_EQ(s.data, nullptr);  // cleared

  // Building the next string needs a working allocation, so failures are switched off for it and
  // back on before the call under test.
  failures_left = 0;
  String roomy("abc");
  failures_left = INT_MAX;
  roomy.reserve_empty(50);  // a failure is ignored
  EXPECT_EQ(roomy.length, 0);
  failures_left = 0;
}

// Operations whose result would be longer than an int can count raise the
// out-of-memory condition and leave the text as it was. The 1 GB texts are
// only reserved: nothing but their terminators is touched.
TEST_F(Memory, ResultsTooLongForAnIntThrow) {
  // Two characters for each byte make 2^31, one more than the largest int, 2147483647.
  const int big = 1 << 30;
  struct Case {
    const char* name;
    void (*grow)(String&);
  } cases[] = {
      {"widen_in_place", [](String& s) { s.widen_in_place(); }},
      {"to_hex", [](String& s) { s.to_hex(); }},
      {"to_hex with a separator", [](String& s) { s.to_hex(" "); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    String s;
    ASSERT_NE(s.length_set(big), nullptr);
    s.data[0] = 'x';
    EXPECT_THROW(c.grow(s), std::bad_alloc);
    EXPECT_EQ(s.length, big);
    EXPECT_EQ(s.data[0], 'x');
  }
}

TEST_F(Memory, AdoptingABlockTooLongForAnIntThrows) {
  for (int n : {INT_MAX, INT_MAX - 1}) {
    SCOPED_TRACE(n);
    String s("old");
    char* block = static_cast<char*>(std::malloc(16));
    // The block has only 16 bytes, so the length must be refused before anything is written at
    // index n. The old text is gone as well, which the checks below confirm.
    EXPECT_THROW(s.adopt_buffer(block, n), std::bad_alloc);
    EXPECT_EQ(s.data, nullptr);
    EXPECT_EQ(s.capacity, 0);
  }
}

TEST_F(Memory, AStringThatFailsToShrinkKeepsItsBlock) {
  String s;
  s.length_set(5000);
  failures_left = INT_MAX;
  // Giving memory back is optional: the failed reallocation is ignored, the length still becomes
  // 10 and the capacity stays that of 5000 characters.
  s.length_set(10);
  EXPECT_EQ(s.length, 10);
  EXPECT_EQ(s.capacity, string_growth_capacity(5000));
  EXPECT_EQ(s.data[10], 0);
  // Removing 5 of the 10 characters has to work inside the existing block, as reallocations still
  // fail.
  s.replace(0, 5, nullptr, 0);
  EXPECT_EQ(s.length, 5);
}

TEST_F(Memory, AdviceText) {
  EXPECT_STREQ(out_of_memory_advice_get(), "Make sure the hard drive is not full.");
  out_of_memory_advice_set("Close some windows.");
  EXPECT_STREQ(out_of_memory_advice_get(), "Close some windows.");
  // The text is shared by the whole process, and check_report expects the default wording.
  out_of_memory_advice_default_set();
  EXPECT_STREQ(out_of_memory_advice_get(), "Make sure the hard drive is not full.");
}

TEST_F(Memory, TheCoreHandlerIsInstalledAtStartUp) {
  // SetUp saved the handler it found before clearing it, so previous_handler still shows the one
  // in place before the test.
  EXPECT_EQ(previous_handler, core_out_of_memory_handler);
}

namespace {

// Checks the shape of the out-of-memory report: the header lines, then ten
// rows of eight words of eight hex digits, each row preceded by a CR only.
int check_report(const char* text) {
  // The report gives the size in decimal and in hex: 1000 is 0x3E8, padded to eight digits.
  const char* header =
      "Out Of Memory.\r\nAdvice: Make sure the hard drive is not full.\r\n"
      "Requested size = 1000 (0x000003E8)\r\n\r\nStack contents:";
  size_t n = std::strlen(header);
  bool ok = std::strncmp(text, header, n) == 0;
  const char* p = text + n;
  for (int row = 0; ok && row < 10; ++row) {
    for (int word = 0; ok && word < 8; ++word) {
      ok = *p++ == (word == 0 ? '\r' : ' ');
      // strchr also matches the terminating null, so the extra test of *p keeps the end of a short
      // text from passing as a digit.
      for (int d = 0; ok && d < 8; ++d, ++p) ok = std::strchr("0123456789ABCDEF", *p) && *p;
    }
  }
  // The text must end right after the last word. n + 1 skips the CR before the first row, whose
  // first two words have to be the expected ones.
  ok = ok && *p == 0 && std::strncmp(text + n + 1, "11223344 55667788", 17) == 0;
  // The callback runs in the child process of the death test, where EXPECT_EXIT matches what is
  // written to stderr.
  std::fprintf(stderr, ok ? "report-shape-ok\n" : "bad report: %s\n", text);
  std::fflush(stderr);
  return 0;
}

}  // namespace

TEST_F(Memory, OutOfMemoryReportEndsTheProgram) {
  // The block runs in a child process, so the callback, handler and failure count set there do not
  // reach the other tests.
  EXPECT_EXIT(
      {
        fatal_callback_set(check_report);
        new_handler_set(core_out_of_memory_handler);
        TestReleaser releaser(1, false);
        failures_left = INT_MAX;
        realloc_or_throw(nullptr, 1000);
      },
      ::testing::ExitedWithCode(1), "report-shape-ok");
}

TEST_F(Memory, AFailingStringEndsInTheReport) {
  // The expected text is a regular expression, hence the escaped dot.
  EXPECT_EXIT(
      {
        new_handler_set(core_out_of_memory_handler);
        failures_left = INT_MAX;
        String s;
        s.length_set(1000);
      },
      ::testing::ExitedWithCode(1), "Out Of Memory\\.\r\nAdvice: ");
}

TEST_F(Memory, TheBaseReleaseIsFatal) {
  // A releaser has to override release, as the base version ends the program. Module and line
  // number are part of the expected text, so changing either in the report breaks this test.
  EXPECT_EXIT(
      {
        MemoryReleaser base;
        base.release();
      },
      ::testing::ExitedWithCode(1), "Module: qx_core\r\nLine: 939");
}

// The first 50000 rounds ask the releaser. Later ones return false without asking it but still
// raise the low-memory flag. The exact count of 50000 holds only if no round has run earlier in
// the same process.
TEST_F(Memory, OnlyFiftyThousandRoundsAskAnybody) {
  // Run in a child process: the count lasts for the life of the process.
  EXPECT_EXIT(
      {
        TestReleaser releaser(1, true);
        bool ok = true;
        while (release_call_count() < 50000) ok = ok && release_memory_reserves();
        ok = ok && releaser.asked == 50000;
        low_memory_flag_set(false);
        ok = ok && !release_memory_reserves() && releaser.asked == 50000;
        ok = ok && low_memory_flag();
        ok = ok && !release_memory_reserves() && releaser.asked == 50000;
        std::fprintf(stderr, ok ? "limit-ok\n" : "limit-broken\n");
        std::exit(ok ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "limit-ok");
}
