/*
 * Checks how sounds are turned into play calls, both directly and through the background worker,
 * without making any noise. record_play takes the place of the system's play function and appends
 * to a list guarded by a mutex, because the worker calls it from its own thread. Direct calls can
 * be checked as soon as they return, while events must first be awaited with wait_for_sounds. The
 * worker's start and end are tested in a child process, where no earlier test can have started it.
 */
#include "qx/system/sound.h"

#include <gtest/gtest.h>
#include <mmsystem.h>

#include <mutex>
#include <string>
#include <vector>

#include "qx/system/shell_verbs.h"
#include "qx/system/vendor_info.h"

namespace {

struct Played {
  std::wstring sound;  // text, or "#id" for a resource
  HMODULE module;
  DWORD flags;
};

std::mutex played_lock;
std::vector<Played> played;

BOOL record_play(const wchar_t* sound, HMODULE module, DWORD flags) {
  std::lock_guard<std::mutex> guard(played_lock);
  // A resource id travels as a pointer whose value fits in 16 bits and must not be read as text.
  // Id 3450 is recorded as "#3450".
  if (IS_INTRESOURCE(sound))
    played.push_back({L"#" + std::to_wstring(reinterpret_cast<uintptr_t>(sound)), module, flags});
  else
    played.push_back({sound ? sound : L"", module, flags});
  return TRUE;
}

size_t played_count() {
  std::lock_guard<std::mutex> guard(played_lock);
  return played.size();
}

// Waits until the worker has played n sounds (the worker plays them in the
// order they were posted).
bool wait_for_sounds(size_t n) {
  // Gives up after 2000 sleeps of 5 ms, about 10 seconds. The count is read again after the loop,
  // so a sound that came during the last sleep still counts.
  for (int i = 0; i < 2000 && played_count() < n; ++i) Sleep(5);
  return played_count() >= n;
}

bool sound_off() { return false; }

class Sounds : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = play_sound_function_set(record_play);
    std::lock_guard<std::mutex> guard(played_lock);
    played.clear();
  }
  void TearDown() override {
    play_sound_function_set(previous_);
    // Null lifts sound_off, so events are posted again in the tests that follow.
    sound_enabled_function_set(nullptr);
  }
  PlaySoundFunction previous_;
};

