// FileListControl: the menu actions "Copy files", "Edit files" and "Preview
// list" (file_list.h).
#include <windows.h>

#include "qx/composite/chooser_hooks.h"
#include "qx/composite/file_list.h"
#include "qx/controls/form_window.h"
#include "qx/system/file_errors.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_checks.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/sound.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox_link_target.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/stdcontrols/text_window.h"
#include "qx/window/error_box.h"
#include "qx/window/stock_pictures.h"

namespace {

// Runs three menu actions on the list's text: each expands it into file names and a text of
// problems, then passes the result to a copy hook, to the shell or to the report builder. An
// action notes the control's serial first and compares it again after calls that may run other
// code, since the control can go away during a hook or a box. A before_ hook that returns true
// cancels the action; copy, edit or preview_hook returning true ends it after the files are known.
// Edit and preview convert names and problems to UTF-16 before they use them.
constexpr const wchar_t* edit_caption = L"Edit Files";
constexpr const wchar_t* preview_caption = L"Preview List";
constexpr const wchar_t* no_files_text = L"No files have been specified.";

String wide(const wchar_t* text) {
  String out;
  out.assign_w(text);
  return out;
}

// The caption is widened here, but the text must already be UTF-16, so callers convert the
// expansion's problems first.
void box_show(FormWindow* window, const wchar_t* caption, const String& text_w) {
  message_box_w(wide(caption), text_w, 0, window, nullptr);
}

// The expansion's problems, or the text for an empty list.
String problems_or_none(const String& errors_w) { return errors_w.is_blank() ? wide(no_files_text) : errors_w; }

// Lines of a text: those ended by a line break, and a last one without.
int line_count_w(const String& text_w) {
  int lines = 0;
  const wchar_t* units = text_w.c_str_w();
  int n = text_w.length_w();
  for (int i = 0; i < n; ++i)
    if (units[i] == L'\n') ++lines;
  // "a\r\nb" counts 2, one for the break and one for the unended "b"; "a\r\n" counts 1 and an
  // empty text 0.
  if (n > 0 && units[n - 1] != L'\n') ++lines;
  return lines;
}

// A name with * or ? is a pattern and one with a break is several entries, so neither can be
// created as a single file.
bool has_wildcard_or_break(const String& text_w) {
  const wchar_t* units = text_w.c_str_w();
  for (int i = 0; i < text_w.length_w(); ++i) {
    wchar_t u = units[i];
    if (u == L'*' || u == L'?' || u == L'\r' || u == L'\n') return true;
  }
  return false;
}

// The preview's progress: the fraction done to the progress window; true
// once the user aborted or the list went away.
struct PreviewProgress {
  DialogProgress* window = nullptr;
  const FileListControl* list = nullptr;
  int32_t serial = 0;
};

bool preview_progress_step(void* context, int done, int total) {
  auto* p = static_cast<PreviewProgress*>(context);
  // The cast comes before the division, so 3 of 4 gives 0.75 and not 0; a total of 0 counts as
  // finished.
  if (dialog_progress_set(p->window, total > 0 ? static_cast<double>(done) / total : 1.0)) return true;
  // The life test must come first, as the serial of a destroyed list may not be read.
  return !control_is_alive(p->list) || p->list->serial != p->serial;
}

}  // namespace

// ---- "Copy files" ----

void FileListControl::copy_files() {
  int32_t own_serial = serial;
  notify_window();
  // The serial is tested on both sides of before_copy: the notification may end the control before
  // the hook is called, and the hook may end it too.
  if (!alive(own_serial) || before_copy() || !alive(own_serial)) return;
  Deque<String> files;
  String errors;
  expand(files, nullptr, &errors, 0, nullptr, 0);
  if (!alive(own_serial) || copy(files) || !alive(own_serial)) return;
  if (!chooser_hooks.copy_files_run) {
    sound_play_error();
    return;
  }
  // Names and problems go out in the list's own encoding, and is_wide tells the receiver which one
  // that is.
  chooser_hooks.copy_files_run(window, files, is_wide(), errors, stock_picture_named("Copy"));
}

// ---- "Edit files" ----

void FileListControl::edit_files() {
  int32_t own_serial = serial;
  notify_window();
  if (!alive(own_serial) || before_edit() || !alive(own_serial)) return;
  if (text_is_blank()) {
    box_show(window, edit_caption, wide(no_files_text));
    return;
  }
  Deque<String> files;
  String errors;
  expand(files, nullptr, &errors, 0, nullptr, 0);
  if (!alive(own_serial)) return;
  String errors_w;
  if (is_wide())
    errors_w = errors;
  else
    to_wide(errors, errors_w);
  // One found file is enough to go on: with two names of which one is missing, the found one is
  // edited and the problems are not shown.
  if (files.count > 0) {
    if (edit(files) || !alive(own_serial)) return;
    for (int i = 0; i < files.count; ++i) {
      String path_w;
      if (is_wide())
        path_w = *files.at(i);
      else
        path_w = path_to_wide(*files.at(i), code_page_get());
      edit_one(path_w);
      // Editing a file can show a box, so the control is checked again before the next name is
      // read.
      if (!alive(own_serial)) return;
    }
    return;
  }
  // True means the offer was made and answered, so no second box follows.
  if (edit_offer_create(errors_w)) return;
  box_show(window, edit_caption, problems_or_none(errors_w));
}

