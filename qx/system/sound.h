// Sounds, and the sound worker "QX_Worker" that plays them off the main
// thread so that the user interface never waits for the sound system.
//
// play_sound calls PlaySoundW through a seam (Wine has no audio device:
// tests record what would be played). The events (play_sound_event and the
// named system sounds) ask whether "SoundEnabled" is on through a hook that
// the settings store registers; without one the answer is on. An enabled
// event starts the worker on first use (below normal priority) and posts a
// job to it; the program entry stops the worker at exit.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/system/thread.h"

// Kinds of sound argument.
enum SoundKind {
  SOUND_FILE_PATH_TEXT = 0,  // framework path text
  SOUND_FILE_W = 1,          // UTF-16 file name
  SOUND_RESOURCE = 2,        // resource id of the program's module
  SOUND_MEMORY = 3,          // sound image in memory
  SOUND_ALIAS = 4,           // system sound alias, 8-bit text
};

// Flags.
constexpr unsigned SOUND_SYNC = 1;          // otherwise SND_ASYNC
constexpr unsigned SOUND_LOOP = 2;          // always asynchronous
constexpr unsigned SOUND_NO_STOP = 4;       // SND_NOSTOP
constexpr unsigned SOUND_ALLOW_DEFAULT = 8; // otherwise SND_NODEFAULT

// The PlaySoundW flags for the kind and flags (0 for an unknown kind).
DWORD play_sound_mode(int kind, unsigned flags);
bool play_sound(const void* sound, int kind, unsigned flags);
bool play_sound_resource(int id, unsigned flags);
bool play_sound_alias(const char* alias, unsigned flags);

// Worker jobs.
constexpr int32_t SOUND_JOB_ALIAS = 2;
constexpr int32_t SOUND_JOB_RESOURCE = 3;
// The program's WAVE resource.
constexpr int program_sound_resource = 3450;

bool play_sound_event(const char* alias);
bool play_sound_resource_event(int id);
bool sound_play_error();
bool sound_play_info();
bool sound_play_question();
bool sound_play_warning();

bool worker_ensure_started();
bool worker_post_job(int32_t code, int32_t value);
bool worker_post_sound_alias(int32_t code, const char* text);
void worker_stop();
void wait_for_worker();
// The worker object (made on first use; the start-up list makes it at start).
Thread& sound_worker();
bool sound_worker_exists();
// Clean-up at the end of the process: stops a worker still running (bounded
// wait) and frees it; one that does not stop is left alone.
void sound_worker_destroy();

// Seams.
using PlaySoundFunction = BOOL (*)(const wchar_t* sound, HMODULE module, DWORD flags);
PlaySoundFunction play_sound_function_set(PlaySoundFunction function);  // null: PlaySoundW
using SoundEnabledFunction = bool (*)();
SoundEnabledFunction sound_enabled_function_set(SoundEnabledFunction function);  // null: on
// A recorder that takes every enabled sound event (its alias, or "#<id>" for
// the program's resource) at once instead of the worker; null: the worker
// plays them. Returns the previous one.
using SoundEventRecorder = void (*)(const char* event);
SoundEventRecorder sound_event_recorder_set(SoundEventRecorder recorder);
// The thread-naming hook the worker passes its name to (does nothing by
// default).
using ThreadNameFunction = void (*)(const char* name);
ThreadNameFunction thread_name_function_set(ThreadNameFunction function);
