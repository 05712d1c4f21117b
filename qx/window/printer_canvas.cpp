/*
 * Runs a print job on a printer device context, from choosing the printer to ending or aborting
 * the job. printer_attach goes through printer_choose to get a DC, and printer_dc_attach then
 * derives the paper size, printable bounds and resolution from it. After that the calls go in
 * GDI's order: document start, then page start, drawing and page end for each page, then document
 * end. Each step answers whether it worked and can show the system's error text in a box over the
 * owner window, which is checked again each time because it may close during the job.
 */
#include "qx/window/printer_canvas.h"

#include <climits>
#include <cstring>

#include "qx/core/codepage.h"
#include "qx/system/system_errors.h"
#include "qx/window/error_box.h"
#include "qx/window/printer_device.h"
#include "qx/window/window_base.h"

// The four texts end in a blank line because printer_error_show appends the system's message
// straight after them.
const char* const printer_text_job_start = "Error starting printer job.\r\n\r\n";
const char* const printer_text_page_start = "Error starting printer page.\r\n\r\n";
const char* const printer_text_page_end = "Error ending printer page.\r\n\r\n";
const char* const printer_text_job_end = "Error ending printer job.\r\n\r\n";
const wchar_t* const printer_error_caption = L"Printer Error";

namespace {

// The dialog's page fields are 16-bit: numbers outside 1..65535 are clamped.
WORD page_number_word(int page) {
  // 0 becomes 1 and 70000 becomes 65535; a plain cast would wrap 70000 to 4464.
  if (page < 1) return 1;
  if (page > 0xFFFF) return 0xFFFF;
  return static_cast<WORD>(page);
}

// The owner's window when the object lives and its window still exists: a
// closed window's object may live on after its window is gone.
HWND owner_window_handle(const WindowBase* owner) {
  // is_alive comes first because the pointer may outlast its object; hwnd may be read only after
  // that test.
  if (!WindowBase::is_alive(owner) || !owner->hwnd || !IsWindow(owner->hwnd)) return nullptr;
  return owner->hwnd;
}

}  // namespace

bool printer_choose(String* devmode, HWND owner, HDC* dc, uint32_t dialog_flags, int* first, int* last) {
  PRINTDLGA request;
  memset(&request, 0, sizeof request);
  request.lStructSize = sizeof request;
  request.hwndOwner = owner;
  // The page bounds count only when both pointers are given; a single one is ignored.
  bool range = first && last;
  if (dialog_flags & printer_use_default) {
    // PD_RETURNDEFAULT shows no dialog and requires hDevMode and hDevNames to be null, which the
    // memset has ensured.
    request.Flags = PD_RETURNDEFAULT | PD_USEDEVMODECOPIESANDCOLLATE;
  } else {
    request.Flags = PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOWARNING | PD_NOSELECTION;
    if (!range) request.Flags |= PD_NOPAGENUMS;
  }
  if (range) {
    // The dialog offers the whole range and starts with all of it chosen.
    request.nMinPage = request.nFromPage = page_number_word(*first);
    // With first 1 and last 12, the limits and the initial choice are both 1 to 12.
    request.nMaxPage = request.nToPage = page_number_word(*last);
  }
  if (dc) request.Flags |= PD_RETURNDC;
  // On this path devmode, dc and the page bounds are left as the caller had them.
  if (!printer_dialog_call(&request)) return false;
  // The pages the user typed in; without a choice the range stays as given.
  if (range && (request.Flags & PD_PAGENUMS)) {
    *first = request.nFromPage;
    *last = request.nToPage;
  }
  if (request.hDevMode) {
    // The block is copied at its full size because a DEVMODE can be followed by the driver's
    // private data.
    SIZE_T size = GlobalSize(request.hDevMode);
    auto* mode = static_cast<DEVMODEA*>(GlobalLock(request.hDevMode));
    if (mode && size >= static_cast<SIZE_T>(printer_devmode_min_size)) {
      if (dialog_flags & printer_landscape) {
        // dmFields marks which members count, so the orientation needs its bit as well as its
        // value.
        mode->dmFields |= DM_ORIENTATION;
        mode->dmOrientation = DMORIENT_LANDSCAPE;
        // The dialog made the DC before the orientation was changed, so the DC has to be reset to
        // take it on.
        if (request.hDC) printer_reset_dc(request.hDC, mode);
      }
      if (devmode) devmode->assign(reinterpret_cast<const char*>(mode), static_cast<int>(size));
    }
    if (mode) GlobalUnlock(request.hDevMode);
    GlobalFree(request.hDevMode);
  }
  if (request.hDevNames) GlobalFree(request.hDevNames);
  // The DC passes to a caller that asked for it; otherwise it is deleted here.
  if (dc)
    *dc = request.hDC;
  else if (request.hDC)
    DeleteDC(request.hDC);
  return true;
}

