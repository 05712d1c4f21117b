/*
 * Plays files, resources, memory images and system aliases through PlaySoundW, either directly on
 * the calling thread or by way of a worker thread. play_sound turns the kind and flags into a
 * PlaySoundW mode and makes the call. The event functions first ask the enabled hook, then give
 * the event to the recorder if one is set; otherwise they start the worker if needed and queue a
 * job, which the worker's loop passes back to play_sound. The worker pointer and the replaceable
 * functions are state shared by the whole file, so install the hooks before the first event starts
 * the thread.
 */
#include "qx/system/sound.h"

#include <mmsystem.h>

#include <cstdlib>

#include "qx/core/string.h"
#include "qx/system/fatal.h"
#include "qx/system/path_text.h"

namespace {

BOOL system_play_sound(const wchar_t* sound, HMODULE module, DWORD flags) {
  return PlaySoundW(sound, module, flags);
}

bool sound_always_enabled() { return true; }
void name_nothing(const char*) {}

PlaySoundFunction play_function = system_play_sound;
SoundEnabledFunction enabled_function = sound_always_enabled;
ThreadNameFunction name_function = name_nothing;
SoundEventRecorder event_recorder = nullptr;

class SoundWorker : public Thread {
 public:
  // The thread executes this class's run, so it must have ended before this part of the object is
  // destroyed; waiting in the base destructor would be too late.
  ~SoundWorker() override { stop_and_wait(); }
  void run() override {
    try {
      name_function("QX_Worker");
      while (app_is_running()) {
        Job job;
        if (!to_thread().pop(job)) {
          to_thread().wait();
          continue;
        }
        if (job.code == JOB_STOP) break;
        if (job.code == SOUND_JOB_ALIAS) {
          // Flags 0 mean asynchronous and without SND_NOSTOP: the worker goes straight back to its
          // queue, and a later sound cuts off one still playing.
          play_sound_alias(job.text.c_str(), 0);
        } else if (job.code == SOUND_JOB_RESOURCE) {
          play_sound_resource(program_sound_resource, 0);
        }
      }
    } catch (...) {
    }
  }
};

SoundWorker* worker = nullptr;
bool stop_registered = false;

String ansi_to_wide(const char* text) {
  String wide;
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  // n counts the terminator: "abc" gives 4, so the length is set to 3 and the second call writes 4
  // characters. 1 (empty text) and 0 (failure) both leave the result empty.
  if (n > 1) {
    wchar_t* p = reinterpret_cast<wchar_t*>(wide.length_exact_set_w(n - 1));
    MultiByteToWideChar(CP_ACP, 0, text, -1, p, n);
  }
  return wide;
}

void stop_at_exit() { worker_stop(); }

}  // namespace

DWORD play_sound_mode(int kind, unsigned flags) {
  DWORD mode;
  switch (kind) {
    case SOUND_FILE_PATH_TEXT:
    case SOUND_FILE_W: mode = SND_FILENAME; break;
    case SOUND_RESOURCE: mode = SND_RESOURCE; break;
    case SOUND_MEMORY: mode = SND_MEMORY; break;
    case SOUND_ALIAS: mode = SND_ALIAS; break;
    default: return 0;
  }
  // SOUND_LOOP is tested first and so overrides SOUND_SYNC. For an alias with flags 0 the result
  // is SND_ALIAS | SND_ASYNC | SND_NODEFAULT, 0x10003.
  if (flags & SOUND_LOOP) {
    mode |= SND_LOOP | SND_ASYNC;
  } else if (!(flags & SOUND_SYNC)) {
    mode |= SND_ASYNC;
  }
  if (flags & SOUND_NO_STOP) mode |= SND_NOSTOP;
  if (!(flags & SOUND_ALLOW_DEFAULT)) mode |= SND_NODEFAULT;
  return mode;
}

