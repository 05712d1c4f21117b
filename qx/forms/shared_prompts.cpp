// The shared prompts.
#include "qx/forms/shared_prompts.h"

#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/folders.h"
#include "qx/system/path_checks.h"
#include "qx/system/system_errors.h"
#include "qx/window/error_box.h"
#include "qx/window/window_globals.h"

namespace {

constexpr int abort_button = 1;

void prompt_error_show(WindowBase* parent, const String& text_w) {
  MessageBoxRequest r;
  r.kind = box_kind_ok;
  r.owner = parent;
  r.text = text_w;
  r.caption.assign_w(L"Error");
  message_box_request_run(r);
}

bool path_is_blank_w(const String& path_w) {
  const wchar_t* p = path_w.length > 0 ? path_w.c_str_w() : L"";
  for (; *p; ++p)
    if (*p != L' ' && *p != L'\t' && *p != L'\r' && *p != L'\n') return false;
  return true;
}

String joined_w(const wchar_t* head, const String& path_w) {
  String out;
  out.assign_w(head);
  if (path_w.length > 0) out.append_w(path_w.c_str_w());
  return out;
}

}  // namespace

bool confirm_abort(WindowBase* parent, const String& prompt_w) {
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
