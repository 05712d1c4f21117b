// Error boxes, the message boxes of windows and the one path every box
// takes.
#include "qx/window/error_box.h"

#include <cstring>

#include "qx/core/codepage.h"
#include "qx/system/message_seam.h"
#include "qx/system/system_errors.h"
#include "qx/window/window_base.h"
#include "qx/window/window_system.h"

namespace {

// Both runners may be null; message_box_request_run then falls through to the system's box.
MessageBoxRunner box_windows = nullptr;
MessageBoxRunner box_hook = nullptr;
StartedQuery started_query = nullptr;
// Counts the boxes that were due, including those held back above the limit.
int32_t system_errors_due = 0;

// Null, empty and unconvertible text all end as an empty UTF-16 string, so callers need no check
// of their own.
String wide_from(const char* text) {
  String out;
  if (!text || !multibyte_to_wide(text, static_cast<int>(strlen(text)), out, CP_ACP) ||
      out.length <= 0)
    out.assign_w(L"");
  return out;
}

String wide_copy(const wchar_t* text) {
  String out;
  out.assign_w(text ? text : L"");
  return out;
}

// The system's box in place of the framework's boxes: the button index of
// the answer.
int system_box_stand_in(const MessageBoxRequest& r) {
  // An owner that has gone since the request was made is dropped, and the box then opens without
  // one.
  HWND owner = (r.owner && WindowBase::is_alive(r.owner)) ? r.owner->hwnd : nullptr;
  UINT type = MB_OK;
  switch (r.kind) {
    case box_kind_ok_cancel: type = MB_OKCANCEL; break;
    case box_kind_yes_no: type = MB_YESNO; break;
    case box_kind_yes_no_cancel: type = MB_YESNOCANCEL; break;
    case box_kind_system: type = r.style; break;
    case box_kind_input: type = MB_OK | MB_ICONERROR; break;
    default: type = MB_OK; break;
  }
  String text(r.text);
  // The system's box has no separate heading, so the heading replaces the copied text and the
  // message is appended after a blank line. The request itself stays unchanged.
  if (r.heading.length > 0) {
    text.assign(r.heading);
    text.append_w(L"\r\n\r\n");
    text.append_w(r.text.c_str_w());
  }
  String text_a, caption_a;
  wide_to_multibyte_str(text, text_a, CP_ACP);
  wide_to_multibyte_str(r.caption, caption_a, CP_ACP);
  int answer = system_message_box(owner, text_a.c_str(), caption_a.c_str(), type);
  // A system box answers with the raw Windows value, such as IDOK; the other kinds are translated
  // to button indices below.
  if (r.kind == box_kind_system) return answer;
  // IDCANCEL depends on the kind: it is the second button (1) of OK/Cancel, the third (2) of
  // Yes/No/Cancel, and box_cancelled (-2) for a box that has no Cancel button.
  switch (answer) {
    case IDOK:
    case IDYES: return box_button_first;
    case IDNO: return box_button_second;
    case IDCANCEL:
      return r.kind == box_kind_ok_cancel ? box_button_second
                                          : r.kind == box_kind_yes_no_cancel ? box_button_third
                                                                             : box_cancelled;
    default: return box_cancelled;
  }
}

bool started() { return started_query ? started_query() : window_system_started(); }

// The shared steps of the 8-bit and UTF-16 error boxes.
void error_box_run(WindowBase* window, Picture* picture, String& text, String& caption,
                   const wchar_t* default_caption) {
  WindowBase* owner = nullptr;
  if (window && WindowBase::is_alive(window)) {
    // A minimized window is brought back first, so that the box does not belong to a window the
    // user cannot see.
    if (window->is_minimized()) window->minimize_set(false, 1);
    // Restoring the window can run code that destroys it, so it is checked again before it is
    // asked for the owner.
    if (WindowBase::is_alive(window)) owner = window->modal_top();
  }
  MessageBoxRequest r;
  r.owner = owner;
  r.picture = picture;
  r.text = text;
  // The caption may be empty because the caller gave none or because its conversion failed; both
  // take the default.
  if (caption.length > 0)
    r.caption = caption;
  else
    r.caption.assign_w(default_caption);
  // The limit counts UTF-16 units and is inclusive: 1024 units still fit the plain box, 1025 go to
  // the scrolling one with the fixed heading above the text.
  if (text.length_w() > error_box_text_max) {
    r.kind = box_kind_input;
    r.heading.assign_w(error_box_heading_w);
    r.read_only = true;
    r.style = error_box_scrolling_style;
  } else {
    r.kind = box_kind_ok;
  }
  message_box_request_run(r);
}

}  // namespace

// Answers the runner it replaces, so that a caller can put it back afterwards.
MessageBoxRunner message_box_windows_set(MessageBoxRunner runner) {
  MessageBoxRunner old = box_windows;
  box_windows = runner;
  return old;
}

MessageBoxRunner message_box_hook_set(MessageBoxRunner hook) {
  MessageBoxRunner old = box_hook;
  box_hook = hook;
  return old;
}

MessageBoxRunner message_box_hook_get() { return box_hook; }

int message_box_request_run(const MessageBoxRequest& request) {
  if (box_hook) return box_hook(request);
  if (request.kind != box_kind_system && box_windows) return box_windows(request);
  return system_box_stand_in(request);
}

// ---- error boxes ----

