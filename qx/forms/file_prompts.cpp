// The file prompts.
#include "qx/forms/file_prompts.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "qx/containers/list.h"
#include "qx/core/date.h"
#include "qx/core/locale.h"
#include "qx/core/number_text.h"
#include "qx/forms/list_choice_dialog.h"
#include "qx/forms/shared_prompts.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/busy_state.h"
#include "qx/system/file_ops.h"
#include "qx/system/folder_scan.h"
#include "qx/system/folders.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_checks.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_dialogs.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/sound.h"
#include "qx/system/system_errors.h"
#include "qx/window/error_box.h"
#include "qx/window/window_base.h"

namespace {

// Asks or tells the user something about a file or folder, then acts on the answer: deleting,
// creating, opening, reporting a new file, or picking one from a wildcard pattern. Texts are put
// together as std::wstring and turned back into String for the boxes, through file_prompt_std and
// file_prompt_wide. open_folder builds on confirm_create_folder, and report_file_created on
// open_folder, so one prompt may lead to another. The return values differ in sense:
// confirm_delete_file gives false when the user agrees, while the folder prompts give true on
// success.
constexpr int file_prompt_create_button = 1;
// Button answers follow the order of adding, with OK added first: Open is 1 and Explore is 2.
// Changing the order in report_file_created means changing these too.
constexpr int file_prompt_open_button = 1;
constexpr int file_prompt_explore_button = 2;
// The locale's short date and time, as UTF-16.
constexpr unsigned file_prompt_date_flags = LOCALE_FLAG_UTF16 | LOCALE_FLAG_SHORT_DATE;

// Copies up to the first zero character, so text behind an embedded zero is dropped.
std::wstring file_prompt_std(const String& text_w) {
  return text_w.length > 0 ? std::wstring(text_w.c_str_w()) : std::wstring();
}

String file_prompt_wide(const std::wstring& s) {
  String out;
  out.assign_w(s.c_str());
  return out;
}

// An empty path never enters the loop and so counts as blank.
bool file_prompt_blank(const String& path_w) {
  for (wchar_t c : file_prompt_std(path_w))
    if (c != L' ' && c != L'\t' && c != L'\r' && c != L'\n') return false;
  return true;
}

// One box with one OK button.
void file_prompt_box(WindowBase* parent, const std::wstring& text, const String& caption_w, uint32_t style,
                     Picture* icon = nullptr) {
  MessageBoxRequest r;
  r.kind = box_kind_ok;
  r.owner = parent;
  r.text = file_prompt_wide(text);
  r.caption = caption_w;
  r.style = style;
  r.picture = icon;
  message_box_request_run(r);
}

String file_prompt_error_caption() { return file_prompt_wide(error_box_caption_w); }

// "\r\n\r\n" and the last Windows error's text.
std::wstring file_prompt_system_text() {
  return L"\r\n\r\n" + file_prompt_std(last_error_text_w());
}

}  // namespace

// ---- confirm_delete_file ----

String delete_question_text(const String& folder_w, const String& name_w, bool exists, const String& modified_w,
                            int64_t size) {
  // The file's date and size are added only when exists is true; otherwise modified_w and size are
  // ignored.
  std::wstring text = L"Do you want to delete this file?\r\n\r\nFilename: " + file_prompt_std(name_w) +
                      L"\r\nFolder: " + file_prompt_std(folder_w);
  if (exists) {
    text += L"\r\nDate modified: " + file_prompt_std(modified_w);
    text += L"\r\nSize: " + file_prompt_std(format_size_short_w(size));
  }
  return file_prompt_wide(text);
}

