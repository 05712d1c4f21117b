// FileChooserControl: construction, the paired texts, path resolution,
// browsing, the context menu, keys, drops and the saved state
// (file_chooser.h). The file actions live in file_chooser_actions.cpp.
#include "qx/composite/file_chooser.h"

#include "qx/composite/chooser_hooks.h"
#include "qx/composite/chooser_text.h"
#include "qx/controls/form_window.h"
#include "qx/system/clipboard.h"
#include "qx/system/environment.h"
#include "qx/system/folders.h"
#include "qx/system/path_checks.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/path_transform.h"
#include "qx/system/settings_store.h"
#include "qx/system/shell_dialogs.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/stock_pictures.h"

namespace {

// The edit text holds a path as the user typed it, and the code here converts between that and
// full paths. path_resolve_w turns the text into a complete path; browse goes the other way,
// running the file dialog and writing back a path that may be shortened. Caption, folders and
// default extension are each kept in a wide and an 8-bit form, which the setters update together.
// Dropped files replace the text through path_text_replace, the same route browse uses.
bool has_wildcard(const String& text_w) {
  for (int i = 0; i < text_w.length_w(); ++i) {
    wchar_t c = text_w.c_str_w()[i];
    if (c == L'*' || c == L'?') return true;
  }
  return false;
}

// Only the backslash counts as a separator here, so a path written with forward slashes alone
// gives -1.
int last_backslash(const String& text_w) {
  for (int i = text_w.length_w() - 1; i >= 0; --i)
    if (text_w.c_str_w()[i] == L'\\') return i;
  return -1;
}

}  // namespace

// ---- the dialog's filter list ----

String file_dialog_filter_pairs_w(const String& filter_w) {
  // The result is the Win32 filter format: description, NUL, patterns, NUL for each entry, then
  // one more NUL. For example, "Text (*.txt, *.log)|All" gives "Text (*.txt, *.log)" with
  // "*.txt;*.log", then "All" with "*.*".
  String out;
  int n = filter_w.length_w();
  const wchar_t* p = filter_w.c_str_w();
  for (int i = 0; i < n; ++i)
    if (p[i] == 0) {
      // Already pairs: kept with the list's closing NUL.
      out = filter_w;
      // String adds no second NUL of its own to the counted text, so the one that ends the list is
      // appended here.
      out.append_wchar(0);
      return out;
    }
  int start = 0;
  // The bound includes n so that the last entry, which has no bar after it, is still handled.
  // Empty entries, such as one after a trailing bar, are dropped below.
  while (start <= n) {
    int end = start;
    while (end < n && p[end] != L'|') ++end;
    String description = chooser_trimmed_w(filter_w.substr_w(start, end - start));
    if (!description.is_empty()) {
      // The patterns: the words of the last parenthesis holding a wildcard.
      String patterns;
      // The last opening parenthesis wins, so "Pictures (new) (*.png *.jpg)" yields "*.png;*.jpg"
      // and the word "new" is not looked at.
      int open = -1;
      for (int i = 0; i < description.length_w(); ++i)
        if (description.c_str_w()[i] == L'(') open = i;
      // If the closing parenthesis is missing, the patterns run to the end of the description.
      int close = open >= 0 ? open : 0;
      while (close < description.length_w() && description.c_str_w()[close] != L')') ++close;
      String word;
      auto word_end = [&] {
        if (has_wildcard(word)) {
          if (!patterns.is_empty()) patterns.append_w(L";");
          patterns.append(word);
        }
        word.clear();
      };
      for (int i = open + 1; open >= 0 && i < close; ++i) {
        wchar_t c = description.c_str_w()[i];
        if (c == L';' || c == L' ' || c == L',')
          word_end();
        else
          word.append_wchar(c);
      }
      // The last word has no separator after it, so it has to be closed off here or it would be
      // lost.
      word_end();
      if (patterns.is_empty()) patterns.assign_w(L"*.*");
      out.append(description);
      out.append_wchar(0);
      out.append(patterns);
      out.append_wchar(0);
    }
    start = end + 1;
  }
  out.append_wchar(0);
  return out;
}

// ---- construction ----

