// The copy operation and the "Copy Files" tool's flow (copy_files.h): the
// problems box, the dialog runs, the destination's checks, the copy under
// the progress window and the report.
#include <string>
#include <vector>

#include "qx/core/codepage.h"
#include "qx/forms/copy_files.h"
#include "qx/forms/list_choice_dialog.h"
#include "qx/forms/progress_window.h"
#include "qx/forms/qx_config.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/file_ops.h"
#include "qx/system/file_timestamp.h"
#include "qx/system/file_transfer.h"
#include "qx/system/folders.h"
#include "qx/system/operation_report.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/path_transform.h"
#include "qx/system/system_errors.h"

namespace {

// Takes a list of paths from the first question to the final report. copy_files_dialog() drives
// it: it settles the problems, sorts the list, finds the common root and repeats the dialog until
// a usable destination is confirmed or the user gives up. The choices then go into a CopyFilesJob,
// which copy_files_perform() works through file by file, adding counts and report text to the same
// job. The 8-bit entry point and the hook convert or copy their arguments around that one flow.
constexpr const char* copy_caption = "Copy Files";

// ---- the copy ----

// One source folder's report lines, in the order the folder was first met.
struct FolderLines {
  String folder_w;  // without a trailing backslash
  String lines_w;
};

// Finds the folder's lines ignoring case, or starts an empty entry under the spelling met first.
// The reference points into the vector, so it holds only until the next call, which may add an
// entry and move the others; copy_files_perform() fetches it anew for each file.
String& folder_lines_of(std::vector<FolderLines>& folders, const String& folder_w) {
  for (FolderLines& f : folders)
    if (f.folder_w.equals_w_nocase(folder_w)) return f.lines_w;
  folders.push_back(FolderLines{folder_w, String()});
  return folders.back().lines_w;
}

// Makes one key per folder for folder_lines_of(): `C:\Data\` becomes `C:\Data` and `C:\` becomes
// `C:`. report_finish() writes the backslash back after the name.
String without_trailing_backslash(String folder_w) {
  // A drive root keeps its backslash out of the key but stays a folder.
  while (folder_w.length_w() > 0 && folder_w.c_str_w()[folder_w.length_w() - 1] == L'\\')
    folder_w.trim_right_wchar(L'\\');
  return folder_w;
}

// Copies one file; the outcome text goes to lines.
void copy_one(CopyFilesJob& job, const String& source_w, String& lines, const String& name_w,
              const String& target_w) {
  lines.append(name_w);
  lines.append_w(L": ");
  // Tested before the mode, since even "Always" must not copy a file onto itself. This happens
  // when the destination is the file's own folder.
  if (target_w.equals_w_nocase(source_w)) {
    lines.append_w(L"SAME FILE!\r\n");
    return;
  }
  FileTimestamp target_time;
  // "Always" skips the look at the target altogether. In the other modes a target whose times
  // can't be read, as when it does not exist, goes straight to the copy.
  if (job.mode != copy_mode_always && file_times_w(target_w, target_time, true)) {
    if (job.mode == copy_mode_never) {
      lines.append_w(L"already exists\r\n");
      return;
    }
    FileTimestamp source_time;
    if (!file_times_w(source_w, source_time, true)) {
      lines.append_w(L"failed to determine source file date\r\n");
      return;
    }
    // Only a positive order, a newer source, goes on to the copy. With a source of 10:00 and a
    // target of 12:00 the order is negative, and the file is reported as older and left alone.
    const int order = FileTimestamp::compare(source_time, target_time);
    if (order == 0) {
      lines.append_w(L"unchanged\r\n");
      return;
    }
    if (order < 0) {
      lines.append_w(L"source file is older\r\n");
      return;
    }
  }
  // Cleared so that a copy that fails without setting an error code does not report one left by an
  // earlier call.
  SetLastError(0);
  if (file_copy_w(source_w, target_w, 0)) {
    lines.append_w(L"ok\r\n");
    ++job.copied;
    return;
  }
  // Read before the report text grows, because calls made in between could replace the thread's
  // error code.
  const DWORD error = GetLastError();
  lines.append_w(L"COPY FAILED!\r\n");
  lines.append(system_error_text_w(error));
  lines.append_w(L"\r\n\r\n");
  ++job.errors;
}

// Where a file goes: below the destination by its place under the common
// root (its folder created), or straight into the destination.
String target_of(const CopyFilesJob& job, const String& source_w, const String& name_w) {
  if (!job.keep_structure) return path_join_w(job.destination_w, name_w);
  String relative = source_w;
  // With the root `C:\Data` and the destination `D:\Out`, `C:\Data\a\b.txt` is cut to `a\b.txt`
  // and ends as `D:\Out\a\b.txt`. Leading backslashes are removed as well, because a path starting
  // with one counts as rooted and not as relative to the destination.
  path_drop_folder_prefix_w(relative, job.root_w);
  while (relative.length_w() > 0 && relative.c_str_w()[0] == L'\\') relative.pop_front_wchar();
  String target = relative;
  path_make_absolute_w(target, job.destination_w);
  // The result is not checked here: if the folder can't be made, the copy into it fails and
  // copy_one() reports that file.
  create_folder_for_file_w(target);
  return target;
}

// Joins the lines gathered per folder, so files of one folder stand together even if the list had
// others between them. The abort note and the counts come after them; the error count appears only
// when it is above zero.
void report_finish(CopyFilesJob& job, const std::vector<FolderLines>& folders) {
  for (const FolderLines& f : folders) {
    job.report_w.append_w(L"\r\nFolder: ");
    job.report_w.append(f.folder_w);
    job.report_w.append_w(L"\\\r\n");
    job.report_w.append(f.lines_w);
  }
  if (job.aborted) job.report_w.append_w(L"ABORTED BY USER\r\n");
  job.report_w.append_w(L"\r\n\r\n");
  job.report_w.append_w((L"Files copied: " + std::to_wstring(job.copied) + L"\r\n").c_str());
  if (job.errors > 0) job.report_w.append_w((L"Errors: " + std::to_wstring(job.errors) + L"\r\n").c_str());
  operation_summary_text(job.report_w, REPORT_SUMMARY_AS_IS);
}

// ---- the dialog's flow ----

// The problems box: true when the copy may go on.
bool problems_accepted(WindowBase* parent, const String& problems_w, bool with_files) {
  MessageBoxWindow box;
  box.prepare(parent, with_files ? copy_files_problems_style : copy_files_problems_ok_style);
  String text;
  text.assign_w(L"The following problems occurred in the file specification.");
  if (with_files) {
    text.append_w(L"  Continue anyway?");
    box.button_add("Continue");
    box.button_add("`Cancel");
  } else {
    box.button_add("`OK");
  }
  box.detail_set_w(problems_w);
  String caption;
  caption.assign_w(L"Copy Files");
  box.texts_set_w(caption, text);
  // The button added first answers 0, which is "Continue" with files but "OK" without. The second
  // test keeps that "OK" from counting as consent, so an empty list ends the tool here.
  return box.run() == 0 && with_files;
}

// The file list editor: files whose checkmark is removed leave the list.
class FileListChoice : public ListChoiceDialog {
 public:
  // The flag limits the setup to the first creation, so the extra buttons are not added twice and
  // checkmarks the user removed are not set again. All entries start checked, since the user is
  // meant to take files out.
  void on_before_create() override {
    if (list && !prepared) {
      prepared = true;
      list->feature_button_check_all_add();
      list->feature_button_uncheck_all_add();
      list->menu_button_add();
      list->select_all(true);
      ok_refresh();
    }
    ListChoiceDialog::on_before_create();
  }
  void on_modal_start() override {
    if (copy_files_list_script) copy_files_list_script(*this);
  }
  bool prepared = false;
};

// Shortens the caller's list in place. No result is returned; copy_files_dialog() looks at the
// count left over, and the index is needed only for the call.
void file_list_edit(WindowBase* parent, Deque<String>& files) {
  FileListChoice choice;
  choice.size_chars_set(copy_files_list_width_chars, copy_files_list_height_chars);
  int index = -1;
  choice.run(parent, "Edit File List", "Only files with a checkmark will be copied.", files, index,
             choice_check_list | choice_keep_checked_only | choice_utf16_entries);
}

// The destination checked, created when the user agrees: true when the
// copy may start; false runs the dialog again.
bool destination_ready(WindowBase* parent, const String& destination_w) {
  // Tested first, as there is no folder to look up or to offer to create.
  if (destination_w.length_w() == 0) {
    message_box("Error", "You must specify the destination folder.", box_icon_error, parent, nullptr);
    return false;
  }
  if (folder_exists_w(destination_w)) return true;
  const std::wstring shown(destination_w.c_str_w(), destination_w.length_w());
  std::wstring question = L"The destination folder \"" + shown + L"\" does not exist.  Would you like to create it?";
  String question_w;
  question_w.assign_w(question.c_str());
  String caption;
  caption.assign_w(L"Copy Files");
  // Declining is no error: the dialog simply comes back, and the user can choose another folder.
  if (!message_box_ok_cancel_w(caption, question_w, copy_files_create_style, parent)) return false;
  if (create_folder_w(destination_w)) return true;
  const DWORD error = GetLastError();
  String failure;
  failure.assign_w(L"Failed to create the destination folder.\r\n\r\n");
  failure.append(system_error_text_w(error));
  message_box_w(caption, failure, box_icon_error, parent, nullptr);
  return false;
}

// The report in the text view window (through the text-view hook, which
// takes no options: the FF FE mark tells the window the text is UTF-16).
void report_show(WindowBase* parent, const String& report_w) {
  String marked;
  marked.append("\xFF\xFE", 2);
  marked.append(report_w);
  dialog_text_view_show(dynamic_cast<FormWindow*>(parent), String(copy_caption), marked);
}

}  // namespace