void PrinterCanvas::printer_origin_reset() {
  // With an offset of (100, 50), logical point (100, 50) lands on device pixel (0, 0), the first
  // printable one.
  if (hdc) SetWindowOrgEx(hdc, bounds.left, bounds.top, nullptr);
}

void PrinterCanvas::printer_dc_attach(HDC dc) {
  dc_attach(dc);
  dc_kind = dc ? dc_kind_memory : dc_kind_none;
  if (!dc) {
    dpi = Size(0, 0);
    return;
  }
  // The device's own facts, in place of what the generic attach read.
  int width = printer_device_caps(dc, PHYSICALWIDTH);
  // A device that reports no physical size is described by its printable size instead.
  if (width <= 0) width = printer_device_caps(dc, HORZRES);
  int height = printer_device_caps(dc, PHYSICALHEIGHT);
  if (height <= 0) height = printer_device_caps(dc, VERTRES);
  size = Size(width, height);
  int ox = printer_device_caps(dc, PHYSICALOFFSETX);
  int oy = printer_device_caps(dc, PHYSICALOFFSETY);
  // The bounds are inclusive, hence the -1: an offset of 100 and a width of 4800 give 100 to 4899.
  bounds = Rect(ox, oy, ox + printer_device_caps(dc, HORZRES) - 1, oy + printer_device_caps(dc, VERTRES) - 1);
  dpi = Size(printer_device_caps(dc, LOGPIXELSX), printer_device_caps(dc, LOGPIXELSY));
  // Needs the dpi set just above; the vertical resolution sets the scale.
  pixels_per_point_set(dpi.cy * scale_y * per_point);
  origin_reset();
}

bool PrinterCanvas::printer_attach(WindowBase* owner_window, uint32_t dialog_flags, int* first, int* last) {
  HDC dc = nullptr;
  owner = owner_window;
  HWND owner_hwnd = owner_window_handle(owner_window);
  // The dialog can succeed without yielding a DC, so both are tested. The owner stays set even
  // when this fails.
  if (!printer_choose(nullptr, owner_hwnd, &dc, dialog_flags, first, last) || !dc) return false;
  printer_dc_attach(dc);
  return true;
}

bool PrinterCanvas::print_doc_start_w(const wchar_t* document_name, bool report) {
  if (!hdc) return false;
  DOCINFOW info;
  memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  info.lpszDocName = document_name;
  SetLastError(0);
  if (printer_start_doc(hdc, &info) > 0) return true;
  if (report) printer_error_show(printer_text_job_start);
  return false;
}

bool PrinterCanvas::print_doc_start(const char* document_name, bool report) {
  String wide;
  multibyte_to_wide(document_name ? document_name : "", INT_MAX, wide, CP_ACP);
  return print_doc_start_w(wide.c_str_w(), report);
}

bool PrinterCanvas::print_page_start(bool report, bool abort) {
  if (!hdc) return false;
  SetLastError(0);
  if (printer_start_page(hdc) > 0) {
    stretch_mode_set(false);
    text_color_set(0);
    SetBkMode(hdc, TRANSPARENT);
    origin_reset();
    return true;
  }
  // The report comes before the abort, which could replace the last error that the box shows.
  if (report) printer_error_show(printer_text_page_start);
  if (abort) print_abort();
  return false;
}

bool PrinterCanvas::print_page_end(bool report, bool abort) {
  if (!hdc) return false;
  SetLastError(0);
  if (printer_end_page(hdc) > 0) return true;
  if (report) printer_error_show(printer_text_page_end);
  if (abort) print_abort();
  return false;
}

bool PrinterCanvas::print_doc_end(bool report) {
  if (!hdc) return false;
  SetLastError(0);
  if (printer_end_doc(hdc) > 0) return true;
  if (report) printer_error_show(printer_text_job_end);
  return false;
}

bool PrinterCanvas::print_abort() { return hdc && printer_abort_doc(hdc) > 0; }

void PrinterCanvas::printer_error_show(const char* text) {
  // The error code is read before any other call here can overwrite it.
  String system_text = system_error_text_w(GetLastError());
  if (system_text.is_empty()) return;
  MessageBoxRequest box;
  multibyte_to_wide(text ? text : "", INT_MAX, box.text, CP_ACP);
  box.text.append(system_text);
  box.caption.assign_w(printer_error_caption);
  box.style = printer_error_style;
  // An owner whose window is gone is forgotten for good, so this box and later ones have no owner.
  if (!owner_window_handle(owner)) owner = nullptr;
  box.owner = owner;
  message_box_request_run(box);
}
