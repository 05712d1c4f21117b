// Speech through the system's voice (see speech.h).
#include "qx/system/speech.h"

#include <sapi.h>

#include "qx/core/codepage.h"
#include "qx/core/string.h"
#include "qx/system/com_support.h"

namespace {

// {96749377-3391-11D2-9EE3-00C04F797396} and {6C44DF74-72B9-4992-A1EC-EF996E0422D4}.
const CLSID spvoice_class = {0x96749377, 0x3391, 0x11d2, {0x9e, 0xe3, 0x00, 0xc0, 0x4f, 0x79, 0x73, 0x96}};
const IID spvoice_interface = {0x6c44df74, 0x72b9, 0x4992, {0xa1, 0xec, 0xef, 0x99, 0x6e, 0x04, 0x22, 0xd4}};

// Holds one reference, and is non-null exactly while voice_state is SPEECH_VOICE_READY; change the
// two together.
ISpVoice* voice = nullptr;
int voice_state = SPEECH_VOICE_NOT_TRIED;

// The framework's COM object holder creates the class (initialising OLE
// once) and hands out its IUnknown.
HRESULT create_system_voice(IUnknown** out) {
  COM_Object holder;
  if (!holder.create_from(spvoice_class) || !holder.object) return E_FAIL;
  *out = holder.object;
  // Clearing the holder's pointer hands its reference to the caller; voice_create releases it.
  holder.object = nullptr;
  return S_OK;
}

SpeechCreateHook create_hook = nullptr;

bool voice_create() {
  IUnknown* object = nullptr;
  HRESULT hr = (create_hook ? create_hook : create_system_voice)(&object);
  if (FAILED(hr) || !object) {
    voice_state = SPEECH_VOICE_FAILED;
    return false;
  }
  ISpVoice* v = nullptr;
  hr = object->QueryInterface(spvoice_interface, reinterpret_cast<void**>(&v));
  // Released whether or not the query succeeded: on success v carries a reference of its own.
  object->Release();
  if (FAILED(hr) || !v) {
    voice_state = SPEECH_VOICE_FAILED;
    return false;
  }
  voice = v;
  voice_state = SPEECH_VOICE_READY;
  return true;
}

bool voice_status(SPVOICESTATUS& status) {
  if (!voice) return false;
  status = SPVOICESTATUS();
  return SUCCEEDED(voice->GetStatus(&status, nullptr));
}

}  // namespace

bool speak_text_w(const wchar_t* text) {
  // Only the first request tries to create the voice. After a failure the state is no longer "not
  // tried", so later calls stop at the next line until speech_voice_reset.
  if (voice_state == SPEECH_VOICE_NOT_TRIED && !voice_create()) return false;
  if (voice_state != SPEECH_VOICE_READY) return false;
  return voice->Speak(text, SPEECH_FLAGS_SPEAK, nullptr) == S_OK;
}

bool speak_text_ansi(const char* text) {
  String wide;
  // A failed conversion returns before speak_text_w, so it neither creates the voice nor changes
  // its state.
  if (!multibyte_to_wide(text ? text : "", INT_MAX, wide, CODEPAGE_ANSI)) return false;
  return speak_text_w(wide.c_str_w());
}

void speech_pause(bool pause) {
  if (!voice) return;
  if (pause)
    voice->Pause();
  else
    voice->Resume();
}

void speech_stop() {
  if (voice) voice->Speak(nullptr, SPEECH_FLAGS_STOP, nullptr);
}

bool speech_skip_sentences(int n) {
  if (!voice) return false;
  ULONG skipped = 0;
  return voice->Skip(L"SENTENCE", n, &skipped) != S_OK;
}

bool speech_is_busy() {
  SPVOICESTATUS status;
  // voice_status must come first: without a voice it returns false and leaves status unfilled, and
  // the && keeps it from being read.
  return voice_status(status) && status.dwRunningState != SPRS_DONE;
}

bool speech_is_idle() {
  SPVOICESTATUS status;
  return voice_status(status) && status.dwRunningState == 0;
}

int speech_voice_state() { return voice_state; }

SpeechCreateHook speech_create_hook_set(SpeechCreateHook hook) {
  SpeechCreateHook previous = create_hook;
  // The hook counts only at the next creation; a voice already made stays in use until
  // speech_voice_reset.
  create_hook = hook;
  return previous;
}

void speech_voice_reset() {
  if (voice) voice->Release();
  voice = nullptr;
  voice_state = SPEECH_VOICE_NOT_TRIED;
}