void (*copy_files_dialog_script)(CopyFilesDialog& dialog) = nullptr;
void (*copy_files_list_script)(ListChoiceDialog& dialog) = nullptr;

// The elements handed to the comparison are pointers to String pointers, hence the double
// dereference. The exact comparison decides between names such as `a.txt` and `A.txt`, which are
// equal without case, so the order does not depend on how the list came in.
void copy_files_sort(Deque<String>& files_w) {
  files_w.sort([](const void* a, const void* b) -> int {
    const String& x = **static_cast<String* const*>(a);
    const String& y = **static_cast<String* const*>(b);
    const int order = x.compare_w_nocase(y);
    return order != 0 ? order : x.compare_w_exact(y);
  });
}

// Expects the job's files, root, destination and choices to be set; the counters and the abort
// flag start afresh. Every way out of the loop reaches report_finish() and close_progress(), and a
// return added in between would leave the progress window open.
void copy_files_perform(CopyFilesJob& job, WindowBase* parent, Picture* icon) {
  job.copied = job.errors = 0;
  job.aborted = false;
  open_progress(parent, copy_caption, "Copying...", icon, 0);
  report_header_text(L"File Copy Operation\r\n", job.report_w, 0);
  job.report_w.append_w(L"\r\nDestination: ");
  job.report_w.append(job.destination_w);
  job.report_w.append_w(L"\r\n");
  if (job.keep_structure) {
    job.report_w.append_w(L"Common Root: ");
    job.report_w.append(job.root_w);
    job.report_w.append_w(L"\r\n");
  }
  std::vector<FolderLines> folders;
  String abort_prompt;
  abort_prompt.assign_w(L"Abort the operation?");
  const int n = job.files.count;
  for (int i = 0; i < n; ++i) {
    const String source_w = *job.files.at(i);
    if (job.file_starting) job.file_starting(job, i);
    if (ProgressWindow* progress = global_progress_window()) progress->detail_set_w(source_w.c_str_w());
    // The step tells the share finished before this file: with four files 0, 0.25, 0.5 and 0.75.
    // An abort leaves before the file gets a report line, so the report ends with the last file
    // handled. An empty list never gets to the division.
    if (progress_step_confirm(static_cast<double>(i) / n, abort_prompt)) {
      job.aborted = true;
      break;
    }
    String folder_w, name_w;
    path_split_w(source_w, folder_w, name_w);
    String& lines = folder_lines_of(folders, without_trailing_backslash(folder_w));
    copy_one(job, source_w, lines, name_w, target_of(job, source_w, name_w));
  }
  report_finish(job, folders);
  close_progress();
}

