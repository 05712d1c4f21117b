#include "qx/system/thread.h"

#include <gtest/gtest.h>
#include <process.h>

#include <deque>
#include <random>

#include "qx/core/random.h"

namespace {

Job make_job(int code) {
  Job job;
  job.code = code;
  job.value = code * 10;
  job.text = String::from_int(code);
  return job;
}

TEST(JobQueue, PushThreePopOnePushTwoKeepsOrderAcrossGrowth) {
  JobQueue queue;
  for (int i = 1; i <= 3; ++i) queue.push(make_job(i));
  Job job;
  ASSERT_TRUE(queue.pop(job));
  EXPECT_EQ(job.code, 1);
  queue.push(make_job(4));
  queue.push(make_job(5));
  for (int expected = 2; expected <= 5; ++expected) {
    ASSERT_TRUE(queue.pop(job));
    EXPECT_EQ(job.code, expected);
    EXPECT_EQ(job.value, expected * 10);
    EXPECT_STREQ(job.text.c_str(), String::from_int(expected).c_str());
  }
  EXPECT_FALSE(queue.pop(job));
}

// Against std::deque, with pushes and pops mixed so that the full ring
// grows in each of its three ways: oldest job at slot 0, in the front half,
// in the back half.
TEST(JobQueue, RandomizedAgainstDeque) {
  JobQueue queue;
  std::deque<int> model;
  uint64_t saved = random_seed(12345, 678);
  int next = 1;
  int growth[3] = {0, 0, 0};
  for (int step = 0; step < 20000; ++step) {
    if (model.empty() || random_below(100) < 55) {
      if (queue.job_count() == queue.capacity()) {
        int head = queue.oldest_index();
        int n = queue.job_count();
        growth[head == 0 ? 0 : head < (n + 1) / 2 ? 1 : 2]++;
      }
      queue.push(make_job(next));
      model.push_back(next++);
    } else {
      Job job;
      ASSERT_TRUE(queue.pop(job));
      ASSERT_EQ(job.code, model.front());
      model.pop_front();
    }
    ASSERT_EQ(queue.job_count(), static_cast<int>(model.size()));
  }
  Job job;
  while (!model.empty()) {
    ASSERT_TRUE(queue.pop(job));
    ASSERT_EQ(job.code, model.front());
    model.pop_front();
  }
  EXPECT_FALSE(queue.pop(job));
  EXPECT_GT(growth[0], 0);
  EXPECT_GT(growth[1], 0);
  EXPECT_GT(growth[2], 0);
  random_seed(static_cast<uint32_t>(saved), static_cast<uint32_t>(saved >> 32));
}

TEST(JobQueue, EmptyPopUnsignalsAndPushSignals) {
  JobQueue queue;
  EXPECT_TRUE(queue.semaphore().is_signalled());
  Job job;
  EXPECT_FALSE(queue.pop(job));
  EXPECT_FALSE(queue.semaphore().is_signalled());
  EXPECT_FALSE(queue.semaphore().wait(0));
  queue.push(7, 8);
  EXPECT_TRUE(queue.semaphore().is_signalled());
  // wait returns at once and leaves the signal for the pop.
  queue.wait();
  EXPECT_TRUE(queue.semaphore().is_signalled());
  ASSERT_TRUE(queue.pop(job));
  EXPECT_EQ(job.code, 7);
  EXPECT_EQ(job.value, 8);
}

uintptr_t failing_start(void*, unsigned, unsigned(__stdcall*)(void*), void*, unsigned,
                        unsigned*) {
  return 0;
}

class CountingThread : public Thread {
 public:
  ~CountingThread() override { stop_and_wait(); }
  void run() override {
    Job job;
    for (;;) {
      if (!to_thread().pop(job)) {
        to_thread().wait();
        continue;
      }
      if (job.code == JOB_STOP) break;
      to_owner().push(job.code + 100, job.value);
    }
    result = 5;
  }
};

TEST(Thread, FailedStartLeavesOneReference) {
  CountingThread thread;
  ThreadStartFunction previous = thread_start_function_set(failing_start);
  EXPECT_FALSE(thread.start(3));
  thread_start_function_set(previous);
  EXPECT_EQ(thread.reference_count(), 1);
  EXPECT_TRUE(thread.is_finished());
  EXPECT_EQ(thread.handle(), nullptr);
}

TEST(Thread, RunsJobsAndEnds) {
  CountingThread* thread = new CountingThread;
  ASSERT_TRUE(thread->start(2));
  EXPECT_EQ(thread_priority_index(thread->handle()), 2);
  thread->to_thread().push(2, 9);
  Job reply;
  while (!thread->to_owner().pop(reply)) thread->to_owner().wait();
  EXPECT_EQ(reply.code, 102);
  EXPECT_EQ(reply.value, 9);
  thread->to_thread().push(JOB_STOP, 0);
  thread->wait_for_end();
  EXPECT_TRUE(thread->is_finished());
  EXPECT_EQ(thread->result, 5);
  EXPECT_EQ(thread->reference_count(), 1);
  thread->release();  // the last reference deletes it
}

TEST(Thread, StatusTextUnderTheLock) {
  CountingThread thread;
  thread.status_text_append(String("Sending "));
  thread.status_text_append_format("%d of %d", 1, 3);
  String text;
  thread.status_text_get(text);
  EXPECT_STREQ(text.c_str(), "Sending 1 of 3");
}

// A thread still running when its object is destroyed is asked to stop.
TEST(Thread, DestructorStopsARunningThread) {
  auto* thread = new CountingThread;
  ASSERT_TRUE(thread->start(3));
  EXPECT_TRUE(thread->stop_bounded(thread_stop_wait_ms));
  EXPECT_TRUE(thread->is_finished());
  EXPECT_TRUE(thread->stop_requested());
  thread->release();
}

// A thread that ignores the stop request is not waited for without bound,
// and nothing is freed or terminated under it.
class StubbornThread : public Thread {
 public:
  HANDLE running = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~StubbornThread() override {
    stop_and_wait();
    CloseHandle(go);
    CloseHandle(running);
  }
  void run() override {
    SetEvent(running);
    WaitForSingleObject(go, INFINITE);
  }
};

TEST(Thread, BoundedStopGivesUpOnAThreadThatKeepsRunning) {
  auto* thread = new StubbornThread;
  ASSERT_TRUE(thread->start(3));
  // Inside run (a stop asked for before it began would skip run).
  ASSERT_EQ(WaitForSingleObject(thread->running, 20000), WAIT_OBJECT_0);
  EXPECT_FALSE(thread->stop_bounded(50));
  EXPECT_TRUE(thread->stop_requested());
  EXPECT_FALSE(thread->is_finished());
  SetEvent(thread->go);
  EXPECT_TRUE(thread->stop_bounded(INFINITE));
  EXPECT_TRUE(thread->is_finished());
  thread->release();
}

// A worker that waits for jobs until the stop job or the stop flag; it
// counts its runs and its living objects.
class WaitingThread : public Thread {
 public:
  static inline volatile LONG alive = 0;
  static inline volatile LONG runs = 0;
  WaitingThread() { InterlockedIncrement(&alive); }
  ~WaitingThread() override {
    stop_and_wait();
    InterlockedDecrement(&alive);
  }
  void run() override {
    InterlockedIncrement(&runs);
    Job job;
    while (!stop_requested()) {
      if (!to_thread().pop(job)) {
        to_thread().wait();
        continue;
      }
      if (job.code == JOB_STOP) break;
    }
  }
};

volatile uint32_t spin_sink = 0;
constexpr int destroying_threads = 4;
constexpr int threads_destroyed_each = 250;

// Starts threads and destroys each at a random moment after its start,
// directly or by the owner's release (the thread then lets go last).
DWORD WINAPI destroy_at_random_moments(void* seed) {
  std::mt19937 random(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(seed)));
  for (int i = 0; i < threads_destroyed_each; ++i) {
    auto* thread = new WaitingThread;
    if (!thread->start(3)) {
      ADD_FAILURE() << "no thread";
      thread->release();
      return 1;
    }
    switch (random() % 3) {
      case 0: break;  // at once
      case 1:
        for (uint32_t k = random() % 20000; k > 0; --k) spin_sink = k;
        break;
      default: Sleep(0); break;
    }
    if (random() % 2) {
      delete thread;
    } else {
      thread->to_thread().push(JOB_STOP, 0);
      thread->release();
    }
  }
  return 0;
}

