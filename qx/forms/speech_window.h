// Speaking with a window: speak_text reads a UTF-16 text aloud through the
// system voice and shows the small "Speak" window while the voice speaks,
// with buttons to skip back or ahead by a sentence, pause and resume, and
// stop. The window closes itself within a third of a second after the
// voice has finished; closing it by any means (its stop button, Escape,
// the close box, its owner closing) stops the voice and discards what is
// queued. Without a voice (no speech service, as under Wine) only the box
// "The operating system is not capable of speaking." appears.
//
// The voice calls go through a table that tests replace (SpeechCalls).
// speech_window_install fills the edit box's speaking-window entry
// (editbox_speech.h). Main thread only.
#pragma once

#include <cstdint>

#include "qx/controls/button.h"
#include "qx/forms/message_window.h"

class EditboxControl;
class String;

// The window's commands.
enum SpeechWindowCommand : int {
  speech_command_skip_back = 11179,
  speech_command_pause = 11166,
  speech_command_stop = 11140,  // the window's Exit command
  speech_command_skip_ahead = 11180,
};

// The framework glyphs of the buttons.
constexpr int speech_glyph_skip_back = 33;
constexpr int speech_glyph_pause = 16;
constexpr int speech_glyph_paused = 23;  // the pause button while paused
constexpr int speech_glyph_stop = 8;
constexpr int speech_glyph_skip_ahead = 34;

// The poll of the voice: its timer and period.
constexpr UINT_PTR speech_timer_id = 11407;
constexpr UINT speech_poll_ms = 333;
// The framework key code of the Pause key.
constexpr int32_t speech_key_pause = 0x10000000;
// How the window is shown: abort at once, the close box left live.
constexpr uint32_t speech_show_flags = message_abort_at_once | message_no_close_flag;

constexpr const char* speech_caption = "Speak";
constexpr const wchar_t* speech_caption_w = L"Speak";
constexpr const wchar_t* speech_message_w = L"Speaking...";
constexpr const char* speech_picture_name = "Speak";
constexpr const char* speech_failure_text = "The operating system is not capable of speaking.";

// The voice calls the window makes (speech.h's by default).
struct SpeechCalls {
  bool (*speak_w)(const wchar_t* text) = nullptr;  // starts speaking asynchronously
  void (*pause)(bool pause) = nullptr;
  bool (*skip_sentences)(int n) = nullptr;
  void (*stop)() = nullptr;  // discards what is spoken and queued
  bool (*busy)() = nullptr;
};
// Installs the table (null entries, or null, restore the system's calls);
// returns the one installed before.
SpeechCalls speech_calls_set(const SpeechCalls* calls);

// The four buttons, left to right.
constexpr int speech_button_count = 4;

class SpeechWindow : public MessageWindow {
 public:
  SpeechWindow();
  ~SpeechWindow() override;

  // Shows the window over the parent ("Speak", "Speaking..."), its buttons
  // in a row under the text, the poll started; false when no window came.
  bool open(WindowBase* parent);

  void on_after_create() override;
  int arrange() override;
  bool on_command(int id, LPARAM source) override;
  bool close_query(int flags) override;
  void on_closing() override;
  void on_timer(UINT_PTR id) override;

  // Pauses or resumes the voice and shows the matching glyph.
  void pause_toggle();
  ButtonControl& pause_button() { return buttons[1]; }

  ButtonControl buttons[speech_button_count];
  bool paused = false;
  // How many times this window stopped the voice (once per close).
  int32_t stops = 0;
  // The opener's hook once the window is shown, before its loop (tests
  // drive the window through it); null: none.
  static inline void (*opened_script)(SpeechWindow& window) = nullptr;
};

// Starts speaking the text and runs the window until it closes; true then.
// When the voice does not start: the "Speak" box and false, no window.
bool speak_text(WindowBase* parent, const String& text_w);
// The edit box's entry: speak_text over the box's window (false for a box
// no longer alive or without a window).
bool speech_window_editbox_speak(EditboxControl* box, const String& text_w);
// Fills the edit box's speaking-window entry.
void speech_window_install();