FileChooserControl::FileChooserControl() {
  caption_set("Choose File");
  default_folder_w_set(program_folder_w());
  browse_button = feature_button_append("Browse", file_chooser_command_browse, "Choose a file from the hard drive.", 0,
                                        stock_picture_named("Browse"), nullptr);
  max_length_set(file_chooser_max_chars);
  history_limit = file_chooser_history_entries;
}

FileChooserControl::~FileChooserControl() = default;

// ---- setters ----

void FileChooserControl::caption_set(const char* text) {
  caption.assign(text ? text : "");
  to_wide(caption, caption_w);
}

// The wide form is the one given and the 8-bit form is derived from it. Write these members only
// through the setters, or the two forms drift apart.
void FileChooserControl::default_folder_w_set(const String& folder_w) {
  default_folder_w = folder_w;
  to_8bit(default_folder_w, default_folder);
}

void FileChooserControl::browse_folder_set(const char* folder) {
  browse_folder.assign(folder ? folder : "");
  to_wide(browse_folder, browse_folder_w);
}

void FileChooserControl::browse_folder_w_set(const String& folder_w) {
  browse_folder_w = folder_w;
  to_8bit(browse_folder_w, browse_folder);
}

void FileChooserControl::default_extension_set(const char* extension) {
  default_extension.assign(extension ? extension : "");
  to_wide(default_extension, default_extension_w);
}

void FileChooserControl::default_extension_w_set(const String& extension_w) {
  default_extension_w = extension_w;
  to_8bit(default_extension_w, default_extension);
}

void FileChooserControl::filter_set(const char* filter_text, const char* extension, const char* folder) {
  filter_text_set(filter_text);
  default_extension_set(extension);
  browse_folder_set(folder);
  // This replaces whatever dialog flags were set before, so a caller with its own flags has to set
  // them after this call.
  dialog_flags = file_chooser_dialog_open;
}

void FileChooserControl::save_filter_set(const char* filter_text, const char* extension, const char* folder) {
  filter_set(filter_text, extension, folder);
  // Must follow filter_set, which has just chosen the open dialog.
  dialog_flags = file_chooser_dialog_save;
}

bool FileChooserControl::path_set(const char* path) {
  // The path is read in the system's ANSI code page, while path_resolve answers in the control's
  // own code page; the two may differ.
  String wide = path_to_wide(String(path ? path : ""), CP_ACP);
  return text_set_w(wide.c_str_w());
}

bool FileChooserControl::text_set_converted(const char* text) { return path_set(text); }

// ---- readers ----

String FileChooserControl::path_resolve_w(const String& base_w) {
  String path = chooser_trimmed_w(text_w());
  // Blank text stays blank. Without this return it would go on to be made absolute and given an
  // extension, as if a file had been named.
  if (path.is_empty()) return path;
  // Variables are expanded before the path is made absolute, because text starting with %TEMP%
  // would otherwise look relative and get the base folder put in front.
  expand_environment_strings_w(path);
  path_make_absolute_w(path, base_w);
  path_add_default_extension_w(path, default_extension_w.c_str_w());
  return path;
}

String FileChooserControl::path_resolve(const String& base) {
  String base_w;
  to_wide(base, base_w);
  return path_from_wide(path_resolve_w(base_w), code_page_get());
}

String FileChooserControl::browse_start_w() {
  String start = chooser_trimmed_w(text_w());
  expand_environment_strings_w(start);
  int slash = last_backslash(start);
  // A bare name without a backslash says nothing about where to look, so it is dropped and the
  // fallback folder below is used.
  if (slash < 0) {
    start.clear();
  } else if (has_wildcard(start)) {
    // Cuts the pattern but keeps the backslash: "C:\docs\*.txt" has its last one at index 7, so
    // the first 8 characters, "C:\docs\", remain.
    start = start.substr_w(0, slash + 1);
  }
  if (chooser_trimmed_w(start).is_empty()) {
    // The folder of the last choice comes before the default one, so browsing resumes where the
    // user last picked a file.
    start = !browse_folder_w.is_empty() ? browse_folder_w : default_folder_w;
    chooser_backslash_end_w(start);
  }
  return start;
}

