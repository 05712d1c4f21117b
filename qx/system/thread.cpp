// Threads, job queues, semaphores, priorities and the thread registry.
#include "qx/system/thread.h"

#include <process.h>

#include <cstdarg>

#include "qx/containers/hashtable.h"
#include "qx/system/fatal.h"
#include "qx/system/message_pump.h"
#include "qx/system/system_lookups.h"

namespace {

uintptr_t run_time_thread_start(void* security, unsigned stack_size,
                                unsigned(__stdcall* start)(void*), void* argument, unsigned flags,
                                unsigned* thread_id) {
  return _beginthreadex(security, stack_size, start, argument, flags, thread_id);
}

// Thread::start creates its threads through this pointer, which thread_start_function_set can
// exchange.
ThreadStartFunction thread_start = run_time_thread_start;

// The registry of framework threads and its lock, made on first use and
// kept to the end of the process: the crash filter may ask from any thread
// while the process ends.
struct ThreadRegistry {
  CRITICAL_SECTION lock;
  HashTable<bool, uint32_t> ids;
  ThreadRegistry() { InitializeCriticalSection(&lock); }
};

ThreadRegistry& registry() {
  static ThreadRegistry* r = new ThreadRegistry;
  return *r;
}

}  // namespace

// ---- primitives ----

void init_critical_section(CRITICAL_SECTION* section) { InitializeCriticalSection(section); }
void delete_critical_section(CRITICAL_SECTION* section) { DeleteCriticalSection(section); }
void enter_critical_section(CRITICAL_SECTION* section) { EnterCriticalSection(section); }
void leave_critical_section(CRITICAL_SECTION* section) { LeaveCriticalSection(section); }

// False means either that another thread holds the section or that the lookup has not supplied the
// function; callers cannot tell the two apart.
bool try_enter_critical_section(CRITICAL_SECTION* section) {
  auto try_enter = system_lookups.try_enter_critical_section;
  return try_enter && try_enter(section);
}

// Returns the value after the change, as does the decrement; Thread::release depends on that to
// recognise the last reference.
int32_t interlocked_increment(volatile int32_t* value) {
  return InterlockedIncrement(reinterpret_cast<volatile LONG*>(value));
}

int32_t interlocked_decrement(volatile int32_t* value) {
  return InterlockedDecrement(reinterpret_cast<volatile LONG*>(value));
}

bool terminate_thread(HANDLE thread) { return thread && TerminateThread(thread, 0); }

// ---- Semaphore ----

Semaphore::Semaphore() {
  InitializeCriticalSection(&lock_);
  create(1, nullptr);
}

Semaphore::~Semaphore() { destroy(); }

bool Semaphore::create(int initial_count, const char* name) {
  if (handle_) CloseHandle(handle_);
  // The initial count is also the maximum, so the semaphore starts full. With the constructor's
  // count of 1 it works as a gate that is open or shut.
  handle_ = CreateSemaphoreA(nullptr, initial_count, initial_count, name);
  return handle_ != nullptr;
}

void Semaphore::signal() {
  EnterCriticalSection(&lock_);
  // The flag keeps repeated signals from releasing again: three pushes in a row still leave one
  // unit.
  if (!signalled_) {
    signalled_ = true;
    ReleaseSemaphore(handle_, 1, nullptr);
  }
  LeaveCriticalSection(&lock_);
}

void Semaphore::reset() {
  EnterCriticalSection(&lock_);
  if (signalled_) {
    signalled_ = false;
    // Shuts the gate by taking the unit. If a JobQueue::wait holds it at that moment, this blocks
    // until it is put back, so whoever takes the unit through wait must return it.
    WaitForSingleObject(handle_, INFINITE);
  }
  LeaveCriticalSection(&lock_);
}

bool Semaphore::wait(DWORD milliseconds) {
  return handle_ && WaitForSingleObject(handle_, milliseconds) == WAIT_OBJECT_0;
}

void Semaphore::destroy() {
  if (destroyed_) return;
  // Opens the gate for a waiting thread, and has to come before the lock it uses is deleted. The
  // destroyed_ test above lets the destructor follow an explicit destroy.
  signal();
  destroyed_ = true;
  DeleteCriticalSection(&lock_);
  if (handle_) CloseHandle(handle_);
  handle_ = nullptr;
}

