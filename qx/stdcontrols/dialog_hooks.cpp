// DialogHooks: the table and its callers with their stand-ins
// (dialog_hooks.h).
#include "qx/stdcontrols/dialog_hooks.h"

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/stdcontrols/text_window.h"
#include "qx/window/error_box.h"

DialogHooks dialog_hooks;

namespace {

// The input box of this layer: the prompt, the text as default answer and
// OK; the answer is cut to max_length characters.
bool dialog_hooks_input_box_ask(FormWindow* owner, const String& title, const String& prompt, int max_length,
                                String& text) {
  InputBoxWindow box;
  if (max_length > 0) box.answer.max_length_set(max_length);
  int pressed = box.run_input(owner, title.c_str(), prompt.c_str(), text.c_str(), 0);
  if (pressed != box_button_first) return false;
  String answer = box.answer.text();
  if (max_length > 0 && answer.length > max_length) {
    String cut;
    cut.assign_max(answer.c_str(), max_length);
    answer = cut;
  }
  text = answer;
  return true;
}

}  // namespace

bool dialog_input_ask(FormWindow* owner, const String& title, const String& prompt, int max_length,
                      String& text) {
  if (!dialog_hooks.input_ask) return dialog_hooks_input_box_ask(owner, title, prompt, max_length, text);
  return dialog_hooks.input_ask(owner, title, prompt, max_length, text);
}

bool dialog_number_ask(FormWindow* owner, const NumberAskRequest& request, int& value) {
  if (!dialog_hooks.number_ask) return false;
  return dialog_hooks.number_ask(owner, request, value);
}

void dialog_text_view_show(FormWindow* owner, const String& title, const String& text) {
  if (dialog_hooks.text_view_show) {
    dialog_hooks.text_view_show(owner, title, text);
    return;
  }
  // The text window runs modally; while every box is answered by a hook
  // (nobody to close a window) the text goes to the box instead.
  if (!message_box_hook_get()) {
    text_view_show(owner, title.c_str(), text, nullptr, 0);
    return;
  }
  MessageBoxRequest request;
  request.kind = box_kind_ok;
  request.owner = owner;
  request.text = text;
  request.text.to_wide(CP_ACP);
  request.caption = title;
  request.caption.to_wide(CP_ACP);
  message_box_request_run(request);
}

DialogProgress* dialog_progress_show(FormWindow* owner, const wchar_t* caption, const wchar_t* text, uint32_t flags) {
  return dialog_hooks.progress_show ? dialog_hooks.progress_show(owner, caption, text, flags) : nullptr;
}

bool dialog_progress_set(DialogProgress* progress, double fraction) {
  return progress && dialog_hooks.progress_set && dialog_hooks.progress_set(progress, fraction);
}

void dialog_progress_hide(DialogProgress* progress) {
  if (progress && dialog_hooks.progress_hide) dialog_hooks.progress_hide(progress);
}

void dialog_progress_close(DialogProgress* progress) {
  if (progress && dialog_hooks.progress_close) dialog_hooks.progress_close(progress);
}

DialogSpinner* dialog_busy_spinner_start(FormWindow* window) {
  return dialog_hooks.busy_spinner_start ? dialog_hooks.busy_spinner_start(window) : nullptr;
}

void dialog_busy_spinner_stop(DialogSpinner* spinner) {
  if (spinner && dialog_hooks.busy_spinner_stop) dialog_hooks.busy_spinner_stop(spinner);
}
