// The progress window (modeless), the summary page and the two small
// dialogs.
#include <windows.h>
#include <commctrl.h>

#include "installer/install_log.h"
#include "installer/install_prelude.h"
#include "installer/installer_boxes.h"
#include "installer/installer_globals.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "installer/wizard_dialogs.h"
#include "installer/wizard_hooks.h"
#include "installer/wizard_page_run.h"
#include "installer/wizard_pages.h"
#include "qx/system/window_wrappers.h"

namespace {

// Runs the installer's progress window as a modeless dialog, and the summary page and two small
// dialogs as modal ones. One progress window exists at a time: progress_now holds its handle and
// progress_run the data its procedure reads, so progress_window_create comes first and the setters
// do nothing while the handle is null. The modal dialogs keep their WizardPageRun on the caller's
// stack and pass its address along at start-up. The summary's choices go from script flags into
// SummaryChoices, through the check boxes and back out as a bit mask.
HWND progress_now = nullptr;
// Static because the modeless window goes on using it after progress_window_create has returned.
WizardPageRun progress_run;

bool uninstalling() { return installer_switches.built() && installer_switches->uninstall; }

// Zero until the script is built, so each PRODUCT_ flag tests as off before then.
uint64_t product_flags() { return setup_script.built() ? setup_script->product_flags : 0; }

// ---- progress ----

void progress_init(HWND page, int look) {
  bool un = uninstalling();
  page_header_set(page, look, installer_text(un ? TEXT_UNINSTALLING : TEXT_INSTALLING_HEADING),
                  installer_text(un ? TEXT_UNINSTALLING : TEXT_INSTALL_CAPTION), installer_settings->banner_title_w);
  item_text_set(page, WIZARD_TEXT, un ? TEXT_UNINSTALLING_LEAD : TEXT_INSTALLING_LEAD);
  item_text_set(page, WIZARD_CANCEL, TEXT_CANCEL);
  SendDlgItemMessageW(page, WIZARD_PROGRESS_BAR, PBM_SETRANGE32, 0, 100);
  // The button starts disabled for an uninstall, or when the script forbids cancelling.
  // progress_procedure later reads that state instead of testing the flags again.
  enable_dialog_item(page, WIZARD_CANCEL, !un && !(product_flags() & PRODUCT_NO_CANCEL_WHILE_INSTALLING));
}

INT_PTR CALLBACK progress_procedure(HWND page, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_INITDIALOG:
      // Must come first: page_run_of on the next line finds the run through it.
      page_run_attach(page, l);
      progress_init(page, page_run_of(page)->look);
      page_set_up_done(page);
      return TRUE;
    case WM_QUERYENDSESSION:
      // The session does not end under a running installation.
      SetWindowLongPtrW(page, DWLP_MSGRESULT, FALSE);
      // TRUE says only that the message was handled; the answer Windows reads is the FALSE in
      // DWLP_MSGRESULT.
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(w) == WIZARD_CANCEL || LOWORD(w) == IDCANCEL) {
        // Esc arrives as IDCANCEL without a click on the button, so the button's state is checked
        // here too.
        if (IsWindowEnabled(GetDlgItem(page, WIZARD_CANCEL))) confirm_cancel();
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      return TRUE;
    case WM_DESTROY:
      if (progress_now == page) progress_now = nullptr;
      return page_fallback(page, message, w, l, progress_run.look);
    default:
      return page_fallback(page, message, w, l, progress_run.look);
  }
}

// ---- summary ----

const int summary_boxes[4] = {WIZARD_CHECK_1, WIZARD_CHECK_2, WIZARD_CHECK_3, WIZARD_CHECK_4};
const int summary_texts[4] = {TEXT_SUMMARY_CHECK_1, TEXT_SUMMARY_CHECK_2, TEXT_SUMMARY_CHECK_3, TEXT_SUMMARY_CHECK_4};
constexpr int SUMMARY_STEP = 14;
constexpr int SUMMARY_WIDTH = 275;
constexpr int SUMMARY_HEIGHT = 10;

// Top left corner of the first box, in dialog units. In the plain look each hidden box moves the
// start down by half a SUMMARY_STEP, which keeps the block centred: four boxes begin at 32 and end
// at 84, two begin at 46 and end at 70, both around 58.
POINT summary_start(int look, int hidden) {
  if (look == WIZARD_LOOK_PLAIN) return {4, 32 + 7 * hidden};
  if (look == WIZARD_LOOK_BANNER) return {20, 78};
  return {102, 52};
}