// ---- JobQueue ----

JobQueue::JobQueue() { InitializeCriticalSection(&lock_); }

JobQueue::~JobQueue() { DeleteCriticalSection(&lock_); }

// The job becomes the newest: logically after the n jobs, physically at
// (head + n) mod capacity when there is room. A full ring grows by one slot
// holding the new job at physical head (at the end when head is 0), which
// keeps the ring order; the oldest job then sits one further on.
void JobQueue::ring_push(const Job& job) {
  int capacity = slots_.count;
  if (count_ + 1 <= capacity) {
    *slots_.at((head_ + count_) % capacity) = job;
  } else if (head_ == 0) {
    // With head at 0 the physical end is also the logical end, so appending keeps the order.
    slots_.add(job);
  } else {
    // Example: capacity 4, head 2, four jobs. The new job goes into slot 2 and head becomes 3, so
    // the jobs are read from slots 3, 4, 0, 1, 2, with the new one last.
    slots_.insert(head_, job);
    ++head_;
  }
  ++count_;
}

bool JobQueue::ring_pop(Job& out) {
  if (count_ == 0) return false;
  Job* slot = slots_.at(head_);
  out = *slot;
  // The slot stays in the ring for reuse, so its text is emptied now instead of being kept until
  // the slot is overwritten.
  slot->text.clear();
  --count_;
  if (count_ == 0) {
    // An emptied ring starts again at slot 0; otherwise head wraps after the last slot.
    head_ = 0;
  } else if (++head_ == slots_.count) {
    head_ = 0;
  }
  return true;
}

void JobQueue::push(const Job& job) {
  EnterCriticalSection(&lock_);
  ring_push(job);
  LeaveCriticalSection(&lock_);
  // Signalled after the job is in the ring. If a consumer has already taken it, the gate is left
  // open over an empty queue, so a caller of wait must accept that pop then returns false.
  semaphore_.signal();
}

void JobQueue::push(int32_t code, int32_t value) {
  Job job;
  job.code = code;
  job.value = value;
  push(job);
}

void JobQueue::push(int32_t code, const String& text) {
  Job job;
  job.code = code;
  job.text = text;
  push(job);
}

bool JobQueue::pop(Job& out) {
  EnterCriticalSection(&lock_);
  bool taken = ring_pop(out);
  // The gate is shut when the ring is found empty, not when the last job is taken. Doing it under
  // the queue's lock means that a push coming later signals after this reset, so its job is not
  // missed.
  if (!taken) semaphore_.reset();
  LeaveCriticalSection(&lock_);
  return taken;
}

void JobQueue::wait() {
  // Puts the unit straight back so that the gate stays open until pop finds the ring empty.
  // Semaphore::signal would not do here: its flag is still set, so it would release nothing.
  if (semaphore_.wait(INFINITE)) ReleaseSemaphore(semaphore_.handle(), 1, nullptr);
}

// ---- Thread ----

Thread::Thread() : shared_(new Shared) {
  // The lock, queues and status text live in a block of their own, because the destructor may have
  // to leave them behind for a thread that is still running.
  InitializeCriticalSection(&shared_->lock);
  shared_->to_owner = new JobQueue;
  shared_->to_thread = new JobQueue;
}

Thread::~Thread() {
  // A thread still running (perhaps inside a lock of the heap or a queue)
  // keeps its queues and lock.
  if (!stop_bounded(thread_stop_wait_ms)) return;
  // This handle is the one that is owned; handle_ is a published copy of it that on_finished sets
  // to null without closing.
  if (thread_object_) CloseHandle(thread_object_);
  delete shared_->to_thread;
  delete shared_->to_owner;
  DeleteCriticalSection(&shared_->lock);
  delete shared_;
}

bool Thread::stop_bounded(DWORD ms) {
  if (!thread_object_ || WaitForSingleObject(thread_object_, 0) == WAIT_OBJECT_0) return true;
  // A thread that drops the last reference to its own object arrives here; waiting for itself
  // could not succeed.
  if (GetCurrentThreadId() == thread_id_) return true;
  // The flag is set before the job is pushed, so a thread woken from its queue finds the request
  // already there. Stopping is cooperative: false means the thread had not ended within ms.
  stop_requested_ = true;
  shared_->to_thread->push(JOB_STOP, 0);
  return WaitForSingleObject(thread_object_, ms) == WAIT_OBJECT_0;
}

