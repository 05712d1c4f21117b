// The print options window and the print preview as the lower layers see
// them: the edit box's print options and preview, a control's print options
// and preview, and the picture-print dialog and picture preview of a
// window's image. print_forms_install (run by forms_hooks_install) fills
// these plug points; the start-up test reads them back.
#pragma once

class Control;
class EditboxControl;
class PicturePrintJob;
class PrintJob;
class TextBox;
class WindowBase;
struct DialogHooks;
struct EditboxPrintRequest;
struct EditboxToolHooks;

// PrintWindowHooks::picture_print_dialog and preview_run.
bool print_picture_dialog_run(WindowBase* window, PicturePrintJob& job, const char* title, int kind,
                              const char* document_name);
void print_picture_preview_run(PicturePrintJob& job, WindowBase* owner);
// EditboxToolHooks::print_options_run and print_preview_run.
bool editbox_print_options_run(EditboxControl* box, EditboxPrintRequest& request);
bool editbox_print_preview_run(EditboxControl* box, TextBox& layout, PrintJob& job);
// DialogHooks::control_print_options_run and control_print_preview_run.
bool control_print_options_run(Control* control, const char* caption, PrintJob& job, bool& preview);
bool control_print_preview_run(Control* control, PrintJob& job);

// Puts the four dialog and edit-box entries into the tables.
void print_dialogs_fill(DialogHooks& dialogs, EditboxToolHooks& tools);
// Fills the program's tables and the picture-print hooks (keeping the
// capture hook).
void print_forms_install();