// SND_SYNC is zero, so a synchronous mode shows only as a missing SND_ASYNC. Looping wins over
// SOUND_SYNC and stays asynchronous, SND_NODEFAULT is added unless SOUND_ALLOW_DEFAULT is given,
// and the unknown kind 5 yields 0.
TEST_F(Sounds, ModesFromKindAndFlags) {
  struct Case {
    int kind;
    unsigned flags;
    DWORD mode;
  } cases[] = {
      {SOUND_ALIAS, 0, SND_ALIAS | SND_ASYNC | SND_NODEFAULT},
      {SOUND_ALIAS, SOUND_SYNC, SND_ALIAS | SND_NODEFAULT},
      {SOUND_FILE_W, SOUND_LOOP | SOUND_SYNC, SND_FILENAME | SND_LOOP | SND_ASYNC | SND_NODEFAULT},
      {SOUND_FILE_PATH_TEXT, SOUND_ALLOW_DEFAULT, SND_FILENAME | SND_ASYNC},
      {SOUND_RESOURCE, SOUND_NO_STOP, SND_RESOURCE | SND_ASYNC | SND_NOSTOP | SND_NODEFAULT},
      {SOUND_MEMORY, SOUND_SYNC | SOUND_ALLOW_DEFAULT, SND_MEMORY},
      {5, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(play_sound_mode(c.kind, c.flags), c.mode) << c.kind;
}

TEST_F(Sounds, PlaySoundHandsOverTheSound) {
  // The unknown kind is refused without a play call, which is why only three sounds are counted
  // below.
  EXPECT_FALSE(play_sound("x", 5, 0));
  EXPECT_TRUE(play_sound_alias("SystemAsterisk", SOUND_SYNC));
  EXPECT_TRUE(play_sound_resource(program_sound_resource, 0));
  EXPECT_TRUE(play_sound("C:\\sounds\\ding.wav", SOUND_FILE_PATH_TEXT, SOUND_LOOP | SOUND_SYNC));
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[0].sound, L"SystemAsterisk");
  EXPECT_EQ(played[0].module, nullptr);
  EXPECT_EQ(played[0].flags, static_cast<DWORD>(SND_ALIAS | SND_NODEFAULT));
  EXPECT_EQ(played[1].sound, L"#3450");
  EXPECT_EQ(played[1].module, GetModuleHandleW(nullptr));
  EXPECT_EQ(played[2].sound, L"C:\\sounds\\ding.wav");
  EXPECT_EQ(played[2].flags,
            static_cast<DWORD>(SND_FILENAME | SND_LOOP | SND_ASYNC | SND_NODEFAULT));
}

// The worker's life, in a fresh process (the death-test child runs only
// this body): off posts nothing and starts nothing; the first event starts
// "QX_Worker" below normal priority; later ones reuse it; job 1 ends it.
std::string worker_name;
void record_name(const char* name) { worker_name = name; }

void worker_life() {
  // Exit code 2 makes the death test fail, and the reason on stderr appears in its report.
  auto fail = [](const char* why) {
    std::fprintf(stderr, "failed: %s\n", why);
    std::exit(2);
  };
  play_sound_function_set(record_play);
  thread_name_function_set(record_name);
  sound_enabled_function_set(sound_off);
  if (play_sound_event("SystemHand")) fail("posted while off");
  if (sound_play_warning()) fail("warning posted while off");
  // Asks for the worker only once it is known to exist.
  if (sound_worker_exists() && sound_worker().handle()) fail("worker started while off");
  sound_enabled_function_set(nullptr);
  if (!sound_play_error()) fail("first event");
  HANDLE first = sound_worker().handle();
  if (!first) fail("no worker thread");
  if (GetThreadPriority(first) != THREAD_PRIORITY_BELOW_NORMAL) fail("priority");
  if (!sound_play_info() || !sound_play_question() || !play_sound_resource_event(3450))
    fail("later events");
  // The same handle after three more events means that they went to the first thread.
  if (sound_worker().handle() != first) fail("second worker");
  // Waits for all four before stopping, so that the order check below has every entry.
  if (!wait_for_sounds(4)) fail("sounds not played");
  worker_stop();
  // is_finished is meaningful only after this wait, since worker_stop merely asks for the end.
  wait_for_worker();
  if (!sound_worker().is_finished()) fail("worker still running");
  if (worker_name != "QX_Worker") fail("name");
  std::lock_guard<std::mutex> guard(played_lock);
  if (played[0].sound != L"SystemHand" || played[1].sound != L"SystemAsterisk" ||
      played[2].sound != L"SystemQuestion" || played[3].sound != L"#3450")
    fail("order");
  if (played[0].flags != (SND_ALIAS | SND_ASYNC | SND_NODEFAULT)) fail("flags");
  std::fprintf(stderr, "worker ok\n");
  std::exit(0);
}

// googletest runs suites whose names end in DeathTest before the others.
TEST(SoundWorkerDeathTest, StartsOnFirstEventAndEndsOnJobOne) {
  EXPECT_EXIT(worker_life(), ::testing::ExitedWithCode(0), "worker ok");
}

TEST_F(Sounds, MissingHistoryFilePlaysTheErrorSound) {
  // vendor_info is shared by the whole program, so a copy is kept and put back before the first
  // assertion that could leave the test early.
  VendorInfo saved = vendor_info;
  vendor_info.history_file_name = "rh-missing-31597.txt";
  ShellExecuteWFunction previous = shell_execute_w_function_set(nullptr);
  EXPECT_FALSE(vendor_info.history_open());
  shell_execute_w_function_set(previous);
  vendor_info = saved;
  ASSERT_TRUE(wait_for_sounds(1));
  EXPECT_EQ(played[0].sound, L"SystemHand");
}

}  // namespace

namespace {

std::vector<std::string> recorded;
void record_event(const char* event) { recorded.emplace_back(event); }

}  // namespace

// A recorder takes the enabled events at once, in the caller's thread; a
// disabled event reaches nobody.
TEST_F(Sounds, RecorderTakesTheEvents) {
  recorded.clear();
  SoundEventRecorder previous = sound_event_recorder_set(record_event);
  // With sound off, the event fails before the recorder is asked, so the list stays empty.
  sound_enabled_function_set(sound_off);
  EXPECT_FALSE(sound_play_error());
  EXPECT_TRUE(recorded.empty());
  sound_enabled_function_set(nullptr);
  EXPECT_TRUE(sound_play_error());
  EXPECT_TRUE(sound_play_warning());
  EXPECT_TRUE(play_sound_resource_event(program_sound_resource));
  EXPECT_EQ(recorded, (std::vector<std::string>{"SystemHand", "SystemExclamation", "#3450"}));
  // Nothing reached the play function: the recorder replaces playing and doesn't merely listen in.
  EXPECT_EQ(played_count(), 0u);
  // Setting returns the recorder in force until now, so this line both checks that and restores
  // the earlier one.
  EXPECT_EQ(sound_event_recorder_set(previous), record_event);
}
