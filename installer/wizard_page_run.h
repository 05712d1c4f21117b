// Running one wizard page: the page's state reached from its window, the
// texts of its items by number, and the set-up every page ends with.
#pragma once

#include <windows.h>

#include "qx/core/string.h"

struct WizardPageRun {
  int look = 0;
  String resource;  // UTF-16 resource name
  void* state = nullptr;
};

// Runs the page's dialog modally; the procedure finds `run` through
// page_run_of after WM_INITDIALOG has called page_run_attach.
INT_PTR page_run_modal(const wchar_t* base, WizardPageRun& run, DLGPROC procedure);
void page_run_attach(HWND page, LPARAM l);
WizardPageRun* page_run_of(HWND page);
// Item text = installer text t.
void item_text_set(HWND page, int id, int t);
// Fits the buttons, tells the test observer.
void page_set_up_done(HWND page);