// Returns true when the file must not be deleted: illegal path, missing file or a refusal. Only a
// press of OK gives false, so callers go on with the deletion on false.
bool confirm_delete_file(WindowBase* parent, const String& path_w, const String& caption_w, Picture* icon,
                         uint32_t flags) {
  // Step 1: the path must be a legal file path with a folder and a name.
  String folder, name;
  // The split runs only for a path that passed the check, and it fills folder and name for the
  // question below.
  if (!path_is_valid_w(path_w, 0) || !path_split_w(path_w, folder, name)) {
    file_prompt_box(parent, L"The filepath \"" + file_prompt_std(path_w) + L"\" is not legal syntax.", caption_w,
                    delete_error_style);
    return true;
  }
  // Step 2: the file's date and size when it is there.
  FileInfoW info;
  bool found = info.query_w(path_w, false);
  String modified;
  if (found) {
    const FileTimestamp& t = info.modified;
    DateTime when(Date(t.year, t.month, t.day), TimeOfDay(t.hour, t.minute, t.second));
    modified = when.format_locale(nullptr, nullptr, file_prompt_date_flags);
  } else if (!path_exists_w(path_w)) {
    // The flag silences the message alone; the result is the same true either way.
    if (!(flags & delete_missing_quietly))
      file_prompt_box(parent, L"The file \"" + file_prompt_std(path_w) + L"\" does not exist.", caption_w,
                      delete_error_style);
    return true;
  }
  // Step 3: the question.
  MessageBoxRequest r;
  r.kind = box_kind_ok_cancel;
  r.owner = parent;
  r.caption = caption_w;
  // If the path exists but its details could not be read, found is false and the question appears
  // without date and size.
  r.text = delete_question_text(folder, name, found, modified, static_cast<int64_t>(info.size));
  r.style = delete_question_style;
  r.picture = icon;
  return message_box_request_run(r) != box_button_first;
}

// ---- folders ----

bool confirm_create_folder(WindowBase* parent, const String& path_w, Picture* icon) {
  // Three ways out before the question: a path refused by the check gives false, and an existing
  // folder gives true without a box.
  if (!check_folder_spec(parent, path_w)) return false;
  if (folder_exists_w(path_w)) return true;
  MessageBoxWindow box;
  box.prepare(parent, 0);
  if (icon) box.icon_picture = icon;
  box.button_ok_add();
  box.button_add_w(L"`Create", L"Create the folder.");
  box.texts_set_w(file_prompt_error_caption(),
                  file_prompt_wide(L"The folder does not exist:\r\n" + file_prompt_std(path_w)));
  // OK, the first button, only dismisses the box; nothing but Create goes on to make the folder.
  if (box.run() != file_prompt_create_button) return false;
  return create_folder_or_report(parent, path_w);
}

bool open_folder(WindowBase* parent, const String& path_w, uint32_t flags) {
  // Step 1: the folder must be named, and be there (or be made).
  if (file_prompt_blank(path_w)) {
    sound_play_error();
    return false;
  }
  // With open_folder_must_exist a missing folder is an error. Without it the user may create the
  // folder, and a refusal there ends the call with false and no further message.
  if (flags & open_folder_must_exist) {
    if (!folder_exists_w(path_w)) {
      file_prompt_box(parent, L"The folder \"" + file_prompt_std(path_w) + L"\" does not exist.",
                      file_prompt_error_caption(), open_folder_missing_style);
      return false;
    }
  } else if (!confirm_create_folder(parent, path_w, nullptr)) {
    return false;
  }
  // Step 2: the shell opens it.
  BusyCursor busy;
  busy.begin();
  pump_messages_no_input();
  // Cleared so that an error from the checks above is not reported as the reason the folder failed
  // to open.
  SetLastError(0);
  bool opened = shell_explore_folder_w(path_w, 0);
  busy.end();
  // Step 3: its failure.
  if (!opened && !(flags & open_folder_quietly))
    file_prompt_box(parent,
                    L"Failed to open the folder \"" + file_prompt_std(path_w) + L"\"." + file_prompt_system_text(),
                    file_prompt_error_caption(), 0);
  return opened;
}

bool open_folder_path(WindowBase* parent, const String& path, uint32_t flags) {
  // The narrow path is read in the system's ANSI code page before the UTF-16 form does the work.
  return open_folder(parent, path_to_wide(path, CP_ACP), flags);
}