void Thread::reserved_operation() { internal_fatal_error("qx_thread", 441); }

void Thread::run() { internal_fatal_error("qx_thread", 468); }

void Thread::on_starting() {
  // This reference belongs to the running thread and is given back by on_finished. It is taken
  // before the thread exists, so the object cannot go away under it.
  interlocked_increment(&references_);
  finished_ = false;
  stop_requested_ = false;
  start_tick_ = GetTickCount();
}

void Thread::on_finished() {
  EnterCriticalSection(&shared_->lock);
  handle_ = nullptr;
  LeaveCriticalSection(&shared_->lock);
  finished_ = true;
  // Must stay last: it may delete the object, after which no member can be touched.
  release();
}

bool Thread::start(int priority_index) {
  on_starting();
  unsigned id = 0;
  // Created suspended, so that the handle, id and priority are in place before run can begin.
  uintptr_t started = thread_start(nullptr, 0, thread_main, this, CREATE_SUSPENDED, &id);
  if (!started) {
    // Undoes on_starting, including its reference; if the caller holds none, the object is gone
    // when start returns false.
    on_finished();
    return false;
  }
  HANDLE thread = reinterpret_cast<HANDLE>(started);
  // A handle left from an earlier run of the same object is closed before it is replaced.
  if (thread_object_) CloseHandle(thread_object_);
  thread_object_ = thread;
  thread_id_ = id;
  // Index 3 is normal priority, which a new thread already has.
  if (priority_index != 3) set_thread_priority_index(thread, priority_index);
  // Worker threads stay out of the registry, so that the crash filter
  // reports their exceptions like those of the main thread.
  framework_thread_register(id, false);
  EnterCriticalSection(&shared_->lock);
  handle_ = thread;
  LeaveCriticalSection(&shared_->lock);
  ResumeThread(thread);
  return true;
}

void Thread::release() {
  try {
    if (interlocked_decrement(&references_) != 0) return;
    // Stopped while the object is whole (nothing to wait for when the
    // thread itself lets go last).
    stop_bounded(thread_stop_wait_ms);
    delete this;
  } catch (...) {
  }
}

// Unsigned subtraction stays right when the tick count wraps: start 0xFFFFFFF0 and now 0x10 give
// 0x20, 32 ms. A run longer than about 49.7 days starts again from 0.
uint32_t Thread::elapsed_ms() const { return GetTickCount() - start_tick_; }

// Null once the thread has finished. The handle is lent, not duplicated, so the caller must not
// close it.
HANDLE Thread::handle() {
  EnterCriticalSection(&shared_->lock);
  HANDLE h = handle_;
  LeaveCriticalSection(&shared_->lock);
  return h;
}

void Thread::status_text_get(String& out) {
  EnterCriticalSection(&shared_->lock);
  out = shared_->status;
  LeaveCriticalSection(&shared_->lock);
}

void Thread::status_text_append(const String& text) {
  EnterCriticalSection(&shared_->lock);
  shared_->status.append(text);
  LeaveCriticalSection(&shared_->lock);
}

void Thread::status_text_append_format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Formatted before status_text_append takes the lock, which is then held just for the append.
  String text = String::from_format_va(format, args);
  va_end(args);
  status_text_append(text);
}

// Handles messages between checks, so the waiting thread's windows keep responding. The caller
// needs a reference of its own, because on_finished may otherwise delete the object while this
// loop still reads it.
void Thread::wait_for_end() {
  while (!finished_ && handle()) pump_messages_for(40);
}

unsigned __stdcall thread_main(void* object) {
  Thread* thread = static_cast<Thread*>(object);
  // A stop asked for before the thread began: the owner may be destroying
  // the object, so run is not called at all.
  if (!thread->stop_requested()) thread->run();
  // Read before on_finished, which may delete the object; the value becomes the thread's exit
  // code.
  int32_t result = thread->result;
  thread->on_finished();
  return static_cast<unsigned>(result);
}

// Null brings back the run-time library's function. The previous one is returned so that a caller
// can restore it; threads already started are not affected.
ThreadStartFunction thread_start_function_set(ThreadStartFunction function) {
  ThreadStartFunction previous = thread_start;
  thread_start = function ? function : run_time_thread_start;
  return previous;
}