// Answers -1 when it ends before the copy starts. Once the copy has run the answer is the number
// copied, which can be 0, and after an abort it is the number reached by then.
int copy_files_dialog(WindowBase* parent, Deque<String>& files, const String& problems, Picture* icon,
                      const String& destination, const char* help_file, const char* help_topic) {
  if (problems.length_w() > 0 && !problems_accepted(parent, problems, files.count > 0)) return -1;
  if (files.count == 0) {
    message_box(copy_caption, "No files have been specified.", 0, parent, nullptr);
    return -1;
  }
  copy_files_sort(files);
  CopyFilesJob job;
  {
    std::vector<String> all;
    for (int i = 0; i < files.count; ++i) all.push_back(*files.at(i));
    // Found before the dialog is built, because an empty root disables the structure box. It is
    // not found again after the list is edited: the editor only removes files, so the root still
    // lies above those that remain and their subfolders stay the same.
    job.root_w = common_folder_w(all.data(), static_cast<int>(all.size()));
  }
  CopyFilesDialog dialog;
  dialog.settings_path = globals_ini_path();
  if (copy_files_dialog_script) dialog.start_script = copy_files_dialog_script;
  dialog.build(job.root_w.length_w() > 0, destination, help_file, help_topic);
  for (;;) {
    const int result = dialog.run_modal(parent, copy_caption);
    // Looked at before the OK test, since this button also ends the modal run. Without the test
    // for a place of at least 0, a place of -1 would make a result of 0 look like this button.
    if (dialog.edit_list_index >= 0 && result == dialog.edit_list_index + 1) {
      file_list_edit(parent, files);
      if (files.count > 0) continue;
      message_box(copy_caption, "No files have been specified.", 0, parent, nullptr);
      return -1;
    }
    if (result != dialog_result_ok) return -1;
    job.destination_w = dialog.destination_w();
    if (destination_ready(parent, job.destination_w)) break;
  }
  job.mode = dialog.mode();
  job.keep_structure = dialog.keep_structure();
  // Copied only now, after the loop, so that files removed in the editor are left out.
  job.files = files;
  copy_files_perform(job, parent, icon);
  report_show(parent, job.report_w);
  return job.copied;
}

