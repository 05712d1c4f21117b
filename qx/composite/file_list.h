// FileListControl: a multi-line edit box in which the user lists files, one
// file specification a line (wildcards, " /s" for subfolders, environment
// variables): typed, pasted, dropped or added with its "Browse" button, which
// opens a multiple-selection file dialog. Its context menu copies, edits and
// previews the listed files; the preview is a report with sizes and totals.
// Derived classes and the owning window customise it through twelve virtual
// hooks (each answers false or does nothing here).
//
// The list's own hooks, the boxes, the progress window's message pump and
// the dialogs may close the window: every step that follows one of them
// checks that the control still lives (control_is_alive and its serial).
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/core/string.h"
#include "qx/stdcontrols/editbox.h"

// ---- options (FileListControl::list_options) ----
enum FileListOption : uint32_t {
  file_list_offer_edit = 0x2,        // "Edit files" in the menu
  file_list_offer_preview = 0x8,     // "Preview list" in the menu
  file_list_no_copy = 0x10,          // no "Copy files"
  file_list_offer_create = 0x100,    // "Edit files" offers to create one missing file
  file_list_relative_paths = 0x200,  // paths inside base_folder are written relative to it
};

// Flags of browse().
constexpr uint32_t file_list_browse_even_disabled = 0x1;
constexpr uint32_t file_list_browse_fresh = 0x2;  // deselect first; a fresh list

// Commands.
constexpr int file_list_command_preview = 11008;
constexpr int file_list_command_edit = 11263;
constexpr int file_list_command_copy = 11329;
constexpr int file_list_command_browse = 11350;

// The editbox-family kind a file list answers.
constexpr int32_t file_list_variety = 7;
constexpr int32_t file_list_max_length = 1048576;
// The expansion's flags: comments and no shell files.
constexpr uint32_t file_list_expand_flags_default = 0x40080;
// The framework's file picker in place of the system dialog.
constexpr int32_t file_list_picker_framework = 3;
// The file dialog's flags: multiple selection, existing files only, full
// paths, one name a line, not in the recent list.
constexpr uint32_t file_list_dialog_flags = 122;
// The text window of the preview report: modal, with its buttons.
constexpr uint32_t file_list_report_window_flags = 8192;

class FileListControl : public EditboxControl {
 public:
  FileListControl();
  ~FileListControl() override;

  // ---- the twelve hooks, in their order ----
  // True cancels the browse.
  virtual bool before_browse(String& start_folder) { return false; }
  // True: the subclass took the chosen names (UTF-16 or 8-bit by the box).
  virtual bool after_browse(String& names) { return false; }
  // True cancels copying.
  virtual bool before_copy() { return false; }
  // True: the subclass copied the files.
  virtual bool copy(Deque<String>& files) { return false; }
  // Calls the owning window's file-list hook.
  virtual void notify_window();
  // True cancels editing.
  virtual bool before_edit() { return false; }
  // True: the subclass opened the files.
  virtual bool edit(Deque<String>& files) { return false; }
  // Runs notify_window.
  virtual void before_expand() { notify_window(); }
  virtual bool after_expand(Deque<String>& files, uint32_t flags) { return false; }
  // True cancels the preview.
  virtual bool before_preview() { return false; }
  // True: the subclass showed its own preview.
  virtual bool preview_hook(Deque<String>& files) { return false; }
  // May amend the report (UTF-16) before it is shown.
  virtual void report_ready(String& report_w) {}

  // ---- Control and editbox operations ----
  int32_t variety_get() override { return file_list_variety; }
  bool context_menu_entries_add(Control* requester, int x, int y) override;
  bool menu_command(int command) override;
  bool key_down(int key, int modifiers) override;
  bool files_drop(DropRecord& record, Vector<String>& names_w) override;
  bool paste_override() override;
  bool paste_possible() override;

  // ---- own operations ----
  // Sets caption and its UTF-16 form (the control's code page).
  void caption_set(const char* text);
  // The files the text names: before_expand, the expansion over the text
  // (UTF-16 or path text by the box's mode) with the base folder (null:
  // base_folder) and expand_flags | extra, after_expand.
  void expand(Deque<String>& out, const String* base, String* errors, uint32_t flags, int64_t* total,
              uint32_t extra);
  // Adds chosen files to the list; false when nothing was added.
  bool browse(uint32_t flags);
  void copy_files();
  void edit_files();
  void preview_list();

  // ---- fields ----
  uint32_t list_options = 0;
  uint32_t expand_flags = file_list_expand_flags_default;
  String caption;
  String caption_w;
  String base_folder;
  String base_folder_w;
  bool count_lines = false;
  int32_t picker_style = 0;
  const char* filter = nullptr;     // borrowed
  const wchar_t* filter_w = nullptr;  // borrowed; wins over filter

 private:
  bool is_wide() const { return text_mode() == editbox_mode_utf16; }
  bool alive(int32_t own_serial) const;
  // The browse's steps.
  String browse_start_folder();
  bool browse_choose(const String& start_w, String& names_w);
  void browse_insert(String& names, uint32_t flags);
  // edit_files' steps.
  void edit_one(const String& path_w);
  bool edit_offer_create(const String& errors);
};

// The preview report (UTF-16) of files (UTF-16 paths), the expansion's
// problems (UTF-16) and line counts when count_lines; progress (may be
// null) is asked after each file and answers true to stop. False when
// stopped.
bool file_list_report_build(const Deque<String>& files_w, const String& errors_w, bool count_lines,
                            bool (*progress)(void* context, int done, int total), void* context,
                            String& report_w);
