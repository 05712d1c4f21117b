// The printer as the page printing sees it: the printer dialog, the job and
// page calls of a printer device context and its device facts.
//
// Everything goes through one table of functions whose defaults are the
// system's own (PrintDlgA, ResetDCA, StartDocW, StartPage, EndPage, EndDoc,
// AbortDoc, GetDeviceCaps). A test installs a table of its own
// to drive a printer that does not exist here; a null entry in an installed
// table falls back to the system's call. Main thread only.
#pragma once

#include <windows.h>
#include <commdlg.h>

struct PrinterDevice {
  BOOL (*dialog)(PRINTDLGA* request) = nullptr;
  HDC (*reset_dc)(HDC dc, const DEVMODEA* mode) = nullptr;
  int (*start_doc)(HDC dc, const DOCINFOW* info) = nullptr;
  int (*start_page)(HDC dc) = nullptr;
  int (*end_page)(HDC dc) = nullptr;
  int (*end_doc)(HDC dc) = nullptr;
  int (*abort_doc)(HDC dc) = nullptr;
  int (*device_caps)(HDC dc, int index) = nullptr;
};

// Installs a table (null restores the system's calls); returns the table
// installed before.
PrinterDevice printer_device_set(const PrinterDevice* device);

BOOL printer_dialog_call(PRINTDLGA* request);
HDC printer_reset_dc(HDC dc, const DEVMODEA* mode);
int printer_start_doc(HDC dc, const DOCINFOW* info);
int printer_start_page(HDC dc);
int printer_end_page(HDC dc);
int printer_end_doc(HDC dc);
int printer_abort_doc(HDC dc);
int printer_device_caps(HDC dc, int index);
