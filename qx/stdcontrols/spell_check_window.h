// SpellCheckWindow: the window that shows one misspelled word with its
// suggestions (under the caption band "Suggestions") and asks what to do
// with it; it shows the spell-check picture. It places itself by the user's
// "Auto-position" choice: on, it opens beside the word the spell check
// gives (spell_window_rect_beside) and only its size is remembered; off,
// it reopens where the user left it. The choice, the size and the position
// live in the speller's "speller.ini", section "Window". Its result is one
// of the commands 12910 to 12914 (12914 when it is closed otherwise).
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/controls/button.h"
#include "qx/controls/divider.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"

// Results of the window.
constexpr int spell_result_add = 12910;
constexpr int spell_result_ignore_all = 12911;
constexpr int spell_result_ignore = 12912;
constexpr int spell_result_change = 12913;
constexpr int spell_result_stop = 12914;
// The framework style the window is created with.
constexpr uint32_t spell_window_style = 63;
// The size used without a remembered one, in character units.
constexpr double spell_window_width_chars = 70;
constexpr double spell_window_height_chars = 10;
// A remembered size is used only when larger than this (pixels).
constexpr int spell_window_min_width = 50;
constexpr int spell_window_min_height = 40;

// The caption band of the suggestions list.
constexpr const char* spell_suggestions_caption = "Suggestions";
// The stock picture of the window and of the spell check's report.
constexpr const char* spell_picture_name = "Spell Check";

// Where a window of the given outer size goes beside a word's screen
// rectangle (already widened by the window's margin) inside the work area:
// right of the word, top edges level; where the right side has no room,
// left of it; where neither side has room, below it, else above it. Then
// moved inside the work area (beside a word on the screen that is only up
// or down, so the window stays clear of the word).
Rect spell_window_rect_beside(const Rect& word, const Size& size, const Rect& work);

class SpellCheckWindow : public FormWindow {
 public:
  SpellCheckWindow();
  ~SpellCheckWindow() override;

  // Opens (unless open), dispatches pending messages without input and
  // runs the loop; the window's result.
  int32_t run_for(WindowBase* owner_window);
  // Owner, the "AutoPos" choice, the native window, front, focus.
  void open(WindowBase* owner_window);
  // The loop until the window closes, then "AutoPos" (and, with
  // auto-position off, "Position") written; the result.
  int32_t run_loop();
  // The balloons of the controls and the window's help topic.
  void setup();
  // Places the window beside the word (its screen rectangle), widened by
  // the window's margin, when auto-position is on: sets an explicit
  // rectangle (kind 4) for the placement, which position_restore sizes and
  // then moves beside the word.
  void beside_word_set(const Rect& word_screen);
  // Moves the window, at its size, beside the word given.
  void beside_word_move();
  // Stores the misspelled word (UTF-16) and puts it into the word editbox.
  void word_set(const wchar_t* text, int length);
  // Writes "Width" and "Height" from the outer rectangle.
  void size_save();
  // The speller's suggestion block (words ended by a zero byte, the list
  // by an empty word; may be null) in the speller's order, in one bulk add,
  // with "Alphabetize list" offered.
  void suggestions_set(const char* block);
  // A chosen suggestion goes into the word box; a double click changes
  // the word and closes.
  bool list_changed_hook(Control* control, int code) override;
  // The window's options in the settings file, section "Window".
  bool options_exchange_file(bool load);

  void position_restore() override;
  void window_menu_extend(Menu* menu) override;
  void control_dependencies_update() override;
  int arrange() override;
  bool on_command(int id, LPARAM source) override;
  void on_after_create() override;
  void closing_hook() override;
  void edit_changed_hook(Control* control, int code) override;
  void editbox_changed(Control* editbox) override;

  // ---- fields ----
  String misspelled_word;  // UTF-16
  String settings_file;    // UTF-16, speller_ini_path
  String section_name;
  String width_key;
  String height_key;
  bool auto_position = false;
  EditboxControl word_box;
  ButtonControl change_button;
  ListboxControl suggestions;
  DividerControl divider;
  ButtonControl ignore_button;
  ButtonControl ignore_all_button;
  ButtonControl add_button;
  ButtonControl stop_button;
  int32_t result = spell_result_stop;
  // The word's screen rectangle, widened by the margin; empty: none given.
  Rect word_anchor{0, 0, -1, -1};
};
