// FileListControl: construction, the menu, keys, drops and pastes, the
// expansion and browsing (file_list.h). The menu actions are in
// file_list_actions.cpp, the preview report in file_list_report.cpp.
#include "qx/composite/file_list.h"

#include <windows.h>

#include "qx/composite/chooser_hooks.h"
#include "qx/controls/button.h"
#include "qx/controls/form_window.h"
#include "qx/controls/key_modifiers.h"
#include "qx/core/codepage.h"
#include "qx/system/clipboard.h"
#include "qx/system/file_spec_list.h"
#include "qx/system/folders.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_dialogs.h"

namespace {

constexpr const char* file_list_prompt = "Drop or paste files here, or click Browse.";
constexpr const char* file_list_browse_balloon = "Browse the hard drive for one or more files to add to the list.";
// The dialog's filter when the list has none: its text and pattern, each
// ended by a null, the list by a second one.
constexpr wchar_t file_list_all_files_filter[] = L"All Files (*.*)\0*.*\0";
constexpr const wchar_t* file_list_dialog_title = L"Choose File";
constexpr int key_b = 'B';

// The length of a filter list: its texts up to and with the null that ends
// the list (two nulls in a row, or one at the start).
int filter_list_length(const char* filter) {
  int n = 0;
  while (filter[n] || (n > 0 && filter[n - 1])) ++n;
  return n + 1;
}

}  // namespace

FileListControl::FileListControl() {
  multi_line_set(true);
  word_wrap_set(false);
  max_length_set(file_list_max_length);
  placeholder = String(file_list_prompt);
  ButtonControl* browse_button = feature_button_append(nullptr, file_list_command_browse, file_list_browse_balloon,
                                                       editbox_feature_no_margins, nullptr, nullptr);
  browse_button->text_set("Browse");
  // Dropped files come in as their paths at the caret.
  options |= editbox_multi_line_drops;
  flags |= control_accepts_drops;
  drop_mode = editbox_drop_paths + editbox_drop_at_caret;
}

FileListControl::~FileListControl() = default;

bool FileListControl::alive(int32_t own_serial) const { return control_is_alive(this) && serial == own_serial; }

void FileListControl::notify_window() {
  if (window) window->file_list_hook(this);
}

void FileListControl::caption_set(const char* text) {
  caption = String(text ? text : "");
  to_wide(caption, caption_w);
}

// ---- menu and keys ----

bool FileListControl::context_menu_entries_add(Control* requester, int x, int y) {
  if (!(flags & control_disabled)) {
    menu_separator_add();
    menu_option_add("Browse for files\tCtrl+B", file_list_command_browse);
    if (!text_is_blank()) {
      if (!(list_options & file_list_no_copy)) menu_option_add("Copy files", file_list_command_copy);
      if (list_options & file_list_offer_edit) menu_option_add("Edit files", file_list_command_edit);
      if (list_options & file_list_offer_preview) menu_option_add("Preview list", file_list_command_preview);
    }
  }
  return EditboxControl::context_menu_entries_add(requester, x, y);
}

bool FileListControl::menu_command(int command) {
  switch (command) {
    case file_list_command_preview: preview_list(); return true;
    case file_list_command_edit: edit_files(); return true;
    case file_list_command_copy: copy_files(); return true;
    case file_list_command_browse: browse(0); return true;
    default: return EditboxControl::menu_command(command);
  }
}

bool FileListControl::key_down(int key, int modifiers) {
  if (key == key_b && (modifiers & (modifier_shift | modifier_ctrl | modifier_alt)) == modifier_ctrl) {
    browse(0);
    return true;
  }
  return EditboxControl::key_down(key, modifiers);
}

// ---- drops and pastes ----

bool FileListControl::files_drop(DropRecord& record, Vector<String>& names_w) {
  String base = base_folder_w;
  if (base.is_empty()) to_wide(base_folder, base);
  if ((list_options & file_list_relative_paths) && !base.is_empty()) {
    for (int i = 0; i < names_w.count; ++i) {
      String& name = *names_w.at(i);
      if (!folder_exists_w(name)) path_drop_folder_prefix_w(name, base);
    }
  }
  return EditboxControl::files_drop(record, names_w);
}

bool FileListControl::paste_override() {
  if (!clipboard_has_files()) return false;
  int32_t own_serial = serial;
  notify_window();
  // A window that closed meanwhile takes no paste.
  return !alive(own_serial);
}

bool FileListControl::paste_possible() { return clipboard_has_files() || clipboard_has_text(); }

// ---- expansion ----

void FileListControl::expand(Deque<String>& out, const String* base, String* errors, uint32_t flags,
                             int64_t* total, uint32_t extra) {
  int32_t own_serial = serial;
  before_expand();
  if (!alive(own_serial)) return;
  const int expansion_flags = static_cast<int>(expand_flags | extra);
  // The text and the folder are copies: the expansion may pump messages.
  const String text = layout.text;
  if (is_wide()) {
    String folder = base ? *base : base_folder_w;
    if (!base && folder.is_empty()) to_wide(base_folder, folder);
    expand_file_specification_list_w(text, out, folder, errors, nullptr, total, expansion_flags);
  } else {
    String folder = base ? *base : base_folder;
    if (!base && folder.is_empty()) folder = path_from_wide(base_folder_w);
    expand_file_specification_list(text, out, folder, errors, nullptr, total, expansion_flags);
  }
  if (!alive(own_serial)) return;
  after_expand(out, flags);
}

