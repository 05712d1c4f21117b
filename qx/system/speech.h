// Speech: text read aloud through the system's voice (SAPI).
//
// One voice serves the program. It is created on the first request through
// the COM creation seam and kept until the process ends; a failed creation
// is final, and every later request answers false at once. Speaking is
// asynchronous: the caller polls the status and offers pause, resume, skip
// and stop. Every operation other than speak_text_w does nothing (false)
// while there is no voice. Main thread only.
#pragma once

#include <windows.h>

struct IUnknown;

// Speak flags: asynchronous, plain text (no markup) / discard the queue.
enum : unsigned {
  SPEECH_FLAGS_SPEAK = 17,  // SPF_ASYNC | SPF_IS_NOT_XML
  SPEECH_FLAGS_STOP = 3,    // SPF_ASYNC | SPF_PURGEBEFORESPEAK
};

// Creation state of the voice.
enum : int {
  SPEECH_VOICE_FAILED = 0,
  SPEECH_VOICE_NOT_TRIED = 1,
  SPEECH_VOICE_READY = 2,
};

// True when the voice accepted the text (queued behind what it speaks).
bool speak_text_w(const wchar_t* text);
// 8-bit text in the ANSI code page.
bool speak_text_ansi(const char* text);
// Pause (true) or resume (false).
void speech_pause(bool pause);
// Discards what is spoken and queued.
void speech_stop();
// Skips n sentences (back for negative n); true when Skip answered a
// non-zero result code (its one caller hands that on).
bool speech_skip_sentences(int n);
// The status can be read and the voice is not done.
bool speech_is_busy();
// The status can be read and the voice neither speaks nor is done (paused).
bool speech_is_idle();

int speech_voice_state();

// COM creation seam: makes the voice object and hands out its IUnknown
// (with a reference). Null restores the system's SpVoice class. Returns the
// previous hook.
using SpeechCreateHook = HRESULT (*)(IUnknown** out);
SpeechCreateHook speech_create_hook_set(SpeechCreateHook hook);
// For tests: releases the voice and returns to "not tried".
void speech_voice_reset();
