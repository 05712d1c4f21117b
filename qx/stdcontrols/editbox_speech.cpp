// EditboxControl::speak: the selection, or the text from the caret on, read
// aloud (editbox.h, editbox_speech.h).
#include "qx/stdcontrols/editbox_speech.h"

#include "qx/core/codepage.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/speech.h"

namespace {

EditboxSpeech speech_defaults() {
  EditboxSpeech s;
  s.speak_w = speak_text_w;
  s.speak_ansi = speak_text_ansi;
  return s;
}

EditboxSpeech installed_speech = speech_defaults();

}  // namespace

EditboxSpeech editbox_speech_set(const EditboxSpeech* speech) {
  EditboxSpeech old = installed_speech;
  installed_speech = speech_defaults();
  if (speech && speech->speak_w) installed_speech.speak_w = speech->speak_w;
  if (speech && speech->speak_ansi) installed_speech.speak_ansi = speech->speak_ansi;
  if (speech) installed_speech.speak_window = speech->speak_window;
  return old;
}

bool EditboxControl::speak() {
  // Refusals: no window, nothing to read, a password, speech switched off.
  if (!window || text_length() == 0 || layout.password || (options2 & editbox2_no_speech_key)) return false;
  // The part read: the selection (a column selection's lines too), else
  // from the caret to the end, from the start when the caret is at the end.
  String part;
  if (has_selection()) {
    part = selection_text();
  } else {
    int first = caret_at_end() ? 0 : caret;
    part = text_mode() == editbox_mode_utf16 ? layout.text.substr_w(first, text_length() - first)
                                             : layout.text.substr(first, text_length() - first);
  }
  if (part.is_empty()) return false;
  if (installed_speech.speak_window) {
    if (text_mode() != editbox_mode_utf16 && !part.to_wide(CODEPAGE_ANSI)) return false;
    // Nothing of the box is touched afterwards: it may be gone.
    return installed_speech.speak_window(this, part);
  }
  if (text_mode() == editbox_mode_utf16) return installed_speech.speak_w(part.c_str_w());
  return installed_speech.speak_ansi(part.c_str());
}