String FileChooserControl::dialog_filter_w() {
  String text;
  // The wide filter wins over the 8-bit one; null and empty both count as not set.
  if (filter_w && *filter_w)
    text.assign_w(filter_w);
  else if (filter && *filter)
    to_wide(String(filter), text);
  else
    text.assign_w(L"All Files (*.*)");
  return file_dialog_filter_pairs_w(text);
}

// ---- browsing ----

bool FileChooserControl::alive(int32_t own_serial) const {
  // The serial is compared as well as the address, because a new control may have been created
  // where the old one was.
  return control_is_alive(const_cast<FileChooserControl*>(this)) && serial == own_serial;
}

void FileChooserControl::path_text_replace(const String& path_w, bool caret_at_end) {
  change_begin(true);
  deselect();
  if (text_mode() == editbox_mode_utf16) {
    text_set_w(path_w.c_str_w());
  } else {
    String narrow = path_from_wide(path_w, code_page_get());
    // The qualified name calls the base class's text_set directly, past any override. In this mode
    // the path is first converted to the control's code page.
    EditboxControl::text_set(narrow);
  }
  caret_set(caret_at_end ? text_length() : 0, true);
  change_end();
}

bool FileChooserControl::browse(bool force) {
  // force gets past the disabled state only; a read-only control still refuses to browse.
  if (((flags & control_disabled) && !force) || is_read_only()) return false;
  String path = browse_start_w();
  String filter_pairs = dialog_filter_w();
  int32_t own_serial = serial;
  bool chosen = false;
  if (chooser_hooks.file_dialog)
    chosen = chooser_hooks.file_dialog(window, dialog_flags, path, filter_pairs.c_str_w(), caption_w.c_str_w(),
                                       default_extension_w.c_str_w());
  else
    chosen = file_open_save_dialog(window ? window->hwnd : nullptr, dialog_flags, path, filter_pairs.c_str_w(),
                                   default_extension_w.c_str_w(), caption_w.c_str_w());
  // The dialog runs its own message loop, so the control may be destroyed while it is open.
  // Nothing may be written to members before this check.
  if (!chosen || !alive(own_serial)) return false;
  // The folder has to be taken while the path is still complete, before the steps below may remove
  // its front part.
  browse_folder_w_set(path_folder_part_w(path));
  if (make_relative) path_drop_folder_prefix_w(path, default_folder_w);
  // Only the default extension is removed, since path_resolve_w can add that one back. Any other
  // has to stay, or the text would lead to a different file.
  if (drop_default_extension && !default_extension_w.is_empty() &&
      path_has_extension_w(path, default_extension_w.c_str_w()))
    path_remove_extension_w(path);
  path_text_replace(path, true);
  focus_set(true);
  // Moving the focus can run handlers that destroy the control. The answer is still true because a
  // file was chosen and its path written.
  if (!alive(own_serial)) return true;
  if (chooser_command != combo_command_none && window) window->command_post(chooser_command, 0);
  return true;
}

// ---- context menu and commands ----

bool FileChooserControl::context_menu_entries_add(Control* requester, int x, int y) {
  if (!(flags & control_disabled)) {
    menu_begin();
    // Blank text names no file, so the entries that act on one are left out. The inherited entries
    // are added afterwards in any case, even when the control is disabled.
    bool blank = text_is_blank();
    if (!is_read_only()) menu.item_add("Browse for file\tCtrl+B", file_chooser_command_browse);
    if (!blank && (chooser_options & file_chooser_offer_edit)) menu.item_add("Edit file", file_chooser_command_edit);
    if (!blank && (chooser_options & file_chooser_offer_open)) menu.item_add("Open file", file_chooser_command_open);
    if (!blank && (chooser_options & file_chooser_offer_preview))
      menu.item_add("Preview file", file_chooser_command_preview);
    // This flag works the other way round from its neighbours: copying is offered unless it is
    // switched off, the others only when switched on.
    if (!blank && !(chooser_options & file_chooser_hide_copy)) menu.item_add("Copy file", file_chooser_command_copy);
    if (!blank && (chooser_options & file_chooser_offer_delete))
      menu.item_add("Delete file", file_chooser_command_delete);
    // Blank text is enough here as long as there is a default folder.
    if (!blank || !default_folder_w.is_empty()) menu.item_add("Explore folder", file_chooser_command_explore);
    menu_end();
  }
  return HistoryComboboxControl::context_menu_entries_add(requester, x, y);
}

