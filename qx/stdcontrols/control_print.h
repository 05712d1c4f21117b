// Printing a control's pages (Control::print_pages) the framework's way:
// the text-print options window, then the print preview when the user asks
// for one, both through the dialog hooks the higher layers fill
// (dialog_hooks.h). Without the options hook the job prints at once on the
// printer the system's print dialog gives; without the preview hook no
// preview shows.
#pragma once

class Control;
class PrintJob;

// Runs the job for the control in its window; caption: the options
// window's. True when the pages were printed; false when there is no
// window or printer, the options or the preview ended the job, or the
// control printed nothing.
bool control_print_run(Control& control, PrintJob& job, const char* caption);
