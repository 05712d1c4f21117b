// Error boxes and the message boxes of windows, through one box path.
//
// Every box the window system shows (the framework message box and its
// OK/Cancel, Yes/No and Yes/No/Cancel forms, the read-only scrolling box of
// long error texts, and the system's own box used before the window system
// has started) is described by a MessageBoxRequest and run by
// `message_box_request_run`. The framework's box windows live in the
// control layer, which registers them with `message_box_windows_set`;
// until it does, the system's message box stands in (through the system
// layer's message seam). A box hook, when installed, takes every request
// instead (tests: a box blocks for ever where nobody answers).
//
// Errors: `WindowBase::error_show` and its printf and UTF-16 forms (with
// the window), and `system_error_show`, which shows the last Windows error
// at most system_error_box_limit times per process.
// Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/string.h"

class Picture;
class WindowBase;

// What kind of box a request asks for.
enum MessageBoxKind : int32_t {
  box_kind_ok = 0,             // the message and one OK button
  box_kind_ok_cancel = 1,
  box_kind_yes_no = 2,
  box_kind_yes_no_cancel = 3,
  box_kind_input = 4,          // an input box: the message in a scrolling edit control
  box_kind_system = 5,         // the system's own message box, no owner
  box_kind_choice = 6,         // the buttons named in `buttons`
};

// Button indices a run answers (the order the buttons are added), and the
// answer of a cancelled run.
constexpr int box_button_first = 0;   // OK or Yes
constexpr int box_button_second = 1;  // Cancel or No
constexpr int box_button_third = 2;   // Cancel of Yes/No/Cancel
constexpr int box_cancelled = -2;

struct MessageBoxRequest {
  int32_t kind = box_kind_ok;
  WindowBase* owner = nullptr;
  String text;     // UTF-16
  String caption;  // UTF-16
  String heading;  // UTF-16; empty: none
  String detail;   // UTF-16: the text of the box's detail area; empty: none
  uint32_t style = 0;  // the framework's box style flags (MB_* for the system box)
  bool read_only = false;
  Picture* picture = nullptr;  // the box icon, or null
  // The least size of the text area: average character widths and lines
  // (0: as the text needs).
  double area_width = 0.0;
  double area_height = 0.0;
  // box_kind_choice: the button captions (UTF-16), one a line, each
  // optionally followed by box_balloon_marker and its balloon text.
  String buttons;
};

// Answers the pressed button's index (the system box: its MB_* answer).
using MessageBoxRunner = int (*)(const MessageBoxRequest& request);

// The framework's box windows (null: the system's box stands in).
MessageBoxRunner message_box_windows_set(MessageBoxRunner runner);
// Takes every request when set (null: off); returns the hook before.
MessageBoxRunner message_box_hook_set(MessageBoxRunner hook);
MessageBoxRunner message_box_hook_get();
int message_box_request_run(const MessageBoxRequest& request);

// ---- error boxes ----
constexpr int error_box_text_max = 1024;  // longer texts go to the scrolling box
constexpr uint32_t error_box_scrolling_style = 0x881014;
constexpr uint32_t system_error_box_style = 0x800004;
constexpr uint32_t system_error_fallback_style = MB_SYSTEMMODAL | MB_ICONERROR;
constexpr int system_error_box_limit = 15;
constexpr const char* error_box_caption = "Error";
constexpr const wchar_t* error_box_caption_w = L"Error";
constexpr const char* error_box_heading = "An error has occurred.";
constexpr const wchar_t* error_box_heading_w = L"An error has occurred.";
constexpr const char* system_error_caption = "System Error";

// Shows the text of the last Windows error; false (and nothing shown) when
// there is none.
bool system_error_show(const char* caption, WindowBase* window, Picture* picture = nullptr);
// How many "System Error" boxes were due; tests set it back.
int system_error_boxes_due();
void system_error_boxes_reset();
// Whether the window system has started (tests replace it; null restores).
using StartedQuery = bool (*)();
StartedQuery system_error_started_query_set(StartedQuery query);