// ---- browsing ----

bool FileListControl::browse(uint32_t browse_flags) {
  bool disabled = (flags & control_disabled) && !(browse_flags & file_list_browse_even_disabled);
  if (disabled || is_read_only() || !window) return false;
  int32_t own_serial = serial;
  notify_window();
  if (!alive(own_serial)) return false;
  String start = is_wide() ? base_folder_w : base_folder;
  if (before_browse(start) || !alive(own_serial)) return false;
  String start_w;
  if (is_wide())
    start_w = start;
  else
    to_wide(start, start_w);
  if (start_w.is_empty()) start_w = browse_start_folder();
  String names_w;
  bool chosen = browse_choose(start_w, names_w);
  if (!alive(own_serial) || !chosen || names_w.is_empty()) return false;
  String names;
  if (is_wide())
    names = names_w;
  else
    to_8bit(names_w, names);
  if (after_browse(names)) return true;
  if (!alive(own_serial)) return false;
  if (list_options & file_list_relative_paths) {
    notify_window();
    if (!alive(own_serial)) return false;
    if (is_wide()) {
      String base = base_folder_w;
      if (base.is_empty()) to_wide(base_folder, base);
      if (!base.is_empty()) path_drop_folder_prefix_lines_w(names, base);
    } else {
      String base = base_folder.is_empty() ? path_from_wide(base_folder_w) : base_folder;
      if (!base.is_empty()) path_drop_folder_prefix_lines(names, base);
    }
  }
  browse_insert(names, browse_flags);
  if (!alive(own_serial)) return true;
  focus_set(true);
  return true;
}

// The first line of the text, cut at its first line break, without its
// file name (UTF-16).
String FileListControl::browse_start_folder() {
  String first = is_wide() ? text_w() : text();
  String first_w;
  if (is_wide())
    first_w = first;
  else
    to_wide(first, first_w);
  const wchar_t* units = first_w.c_str_w();
  int end = 0;
  while (end < first_w.length_w() && units[end] != L'\r' && units[end] != L'\n') ++end;
  String line = first_w.substr_w(0, end);
  line.trim_left_whitespace_w();
  line.trim_right_whitespace_w();
  if (!line.is_empty() && !folder_exists_w(line)) path_remove_name_w(line);
  return line;
}

// The framework's picker (style 3, when there is one) or the file dialog;
// false when cancelled.
bool FileListControl::browse_choose(const String& start_w, String& names_w) {
  const wchar_t* title = caption_w.length_w() > 0 ? caption_w.c_str_w() : file_list_dialog_title;
  if (picker_style == file_list_picker_framework && chooser_hooks.file_picker_run) {
    names_w = start_w;
    String title_w;
    title_w.assign_w(title);
    return chooser_hooks.file_picker_run(window, true, title_w, names_w);
  }
  String converted;
  const wchar_t* dialog_filter = filter_w;
  if (!dialog_filter && filter) {
    String raw;
    raw.assign(filter, filter_list_length(filter));
    multibyte_to_wide_str(raw, converted, code_page_get());
    converted.append_wchar(0);
    dialog_filter = converted.c_str_w();
  }
  if (!dialog_filter) dialog_filter = file_list_all_files_filter;
  names_w = start_w;
  if (chooser_hooks.file_dialog)
    return chooser_hooks.file_dialog(window, file_list_dialog_flags, names_w, dialog_filter, title, nullptr);
  return file_open_save_dialog(window ? window->hwnd : nullptr, file_list_dialog_flags, names_w, dialog_filter,
                               nullptr, title);
}

// The names into the text as one change: over the selection, or after the
// text (a fresh list with browse_fresh); the caret at the end.
void FileListControl::browse_insert(String& names, uint32_t browse_flags) {
  const bool wide = is_wide();
  if (browse_flags & file_list_browse_fresh) deselect();
  if (has_normal_selection()) {
    insert_text(names, wide ? editbox_insert_wide : 0, editbox_select_none);
    return;
  }
  String text;
  if (!(browse_flags & file_list_browse_fresh)) {
    text = layout.text;
    if (wide)
      text.trim_right_whitespace_w();
    else
      text.trim_right_whitespace();
  }
  String added;
  if (!text.is_empty()) {
    if (wide)
      added.append_w(L"\r\n");
    else
      added.append("\r\n");
  }
  added.append(names);
  // The added lines take the box's own line breaks.
  if (wide)
    inserted_text_normalize_w(added);
  else
    inserted_text_normalize(added);
  text.append(added);
  change_begin(true);
  text_set(text);
  caret_set(text_length(), true);
  change_end();
}
