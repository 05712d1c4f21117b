// The document window's file commands: the open and save dialogs, save
// and save as, the close question, reload and the next file in the folder.
#include <algorithm>

#include "editor/document_window.h"
#include "qx/controls/combo_window_hooks.h"
#include "qx/containers/deque.h"
#include "qx/system/folder_listing.h"
#include "qx/system/folders.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_text.h"
#include "qx/system/path_transform.h"
#include "qx/system/shell_dialogs.h"
#include "qx/system/sound.h"
#include "qx/window/error_box.h"
#include "qx/window/recent_files.h"
#include "qx/window/stock_pictures.h"

namespace {

std::wstring wide_of_path(const String& path) {
  String w = path_to_wide(path);
  return std::wstring(w.c_str_w(), w.length_w());
}

// Yes is the first button and No the second. Everything else counts as Cancel, so an unexpected
// answer keeps the document open.
bool is_cancel_answer(int answer) { return answer != box_button_first && answer != box_button_second; }

}  // namespace

// ---- boxes ----

int DocumentWindow::box_show(int kind, const std::wstring& title, const std::wstring& text, const char* picture) {
  MessageBoxRequest request;
  request.kind = kind;
  request.owner = this;
  request.caption.assign_w(title.c_str());
  request.text.assign_w(text.c_str());
  if (picture) request.picture = stock_picture_named(picture);
  return message_box_request_run(request);
}

void DocumentWindow::message_show(const std::wstring& text, const std::wstring& title) {
  // An empty title is replaced by the display name.
  box_show(box_kind_ok, title.empty() ? display_name : title, text, nullptr);
}

// ---- dialogs ----

bool DocumentWindow::file_dialog_run(bool save, String& path, const wchar_t* title) {
  // The dialog works on this UTF-16 copy, so a cancelled dialog leaves the caller's path as it
  // was.
  String file;
  file.assign_w(wide_of_path(path).c_str());
  uint32_t flags = save ? FILE_DIALOG_SAVE : FILE_DIALOG_MUST_EXIST;
  // An empty filter or extension is passed as null, not as an empty text.
  const wchar_t* filter = file_filter.empty() ? nullptr : file_filter.c_str();
  const wchar_t* extension = default_extension.empty() ? nullptr : default_extension.c_str();
  if (!file_open_save_dialog(hwnd, flags, file, filter, extension, title)) return false;
  path = path_from_wide(file);
  return true;
}

bool DocumentWindow::choose_file_to_open(String& out_path, const wchar_t* title) {
  std::wstring own_title = title ? std::wstring(title) : L"Open " + noun_title();
  String path = last_document.is_empty() ? last_directory : last_document;
  // Runs until the user cancels or names a file that is not open here. Picking an open one brings
  // its tab forward, says so and shows the dialog again, starting from that path.
  for (;;) {
    if (!file_dialog_run(false, path, own_title.c_str())) return false;
    int open_index = index_of_path(path);
    if (open_index < 0) break;
    select(open_index);
    message_show(L"That " + document_noun + L" is already open.", std::wstring());
  }
  out_path = path;
  return true;
}

int DocumentWindow::document_open_prompt() {
  if (!hwnd) return open_prompt_no_window;
  String path;
  if (!choose_file_to_open(path, nullptr)) return open_prompt_cancelled;
  return document_open(path, 0);
}

void DocumentWindow::document_open_request(const String& text_w) {
  std::wstring text(text_w.c_str_w(), text_w.length_w());
  // The text is a path, CR LF and options, and only the path is used: "C:\a.txt", CR LF, "x" gives
  // "C:\a.txt". Without a line break the whole text is the path.
  std::wstring first = text.substr(0, text.find_first_of(L"\r\n"));
  document_open(path_from_wide(first.c_str()), open_skip_already_open);
}

int DocumentWindow::document_reopen(const String& path) { return document_open(path, open_skip_already_open); }