// The shell's "edit" verb, else its default verb, in the program's folder. A
// program is never started: it is reported as not editable.
void FileListControl::edit_one(const String& path_w) {
  const String folder_w = program_folder_w();
  if (shell_edit_w(path_w.c_str_w(), folder_w.c_str_w(), SW_SHOWNORMAL)) return;
  // Tested before the default verb below, because for a program that verb would start it.
  if (link_targets_program_w(path_w)) {
    String text = wide(L"The file \"");
    text.append(path_w);
    text.append_w(L"\" is a program and cannot be edited.");
    box_show(window, edit_caption, text);
    return;
  }
  shell_execute_w(path_w.c_str_w(), nullptr, folder_w.c_str_w(), nullptr, SW_SHOWNORMAL);
}

// One missing file named alone on the list's one line: the offer to create
// it, then editing again. False when the offer does not apply.
bool FileListControl::edit_offer_create(const String& errors_w) {
  // More than one line of problems means more than one thing went wrong, and creating a single
  // file would not answer that.
  if (!(list_options & file_list_offer_create) || line_count_w(errors_w) != 1) return false;
  String name_w = text_w();
  name_w.trim_left_whitespace_w();
  name_w.trim_right_whitespace_w();
  if (name_w.is_empty() || has_wildcard_or_break(name_w)) return false;
  int32_t own_serial = serial;
  String question = wide(L"The file \"");
  question.append(name_w);
  question.append_w(L"\" does not exist.");
  MessageBoxWindow box;
  box.prepare(window, 0);
  box.button_add_w(L"Create", L"Create the file.  It will be empty.");
  box.button_add_w(L"OK");
  box.texts_set_w(wide(edit_caption), question);
  int pressed = box.run();
  // Returns true even when nothing is created, since the user has already been told that the file
  // is missing.
  if (!alive(own_serial) || pressed != box_button_first) return true;
  String path_w = name_w;
  String base = base_folder_w;
  if (base.is_empty()) to_wide(base_folder, base);
  // A relative name is placed under the list's base folder: "notes.txt" with base "C:\Work"
  // becomes "C:\Work\notes.txt". Without a base it is left as typed.
  if (!base.is_empty() && !path_is_absolute_w(path_w)) path_w = path_join_w(base, path_w);
  int code = file_save_bytes_w(path_w, "", 0);
  if (code != 0) {
    String text = wide(L"Failed to create the file.\r\n\r\n");
    text.append_w(file_error_text_w(code));
    box_show(window, edit_caption, text);
    return true;
  }
  // Starts over with the notification and before_edit, so the new file passes through the same
  // expansion and hooks as one that was there before.
  edit_files();
  return true;
}

// ---- "Preview list" ----

void FileListControl::preview_list() {
  int32_t own_serial = serial;
  notify_window();
  if (!alive(own_serial) || before_preview() || !alive(own_serial)) return;
  if (text_is_blank()) {
    box_show(window, preview_caption, wide(no_files_text));
    return;
  }
  PreviewProgress progress{dialog_progress_show(window, preview_caption, L"Examining files...", 0), this,
                           own_serial};
  // From here on each way out has to close the progress window, also when the control is gone; the
  // lambda uses only the local progress record.
  auto close = [&] { dialog_progress_close(progress.window); };
  if (!alive(own_serial)) return close();
  Deque<String> files;
  String errors;
  int64_t total = 0;
  expand(files, nullptr, &errors, 0, &total, 0);
  if (!alive(own_serial)) return close();
  if (preview_hook(files)) return close();
  if (!alive(own_serial)) return close();
  String errors_w;
  Deque<String> files_w;
  if (is_wide()) {
    errors_w = errors;
    files_w.add_all(files);
  } else {
    to_wide(errors, errors_w);
    for (int i = 0; i < files.count; ++i) files_w.add(path_to_wide(*files.at(i), code_page_get()));
  }
  if (files_w.count == 0) {
    close();
    box_show(window, preview_caption, problems_or_none(errors_w));
    return;
  }
  String report;
  // False means the progress step asked to stop; the report is then still empty and nothing is
  // shown.
  bool finished = file_list_report_build(files_w, errors_w, count_lines, preview_progress_step, &progress, report);
  if (!finished || !alive(own_serial)) return close();
  report_ready(report);
  if (!alive(own_serial)) return close();
  // Closed before the result appears, so the progress window does not stay up behind a modal one.
  close();
  // While every box is answered by a hook (nobody to close a window) the
  // report goes to the box instead of the modal text window.
  if (message_box_hook_get()) {
    MessageBoxRequest request;
    request.kind = box_kind_ok;
    request.owner = window;
    request.text = report;
    request.caption = wide(preview_caption);
    message_box_request_run(request);
    return;
  }
  text_view_show(window, "Preview List", report, nullptr, file_list_report_window_flags);
}
