// Threads, job queues and the synchronisation primitives (module qx_thread).
//
// Every thread besides the main thread is a `Thread`: a subclass supplies
// `run`; the base starts the system thread, counts references (the creator's
// one from construction, the running thread's one from start to finish) and
// owns a status text and two job queues, to the thread and back to its owner.
// Whichever release comes last deletes the object.
//
// Lock order: a queue's lock, then its semaphore's lock; a push releases the
// queue lock before signalling. Only the reference count uses interlocked
// operations; the finished and stop-requested flags are plain bytes written
// by one side and polled by the other.
//
// A Thread destroyed while its thread still runs (a global worker after
// exit(1)) asks it to stop (stop flag and job 1) and waits a bounded time;
// when it still runs, the queues, the lock and the status text are left in
// place, never freed under it, and the thread is not terminated.
//
// The stop and the wait must happen while the object is whole: once a
// subclass's destructor has run, a thread that only now reaches `run` would
// call the base's. So `release` stops the thread before deleting, every
// subclass's destructor begins with `stop_and_wait` (a subclass may be
// deleted directly), and a thread asked to stop before it began skips `run`.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/containers/array.h"
#include "qx/core/string.h"

// ---- critical sections and interlocked counters ----
void init_critical_section(CRITICAL_SECTION* section);
void delete_critical_section(CRITICAL_SECTION* section);
void enter_critical_section(CRITICAL_SECTION* section);
void leave_critical_section(CRITICAL_SECTION* section);
// False when the system lacks TryEnterCriticalSection or the lock is held.
bool try_enter_critical_section(CRITICAL_SECTION* section);
int32_t interlocked_increment(volatile int32_t* value);
int32_t interlocked_decrement(volatile int32_t* value);
bool terminate_thread(HANDLE thread);

// ---- the semaphore of a job queue: count one, signalled at construction ----
class Semaphore {
 public:
  Semaphore();
  ~Semaphore();
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  bool create(int initial_count, const char* name);
  void signal();
  void reset();
  bool wait(DWORD milliseconds);
  void destroy();
  bool is_signalled() const { return signalled_; }
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
  CRITICAL_SECTION lock_;
  bool signalled_ = true;
  bool destroyed_ = false;
};

struct Job {
  int32_t code = 0;
  int32_t value = 0;
  int32_t extra1 = 0;
  int32_t extra2 = 0;
  String text;
};

// The stop job of every thread's to_thread queue.
constexpr int32_t JOB_STOP = 1;

// A growing ring of jobs behind a lock, with a semaphore that is signalled
// from a push until a pop finds the ring empty. Any number of producers, one
// consumer.
class JobQueue {
 public:
  JobQueue();
  ~JobQueue();
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;

  void push(const Job& job);
  void push(int32_t code, int32_t value);
  void push(int32_t code, const String& text);
  bool pop(Job& out);
  // Waits without time-out until a push has signalled, and leaves the
  // signal set for the next pop.
  void wait();

  int job_count() const { return count_; }
  int capacity() const { return slots_.count; }
  int oldest_index() const { return head_; }  // physical slot of the oldest job
  Semaphore& semaphore() { return semaphore_; }

 private:
  void ring_push(const Job& job);
  bool ring_pop(Job& out);

  Semaphore semaphore_;
  CRITICAL_SECTION lock_;
  int count_ = 0;
  int head_ = 0;
  Array<Job> slots_;
};

// How long a Thread's destructor waits for a thread still running.
constexpr DWORD thread_stop_wait_ms = 3000;

class Thread {
 public:
  Thread();
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Slot 1: an operation that no class implements (internal fatal error).
  virtual void reserved_operation();
  virtual void on_finished();
  virtual void on_starting();
  // The thread's work; every subclass overrides it (the base is an internal
  // fatal error).
  virtual void run();

  bool start(int priority_index);
  void release();
  uint32_t elapsed_ms() const;
  void status_text_get(String& out);
  void status_text_append(const String& text);
  void status_text_append_format(const char* format, ...);

  JobQueue& to_thread() { return *shared_->to_thread; }
  JobQueue& to_owner() { return *shared_->to_owner; }
  HANDLE handle();
  bool is_finished() const { return finished_; }
  bool stop_requested() const { return stop_requested_; }
  void request_stop() { stop_requested_ = true; }
  int32_t reference_count() const { return references_; }

  // While the thread has a handle and has not finished, pumps messages in
  // 40 ms slices.
  void wait_for_end();
  // When the thread still runs: asks it to stop (stop flag, job 1) and
  // waits up to ms for it to end. True when no thread runs any more, and
  // at once on the thread itself (its last release deletes the object as
  // the thread ends).
  bool stop_bounded(DWORD ms);

  int32_t result = 0;
  bool subclass_flag_a = true;
  bool subclass_flag_b = false;

 protected:
  // Asks a running thread to stop and waits for it (thread_stop_wait_ms at
  // most). Every subclass's destructor calls it first, while its own part
  // is still whole.
  void stop_and_wait() { stop_bounded(thread_stop_wait_ms); }

 private:
  friend unsigned __stdcall thread_main(void* object);
  struct Shared {
    CRITICAL_SECTION lock;
    String status;
    JobQueue* to_owner;
    JobQueue* to_thread;
  };
  Shared* shared_;
  volatile int32_t references_ = 1;
  HANDLE handle_ = nullptr;
  HANDLE thread_object_ = nullptr;  // the last started thread, kept to wait on
  DWORD thread_id_ = 0;             // its id: it never waits for itself
  uint32_t start_tick_ = 0;
  volatile bool finished_ = false;
  volatile bool stop_requested_ = false;
};

unsigned __stdcall thread_main(void* object);

// Test seam for the run time's thread start (_beginthreadex); null restores.
using ThreadStartFunction = uintptr_t (*)(void* security, unsigned stack_size,
                                          unsigned(__stdcall* start)(void*), void* argument,
                                          unsigned flags, unsigned* thread_id);
ThreadStartFunction thread_start_function_set(ThreadStartFunction function);

// ---- priorities: one scale 0-6 for threads and processes ----
int thread_priority_index(HANDLE thread);   // null: the calling thread
int thread_priority_index_from(int priority);
bool set_thread_priority_index(HANDLE thread, int index);
int process_priority_index(HANDLE process);  // null: this process
int process_priority_index_from(DWORD priority_class);
bool set_process_priority_index(HANDLE process, int index);
int thread_priority_from_index(int index);
DWORD process_priority_class_from_index(int index);

// ---- the framework thread registry ----
void framework_thread_register(DWORD id, bool add);
bool is_framework_thread(DWORD id);
bool is_current_framework_thread();