void summary_init(HWND page, const SummaryChoices& choices, int look) {
  page_header_set(page, look, installer_text(TEXT_SUMMARY_HEADING), installer_text(TEXT_INSTALL_CAPTION),
                  installer_settings->banner_title_w);
  if (look == WIZARD_LOOK_BANNER) {
    dialog_item_text_w_set(page, WIZARD_HEADING, installer_text(TEXT_SUMMARY_HEADING).c_str_w());
  }
  item_text_set(page, WIZARD_TEXT, TEXT_SUMMARY_LEAD);
  item_text_set(page, WIZARD_NEXT, TEXT_OK);
  int hidden = 0;
  for (bool shown : choices.shown) hidden += shown ? 0 : 1;
  POINT at = summary_start(look, hidden);
  for (int i = 0; i < 4; i++) {
    HWND box = get_dialog_item(page, summary_boxes[i]);
    if (!choices.shown[i]) {
      ShowWindow(box, SW_HIDE);
      continue;
    }
    item_text_set(page, summary_boxes[i], summary_texts[i]);
    CheckDlgButton(page, summary_boxes[i], choices.checked[i] ? BST_CHECKED : BST_UNCHECKED);
    // Still in dialog units; MapDialogRect turns them into pixels for the page's font. Only a
    // shown box advances at.y, so a hidden one leaves no gap.
    RECT r = {at.x, at.y, at.x + SUMMARY_WIDTH, at.y + SUMMARY_HEIGHT};
    MapDialogRect(page, &r);
    SetWindowPos(box, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    at.y += SUMMARY_STEP;
  }
  // One button: OK takes the place of the hidden Cancel.
  HWND cancel = get_dialog_item(page, WIZARD_CANCEL);
  RECT r;
  // This gives screen coordinates, while a child is placed in its parent's client coordinates,
  // hence the mapping. SWP_NOSIZE lets OK keep its own size and take just the corner.
  GetWindowRect(cancel, &r);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
  ShowWindow(cancel, SW_HIDE);
  SetWindowPos(get_dialog_item(page, WIZARD_NEXT), nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

INT_PTR CALLBACK summary_procedure(HWND page, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) {
    page_run_attach(page, l);
    WizardPageRun* run = page_run_of(page);
    summary_init(page, *static_cast<SummaryChoices*>(run->state), run->look);
    page_set_up_done(page);
    return TRUE;
  }
  WizardPageRun* run = page_run_of(page);
  // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no run attached yet.
  if (!run) return FALSE;
  SummaryChoices& choices = *static_cast<SummaryChoices*>(run->state);
  if (message == WM_COMMAND && LOWORD(w) == WIZARD_NEXT) {
    // The ticks are copied out before page_fallback gets the same message, while the boxes can
    // still be asked.
    for (int i = 0; i < 4; i++) choices.checked[i] = IsDlgButtonChecked(page, summary_boxes[i]) == BST_CHECKED;
  } else if ((message == WM_COMMAND && (LOWORD(w) == WIZARD_CANCEL || LOWORD(w) == IDCANCEL)) ||
             message == WM_CLOSE) {
    // Leaving without OK also drops the ticks the script had preset.
    for (bool& c : choices.checked) c = false;
  } else if (message == WM_CTLCOLORSTATIC && run->look == WIZARD_LOOK_PANEL_WHITE) {
    // Check boxes ask for their colours with this message too. The brush is returned directly, not
    // through DWLP_MSGRESULT, and a stock brush needs no deletion.
    int id = GetDlgCtrlID(reinterpret_cast<HWND>(l));
    for (int box : summary_boxes)
      if (id == box) {
        SetBkColor(reinterpret_cast<HDC>(w), RGB(255, 255, 255));
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
      }
  }
  return page_fallback(page, message, w, l, run->look);
}

// ---- the small dialogs ----

struct SmallDialog {
  int caption, text, next, cancel;
};

INT_PTR CALLBACK small_procedure(HWND page, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) {
    page_run_attach(page, l);
    const SmallDialog& d = *static_cast<SmallDialog*>(page_run_of(page)->state);
    window_text_w_set(page, installer_text(d.caption).c_str_w());
    item_text_set(page, WIZARD_TEXT, d.text);
    item_text_set(page, WIZARD_NEXT, d.next);
    item_text_set(page, WIZARD_CANCEL, d.cancel);
    center_installer_window(page);
    page_set_up_done(page);
    return TRUE;
  }
  return page_fallback(page, message, w, l, WIZARD_LOOK_PANEL);
}

// d and run live on this stack frame, which lasts until dialog_box_run gives its result. Any
// result but WIZARD_NEXT, a failure included, becomes WIZARD_CANCEL.
int small_dialog(const wchar_t* name, SmallDialog d) {
  WizardPageRun run;
  run.resource.assign_w(name);
  run.state = &d;
  INT_PTR r = dialog_box_run(name, nullptr, small_procedure, reinterpret_cast<LPARAM>(&run));
  return r == WIZARD_NEXT ? WIZARD_NEXT : WIZARD_CANCEL;
}

}  // namespace

