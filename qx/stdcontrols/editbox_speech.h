// The voice calls of EditboxControl::speak, behind a table that tests
// replace: UTF-16 text to the system voice, 8-bit text (ANSI code page)
// converted on the way.
// Main thread only.
#pragma once

struct EditboxSpeech {
  bool (*speak_w)(const wchar_t* text) = nullptr;    // speak_text_w
  bool (*speak_ansi)(const char* text) = nullptr;    // speak_text_ansi
};

// Installs the table (null entries, or null, restore the system's calls);
// returns the one installed before.
EditboxSpeech editbox_speech_set(const EditboxSpeech* speech);
