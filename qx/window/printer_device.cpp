/*
 * Forwards each printer call to the installed table's function or, where that entry is null, to
 * the system's own. The choice is made anew on every call, entry by entry, so a table may replace
 * only some of the functions and a change of table takes effect with the next call, even in the
 * middle of a job.
 */
#include "qx/window/printer_device.h"

namespace {

PrinterDevice installed;

}  // namespace

// The table is copied, so the caller's own need not outlive the call.
PrinterDevice printer_device_set(const PrinterDevice* device) {
  PrinterDevice before = installed;
  installed = device ? *device : PrinterDevice();
  return before;
}

BOOL printer_dialog_call(PRINTDLGA* request) {
  return installed.dialog ? installed.dialog(request) : PrintDlgA(request);
}

HDC printer_reset_dc(HDC dc, const DEVMODEA* mode) {
  return installed.reset_dc ? installed.reset_dc(dc, mode) : ResetDCA(dc, mode);
}

int printer_start_doc(HDC dc, const DOCINFOW* info) {
  return installed.start_doc ? installed.start_doc(dc, info) : StartDocW(dc, info);
}

int printer_start_page(HDC dc) { return installed.start_page ? installed.start_page(dc) : StartPage(dc); }

int printer_end_page(HDC dc) { return installed.end_page ? installed.end_page(dc) : EndPage(dc); }

int printer_end_doc(HDC dc) { return installed.end_doc ? installed.end_doc(dc) : EndDoc(dc); }

int printer_abort_doc(HDC dc) { return installed.abort_doc ? installed.abort_doc(dc) : AbortDoc(dc); }

int printer_device_caps(HDC dc, int index) {
  return installed.device_caps ? installed.device_caps(dc, index) : GetDeviceCaps(dc, index);
}
