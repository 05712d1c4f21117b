// EditboxControl: opening a text file into the box, saving its text or
// selection, and taking dropped or pasted files as contents, names, paths
// or file links (editbox.h, editbox_files.h). The last paths and the drop
// dialog's choice are kept in the globals INI file (section "Editbox").
#include <cstdio>

#include "qx/containers/deque.h"
#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/forms/qx_config.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/busy_state.h"
#include "qx/system/file.h"
#include "qx/system/file_errors.h"
#include "qx/system/file_ops.h"
#include "qx/system/folder_listing.h"
#include "qx/system/folders.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_parts.h"
#include "qx/system/shell_dialogs.h"
#include "qx/system/shell_folders.h"

namespace {

constexpr const char* files_section = "Editbox";
constexpr const char* open_path_key = "OpenFromFilepath";
constexpr const char* save_path_key = "SaveAsFilepath";
constexpr const char* drop_mode_key = "DropMode";
constexpr const char* open_title = "Open From File";
constexpr const char* save_title = "Save To File";
// The open dialog's flags: the file must exist, not added to the recent list.
constexpr uint32_t open_dialog_flags = FILE_DIALOG_MUST_EXIST | FILE_DIALOG_NOT_RECENT;
constexpr uint32_t save_dialog_flags = FILE_DIALOG_SAVE | FILE_DIALOG_NOT_RECENT;
// A dropped folder stands for the files it lists.
constexpr uint32_t drop_folder_list_flags = LIST_RECURSE | LIST_SORT_BY_NAME;
// The save-to-file choice box's buttons.
constexpr int save_choice_selection = 0;
constexpr int save_choice_all = 1;

EditboxSaveWriter save_writer = nullptr;

bool save_write_own(File& file, const String& bytes) {
  return file.write(bytes.data, bytes.length) && file.flush();
}

String wide_of(const char* text) {
  String w;
  multibyte_to_wide_str(String(text), w, CP_ACP);
  return w;
}

// The remembered path, or the documents folder with a trailing backslash.
String start_path(const char* key) {
  String path;
  globals_ini_read_path_w(files_section, key, path);
  if (path.is_empty()) {
    path = documents_folder_w();
    path.append_wchar(L'\\');
  }
  return path;
}

// A message with the path and the file error's text, over the box.
void file_error_box(EditboxControl& box, const char* title, const char* format, const String& path_w, int code) {
  String text_w = wide_of(format);
  String error_w = wide_of(file_error_text(code));
  // The format holds two %s: the path and the error's text.
  int first = text_w.find_w(L"%s");
  if (first >= 0) text_w.replace_w(first, 2, path_w.c_str_w(), path_w.length_w());
  int second = text_w.find_w(L"%s", first + path_w.length_w());
  if (second >= 0) text_w.replace_w(second, 2, error_w.c_str_w(), error_w.length_w());
  message_box_w(wide_of(title), text_w, 0, box.window, nullptr);
}

bool has_mark(const String& bytes, const char* mark, int n) {
  return bytes.length >= n && std::memcmp(bytes.data, mark, static_cast<size_t>(n)) == 0;
}
bool utf16_le_marked(const String& b) { return has_mark(b, "\xFF\xFE", 2); }
bool utf16_be_marked(const String& b) { return has_mark(b, "\xFE\xFF", 2); }
bool utf8_marked(const String& b) { return has_mark(b, "\xEF\xBB\xBF", 3); }

// A UTF-16 file's odd last byte belongs to no character: it is dropped.
void utf16_even_length(String& bytes) {
  if ((utf16_le_marked(bytes) || utf16_be_marked(bytes)) && (bytes.length & 1)) bytes.length_in_block_set(bytes.length - 1);
}

// A file's bytes as text of the box's mode: by their mark, else as the
// control's code page.
bool file_bytes_decode(EditboxControl& box, String& bytes, String& out) {
  utf16_even_length(bytes);
  int cp = box.code_page_get();
  if (box.text_mode() == editbox_mode_utf16) return decode_text_with_bom_str(bytes, out, cp);
  return encode_text_with_bom(bytes, out, cp);
}

// A file link: "file:///" and the path's UTF-8 bytes, each one that is not
// a letter, a digit or one of "-._~" written as "%" and two hex digits (the
// drive colon and the backslashes too).
String file_link(const String& path_w) {
  String utf8;
  wide_to_multibyte_str(path_w, utf8, CP_UTF8);
  String link("file:///");
  static const char hex[] = "0123456789ABCDEF";
  for (int i = 0; i < utf8.length; ++i) {
    unsigned char c = static_cast<unsigned char>(utf8.data[i]);
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~';
    if (plain) {
      link += static_cast<char>(c);
    } else {
      link += '%';
      link += hex[c >> 4];
      link += hex[c & 0xF];
    }
  }
  return link;
}

// One line for a dropped path: its name, itself or its file link, in the
// box's form, ended by CR LF.
String drop_line(EditboxControl& box, const String& path_w, int what) {
  String line = path_w;
  if (what == editbox_drop_names) path_remove_folder_w(line);
  if (what == editbox_drop_links) {
    String w;
    multibyte_to_wide_str(file_link(path_w), w, CP_ACP);
    line.take(w);
  }
  line.append_w(L"\r\n");
  if (box.text_mode() != editbox_mode_utf16) {
    String narrow;
    box.to_8bit(line, narrow);
    line.take(narrow);
  }
  return line;
}

// An unreadable dropped file's lines in the text.
String drop_error_piece(EditboxControl& box, const String& path_w, int code) {
  char number[32];
  std::snprintf(number, sizeof number, "%d", code);
  String w = wide_of("\r\n\r\nFailed to open file \"");
  w.append_w(path_w.c_str_w(), path_w.length_w());
  w.append(wide_of("\"\r\nError code "));
  w.append(wide_of(number));
  w.append(wide_of(": "));
  w.append(wide_of(file_error_text(code)));
  if (box.text_mode() == editbox_mode_utf16) {
    w.append_w(L"\r\n");
    return w;
  }
  String narrow;
  box.to_8bit(w, narrow);
  return narrow;
}

}  // namespace

