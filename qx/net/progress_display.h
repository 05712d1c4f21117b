// The windows that network waits show, reached through small interfaces:
// a progress display (caption, text line, bar, abort button) made by a
// factory the forms layer installs, and the failure window of the mail
// sender (message text with details). Without an installed factory no
// progress display appears; without a failure hook the failure goes to the
// system message box seam (qx/system/message_seam.h).
#pragma once

#include <windows.h>

#include <cstdint>

class Picture;

// Progress display styles of the background request.
constexpr int PROGRESS_STYLE_NORMAL = 64;
constexpr int PROGRESS_STYLE_ALTERNATE = 192;

class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  // The text line (not empty).
  virtual void text_set(const char* text) = 0;
  // The bar: done out of total (total > 0).
  virtual void fraction_set(int64_t done, int64_t total) = 0;
  // True once the user pressed the abort button.
  virtual bool abort_pressed() = 0;
};

using ProgressDisplayFactory = ProgressDisplay* (*)(HWND owner, const char* caption, const char* text,
                                                    Picture* icon, int style);
// Installs the factory (null: none); returns the previous one.
ProgressDisplayFactory progress_display_factory_set(ProgressDisplayFactory factory);
// A new display over owner, or null without a factory. Closed with delete.
ProgressDisplay* progress_display_open(HWND owner, const char* caption, const char* text, Picture* icon,
                                       int style);
// Progress callback over a display (user: the ProgressDisplay): sets the
// text when given and not empty and the fraction when total > 0; answers
// whether abort was pressed.
bool progress_display_callback(int64_t done, int64_t total, const char* text, void* user);

// The mail sender's failure window: text and details (the transcript).
using FailureWindowShow = void (*)(HWND owner, const char* caption, const char* text, const char* details,
                                   Picture* icon);
// Installs the window (null: a message box with the text); returns the
// previous one.
FailureWindowShow failure_window_set(FailureWindowShow show);
void failure_window_show(HWND owner, const char* caption, const char* text, const char* details, Picture* icon);
