// FolderChooserControl (folder_chooser.h).
#include "qx/composite/folder_chooser.h"

#include "qx/composite/chooser_hooks.h"
#include "qx/composite/chooser_text.h"
#include "qx/controls/button.h"
#include "qx/controls/form_window.h"
#include "qx/system/clipboard.h"
#include "qx/system/environment.h"
#include "qx/system/folders.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_dialogs.h"
#include "qx/system/shell_verbs.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/stock_pictures.h"

namespace {

// Keeps a folder path in a history combo box and fills it from a browser dialog, a drop or a
// paste. Reading trims the text and then expands environment variables; writing replaces it
// between change_begin and change_end. Dropped and pasted names meet in folder_names_take, which
// climbs to an existing folder, converts the path to the box's encoding where needed and passes it
// to dropped_text_set. The box holds either UTF-16 or 8-bit text, so many steps have a form for
// each, chosen by text_mode or a wide flag.
constexpr const wchar_t* folder_prompt = L"Please select a folder.";

// A folder path's trailing backslash, kept on a root ("X:\", "\").
template <class Unit>
bool root_like(const Unit* p, int n) {
  // Length 3 with a colon second is "C:\", which without its backslash would mean the drive's
  // current folder. "C:\Data\" has length 8 and may lose its own.
  return n == 1 || (n == 3 && p[1] == ':');
}

void trailing_backslash_drop_w(String& path) {
  int n = path.length_w();
  const wchar_t* p = path.c_str_w();
  if (n > 0 && p[n - 1] == L'\\' && !root_like(p, n)) path.keep_range_w(0, n - 1);
}

void trailing_backslash_drop(String& path) {
  int n = path.length;
  const char* p = path.c_str();
  if (n > 0 && p[n - 1] == '\\' && !root_like(p, n)) path.keep_range(0, n - 1);
}

// The 8-bit text trimmed of blanks.
String trimmed(const String& text) {
  String out = text;
  out.trim_left_whitespace();
  out.trim_right_whitespace();
  return out;
}

}  // namespace

// Works on a copy, so a failed climb leaves the caller's path as it was. For "C:\Data\a.txt" the
// file is no folder, its name is cut, and "C:\Data" is tested next.
bool folder_climb_w(String& path_w) {
  String path = path_w;
  for (;;) {
    if (!path.is_empty() && folder_exists_w(path)) {
      path_w = path;
      return true;
    }
    // A trailing backslash would leave an empty last name, and an empty name ends the climb below;
    // it is dropped before the cut for that reason and after it to tidy the next candidate.
    trailing_backslash_drop_w(path);
    if (path_cut_name_w(path).is_empty()) return false;
    trailing_backslash_drop_w(path);
  }
}

bool folder_climb(String& path_text) {
  String path = path_text;
  for (;;) {
    if (!path.is_empty() && folder_exists(path)) {
      path_text = path;
      return true;
    }
    trailing_backslash_drop(path);
    if (path_cut_name(path).is_empty()) return false;
    trailing_backslash_drop(path);
  }
}

// ---- construction ----

FolderChooserControl::FolderChooserControl() {
  max_length_set(folder_chooser_max_chars);
  history_limit = folder_chooser_history_entries;
  browse_button = feature_button_append("Browse", folder_chooser_command_browse, "Browse the hard drive for a folder.",
                                        0, stock_picture_named("Browse"), nullptr);
  flags |= control_accepts_drops;
}

FolderChooserControl::~FolderChooserControl() = default;

// ---- the text ----

String FolderChooserControl::folder() {
  String text;
  if (text_mode() == editbox_mode_utf16)
    to_8bit(EditboxControl::text_w(), text);
  else
    text = layout.text;
  // Trimming comes before expansion, so blanks that a variable's value brings in are kept.
  text = trimmed(text);
  expand_environment_strings(text);
  return text;
}

String FolderChooserControl::folder_w() {
  String text = chooser_trimmed_w(EditboxControl::text_w());
  expand_environment_strings_w(text);
  return text;
}

void FolderChooserControl::folder_set(const char* text) {
  // The calls between change_begin and change_end form one change; each begin needs its end, or
  // the change stays open.
  change_begin(true);
  deselect();
  text_cstr_set(text ? text : "");
  caret_set(text_length(), true);
  change_end();
}

void FolderChooserControl::folder_w_set(const String& text_w) {
  change_begin(true);
  deselect();
  text_wcstr_set(text_w.c_str_w());
  caret_set(text_length(), true);
  change_end();
}

void FolderChooserControl::caption_set(const char* text) {
  // Both forms are kept in step: browse hands caption to the framework's picker and caption_w to
  // the system's browser.
  caption.assign(text ? text : "");
  to_wide(caption, caption_w);
}

// ---- browse, explore ----

bool FolderChooserControl::browse() {
  int32_t own_serial = serial;
  bool wide = text_mode() == editbox_mode_utf16;
  String chosen_w;
  bool chosen = false;
  if (browse_style == folder_browse_style_picker && chooser_hooks.directory_picker_run) {
    String prompt = caption.is_empty() ? path_from_wide(chooser_wide(folder_prompt), CP_ACP) : caption;
    // chosen_w carries the current folder in, as the starting point, and the user's choice out.
    chosen_w = folder_w();
    chosen = chooser_hooks.directory_picker_run(window, prompt, chosen_w);
  } else {
    chosen_w = wide ? folder_w() : path_to_wide(folder(), CP_ACP);
    const wchar_t* title = caption_w.is_empty() ? folder_prompt : caption_w.c_str_w();
    chosen = browse_for_folder(window ? window->hwnd : nullptr, chosen_w, title, browse_flags);
  }
  // The dialog runs for as long as the user likes and the control may be gone by then, so its life
  // is tested before any member is read. Nothing is written on a cancel.
  if (!chosen || !control_is_alive(this) || serial != own_serial) return false;
  if (wide) {
    folder_w_set(chosen_w);
  } else {
    String narrow;
    to_8bit(chosen_w, narrow);
    folder_set(narrow.c_str());
  }
  focus_set(true);
  return true;
}