bool editbox_drop_mode_split(int32_t mode, int32_t& what, int32_t& where) {
  static const int32_t whats[] = {editbox_drop_contents, editbox_drop_paths, editbox_drop_names, editbox_drop_links};
  for (int32_t w : whats) {
    if (mode >= w && mode <= w + editbox_drop_replace) {
      what = w;
      where = mode - w;
      return true;
    }
  }
  return false;
}

EditboxSaveWriter editbox_save_writer_set(EditboxSaveWriter writer) {
  EditboxSaveWriter before = save_writer;
  save_writer = writer;
  return before;
}

// ---- opening ----

void EditboxControl::open_from_file() {
  if (!is_visible_enabled() || is_read_only() || !window) return;
  String path = start_path(open_path_key);
  if (!file_open_save_dialog(window->hwnd, open_dialog_flags, path, file_filter.c_str_w(), file_extension.c_str_w(),
                             L"Open From File"))
    return;
  globals_ini_write_path_w(files_section, open_path_key, path);
  bool wholly_selected = has_normal_selection() && selection_start() == 0 && selection_end() == text_length();
  bool replace = false;
  if (!text_is_blank() && !wholly_selected) {
    String question = wide_of("Do you want to discard the editbox's current contents before inserting the file \"");
    question.append_w(path.c_str_w(), path.length_w());
    question.append(wide_of("\"?"));
    int answer = message_box_yes_no_cancel_w(wide_of(open_title), question, 0, window);
    if (answer != 0 && answer != 1) return;
    replace = answer == 1;
  }
  file_insert(path, replace ? editbox_file_replace : 0);
}

bool EditboxControl::file_insert(const String& path_w, uint32_t file_flags) {
  if (file_insert_before(path_w, file_flags)) return false;
  String bytes;
  int code = file_load_w(path_w, bytes);
  if (code != 0) {
    if (!(file_flags & editbox_file_quiet))
      file_error_box(*this, open_title, "Failed to open file \"%s\":\r\n%s", path_w, code);
    return false;
  }
  if (file_insert_read(path_w, bytes)) return false;
  if (file_flags & editbox_file_mark_decides) {
    bool marked = utf16_le_marked(bytes) || utf16_be_marked(bytes) || utf8_marked(bytes);
    text_mode_set(marked ? editbox_mode_utf16 : editbox_mode_8bit);
  }
  String text;
  if (!file_bytes_decode(*this, bytes, text)) return false;
  if (!(file_flags & editbox_file_replace))
    return insert_text(text, editbox_insert_wide_in_utf16, editbox_select_none);
  change_begin(true);
  selection_record_set(EditboxSelection{0, editbox_selection_none, -1});
  text_set(text);
  caret_set(0, true);
  change_end();
  return true;
}

// ---- saving ----

void EditboxControl::save_to_file() {
  if (!window) return;
  String path = start_path(save_path_key);
  if (!file_open_save_dialog(window->hwnd, save_dialog_flags, path, file_filter.c_str_w(), file_extension.c_str_w(),
                             L"Save Editbox Contents"))
    return;
  globals_ini_write_path_w(files_section, save_path_key, path);
  bool selection_only = false;
  if (has_normal_selection() && selection_size() < text_length()) {
    int answer = message_box_choice(save_title,
                                    "Do you wish to save the current selection or the entire editbox contents?",
                                    {"Save selection", "Save all", "Cancel"}, 0, window, nullptr);
    if (answer != save_choice_selection && answer != save_choice_all) return;
    selection_only = answer == save_choice_selection;
  }
  text_save(path, selection_only);
}