void progress_window_create(int look) {
  // The second test also keeps progress_run from being reset under a live window.
  if (!(product_flags() & PRODUCT_PROGRESS_WINDOW) || progress_now) return;
  progress_run = WizardPageRun();
  progress_run.look = look;
  progress_run.resource = page_resource_name(L"ProgressDlg", look);
  progress_now = dialog_create_modeless(progress_run.resource.c_str_w(), nullptr, progress_procedure,
                                        reinterpret_cast<LPARAM>(&progress_run));
  if (progress_now) ShowWindow(progress_now, SW_SHOW);
}

void progress_window_close() {
  // DestroyWindow sends WM_DESTROY before it returns, so the procedure has already cleared
  // progress_now on success.
  if (progress_now) DestroyWindow(progress_now);
  progress_now = nullptr;
}

HWND progress_window() { return progress_now; }

void progress_percent_set(int percent) {
  if (progress_now) SendDlgItemMessageW(progress_now, WIZARD_PROGRESS_BAR, PBM_SETPOS, percent, 0);
}

void progress_status_set(const String& text_w) {
  if (progress_now) dialog_item_text_w_set(progress_now, WIZARD_STATUS, text_w.c_str_w());
}

SummaryChoices summary_choices_from_script(bool list_1, bool list_2, bool list_3) {
  SummaryChoices c;
  // Without a payload header the first three boxes start unticked.
  uint32_t flags2 = setup_payload.built() ? setup_payload->header.flags : 0;
  c.shown[0] = list_1;
  c.shown[1] = list_2;
  c.shown[2] = list_3;
  c.shown[3] = (product_flags() & PRODUCT_SUMMARY_LOG_CHOICE) != 0;
  c.checked[0] = (flags2 & SETUP_HEADER_SUMMARY_CHECKED_1) != 0;
  c.checked[1] = (flags2 & SETUP_HEADER_SUMMARY_CHECKED_2) != 0;
  c.checked[2] = (flags2 & SETUP_HEADER_SUMMARY_CHECKED_3) != 0;
  return c;
}

bool summary_page(int look, SummaryChoices& choices) {
  WizardPageRun run;
  run.look = look;
  run.state = &choices;
  return page_run_modal(L"SummaryDlg", run, summary_procedure) == WIZARD_NEXT;
}

// Both arrays share one index order, and a tick counts only if its box was shown. With shown 1, 0,
// 1, 1 and checked 1, 1, 0, 1 the result is SUMMARY_START_PROGRAM | SUMMARY_VIEW_LOG.
int summary_options_of(const SummaryChoices& c) {
  // SummaryChoices order: 1025, 1023, 1029, 1027.
  const int options[4] = {SUMMARY_START_PROGRAM, SUMMARY_OPEN_DOCUMENT, SUMMARY_OPEN_DOCUMENT_2, SUMMARY_VIEW_LOG};
  int r = 0;
  for (int i = 0; i < 4; i++)
    if (c.shown[i] && c.checked[i]) r |= options[i];
  return r;
}

// Offers a box only for a command or document whose text is not empty. A result of 0 means either
// that the page was left without OK or that nothing was ticked.
int summary_page_for_run() {
  const String* texts = installer_settings->notify_addresses;
  SummaryChoices choices = summary_choices_from_script(texts[NOTIFY_END_COMMAND].length > 0,
                                                       texts[NOTIFY_END_DOCUMENT].length > 0,
                                                       texts[NOTIFY_END_DOCUMENT_2].length > 0);
  int look = setup_script.built() ? static_cast<int>(setup_script->page_looks[LOOK_SUMMARY]) : 0;
  if (!summary_page(look, choices)) return 0;
  return summary_options_of(choices);
}

int must_uninstall_dialog() {
  return small_dialog(L"MustUninstall", {TEXT_ERROR_CAPTION, TEXT_MUST_UNINSTALL, TEXT_UNINSTALL_FIRST, TEXT_CANCEL});
}

// TEXT_UNINSTALL_FIRST is on the cancel button here but on the next button in
// must_uninstall_dialog, so the two results must not be read alike. Closing the dialog without
// WIZARD_NEXT gives the same result as that button.
int support_offer_dialog() {
  return small_dialog(L"SupportOffer", {TEXT_SUPPORT_CAPTION, TEXT_SUPPORT_OFFER, TEXT_SUPPORT_CAPTION, TEXT_UNINSTALL_FIRST});
}