// Runs the wide flow on the caller's own list. The paths are converted back whatever the result,
// so the caller has 8-bit texts again even after a cancel; the second loop reads the count anew
// because the editor may have shortened the list.
int copy_files_dialog_ansi(WindowBase* parent, Deque<String>& files, String& problems, Picture* icon,
                           const String& destination, const char* help_file, const char* help_topic) {
  for (int i = 0; i < files.count; ++i) path_to_wide_in_place(*files.at(i), CP_ACP);
  String problems_w, destination_w = destination;
  if (problems.length > 0) multibyte_to_wide_str(problems, problems_w, CP_ACP);
  path_to_wide_in_place(destination_w, CP_ACP);
  const int result = copy_files_dialog(parent, files, problems_w, icon, destination_w, help_file, help_topic);
  for (int i = 0; i < files.count; ++i) path_from_wide_in_place(*files.at(i), CP_ACP);
  if (problems_w.length > 0) wide_to_multibyte_str(problems_w, problems, CP_ACP, "?");
  return result;
}

// Works on copies, because both flows sort, shorten or convert the list they are given. True means
// that the copy ran, even if no file was copied.
bool copy_files_hook_run(WindowBase* parent, const Deque<String>& files, bool wide, const String& problems,
                         Picture* picture) {
  Deque<String> list = files;
  String problems_text = problems;
  const int result = wide ? copy_files_dialog(parent, list, problems_text, picture, String(), nullptr, nullptr)
                          : copy_files_dialog_ansi(parent, list, problems_text, picture, String(), nullptr, nullptr);
  return result >= 0;
}
