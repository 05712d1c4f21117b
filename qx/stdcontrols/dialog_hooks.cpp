// DialogHooks: the table and its callers with their stand-ins
// (dialog_hooks.h).
#include "qx/stdcontrols/dialog_hooks.h"

#include "qx/controls/form_window.h"
#include "qx/window/error_box.h"

DialogHooks dialog_hooks;

bool dialog_input_ask(FormWindow* owner, const String& title, const String& prompt, int max_length,
                      String& text) {
  if (!dialog_hooks.input_ask) return false;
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