// ---- priorities ----

int thread_priority_from_index(int index) {
  switch (index) {
    case 0: return THREAD_PRIORITY_IDLE;
    case 1: return THREAD_PRIORITY_LOWEST;
    case 2: return THREAD_PRIORITY_BELOW_NORMAL;
    case 4: return THREAD_PRIORITY_ABOVE_NORMAL;
    case 5: return THREAD_PRIORITY_HIGHEST;
    case 6: return THREAD_PRIORITY_TIME_CRITICAL;
    // Index 3 and values outside 0 to 6 give normal priority.
    default: return THREAD_PRIORITY_NORMAL;
  }
}

// Current systems all have the below-normal class, so index 2 uses it.
DWORD process_priority_class_from_index(int index) {
  switch (index) {
    case 0:
    // Indexes 0 and 1 share a class, as do 4 and 5, so an index may read back changed: 1 returns
    // as 0 and 5 as 4.
    case 1: return IDLE_PRIORITY_CLASS;
    case 2: return BELOW_NORMAL_PRIORITY_CLASS;
    case 4:
    case 5: return HIGH_PRIORITY_CLASS;
    case 6: return REALTIME_PRIORITY_CLASS;
    default: return NORMAL_PRIORITY_CLASS;
  }
}

int thread_priority_index_from(int priority) {
  switch (priority) {
    case THREAD_PRIORITY_IDLE: return 0;
    case THREAD_PRIORITY_LOWEST: return 1;
    case THREAD_PRIORITY_BELOW_NORMAL: return 2;
    case THREAD_PRIORITY_ABOVE_NORMAL: return 4;
    case THREAD_PRIORITY_HIGHEST: return 5;
    case THREAD_PRIORITY_TIME_CRITICAL: return 6;
    // Also takes the error value of GetThreadPriority, so a failed query reads as normal.
    default: return 3;
  }
}

int process_priority_index_from(DWORD priority_class) {
  switch (priority_class) {
    case IDLE_PRIORITY_CLASS: return 0;
    case BELOW_NORMAL_PRIORITY_CLASS: return 2;
    // Above-normal reads as 4, the index that sets the high class when written back.
    case ABOVE_NORMAL_PRIORITY_CLASS:
    case HIGH_PRIORITY_CLASS: return 4;
    case REALTIME_PRIORITY_CLASS: return 6;
    default: return 3;
  }
}

int thread_priority_index(HANDLE thread) {
  return thread_priority_index_from(GetThreadPriority(thread ? thread : GetCurrentThread()));
}

// A null handle is refused here, whereas the query above and both process functions take null as
// the current one.
bool set_thread_priority_index(HANDLE thread, int index) {
  return thread && SetThreadPriority(thread, thread_priority_from_index(index));
}

int process_priority_index(HANDLE process) {
  return process_priority_index_from(GetPriorityClass(process ? process : GetCurrentProcess()));
}

bool set_process_priority_index(HANDLE process, int index) {
  return SetPriorityClass(process ? process : GetCurrentProcess(),
                          process_priority_class_from_index(index));
}

// ---- registry ----

void framework_thread_register(DWORD id, bool add) {
  ThreadRegistry& r = registry();
  EnterCriticalSection(&r.lock);
  if (add) {
    // Gives the table at least 50 buckets before an id is added, so the first additions need no
    // regrowth.
    if (r.ids.bucket_count() < 50) r.ids.rehash(50);
    r.ids.set(id, true);
  } else if (auto* entry = r.ids.bucket_find(id)) {
    r.ids.remove_bucket(entry);
  }
  LeaveCriticalSection(&r.lock);
}

bool is_framework_thread(DWORD id) {
  // Answers without touching the registry when the application is not running.
  if (!app_is_running()) return false;
  try {
    ThreadRegistry& r = registry();
    EnterCriticalSection(&r.lock);
    bool found = r.ids.bucket_find(id) != nullptr;
    LeaveCriticalSection(&r.lock);
    return found;
  } catch (...) {
    // Making the registry on first use can throw; the caller then gets false instead of a second
    // exception.
    return false;
  }
}

bool is_current_framework_thread() { return is_framework_thread(GetCurrentThreadId()); }