bool FolderChooserControl::explore() {
  String path = folder_w();
  if (chooser_hooks.open_folder) return chooser_hooks.open_folder(window, path, 0);
  return shell_explore_folder_w(path, 0);
}

void FolderChooserControl::browse_button_text_set() {
  // The flag is cleared on the next line, so a second call does nothing.
  if (!(options2 & editbox2_button_state) || !browse_button) return;
  options2 &= ~editbox2_button_state;
  ButtonControl* b = browse_button;
  b->text_set("Browse");
  b->focusable_set(true);
  b->flags2 |= control2_outside_focus_chain | control2_own_tab_stop;
  // The edit box keeps its own record of the button, so the record must be marked focusable as
  // well as the button.
  for (EditboxFeatureButton& record : feature_buttons)
    if (record.button == b) record.flags |= editbox_feature_focusable;
  b->margins_set();
  if (is_shown()) {
    client_rect_calc();
    invalidate();
  }
}

// ---- menu and keys ----

bool FolderChooserControl::context_menu_entries_add(Control* requester, int x, int y) {
  if (!(flags & control_disabled)) {
    // These entries are placed ahead of the base class's, which are added by the call at the end;
    // a disabled control gets only those.
    menu_separator_add();
    menu.item_add("Browse for folder\tCtrl+B", folder_chooser_command_browse);
    if (!text_is_blank()) menu.item_add("Explore folder\tCtrl+E", folder_chooser_command_explore);
  }
  return HistoryComboboxControl::context_menu_entries_add(requester, x, y);
}

bool FolderChooserControl::menu_command(int command) {
  switch (command) {
    case folder_chooser_command_explore: explore(); return true;
    case folder_chooser_command_browse: browse(); return true;
    default: return HistoryComboboxControl::menu_command(command);
  }
}

bool FolderChooserControl::key_down(int key, int modifiers) {
  // Bits outside the mask are ignored, but the rest must be Ctrl alone: Ctrl+Shift+B goes on to
  // the base class.
  int mods = modifiers & static_cast<int>(input_modifier_mask);
  if (mods == static_cast<int>(input_ctrl) && key == 'B') {
    // Clicking the button takes the same route as a mouse click; the direct call serves a control
    // without one.
    if (browse_button)
      browse_button->click(0);
    else
      browse();
    return true;
  }
  if (mods == static_cast<int>(input_ctrl) && key == 'E') {
    explore();
    return true;
  }
  return HistoryComboboxControl::key_down(key, modifiers);
}

// ---- drops and pasting ----

bool FolderChooserControl::dropped_text_set(const String& text, bool wide) {
  change_begin(true);
  deselect();
  if (wide)
    text_wcstr_set(text.c_str_w());
  else
    text_cstr_set(text.c_str());
  // The caret goes to the start here, while folder_set and folder_w_set put it at the end.
  caret_set(0, true);
  change_end();
  return true;
}

bool FolderChooserControl::folder_names_take(Vector<String>& names, bool wide) {
  if (is_read_only() || (flags & control_disabled)) return false;
  // Several names are refused with a message, yet the result is true because the drop has been
  // dealt with. False means that nothing was taken.
  if (names.count > 1) {
    error_show("Drop Folders", "Only a single folder can be dropped.");
    return true;
  }
  if (names.count < 1) return false;
  String path = *names.at(0);
  // If no part of the path exists as a folder, the box keeps its old text.
  if (!(wide ? folder_climb_w(path) : folder_climb(path))) return false;
  if (wide) return dropped_text_set(path, true);
  // Framework path text into the box's code page.
  if (text_mode() == editbox_mode_utf16) return dropped_text_set(path_to_wide(path, CP_ACP), true);
  // The climbed path is framework path text, so for an 8-bit box it goes through UTF-16 to reach
  // the box's code page.
  String narrow;
  to_8bit(path_to_wide(path, CP_ACP), narrow);
  return dropped_text_set(narrow, false);
}

bool FolderChooserControl::folders_drop(DropRecord& record, Vector<String>& names) {
  return folder_names_take(names, false);
}

bool FolderChooserControl::files_drop(DropRecord& record, Vector<String>& names_w) {
  // For an 8-bit box or a count other than one, false is returned without a message.
  if (text_mode() != editbox_mode_utf16 || names_w.count != 1) return false;
  return folder_names_take(names_w, true);
}

bool FolderChooserControl::files_drop_handle(ControlArg files, const char*, const char*, Picture*) {
  Vector<String>* names = reinterpret_cast<Vector<String>*>(files);
  return names && folder_names_take(*names, true);
}

bool FolderChooserControl::paste_override() {
  if (!clipboard_has_files()) return false;
  Deque<String> names;
  if (text_mode() == editbox_mode_utf16) {
    clipboard_get_file_list(names, DROP_WIDE_NAMES);
    folder_names_take(names, true);
  } else {
    clipboard_get_file_list(names, 0);
    folder_names_take(names, false);
  }
  // Files on the clipboard settle the paste even when no folder was taken from them; only a
  // clipboard without files gives false.
  return true;
}

bool FolderChooserControl::paste_possible() { return clipboard_has_files() || clipboard_has_text(); }
