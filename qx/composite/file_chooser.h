// FileChooserControl: the one-line control for one file path. A history
// combo box with a "Browse" feature button (Ctrl+B) that runs the system's
// open or save dialog, and a context menu of file actions (browse, edit,
// open, preview, copy, delete, explore the folder). What the user typed is
// resolved into a full path (trimmed, environment variables expanded, made
// absolute against a default folder, a default extension added to a name
// without one) and checked by validate with fixed messages. A dropped or
// pasted single file replaces the text.
//
// Each 8-bit/UTF-16 pair of texts (caption, browse folder, default
// extension, default folder) is kept in step: setting one converts into the
// other with the control's code page ("?" for what it lacks).
//
// Every modal step (dialogs, boxes, shell calls) may close the window: the
// control checks that it still lives before it touches its text or focus.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/core/string.h"
#include "qx/stdcontrols/combobox.h"

class Picture;

// ---- options (FileChooserControl::chooser_options) ----
enum FileChooserOption : uint32_t {
  file_chooser_offer_delete = 0x1,
  file_chooser_offer_edit = 0x2,
  file_chooser_offer_open = 0x4,
  file_chooser_hide_copy = 0x10,
  file_chooser_offer_preview = 0x20,
  file_chooser_keep_browse_folder = 0x40,  // the browse folder goes into the control's state
  file_chooser_edit_creates = 0x80,        // "Edit file" creates a missing file
  file_chooser_open_matches = 0x400,       // "Open file" resolves wildcards to one file first
};

// ---- validate flags (the low bits go to path_is_valid_w) ----
enum FileChooserValidate : uint32_t {
  file_validate_known_extension = 0x10,  // the extension must be the default one
  file_validate_absolute = 0x20,         // a drive and folder are required
  file_validate_blank_ok = 0x100,        // a blank field passes silently
  file_validate_folder_ok = 0x200,       // an existing folder passes
  file_validate_must_exist = 0x400,      // the file must exist
};

// ---- dialog flags handed to the file dialog ----
constexpr uint32_t file_chooser_dialog_not_recent = 0x40;
constexpr uint32_t file_chooser_dialog_open = 72;  // not recent, existing files only
constexpr uint32_t file_chooser_dialog_save = 65;  // not recent, save form

// ---- commands ----
constexpr int file_chooser_command_browse = 11350;
constexpr int file_chooser_command_edit = 11263;
constexpr int file_chooser_command_open = 11410;
constexpr int file_chooser_command_view_log = 11275;
constexpr int file_chooser_command_preview = 11383;
constexpr int file_chooser_command_copy = 11329;
constexpr int file_chooser_command_delete = 11387;
constexpr int file_chooser_command_explore = 11102;

// History limits: characters of text and remembered entries.
constexpr int file_chooser_max_chars = 0x7FFF;
constexpr int file_chooser_history_entries = 40;

// The filter list a file dialog takes (pairs of description and pattern,
// each ended by a NUL, the list by one more) made from filter texts of the
// form "Description (*.a;*.b)", several joined by '|'; a text that already
// holds pairs (a NUL inside) is kept. The patterns are the words of the
// parenthesis that hold a wildcard. UTF-16 in and out.
String file_dialog_filter_pairs_w(const String& filter_w);

class FileChooserControl : public HistoryComboboxControl {
 public:
  FileChooserControl();
  FileChooserControl(const FileChooserControl&) = delete;
  FileChooserControl& operator=(const FileChooserControl&) = delete;
  ~FileChooserControl() override;

  // ---- setters ----
  void caption_set(const char* text);
  void default_folder_w_set(const String& folder_w);
  void browse_folder_set(const char* folder);
  void browse_folder_w_set(const String& folder_w);
  void default_extension_set(const char* extension);
  void default_extension_w_set(const String& extension_w);
  // Borrowed: the text must outlive the control.
  void filter_text_set(const char* filter_text) { filter = filter_text; }
  void dialog_flags_set(uint32_t flags) { dialog_flags = flags; }
  // The open form (existing files only) and the save form of the dialog:
  // filter, default extension and browse folder.
  void filter_set(const char* filter_text, const char* extension, const char* folder);
  void save_filter_set(const char* filter_text, const char* extension, const char* folder);
  // An 8-bit framework path set as the control's text.
  bool path_set(const char* path);

  // ---- readers ----
  // The text as UTF-16, trimmed of " \r\n\t", environment variables
  // expanded, made absolute against base_w, the default extension added to
  // a name without one; empty for a blank text.
  String path_resolve_w(const String& base_w);
  String path_w() { return path_resolve_w(default_folder_w); }
  String path_resolve(const String& base);
  String path() { return path_resolve(default_folder); }
  // The dialog's start path for the current text (browse's steps 2 to 4).
  String browse_start_w();

  // ---- actions ----
  bool browse(bool force);
  bool validate(uint32_t flags, Picture* picture);
  bool explore_folder();
  bool edit_file();
  bool open_file(const char* caption, Picture* picture);
  bool copy_file();
  bool delete_file();
  bool preview_file();

  // ---- Control and editbox operations ----
  bool context_menu_entries_add(Control* requester, int x, int y) override;
  bool menu_command(int command) override;
  void debug_info_append(String& out) override;
  bool state_save(SettingsStore& store) override;
  bool key_down(int key, int modifiers) override;
  bool files_drop(DropRecord& record, Vector<String>& names_w) override;
  bool files_drop_handle(ControlArg files, const char* caption, const char* text, Picture* image) override;
  bool paste_possible() override;
  bool text_set_converted(const char* text) override;

  // ---- own operations, in slot order ----
  virtual void menu_begin() { menu_separator_add(); }
  virtual void menu_end() {}
  virtual void preview() { preview_file(); }

  // ---- fields ----
  uint32_t chooser_options = 0;
  uint32_t dialog_flags = file_chooser_dialog_not_recent;
  uint32_t match_flags = 0;
  String caption;
  String caption_w;
  String browse_folder;
  String browse_folder_w;
  const char* filter = nullptr;
  const wchar_t* filter_w = nullptr;
  String default_extension;
  String default_extension_w;
  String default_folder;
  String default_folder_w;
  int32_t chooser_command = combo_command_none;
  bool make_relative = false;
  bool drop_default_extension = false;
  // The Browse feature button (owned by the edit box).
  ButtonControl* browse_button = nullptr;

 private:
  // A single dropped or pasted file; false when refused.
  bool single_file_take(Vector<String>& names_w);
  // Replaces the text by a UTF-16 path as one undo step, caret at the end
  // (or the start) and the change notification.
  void path_text_replace(const String& path_w, bool caret_at_end);
  // The dialog's filter list (UTF-16 pairs).
  String dialog_filter_w();
  void error_box(const String& caption_w, const String& text_w);
  bool alive(int32_t own_serial) const;
};
