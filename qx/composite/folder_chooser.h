// FolderChooserControl: the one-line control for a folder path. A history
// combo box with a "Browse" feature button (Ctrl+B) that runs the system's
// folder browser or, with browse style 3, the framework's own folder picker
// (ChooserHooks::directory_picker_run, the system's browser while it is
// unset); "Explore folder" (Ctrl+E) opens the folder in the shell. A
// dropped or pasted name becomes its nearest existing folder (a file gives
// its folder).
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/core/string.h"
#include "qx/stdcontrols/combobox.h"

// The answer of the edit-box family's kind query for this class.
constexpr int32_t folder_chooser_class_code = 8;
// Browse styles: 3 the framework's picker, any other value the system's
// browser.
constexpr int32_t folder_browse_style_system = 2;
constexpr int32_t folder_browse_style_picker = 3;
constexpr int folder_chooser_command_browse = 11350;
constexpr int folder_chooser_command_explore = 11102;
constexpr int folder_chooser_max_chars = 0x7FFF;
constexpr int folder_chooser_history_entries = 25;

// The nearest existing folder of a path: the path itself when it is a
// folder, else it climbs by cutting its last component; false (path
// unchanged) when nothing is left. UTF-16 and 8-bit path text.
bool folder_climb_w(String& path_w);
bool folder_climb(String& path);

class FolderChooserControl : public HistoryComboboxControl {
 public:
  FolderChooserControl();
  FolderChooserControl(const FolderChooserControl&) = delete;
  FolderChooserControl& operator=(const FolderChooserControl&) = delete;
  ~FolderChooserControl() override;

  // The text trimmed of blanks, environment variables expanded: as 8-bit
  // framework path text / as UTF-16.
  String folder();
  String folder_w();
  // Replace the text as one undo step, the selection cleared, the caret at
  // the end, with the change notification.
  void folder_set(const char* text);
  void folder_w_set(const String& text_w);
  bool browse();
  bool explore();
  void caption_set(const char* text);
  // With the edit box's button-state flag: clears it and makes the Browse
  // button a focusable text button "Browse".
  void browse_button_text_set();

  // ---- Control and editbox operations ----
  int32_t variety_get() override { return folder_chooser_class_code; }
  bool context_menu_entries_add(Control* requester, int x, int y) override;
  bool menu_command(int command) override;
  bool folders_drop(DropRecord& record, Vector<String>& names) override;
  bool files_drop(DropRecord& record, Vector<String>& names_w) override;
  bool files_drop_handle(ControlArg files, const char* caption, const char* text, Picture* image) override;
  bool key_down(int key, int modifiers) override;
  bool paste_override() override;
  bool paste_possible() override;

  // ---- fields ----
  String caption;
  String caption_w;
  int32_t browse_style = folder_browse_style_system;
  uint32_t browse_flags = 0;
  ButtonControl* browse_button = nullptr;

 private:
  // The text (in the box's encoding) replaced as one undo step, the caret
  // at the start.
  bool dropped_text_set(const String& text, bool wide);
  bool folder_names_take(Vector<String>& names, bool wide);
};