bool DocumentWindow::prepare_path_for_save(const String& path) {
  String w = path_to_wide(path);
  create_folder_for_file_w(w);
  DWORD attributes = GetFileAttributesW(w.c_str_w());
  // A read-only or hidden file can refuse to be overwritten, so both attributes are cleared and
  // the others kept. They are not set again here.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)))
    SetFileAttributesW(w.c_str_w(), attributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  // The same answer whatever happened above; it does not tell whether the folder or the attributes
  // could be changed.
  return false;
}

// ---- saving ----

bool DocumentWindow::save_to_path(const String& path) {
  DocumentInstance* instance = current_instance();
  bool detect = DetectChanges;
  // Detection is off while the file is written, so that the window's own write is not taken for
  // another program's. The old value comes back whether or not the save worked.
  DetectChanges = false;
  bool saved = document_save_to(path);
  DetectChanges = detect;
  if (saved && DetectChanges && instance) {
    int index = current_index();
    // document_save_to belongs to the derived window and may have changed the current document.
    // The pointer is therefore only compared, and the time stored only if the same instance is
    // still current.
    if (index >= 0 && documents[index].get() == instance) instance->file_time = document_file_time(path);
  }
  return saved;
}

bool DocumentWindow::document_save() {
  DocumentInstance* instance = current_instance();
  if (!instance) return false;
  if (document_path_is_untitled(instance->path)) return document_save_as();
  return save_to_path(instance->path);
}

// The save dialog until it names a file no other document of this window
// has open (two tabs writing one file would overwrite each other).
bool DocumentWindow::save_as_target_choose(String& path) {
  std::wstring title = L"Save " + noun_title();
  for (;;) {
    if (!file_dialog_run(true, path, title.c_str())) return false;
    int open_index = index_of_path(path);
    // Saving over the document's own file is allowed. Any other open document sends the user back
    // to the dialog, which then starts from the refused path.
    if (open_index < 0 || open_index == current_index()) return true;
    message_show(L"That " + document_noun + L" is already open.", std::wstring());
  }
}

bool DocumentWindow::document_save_as() {
  DocumentInstance* instance = current_instance();
  if (!instance) {
    sound_play_error();
    return false;
  }
  // A copy, because set_current_path overwrites the instance's path and the old one is still
  // needed for the history.
  String old_path = instance->path;
  String path = old_path.is_empty() ? last_directory : old_path;
  if (!save_as_target_choose(path)) return false;
  // The document takes its new path only after the write succeeded; a failed save leaves path,
  // history and tab as they were.
  if (!save_to_path(path)) return false;
  set_current_path(path);
  // The file left behind stays easy to find: after saving a.txt as b.txt both are in the history.
  // Saving as A.TXT adds nothing here, since the paths are equal.
  if (RecordHistory && !document_path_is_untitled(old_path) && !document_paths_equal(old_path, path))
    recent_file_add(old_path, 0);
  int index = current_index();
  if (document_bar && index >= 0) {
    if (DrawerFolder* folder = document_bar->folder_at(index)) folder->name_w_set(document_bar_name(path));
    document_bar->layout_invalidate();
    document_bar->client_rect_calc();
    document_bar->invalidate_tab_row();
  }
  return true;
}

// ---- closing ----

bool DocumentWindow::close_query(int flags) {
  if (documents.empty()) return true;
  if (flags & close_all_documents) {
    // The list shrinks with each close, so the first document is taken every time. The loop ends
    // only because document_close removes one, which an override has to do as well. A cancel stops
    // it, with the earlier documents already closed.
    while (!documents.empty()) {
      select(0);
      if (!close_current_with_question()) return false;
      pump_messages();
    }
    return true;
  }
  return close_current_with_question();
}

// Asks about a modified document; false when the close was cancelled or
// the save failed.
bool DocumentWindow::close_current_with_question() {
  DocumentInstance* instance = current_instance();
  if (!instance) return true;
  // This is the derived window's answer, not the modified flag. The base version returns false, so
  // a window that does not override it is never asked.
  if (document_modified_query()) {
    // A minimized window is restored first, so the user can see which document the question is
    // about.
    if (hwnd && IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    // The time is put back unless the document goes: a document that stays
    // open keeps noticing changes made by other programs.
    int64_t stored_time = instance->file_time;
    instance->file_time = 0;
    std::wstring name = instance->path.is_empty() ? L"the " + document_noun : document_file_name(instance->path);
    int answer = box_show(box_kind_yes_no_cancel, L"Close", L"Save changes to " + name + L"?", "Close");
    // Yes goes on only if the save succeeds, and No goes on without saving. The save runs only
    // after Yes.
    bool keep = is_cancel_answer(answer) || (answer == box_button_first && !document_save());
    if (keep) {
      if (index_of_instance(instance) >= 0) instance->file_time = stored_time;
      return false;
    }
    // Closed meanwhile (messages run while the box was open).
    int index = index_of_instance(instance);
    if (index < 0) return true;
    // The current tab may have changed while the box was open, and document_close acts on
    // whichever one is current.
    select(index);
  }
  document_close();
  return true;
}

void DocumentWindow::document_close() {
  int index = current_index();
  if (index < 0) return;
  form_window_remember_history_texts(*this);
  document_deactivating();
  // Read again, because document_deactivating is virtual and may have changed the list or the
  // current tab.
  index = current_index();
  if (index < 0) return;
  // Copied before document_remove destroys the instance that owns it.
  String path = documents[index]->path;
  if (RecordHistory && !document_path_is_untitled(path)) recent_file_add(path, 0);
  document_remove(index);
  // The steps from here on need the shortened list: the caption shows the document that is current
  // now, and the start page is asked for when none is left.
  caption_update();
  start_page_refresh();
  start_page_build();
}

bool DocumentWindow::close_all() { return close_query(close_all_documents); }

void DocumentWindow::reload_current() {
  // The path and the options are taken while the document still exists. document_close asks
  // nothing, so unsaved changes are lost; a caller that wants a question must ask it before.
  String path = current_path();
  options_from_document();
  document_close();
  document_reopen(path);
  document_reloaded();
}

// ---- next and previous file in the folder ----

namespace {

bool has_three_letter_extension(const std::wstring& name) {
  // True for "a.htm", false for "a.html", and false for "a.b.c", where a second dot follows the
  // first.
  return name.size() >= 4 && name[name.size() - 4] == L'.' && name.find_first_of(L".", name.size() - 3) == std::wstring::npos;
}

bool ends_with_ignoring_case(const std::wstring& text, const wchar_t* tail) {
  size_t n = wcslen(tail);
  return text.size() >= n && _wcsicmp(text.c_str() + text.size() - n, tail) == 0;
}

void folder_names_add(const std::wstring& pattern, bool three_letters_only, std::vector<std::wstring>& names) {
  String pattern_w;
  pattern_w.assign_w(pattern.c_str());
  Deque<String> found;
  list_files_w(pattern_w, found, LIST_NO_PUMP);
  for (int i = 0; i < found.count; ++i) {
    String* entry = found.at(i);
    std::wstring full(entry->c_str_w(), entry->length_w());
    std::wstring name = full.substr(full.find_last_of(L"\\/") == std::wstring::npos ? 0 : full.find_last_of(L"\\/") + 1);
    // Windows also matches a pattern against short 8.3 names, so "*.htm" can return "x.html"; the
    // longer extensions are dropped here.
    if (three_letters_only && !has_three_letter_extension(name)) continue;
    names.push_back(name);
  }
}

bool name_less(const std::wstring& a, const std::wstring& b) {
  // Names that differ only in case are ordered by their exact characters, so equal names end up
  // side by side for std::unique.
  int folded = _wcsicmp(a.c_str(), b.c_str());
  return folded != 0 ? folded < 0 : a < b;
}

}  // namespace

void DocumentWindow::open_next_in_folder(int step) {
  DocumentInstance* instance = current_instance();
  if (!instance) return;
  std::wstring path = wide_of_path(instance->path);
  size_t slash = path.find_last_of(L"\\/");
  std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
  std::wstring name = path.substr(folder.size());
  size_t dot = name.find_last_of(L'.');
  // "C:\a\b.txt" gives "C:\a\*.txt". A name without a dot gives "*", which takes in every file of
  // the folder.
  std::wstring pattern = folder + L"*" + (dot == std::wstring::npos ? std::wstring() : name.substr(dot));
  std::vector<std::wstring> names;
  folder_names_add(pattern, has_three_letter_extension(pattern), names);
  // The two web page extensions are walked as one group: from a .htm file the .html files are
  // added, and the other way round.
  if (ends_with_ignoring_case(pattern, L".htm")) folder_names_add(pattern + L"l", false, names);
  if (ends_with_ignoring_case(pattern, L".html"))
    folder_names_add(pattern.substr(0, pattern.size() - 1), true, names);
  std::sort(names.begin(), names.end(), name_less);
  names.erase(std::unique(names.begin(), names.end()), names.end());
  int count = static_cast<int>(names.size());
  int found = -1;
  for (int i = 0; i < count && found < 0; ++i)
    if (_wcsicmp(names[i].c_str(), name.c_str()) == 0) found = i;
  // The current file is not in the listing, for example because it was deleted, so there is no
  // place to step from.
  if (found < 0) return;
  // Wraps at both ends. With 3 files, stepping back from 0 gives (-1 % 3 + 3) % 3 = 2; adding
  // count is needed because % keeps the minus sign.
  int next = ((found + step) % count + count) % count;
  document_open(path_from_wide((folder + names[next]).c_str()), 0);
}