bool FileChooserControl::menu_command(int command) {
  switch (command) {
    // A known command counts as handled even if its action fails or is cancelled, so it isn't
    // passed on to the base class.
    case file_chooser_command_browse: browse(false); return true;
    case file_chooser_command_edit: edit_file(); return true;
    case file_chooser_command_open: open_file("Open File", nullptr); return true;
    case file_chooser_command_view_log: open_file("View Log", nullptr); return true;
    case file_chooser_command_preview: preview(); return true;
    case file_chooser_command_copy: copy_file(); return true;
    case file_chooser_command_delete: delete_file(); return true;
    case file_chooser_command_explore: explore_folder(); return true;
    default: return HistoryComboboxControl::menu_command(command);
  }
}

bool FileChooserControl::key_down(int key, int modifiers) {
  int mods = modifiers & static_cast<int>(input_modifier_mask);
  // The modifiers must be Ctrl alone; Ctrl+Shift+B goes on to the base class.
  if (key == 'B' && mods == static_cast<int>(input_ctrl)) {
    if (browse_button)
      browse_button->click(0);
    else
      browse(false);
    return true;
  }
  return HistoryComboboxControl::key_down(key, modifiers);
}

// ---- state and debug lines ----

void FileChooserControl::debug_info_append(String& out) {
  HistoryComboboxControl::debug_info_append(out);
  out.append(String::from_format("Default dir: %s\r\n", default_folder.c_str()));
  out.append(String::from_format("Browse dir: %s\r\n", browse_folder.c_str()));
  out.append(String::from_format("Browse caption: %s\r\n", caption.c_str()));
  out.append(String::from_format("Browse extension: %s\r\n", default_extension.c_str()));
}

// One function both saves and loads: the store's writing flag sets the direction of each exchange.
// The result is the base class's alone, so the folder exchange doesn't affect it.
bool FileChooserControl::state_save(SettingsStore& store) {
  bool result = HistoryComboboxControl::state_save(store);
  if (!(chooser_options & file_chooser_keep_browse_folder) || name.is_empty()) return result;
  // The folder is filed under the control's name plus "Dir", so a control named "Logo" uses
  // "LogoDir". A control without a name has no key and skips this step.
  String key = name;
  key.append("Dir");
  if (text_mode() == editbox_mode_utf16) {
    // The exchange works on a copy, and a loaded value goes in through the setter so that the
    // 8-bit form follows it.
    String folder_w = browse_folder_w;
    store.exchange_string_w(key.c_str(), folder_w);
    if (!store.writing) browse_folder_w_set(folder_w);
  } else {
    String folder = browse_folder;
    store.exchange_string(key.c_str(), folder);
    if (!store.writing) browse_folder_set(folder.c_str());
  }
  return result;
}

// ---- drops and pasting ----

bool FileChooserControl::single_file_take(Vector<String>& names_w) {
  // False means the drop was not taken. The two refusals below answer true instead, because the
  // user has already been told and the drop is dealt with.
  if (is_read_only() || (flags & control_disabled)) return false;
  if (names_w.count > 1) {
    error_show("Drop Files", "Only a single file is allowed.");
    return true;
  }
  if (names_w.count < 1) return false;
  const String& path_w = *names_w.at(0);
  if (folder_exists_w(path_w)) {
    error_show("Drop Files", "You can drop a file here, but not a folder.");
    return true;
  }
  // The caret goes to the start here, while browse puts it at the end.
  path_text_replace(path_w, false);
  return true;
}

bool FileChooserControl::files_drop(DropRecord& record, Vector<String>& names_w) { return single_file_take(names_w); }

bool FileChooserControl::files_drop_handle(ControlArg files, const char*, const char*, Picture*) {
  // The argument is a pointer carried as an integer: it must be the address of a Vector of String,
  // or zero, which is refused.
  Vector<String>* names = reinterpret_cast<Vector<String>*>(files);
  return names && single_file_take(*names);
}

bool FileChooserControl::paste_possible() { return clipboard_has_files() || clipboard_has_text(); }
