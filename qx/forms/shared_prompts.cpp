// The shared prompts.
#include "qx/forms/shared_prompts.h"

#include <cwchar>

#include "qx/forms/file_prompts.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/core/number_text.h"
#include "qx/system/file_ops.h"
#include "qx/system/folders.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_parts.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/path_checks.h"
#include "qx/system/system_errors.h"
#include "qx/window/error_box.h"
#include "qx/window/window_globals.h"

namespace {

// Puts questions and failures before the user in message boxes and turns the outcome into a bool
// for the caller. Plain errors go through prompt_error_show; questions with their own buttons
// build a MessageBoxWindow and act on the number that run returns. The functions stack:
// create_folder_or_report first passes check_folder_spec, and report_export_result hands its Open
// button to open_file_or_report, so a failure there brings up a second box.
constexpr int abort_button = 1;

void prompt_error_show(WindowBase* parent, const String& text_w) {
  MessageBoxRequest r;
  r.kind = box_kind_ok;
  r.owner = parent;
  r.text = text_w;
  r.caption.assign_w(L"Error");
  message_box_request_run(r);
}

// An empty text counts as blank because the loop then runs over L"" and finds nothing. " \t" is
// blank, " a" is not.
bool path_is_blank_w(const String& path_w) {
  const wchar_t* p = path_w.length > 0 ? path_w.c_str_w() : L"";
  for (; *p; ++p)
    if (*p != L' ' && *p != L'\t' && *p != L'\r' && *p != L'\n') return false;
  return true;
}

// An empty path leaves the head alone, which is how check_folder_spec turns a fixed message into a
// String.
String joined_w(const wchar_t* head, const String& path_w) {
  String out;
  out.assign_w(head);
  if (path_w.length > 0) out.append_w(path_w.c_str_w());
  return out;
}

}  // namespace

bool confirm_abort(WindowBase* parent, const String& prompt_w) {
  // True means abort, so a long operation stops at session end without a box waiting for an
  // answer.
  if (session_is_ending()) return true;
  String text = prompt_w;
  if (path_is_blank_w(text)) text.assign_w(L"Abort the operation?");
  String caption;
  caption.assign_w(L"Abort?");
  MessageBoxWindow box;
  box.prepare(parent, prompt_abort_style);
  box.button_add_w(L"`Resume", L"Continue the operation without aborting.");
  box.button_add_w(L"`Abort", L"Abort the operation.");
  box.texts_set_w(caption, text);
  // Buttons count from 0 in the order they were added: Resume is 0, Abort is 1. Any other result
  // lets the operation continue.
  return box.run() == abort_button;
}

bool check_folder_spec(WindowBase* parent, const String& path_w) {
  if (path_is_blank_w(path_w)) {
    prompt_error_show(parent, joined_w(L"A folder must be specified.", String()));
    return false;
  }
  if (!path_is_valid_folder_w(path_w)) {
    prompt_error_show(parent, joined_w(L"The folder is not legal syntax:\r\n", path_w));
    return false;
  }
  return true;
}

bool create_folder_or_report(WindowBase* parent, const String& path_w) {
  if (!check_folder_spec(parent, path_w)) return false;
  if (create_folder_w(path_w)) return true;
  String text = joined_w(L"Failed to create folder:\r\n", path_w);
  text.append_w(L"\r\n\r\n");
  String system = last_error_text_w();
  if (system.length > 0) text.append_w(system.c_str_w());
  prompt_error_show(parent, text);
  return false;
}

bool open_file_or_report(WindowBase* parent, const String& path_w, uint32_t flags) {
  pump_messages();
  // Clears a code left by earlier calls or by the messages just pumped, so that a failed open is
  // not explained with an older error.
  SetLastError(0);
  if (shell_open_w(path_w.length > 0 ? path_w.c_str_w() : L"", nullptr, SW_SHOWNORMAL)) return true;
  if (flags & open_quietly) return false;
  String text = joined_w(L"Failed to open the file \"", path_w);
  text.append_w(L"\".\r\n\r\n");
  String system = last_error_text_w();
  if (system.length > 0) text.append_w(system.c_str_w());
  prompt_error_show(parent, text);
  return false;
}

// ---- the report of an export ----

String export_result_text(const String& path_w, const String& message_w, int64_t size, int64_t records,
                          double compression) {
  String folder, name;
  path_split_w(path_w, folder, name);
  String text;
  if (message_w.length > 0) text = message_w;
  else text.assign_w(L"The export was successful.");
  auto add = [&text](const wchar_t* label, const String& value) {
    text.append_w(label);
    if (value.length > 0) text.append_w(value.c_str_w());
  };
  add(L"\r\n\r\nFilename:  ", name);
  add(L"\r\nFolder:  ", folder);
  add(L"\r\nSize:  ", format_size_short_w(size));
  // Zero is a real count and prints "Records: 0"; only a negative one, such as export_no_records,
  // drops the line.
  if (records >= 0) {
    // Four-digit counts are grouped too ("1,234").
    String count = String::from_int64_w(records);
    count.group_thousands_w(true);
    add(L"\r\nRecords: ", count);
  }
  // The exact comparison works because callers pass the constant through unchanged. A compression
  // of 0 is still printed, and 12.34 shows as "12.3%".
  if (compression != export_no_compression) {
    wchar_t buffer[64];
    swprintf(buffer, 64, L"\r\nCompression: %.1f%%", compression);
    text.append_w(buffer);
  }
  return text;
}

bool report_export_result(WindowBase* parent, const String& path_w, const String& caption_w,
                          const String& message_w, int64_t records, double compression) {
  String caption = caption_w;
  if (caption.length == 0) caption.assign_w(L"Export");
  int64_t size = file_size_by_name_w(path_w);
  // A negative size stands for a file that is not there, and the caller's message is then dropped.
  // An empty file has size 0 and still gets the success report.
  if (size < 0) {
    MessageBoxRequest r;
    r.kind = box_kind_ok;
    r.owner = parent;
    r.text.assign_w(L"The export failed.");
    r.caption = caption;
    message_box_request_run(r);
    return false;
  }
  MessageBoxWindow box;
  box.prepare(parent, export_report_style);
  box.button_ok_add();
  box.button_add_w(L"Open", L"Open the exported file using the associated application.");
  box.button_add_w(L"Explore", L"Open the folder where the file was exported in File Explorer.");
  box.texts_set_w(caption, export_result_text(path_w, message_w, size, records, compression));
  int pressed = box.run();
  String folder, name;
  path_split_w(path_w, folder, name);
  // OK is button 0, so Open is 1 and Explore is 2. Whether either action works does not alter the
  // result, which speaks for the export alone.
  if (pressed == 1) open_file_or_report(parent, path_w, 0);
  if (pressed == 2) open_folder(parent, folder, open_folder_must_exist);
  return true;
}