bool play_sound(const void* sound, int kind, unsigned flags) {
  DWORD mode = play_sound_mode(kind, flags);
  if (!mode) return false;
  try {
    switch (kind) {
      case SOUND_FILE_PATH_TEXT: {
        String wide = path_to_wide(static_cast<const char*>(sound));
        return play_function(wide.c_str_w(), nullptr, mode);
      }
      case SOUND_FILE_W:
      case SOUND_MEMORY:
        // A memory image passes through the wchar_t pointer unchanged. Played asynchronously, it
        // must stay valid until the sound ends.
        return play_function(static_cast<const wchar_t*>(sound), nullptr, mode);
      case SOUND_RESOURCE:
        return play_function(static_cast<const wchar_t*>(sound), GetModuleHandleW(nullptr), mode);
      default: {
        String wide = ansi_to_wide(static_cast<const char*>(sound) ? static_cast<const char*>(sound) : "");
        return play_function(wide.c_str_w(), nullptr, mode);
      }
    }
  } catch (...) {
    return false;
  }
}

bool play_sound_resource(int id, unsigned flags) {
  return play_sound(MAKEINTRESOURCEW(id), SOUND_RESOURCE, flags);
}

bool play_sound_alias(const char* alias, unsigned flags) {
  return play_sound(alias, SOUND_ALIAS, flags);
}

Thread& sound_worker() {
  if (!worker) worker = new SoundWorker;
  return *worker;
}

bool sound_worker_exists() { return worker != nullptr; }

bool worker_ensure_started() {
  Thread& w = sound_worker();
  if (w.handle()) return true;
  bool started = w.start(2);
  // The exit handler is registered once, even if the worker is destroyed and made again, because
  // worker_stop looks up the current worker when it runs.
  if (started && !stop_registered) {
    stop_registered = true;
    std::atexit(stop_at_exit);
  }
  return started;
}

bool worker_post_job(int32_t code, int32_t value) {
  if (!worker_ensure_started()) return false;
  sound_worker().to_thread().push(code, value);
  return true;
}

bool worker_post_sound_alias(int32_t code, const char* text) {
  if (!worker_ensure_started()) return false;
  sound_worker().to_thread().push(code, String(text ? text : ""));
  return true;
}

void worker_stop() {
  if (worker && worker->handle()) worker->to_thread().push(JOB_STOP, 0);
}

void wait_for_worker() {
  if (worker) worker->wait_for_end();
}

void sound_worker_destroy() {
  if (!worker) return;
  // A thread that has not ended still uses the object, so it is deleted only after a successful
  // stop.
  if (worker->stop_bounded(thread_stop_wait_ms)) {
    delete worker;
    worker = nullptr;
  }
}

bool play_sound_event(const char* alias) {
  if (!enabled_function()) return false;
  if (event_recorder) {
    event_recorder(alias ? alias : "");
    return true;
  }
  return worker_post_sound_alias(SOUND_JOB_ALIAS, alias);
}

bool play_sound_resource_event(int id) {
  if (!enabled_function()) return false;
  if (event_recorder) {
    // The longest text, "#-2147483648", takes 13 bytes with its terminator.
    char name[16];
    wsprintfA(name, "#%d", id);
    event_recorder(name);
    return true;
  }
  return worker_post_job(SOUND_JOB_RESOURCE, id);
}

SoundEventRecorder sound_event_recorder_set(SoundEventRecorder recorder) {
  SoundEventRecorder previous = event_recorder;
  event_recorder = recorder;
  return previous;
}

bool sound_play_error() { return play_sound_event("SystemHand"); }
bool sound_play_info() { return play_sound_event("SystemAsterisk"); }
bool sound_play_question() { return play_sound_event("SystemQuestion"); }
bool sound_play_warning() { return play_sound_event("SystemExclamation"); }

PlaySoundFunction play_sound_function_set(PlaySoundFunction function) {
  PlaySoundFunction previous = play_function;
  play_function = function ? function : system_play_sound;
  return previous;
}

SoundEnabledFunction sound_enabled_function_set(SoundEnabledFunction function) {
  SoundEnabledFunction previous = enabled_function;
  enabled_function = function ? function : sound_always_enabled;
  return previous;
}

ThreadNameFunction thread_name_function_set(ThreadNameFunction function) {
  ThreadNameFunction previous = name_function;
  name_function = function ? function : name_nothing;
  return previous;
}