bool open_file_or_report_path(WindowBase* parent, const String& path, uint32_t flags) {
  return open_file_or_report(parent, path_to_wide(path, CP_ACP), flags);
}

// ---- report_file_created ----

String file_created_text(const String& path_w, const String& message_w, int64_t size) {
  String folder, name;
  path_split_w(path_w, folder, name);
  // An empty message_w selects the standard sentence; the name, folder and size lines follow in
  // both cases.
  std::wstring text = message_w.length > 0 ? file_prompt_std(message_w) : L"The file was created successfully.";
  text += L"\r\n\r\nFilename: " + file_prompt_std(name);
  text += L"\r\nPath: " + file_prompt_std(folder);
  text += L"\r\nSize: " + file_prompt_std(format_size_short_w(size));
  return file_prompt_wide(text);
}

void report_file_created(WindowBase* parent, const String& path_w, const String& message_w, uint32_t flags,
                         Picture* icon, const String& caption_w) {
  // Measured before the box opens, so the text shows the size at that moment.
  int64_t size = file_size_by_name_w(path_w);
  if (flags & created_with_sound) play_sound_resource_event(program_sound_resource);
  MessageBoxWindow box;
  // The same flag picks the sound above and the matching box style here, so the two must be tested
  // alike.
  box.prepare(parent, (flags & created_with_sound) ? created_style_with_sound : created_style);
  if (icon) box.icon_picture = icon;
  box.button_ok_add();
  box.button_add_w(L"Open", L"Open the saved file in your browser.");
  box.button_add_w(L"Explore", L"Open the folder where the file was saved (in File Explorer).");
  box.texts_set_w(caption_w, file_created_text(path_w, message_w, size));
  int pressed = box.run();
  // OK or closing the box matches neither test, and the call simply ends.
  if (pressed == file_prompt_open_button) open_file_or_report(parent, path_w, 0);
  if (pressed == file_prompt_explore_button) {
    String folder, name;
    path_split_w(path_w, folder, name);
    // The folder must already exist here, so a folder removed in the meantime gives an error
    // instead of an offer to create it.
    open_folder(parent, folder, open_folder_must_exist);
  }
}

// ---- choose_matching_file ----

namespace {

struct MatchingFile {
  // Kept beside the shown text because the sort needs the four-digit year.
  FileTimestamp modified;
  // The bare file name without its folder; choose_matching_file puts the folder back in front.
  std::wstring name;
  std::wstring shown;  // "yy/mm/dd HH:ii:ss" and a tab, then the name
};

// Newest first by the time itself (never by its two-digit-year text), then
// by name.
bool matching_file_newer(const MatchingFile& a, const MatchingFile& b) {
  const FileTimestamp& x = a.modified;
  const FileTimestamp& y = b.modified;
  const int ka[] = {x.year, x.month, x.day, x.hour, x.minute, x.second};
  const int kb[] = {y.year, y.month, y.day, y.hour, y.minute, y.second};
  // The first differing part decides, from year down to second. For 2001 against 1999 the years
  // settle it and 2001 comes first, while the shown texts "01/..." and "99/..." would sort the
  // other way.
  for (int i = 0; i < 6; ++i)
    if (ka[i] != kb[i]) return ka[i] > kb[i];
  int c = _wcsicmp(a.name.c_str(), b.name.c_str());
  // Equal times put the later name first, so "b.txt" stands before "a.txt".
  if (c != 0) return c > 0;
  // Separates names that differ only in case. Two equal entries give false, as std::sort requires
  // of its comparison.
  return a.name > b.name;
}

std::vector<MatchingFile> matching_files_list(const String& pattern_w) {
  std::vector<MatchingFile> out;
  FolderScanner scan;
  FileInfoW record;
  for (bool more = scan.find_first_w(pattern_w, record); more; more = scan.find_next_w(record)) {
    // A pattern can match folders too, and these are never offered as a choice.
    if (record.is_folder()) continue;
    MatchingFile f;
    f.modified = record.modified;
    f.name = file_prompt_std(record.name);
    const FileTimestamp& t = record.modified;
    DateTime when(Date(t.year, t.month, t.day), TimeOfDay(t.hour, t.minute, t.second));
    f.shown = file_prompt_std(when.format_w("yy/mm/dd HH:ii:ss")) + L"\t" + f.name;
    out.push_back(f);
  }
  return out;
}

// The user's choice among the files (newest first); -1 when none.
int matching_file_chosen(WindowBase* parent, const std::vector<MatchingFile>& files, const char* caption,
                         const char* message, Picture* icon) {
  List<String> entries;
  // Entries keep the order of files, so the index from the dialog is also an index into that
  // vector; sort before calling, not after.
  for (const MatchingFile& f : files) entries.add(file_prompt_wide(f.shown));
  ListChoiceDialog dialog;
  if (icon) dialog.icon_picture = icon;
  int index = -1;
  // A null caption or message gets the default text, and so does an empty one.
  bool ok = dialog.run(parent, caption && *caption ? caption : "Choose File",
                       message && *message ? message : "Choose the file to open.", entries, index,
                       choice_utf16_entries);
  return ok ? index : -1;
}

}  // namespace