bool EditboxControl::text_save(const String& path_w, bool selection_only) {
  BusyState busy;
  busy.begin();
  pump_messages_no_input();
  String bytes;
  if (!save_text_get(path_w, selection_only ? editbox_save_selection : 0, bytes)) return false;
  pump_messages_no_input();
  // The text goes to a new file beside the old one, which it replaces only
  // once all of it is written: a failure keeps the old file as it was.
  File file;
  int code = file.open_or_fail_w(path_w, FOPEN_TEMP_BESIDE | FOPEN_WRITE_ONLY);
  if (code == 0) {
    String temp_w = file.name_w;
    bool written = (save_writer ? save_writer : save_write_own)(file, bytes);
    file.close();
    if (!written) {
      code = FILE_ERROR_WRITE;
    } else if (!MoveFileExW(temp_w.c_str_w(), path_w.c_str_w(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)) {
      code = file_error_from_win32(GetLastError());
      if (code == 0) code = FILE_ERROR_UNKNOWN;
    }
    if (code != 0) DeleteFileW(temp_w.c_str_w());
  }
  if (code != 0) {
    file_error_box(*this, save_title, "Failed to create file \"%s\":\r\n%s", path_w, code);
    return false;
  }
  text_saved(path_w);
  return true;
}

// ---- dropped and pasted files ----

bool EditboxControl::files_drop(DropRecord& record, Vector<String>& names_w) {
  char message[96];
  std::snprintf(message, sizeof message, "You have dropped %d file%s on an editbox.", names_w.count,
                names_w.count == 1 ? "" : "s");
  return files_drop_handle(reinterpret_cast<ControlArg>(&names_w), "Drop Files", message, nullptr);
}

bool EditboxControl::files_drop_handle(ControlArg files_arg, const char* caption, const char* text, Picture* image) {
  Vector<String>* files = reinterpret_cast<Vector<String>*>(files_arg);
  if (!(options & editbox_multi_line_drops) || files_drop_veto() || !files || files->count == 0) return false;
  if (pending_caret >= 0) {
    caret_set(pending_caret, true);
    pending_caret = -1;
  }
  int32_t mode = drop_mode, what = 0, where = 0;
  if (mode == editbox_drop_ask) {
    if (!editbox_tool_hooks.files_drop_dialog_run) return false;
    mode = globals_ini_read_int(files_section, drop_mode_key, 0);
    if (!editbox_drop_mode_split(mode, what, where)) mode = editbox_drop_contents + editbox_drop_at_caret;
    int32_t own_serial = serial;
    if (!editbox_tool_hooks.files_drop_dialog_run(this, caption, String(text ? text : ""), mode)) return true;
    if (!control_is_alive(this) || serial != own_serial) return true;
    globals_ini_write_int(files_section, drop_mode_key, mode);
  }
  if (!editbox_drop_mode_split(mode, what, where)) return false;
  if (what == editbox_drop_contents)
    files_drop_contents(*files, where);
  else
    files_drop_lines(*files, what, where);
  return true;
}

// Contents: each file's text in the box's form, an unreadable file's error
// lines in its place; every piece but the last ends with a line break.
void EditboxControl::files_drop_contents(Vector<String>& files, int where) {
  bool wide = text_mode() == editbox_mode_utf16;
  String joined;
  for (int i = 0; i < files.count; ++i) {
    const String& path_w = *files.at(i);
    String bytes, piece;
    int code = file_load_w(path_w, bytes);
    if (code != 0 || !file_bytes_decode(*this, bytes, piece))
      piece = drop_error_piece(*this, path_w, code != 0 ? code : FILE_ERROR_CORRUPTED);
    if (i + 1 < files.count) {
      if (wide)
        piece.ensure_trailing_newline_w();
      else
        piece.ensure_trailing_newline();
    }
    joined.append(piece);
  }
  text_load(joined, where);
}

// Names, paths and file links, one a line; a folder stands for the files it
// lists. One change: inserted at the caret, or the whole text set.
void EditboxControl::files_drop_lines(Vector<String>& files, int what, int where) {
  bool wide = text_mode() == editbox_mode_utf16;
  String text;
  if (where == editbox_drop_at_end && text_length() > 0) {
    text = layout.text;
    if (wide) {
      text.trim_right_whitespace_w();
      text.append_w(L"\r\n");
    } else {
      text.trim_right_whitespace();
      text.append("\r\n");
    }
  }
  String lines;
  for (int i = 0; i < files.count; ++i) {
    const String& path_w = *files.at(i);
    if (!folder_exists_w(path_w)) {
      lines.append(drop_line(*this, path_w, what));
      continue;
    }
    Deque<String> entries;
    list_folder_files_w(path_w, entries, drop_folder_list_flags);
    for (const String& entry : entries) lines.append(drop_line(*this, entry, what));
  }
  change_begin(true);
  if (where == editbox_drop_at_caret) {
    insert_text(lines, editbox_insert_no_notify | editbox_insert_wide_in_utf16, editbox_select_none);
  } else {
    text.append(lines);
    text_set(text);
    caret_set(text_length(), true);
  }
  change_end();
}