void WindowBase::error_show(WindowBase* window, Picture* picture, const char* message,
                            const char* caption) {
  String text = wide_from(message);
  String title;
  // The title stays empty for a missing caption, which makes error_box_run use the default one.
  if (caption && *caption) title = wide_from(caption);
  error_box_run(window, picture, text, title, error_box_caption_w);
}

void WindowBase::error_show(WindowBase* window, const char* message, const char* caption) {
  error_show(window, nullptr, message, caption);
}

void WindowBase::error_show_w(WindowBase* window, const wchar_t* message, const wchar_t* caption) {
  String text = wide_copy(message);
  String title;
  if (caption && *caption) title = wide_copy(caption);
  error_box_run(window, nullptr, text, title, error_box_caption_w);
}

void WindowBase::error_show_formatv(WindowBase* window, const char* caption, const char* format,
                                    va_list args) {
  // The text is complete before it reaches error_show, so percent signs in the arguments' values
  // are not read as formats again.
  String text = String::from_format_va(format, args);
  error_show(window, nullptr, text.c_str(), caption);
}

void WindowBase::error_show_format(WindowBase* window, const char* caption, const char* format,
                                   ...) {
  va_list args;
  va_start(args, format);
  error_show_formatv(window, caption, format, args);
  va_end(args);
}

void WindowBase::error_formatv(WindowBase* window, const char* format, va_list args) {
  // The null caption leads to the default title in error_box_run.
  error_show_formatv(window, nullptr, format, args);
}

void WindowBase::error_format(WindowBase* window, const char* format, ...) {
  va_list args;
  va_start(args, format);
  error_show_formatv(window, nullptr, format, args);
  va_end(args);
}

void WindowBase::error_show_formatv_w(WindowBase* window, const wchar_t* caption,
                                      const wchar_t* format, va_list args) {
  String text = String::from_format_w_v(format, args);
  // An empty result is passed as a literal, so the string's own buffer is not needed when it holds
  // nothing.
  error_show_w(window, text.length > 0 ? text.c_str_w() : L"", caption);
}

void WindowBase::error_show_format_w(WindowBase* window, const wchar_t* caption,
                                     const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  error_show_formatv_w(window, caption, format, args);
  va_end(args);
}

void WindowBase::error_formatv_w(WindowBase* window, const wchar_t* format, va_list args) {
  error_show_formatv_w(window, nullptr, format, args);
}

void WindowBase::error_format_w(WindowBase* window, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  error_show_formatv_w(window, nullptr, format, args);
  va_end(args);
}

// ---- "System Error" ----

bool system_error_show(const char* caption, WindowBase* window, Picture* picture) {
  // The error text is fetched before any other work here, since later calls could replace the last
  // error.
  String text = last_error_text();
  if (text.length <= 0) return false;
  // The 15th box is still shown; from the 16th on the error is counted and reported as handled
  // without a box. Calls that found no error text do not count.
  if (++system_errors_due > system_error_box_limit) return true;
  const char* title = (caption && *caption) ? caption : system_error_caption;
  MessageBoxRequest r;
  r.text = wide_from(text.c_str());
  r.caption = wide_from(title);
  r.picture = picture;
  // Before the window system has started there are no framework windows to use or own a box, so
  // the request asks for the system's box and leaves the owner null.
  if (started()) {
    r.kind = box_kind_ok;
    r.owner = (window && WindowBase::is_alive(window)) ? window : nullptr;
    r.style = system_error_box_style;
  } else {
    r.kind = box_kind_system;
    r.style = system_error_fallback_style;
  }
  message_box_request_run(r);
  return true;
}

int system_error_boxes_due() { return system_errors_due; }
void system_error_boxes_reset() { system_errors_due = 0; }

StartedQuery system_error_started_query_set(StartedQuery query) {
  StartedQuery old = started_query;
  started_query = query;
  return old;
}

// ---- the window's message boxes ----

namespace {

int window_box(WindowBase* owner, int32_t kind, String text, String caption, uint32_t flags) {
  MessageBoxRequest r;
  r.kind = kind;
  r.owner = owner;
  r.text = text;
  r.caption = caption;
  r.style = flags;
  return message_box_request_run(r);
}

}  // namespace

int WindowBase::message_box(const char* text, const char* caption, uint32_t flags) {
  return window_box(this, box_kind_ok, wide_from(text), wide_from(caption), flags);
}

int WindowBase::message_box_w(const wchar_t* text, const wchar_t* caption, uint32_t flags) {
  return window_box(this, box_kind_ok, wide_copy(text), wide_copy(caption), flags);
}

bool WindowBase::message_box_ok_cancel(const char* text, const char* caption, uint32_t flags) {
  // Cancel (1) and a cancelled run (-2) both come out as false.
  return window_box(this, box_kind_ok_cancel, wide_from(text), wide_from(caption), flags) ==
         box_button_first;
}

bool WindowBase::message_box_yes_no(const char* text, const char* caption, uint32_t flags) {
  return window_box(this, box_kind_yes_no, wide_from(text), wide_from(caption), flags) ==
         box_button_first;
}

int WindowBase::message_box_yes_no_cancel_w(const wchar_t* text, const wchar_t* caption,
                                            uint32_t flags) {
  // Yes gives 1, No gives 0 and the Cancel button gives -1. A cancelled run keeps its own -2, so
  // callers testing for "not answered" should look for negative values and not just for -1.
  int answer = window_box(this, box_kind_yes_no_cancel, wide_copy(text), wide_copy(caption), flags);
  if (answer == box_button_first) return 1;
  if (answer == box_button_second) return 0;
  if (answer == box_cancelled) return box_cancelled;
  return -1;
}
