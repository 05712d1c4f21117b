// The crash dialog "ExceptionDlg": shows the crash report, lets the user copy
// it or give an e-mail address and comments, and ends with the pressed
// button ("Inform Us" or "Exit"). The dialog resource is carried by every
// program that links the system library (crash_dialog.rc).
#pragma once

#include <windows.h>

#include "qx/core/string.h"

// Controls of the dialog.
inline constexpr int CRASH_DIALOG_EXPLANATION = 2702;
inline constexpr int CRASH_DIALOG_REPORT = 2703;
inline constexpr int CRASH_DIALOG_COPY = 2704;
inline constexpr int CRASH_DIALOG_EMAIL = 2705;
inline constexpr int CRASH_DIALOG_COMMENTS = 2707;

// What the dialog shows and, after "Inform Us", what the user entered.
struct CrashDialogData {
  const String* report = nullptr;
  String email;
  String comments;
};

// The procedure; the creation parameter is a CrashDialogData*.
INT_PTR CALLBACK crash_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Runs the dialog modally from the program's module, owned by the program's
// first top-level window: the crash reporter's default dialog.
int crash_dialog_run_modal(const String& report, String& email, String& comments);
