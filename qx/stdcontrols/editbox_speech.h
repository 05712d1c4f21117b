// The voice calls of EditboxControl::speak, behind a table that tests
// replace: UTF-16 text to the system voice, 8-bit text (ANSI code page)
// converted on the way.
//
// speak_window is a plug point the program fills (the forms layer's speech
// window, filled by forms_hooks_install): when it is set the box hands the
// part to read to it as UTF-16 (8-bit text converted with the ANSI code
// page first) and the window speaks it while it shows; left empty, the box
// speaks without a window through the two calls above. The window runs
// modally: the box may be gone when it answers.
// Main thread only.
#pragma once

class EditboxControl;
class String;

struct EditboxSpeech {
  bool (*speak_w)(const wchar_t* text) = nullptr;    // speak_text_w
  bool (*speak_ansi)(const char* text) = nullptr;    // speak_text_ansi
  // The speaking window over the box's window; true when the voice spoke.
  bool (*speak_window)(EditboxControl* box, const String& text_w) = nullptr;
};

// Installs the table (null voice entries, or null, restore the system's
// calls; the window entry is taken as given, null for none); returns the
// one installed before.
EditboxSpeech editbox_speech_set(const EditboxSpeech* speech);
