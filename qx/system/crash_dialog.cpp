/*
 * Shows a finished crash report in a modal dialog and brings back the button pressed and what the
 * user typed. crash_dialog_run_modal passes a CrashDialogData on its own stack to the dialog
 * procedure, which keeps the pointer in the window. Only the inform button fills in the e-mail
 * address and comments. The caller's strings change only in that case.
 */
#include "qx/system/crash_dialog.h"

#include <cstdio>

#include "qx/system/clipboard.h"
#include "qx/system/crash_reporter.h"
#include "qx/system/display_metrics.h"
#include "qx/system/vendor_info.h"

namespace {

// The report's fixed-pitch font, made once, for the life of the program
// (the dialog shows only when the program is about to end).
HFONT report_font() {
  static HFONT font = nullptr;
  if (!font) {
    HDC dc = GetDC(nullptr);
    // A negative height asks for the height of the characters without internal leading: 10 points
    // at 96 dots per inch give -13.
    int height = -MulDiv(10, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(nullptr, dc);
    font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
  }
  return font;
}

String item_text(HWND dialog, int id) {
  String text;
  HWND item = GetDlgItem(dialog, id);
  int length = item ? GetWindowTextLengthA(item) : 0;
  if (length > 0) {
    char* p = text.length_exact_set(length);
    // The length asked for beforehand may be larger than the real text, so the count actually
    // copied sets the final length. The extra one is for the terminator.
    int got = GetWindowTextA(item, p, length + 1);
    text.length_in_block_set(got > 0 ? got : 0);
  }
  return text;
}

// Centred on the screen, its size clipped to the screen.
void centre_clipped(HWND dialog) {
  RECT r;
  GetWindowRect(dialog, &r);
  int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w > screen_w) w = screen_w;
  if (h > screen_h) h = screen_h;
  // A 600 by 400 dialog on a 1920 by 1080 screen lands at 660, 340.
  SetWindowPos(dialog, nullptr, (screen_w - w) / 2, (screen_h - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void dialog_init(HWND dialog, CrashDialogData* data) {
  // WM_COMMAND gets no data pointer of its own and reads it back from here.
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(data));
  SetWindowTextA(dialog, "Illegal Operation");
  char explanation[512];
  snprintf(explanation, sizeof explanation,
           "We apologize for the inconvenience, but the program has performed an illegal operation and must "
           "close.  Please report this problem to %s by clicking the \"Inform Us\" button below.",
           vendor_info.maker_name ? vendor_info.maker_name : "");
  SetDlgItemTextA(dialog, CRASH_DIALOG_EXPLANATION, explanation);
  SendDlgItemMessageW(dialog, CRASH_DIALOG_REPORT, WM_SETFONT, reinterpret_cast<WPARAM>(report_font()), FALSE);
  SetDlgItemTextA(dialog, CRASH_DIALOG_REPORT, data && data->report ? data->report->c_str() : "");
  // Nothing can be sent without a support address, nor before the network
  // layer has installed its transport.
  const char* support = vendor_info.crash_report_mail_address;
  bool can_send = support && *support && crash_transport_get();
  EnableWindow(GetDlgItem(dialog, CRASH_DIALOG_INFORM), can_send);
  centre_clipped(dialog);
}

}  // namespace

INT_PTR CALLBACK crash_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      dialog_init(dialog, reinterpret_cast<CrashDialogData*>(lparam));
      return TRUE;
    case WM_COMMAND: {
      auto* data = reinterpret_cast<CrashDialogData*>(GetWindowLongPtrW(dialog, DWLP_USER));
      switch (LOWORD(wparam)) {
        case CRASH_DIALOG_INFORM:
          if (data) {
            // The fields are read before EndDialog, while the controls still exist.
            data->email = item_text(dialog, CRASH_DIALOG_EMAIL);
            data->comments = item_text(dialog, CRASH_DIALOG_COMMENTS);
          }
          EndDialog(dialog, CRASH_DIALOG_INFORM);
          return TRUE;
        case CRASH_DIALOG_COPY:
          clipboard_set_text(item_text(dialog, CRASH_DIALOG_REPORT), 0);
          return TRUE;
        case CRASH_DIALOG_EXIT:
        // Escape and the close box arrive as IDCANCEL and count as the exit button.
        case IDCANCEL:
          EndDialog(dialog, CRASH_DIALOG_EXIT);
          return TRUE;
      }
      break;
    }
  }
  return FALSE;
}

int crash_dialog_run_modal(const String& report, String& email, String& comments) {
  CrashDialogData data;
  data.report = &report;
  INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), L"ExceptionDlg", main_window_handle(),
                                   crash_dialog_proc, reinterpret_cast<LPARAM>(&data));
  // DialogBoxParamW gives 0 or -1 when the dialog cannot be made. That counts as exit, and email
  // and comments keep their values.
  if (result == CRASH_DIALOG_INFORM) {
    email = data.email;
    comments = data.comments;
  }
  return result == CRASH_DIALOG_INFORM ? CRASH_DIALOG_INFORM : CRASH_DIALOG_EXIT;
}