// 1,000 threads destroyed at random moments after their start: the stop
// and the wait happen while the object is whole, so no thread reaches the
// base's run (an internal fatal error that ends the program).
TEST(Thread, DestroyedAtRandomMomentsAfterTheirStart) {
  HANDLE creators[destroying_threads];
  for (int c = 0; c < destroying_threads; ++c)
    creators[c] = CreateThread(nullptr, 0, destroy_at_random_moments,
                               reinterpret_cast<void*>(static_cast<uintptr_t>(1114 + c)), 0, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(destroying_threads, creators, TRUE, 120000), WAIT_OBJECT_0);
  for (HANDLE h : creators) CloseHandle(h);
  for (int waited = 0; WaitingThread::alive > 0 && waited < 20000; waited += 10) Sleep(10);
  EXPECT_EQ(WaitingThread::alive, 0);
}

// A thread asked to stop before it began skips run.
TEST(Thread, AStopAskedBeforeTheStartSkipsRun) {
  ThreadStartFunction previous = thread_start_function_set(
      [](void* security, unsigned stack, unsigned(__stdcall * start)(void*), void* argument, unsigned flags,
         unsigned* id) {
        static_cast<Thread*>(argument)->request_stop();
        return _beginthreadex(security, stack, start, argument, flags, id);
      });
  LONG runs_before = WaitingThread::runs;
  auto* thread = new WaitingThread;
  bool started = thread->start(3);
  thread_start_function_set(previous);
  ASSERT_TRUE(started);
  thread->wait_for_end();
  EXPECT_TRUE(thread->is_finished());
  EXPECT_EQ(WaitingThread::runs, runs_before);
  thread->release();
}

