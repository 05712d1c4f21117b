// The pages and the background window as the run reaches them.
#include "installer/background_setup.h"
#include "installer/background_window.h"
#include "installer/install_log.h"
#include "installer/install_run.h"
#include "installer/installer_failures.h"
#include "installer/installer_globals.h"
#include "installer/installer_services.h"
#include "installer/wizard_dialogs.h"
#include "installer/wizard_hooks.h"
#include "installer/wizard_pages.h"
#include "qx/system/window_wrappers.h"

namespace {

// Connects the wizard's pages, progress window and background window to the installing run by
// filling its tables of function pointers. Most entries are the page functions themselves; the
// small functions here adapt the rest, for example by turning a button number into true or false.
// The run asks for a window through these hooks too, and an open page is preferred to the progress
// window.
HWND page_or_progress() {
  HWND page = current_page_window();
  return page ? page : progress_window();
}

bool must_uninstall_chosen() { return must_uninstall_dialog() == WIZARD_NEXT; }

void background_text_set(const String& text_w) {
  // Stored even when there is no window to repaint.
  background_look().title.text_w = text_w;
  HWND window = background_window();
  if (window) {
    InvalidateRect(window, nullptr, TRUE);
    // Paints at once; after InvalidateRect alone the new title would wait until the thread next
    // handles its messages.
    UpdateWindow(window);
  }
}

void background_to_front() {
  HWND window = background_window();
  if (window) bring_window_to_front(window, 0);
}

void background_look_set(const SetupScript& script) {
  background_look_from_script(script, installer_settings->product_name_w);
}

void close_page() {
  progress_window_close();
  HWND page = current_page_window();
  // The page's modal loop ends and its function returns to its caller as if the user had
  // cancelled.
  if (page) EndDialog(page, WIZARD_CANCEL);
}

}  // namespace

void wizard_pages_install() {
  InstallerWizardHooks& w = installer_wizard_hooks;
  w.language_page = language_page;
  w.greeting_page = greeting_page;
  w.licence_page = licence_page;
  w.readme_page = readme_page;
  w.must_uninstall_page = must_uninstall_chosen;
  w.choose_folder_page = choose_folder_page;
  w.start_menu_page = start_menu_page;
  w.progress_window_create = progress_window_create;
  w.background_text_set = background_text_set;
  w.background_to_front = background_to_front;
  w.background_create = background_create_from_script;
  w.background_look_set = background_look_set;
  installer_page_hooks.page_window = page_or_progress;
  installer_page_hooks.background_window = background_window;
  installer_page_hooks.show_status = progress_status_set;
  install_run_hooks.progress = progress_percent_set;
  install_log_hooks.show_summary_page = summary_page_for_run;
  installer_exit_hooks.close_page = close_page;
  installer_exit_hooks.background_window = background_window;
}
