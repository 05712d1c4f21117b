// Running one wizard page.
#include "installer/wizard_page_run.h"

#include "installer/button_images.h"
#include "installer/installer_texts.h"
#include "installer/wizard_dialogs.h"
#include "qx/system/window_wrappers.h"

// Runs a page's dialog modally and ties its state to the window. The address of the caller's
// WizardPageRun travels as the dialog parameter, is stored in the window by page_run_attach at
// WM_INITDIALOG, and is read back by page_run_of, which gives null before that. The run must
// therefore outlive the dialog, as a local of the calling page function does.
INT_PTR page_run_modal(const wchar_t* base, WizardPageRun& run, DLGPROC procedure) {
  run.resource = page_resource_name(base, run.look);
  return dialog_box_run(run.resource.c_str_w(), nullptr, procedure, reinterpret_cast<LPARAM>(&run));
}

void page_run_attach(HWND page, LPARAM l) { SetWindowLongPtrW(page, DWLP_USER, l); }

WizardPageRun* page_run_of(HWND page) {
  return reinterpret_cast<WizardPageRun*>(GetWindowLongPtrW(page, DWLP_USER));
}

void item_text_set(HWND page, int id, int t) {
  String text = installer_text(t);
  dialog_item_text_w_set(page, id, text.c_str_w());
}

void page_set_up_done(HWND page) {
  button_image_set(get_dialog_item(page, WIZARD_NEXT), BUTTON_PICTURE_ACCEPT);
  button_image_set(get_dialog_item(page, WIZARD_CANCEL), BUTTON_PICTURE_REFUSE);
  button_image_set(get_dialog_item(page, WIZARD_BROWSE), BUTTON_PICTURE_BROWSE);
  // The row is fitted to its captions, so a page must set its button texts before calling this.
  button_row_fit(page);
  // The wizard is what the user works with: each page comes up active.
  foreground_window_set(page);
  WizardPageRun* run = page_run_of(page);
  wizard_page_observed(page, run ? run->resource.c_str_w() : L"");
}