bool choose_matching_file(WindowBase* parent, String& pattern_w, const char* caption, const char* message,
                          Picture* icon, uint32_t flags) {
  // Step 1: only a pattern with wildcards needs resolving.
  std::wstring pattern = file_prompt_std(pattern_w);
  if (pattern.find(L'*') == std::wstring::npos) {
    // A plain path is returned untouched, without a check that the file exists.
    if (pattern.find(L'?') == std::wstring::npos) return true;
    // Reached only when the pattern has no star: "log?.txt" becomes "log*.txt", which also finds
    // "log12.txt".
    if (flags & matching_question_is_star) pattern[pattern.find(L'?')] = L'*';
  }
  // Step 2: the files that match.
  std::vector<MatchingFile> files = matching_files_list(file_prompt_wide(pattern));
  String folder, name;
  path_split_w(file_prompt_wide(pattern), folder, name);
  // Step 3: none, or one.
  if (files.empty()) {
    file_prompt_box(parent, L"No files were found.", file_prompt_error_caption(), 0);
    // On failure the caller's pattern is emptied, here and after a cancelled choice, so it cannot
    // be mistaken for a file name.
    pattern_w.clear();
    return false;
  }
  // Step 4: several, newest first.
  std::sort(files.begin(), files.end(), matching_file_newer);
  // Index 0 is the newest file after the sort. It stands when there is a single match or when
  // matching_take_newest skips the dialog.
  int chosen = 0;
  if (files.size() > 1 && !(flags & matching_take_newest)) {
    chosen = matching_file_chosen(parent, files, caption, message, icon);
    if (chosen < 0 || chosen >= static_cast<int>(files.size())) {
      pattern_w.clear();
      return false;
    }
  }
  // Step 5: the chosen name in place of the pattern's.
  pattern_w = file_prompt_wide(file_prompt_std(folder) + files[chosen].name);
  return true;
}

// ---- choose_file ----

bool choose_file(WindowBase* window, uint32_t flags, String& path_w, const wchar_t* filter, const wchar_t* title,
                 const wchar_t* default_extension) {
  // A null window gives a dialog without an owner.
  HWND owner = window ? window->hwnd : nullptr;
  // The flags are the file dialog's own (choose_file_save is its save bit).
  static_assert(choose_file_save == FILE_DIALOG_SAVE, "the save bit is the file dialog's");
  uint32_t dialog_flags = flags;
  // The title goes last here, after the extension, unlike in this function's own parameter list;
  // both are wide strings, so the compiler would not notice a swap.
  return file_open_save_dialog(owner, dialog_flags, path_w, filter, default_extension, title);
}