// When the thread itself lets go last, its destructor runs on that thread:
// it neither waits for itself nor asks itself to stop.
class SelfEndingThread : public Thread {
 public:
  HANDLE destroyed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool* stop_seen_out = nullptr;
  ~SelfEndingThread() override {
    stop_and_wait();
    *stop_seen_out = stop_requested();
    SetEvent(destroyed);
  }
  void run() override {
    Job job;
    while (!to_owner().pop(job)) to_owner().wait();  // the owner's go
  }
};

TEST(Thread, TheLastReleaseOnTheThreadItselfDoesNotWaitForIt) {
  auto* thread = new SelfEndingThread;
  bool stop_seen = true;
  thread->stop_seen_out = &stop_seen;
  HANDLE destroyed = thread->destroyed;
  ASSERT_TRUE(thread->start(3));
  thread->release();
  thread->to_owner().push(1, 0);
  ASSERT_EQ(WaitForSingleObject(destroyed, 20000), WAIT_OBJECT_0);
  EXPECT_FALSE(stop_seen);
  CloseHandle(destroyed);
}

TEST(ThreadDeathTest, BaseOperationsAreInternalErrors) {
  EXPECT_DEATH(
      {
        Thread thread;
        thread.run();
      },
      "Internal Fatal Error\r\nModule: qx_thread\r\nLine: 468");
  EXPECT_DEATH(
      {
        Thread thread;
        thread.reserved_operation();
      },
      "Internal Fatal Error\r\nModule: qx_thread\r\nLine: 441");
}

TEST(Priorities, ThreadScale) {
  struct Case {
    int priority;
    int index;
  } cases[] = {{-15, 0}, {-2, 1}, {-1, 2}, {0, 3}, {1, 4}, {2, 5}, {15, 6}, {3, 3}, {-7, 3}};
  for (const Case& c : cases) EXPECT_EQ(thread_priority_index_from(c.priority), c.index) << c.priority;
  EXPECT_EQ(thread_priority_index(nullptr), 3);
  EXPECT_FALSE(set_thread_priority_index(nullptr, 4));
}

TEST(Priorities, ProcessScale) {
  EXPECT_EQ(process_priority_index_from(ABOVE_NORMAL_PRIORITY_CLASS), 4);
  EXPECT_EQ(process_priority_index_from(HIGH_PRIORITY_CLASS), 4);
  EXPECT_EQ(process_priority_index_from(IDLE_PRIORITY_CLASS), 0);
  EXPECT_EQ(process_priority_index_from(BELOW_NORMAL_PRIORITY_CLASS), 2);
  EXPECT_EQ(process_priority_index_from(REALTIME_PRIORITY_CLASS), 6);
  EXPECT_EQ(process_priority_index_from(NORMAL_PRIORITY_CLASS), 3);
  EXPECT_EQ(process_priority_class_from_index(4), static_cast<DWORD>(HIGH_PRIORITY_CLASS));
  EXPECT_EQ(process_priority_class_from_index(9), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
  DWORD saved = GetPriorityClass(GetCurrentProcess());
  ASSERT_TRUE(SetPriorityClass(GetCurrentProcess(), ABOVE_NORMAL_PRIORITY_CLASS));
  EXPECT_EQ(process_priority_index(nullptr), 4);
  ASSERT_TRUE(set_process_priority_index(nullptr, 4));
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(HIGH_PRIORITY_CLASS));
  SetPriorityClass(GetCurrentProcess(), saved);
}

TEST(ThreadRegistry, StartedThreadsStayOutOfIt) {
  framework_thread_register(4242, true);
  EXPECT_TRUE(is_framework_thread(4242));
  framework_thread_register(4242, false);
  EXPECT_FALSE(is_framework_thread(4242));
  EXPECT_FALSE(is_current_framework_thread());
}

}  // namespace
