// The printer canvas: a canvas that holds a printer device context and the
// window that owns the print job, with the job and page operations that
// bracket the drawing of each page, the printer dialog, and the box that
// reports a failed printer call ("Printer Error").
//
// Invariants:
// - The canvas owns its printer DC (DeleteDC on release) and takes the
//   device's facts (pixels per inch, physical size, printable offsets)
//   through the printer-device table, so a stand-in device describes the
//   page it prints.
// - The window origin is the printable area's offset after every attach and
//   page start: logical coordinates are paper coordinates.
// - Every job and page operation clears the thread's last error before its
//   system call, so a reported text belongs to that call; failures are
//   reported only when asked, and only when the system has a text for them.
// - Without a DC every operation answers false at once and shows nothing.
// Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/geometry.h"
#include "qx/core/string.h"
#include "qx/window/canvas.h"

class WindowBase;

// Flags of printer_choose and the print requests' dialog_flags.
constexpr uint32_t printer_use_default = 0x1;  // the default printer, no dialog
constexpr uint32_t printer_landscape = 0x4;
// A DEVMODE shorter than this is left as the dialog gave it.
constexpr int printer_devmode_min_size = 156;
// The framework's message style of the printer error box.
constexpr uint32_t printer_error_style = 0x800000;

// Texts of the printer error box (each followed by the system's text).
extern const char* const printer_text_job_start;
extern const char* const printer_text_page_start;
extern const char* const printer_text_page_end;
extern const char* const printer_text_job_end;
extern const wchar_t* const printer_error_caption;

// Runs the printer dialog (or takes the default printer with
// printer_use_default). devmode (or null) receives the DEVMODE bytes; dc
// (or null) the printer DC, which the caller deletes; first and last (both
// or neither) are the dialog's page bounds in and out. False when cancelled.
bool printer_choose(String* devmode, HWND owner, HDC* dc, uint32_t dialog_flags, int* first, int* last);

class PrinterCanvas : public Canvas {
 public:
  PrinterCanvas() = default;
  ~PrinterCanvas() override = default;

  // The window that owns the print job; it may close while the job runs.
  WindowBase* owner = nullptr;
  // The printer's pixels per inch (from the device facts).
  Size dpi = Size(0, 0);

  bool is_printer() override { return true; }
  void origin_reset() override { printer_origin_reset(); }
  // The window origin becomes the printable area's offset.
  void printer_origin_reset();

  // Attaches a printer DC (owned) and reads the device's facts.
  void printer_dc_attach(HDC dc);
  // printer_choose asking for a DC, then printer_dc_attach; the owner is
  // kept. False when cancelled.
  bool printer_attach(WindowBase* owner_window, uint32_t dialog_flags, int* first, int* last);

  // StartDocW with the name; the 8-bit form converts from the ANSI code page.
  bool print_doc_start_w(const wchar_t* document_name, bool report);
  bool print_doc_start(const char* document_name, bool report);
  // StartPage, then the page's state: halftone stretching, black text on a
  // transparent background, the origin reset.
  bool print_page_start(bool report, bool abort);
  bool print_page_end(bool report, bool abort);
  bool print_doc_end(bool report);
  bool print_abort();
  // The text in front of the system's text for the last error, in the error
  // box owned by the owner window while its window exists; nothing when the system
  // has no text.
  void printer_error_show(const char* text);
};
