// The language and greeting pages.
#include <windows.h>
#include <commctrl.h>

#include "installer/installer_boxes.h"
#include "installer/installer_globals.h"
#include "installer/installer_texts.h"
#include "installer/link_recognize.h"
#include "installer/setup_script.h"
#include "installer/wizard_dialogs.h"
#include "installer/wizard_page_run.h"
#include "installer/wizard_pages.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/window_wrappers.h"

namespace {

// Runs the language page and the greeting page. The language page lists the script's languages,
// preselects the one language_choice finds, and stores each new selection in the shared
// installer_settings before setting its own texts again. The greeting page shows the caller's text
// with an optional link, or is a simple message box in the plain look. Messages the two procedures
// do not handle go to page_fallback, and a dialog counts as accepted only when it ended with
// WIZARD_NEXT.
constexpr int LANGUAGE_TAB_STOP = 8;  // dialog units

// ---- language ----

String system_language_name() {
  wchar_t name[128] = {};
  // The name is asked for in English, so it can only match script names written in English. If the
  // call fails the name stays empty, and language_choice falls back to "English" or the first
  // line.
  GetLocaleInfoW(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), LOCALE_SENGLANGUAGE, name, 128);
  String text;
  text.assign_w(name);
  return text;
}

void language_texts_set(HWND page, int look) {
  page_header_set(page, look, installer_text(TEXT_LANGUAGE_HEADING), installer_text(TEXT_INSTALL_CAPTION),
                  installer_settings->banner_title_w);
  item_text_set(page, WIZARD_TEXT, TEXT_LANGUAGE_LEAD);
  item_text_set(page, WIZARD_NEXT, TEXT_NEXT);
  item_text_set(page, WIZARD_CANCEL, TEXT_CANCEL);
}

void language_switch(HWND page, int look) {
  int line = static_cast<int>(SendDlgItemMessageW(page, WIZARD_LANGUAGES, LB_GETCURSEL, 0, 0));
  // LB_GETCURSEL gives -1 when no line is selected; the language then stays as it is.
  if (line < 0) return;
  // Stored before the texts are fetched again, so that they are looked up with the new language in
  // place.
  installer_settings->language = line;
  language_texts_set(page, look);
  if (!(setup_script->product_flags & PRODUCT_KEEP_TITLE_ON_LANGUAGE)) installer_settings->caption_w = installer_text(TEXT_TITLE);
  // The new captions may be longer than those the row was fitted to during the set-up.
  button_row_fit(page);
}

void language_init(HWND page, int look) {
  const Deque<String>& names = setup_script->language_names_w;
  int tab_stop = LANGUAGE_TAB_STOP;
  // Every line below begins with a tab, so this one stop sets the left margin of the names.
  SendDlgItemMessageW(page, WIZARD_LANGUAGES, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab_stop));
  for (const String& name : names) {
    String line;
    line.assign_w(L"\t");
    line.append(name);
    // A line's position serves as the language number, so the lines must keep the order of
    // language_names_w; a list box that sorts would break this.
    SendDlgItemMessageW(page, WIZARD_LANGUAGES, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str_w()));
  }
  int choice = language_choice(names, system_language_name());
  SendDlgItemMessageW(page, WIZARD_LANGUAGES, LB_SETCURSEL, choice, 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so language_switch does not run for the first choice and
  // the language and texts are set here.
  installer_settings->language = choice;
  language_texts_set(page, look);
}

INT_PTR CALLBACK language_procedure(HWND page, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) {
    page_run_attach(page, l);
    language_init(page, page_run_of(page)->look);
    page_set_up_done(page);
    return TRUE;
  }
  WizardPageRun* run = page_run_of(page);
  if (!run) return FALSE;
  if (message == WM_COMMAND && LOWORD(w) == WIZARD_LANGUAGES) {
    if (HIWORD(w) == LBN_SELCHANGE) language_switch(page, run->look);
    // Counts as Next. The language needs no storing here, since selecting the line has already
    // done it.
    if (HIWORD(w) == LBN_DBLCLK) EndDialog(page, WIZARD_NEXT);
    return TRUE;
  }
  return page_fallback(page, message, w, l, run->look);
}

// ---- greeting ----

struct GreetingPage {
  const String* text_w;
};

void link_open(const wchar_t* address) {
  String text;
  text.assign_w(address);
  // Only what reads as a link under the strictest flags is ever opened.
  if (link_recognize_w(text, 0)) shell_execute_w(address, nullptr, nullptr, L"open", SW_SHOWNORMAL);
}

void greeting_init(HWND page, const GreetingPage& state, int look) {
  page_header_set(page, look, installer_text(look == WIZARD_LOOK_BANNER ? TEXT_GREETING_HEADING : TEXT_INSTALL_CAPTION),
                  installer_text(TEXT_INSTALL_CAPTION), installer_settings->banner_title_w);
  String text;
  // In the banner look the text starts two lines lower.
  if (look == WIZARD_LOOK_BANNER) text.assign_w(L"\r\n\r\n");
  text.append(*state.text_w);
  dialog_item_text_w_set(page, WIZARD_TEXT, text.c_str_w());
  const String& address = installer_settings->greeting_link;
  if (address.length > 0) {
    String markup = greeting_link_markup(installer_text(TEXT_GREETING_LINK), address);
    dialog_item_text_w_set(page, WIZARD_LINK, markup.c_str_w());
  } else {
    show_window(get_dialog_item(page, WIZARD_LINK), SW_HIDE);
  }
  item_text_set(page, WIZARD_NEXT, TEXT_NEXT);
  item_text_set(page, WIZARD_CANCEL, TEXT_CANCEL);
}

INT_PTR CALLBACK greeting_procedure(HWND page, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) {
    page_run_attach(page, l);
    WizardPageRun* run = page_run_of(page);
    greeting_init(page, *static_cast<GreetingPage*>(run->state), run->look);
    page_set_up_done(page);
    return TRUE;
  }
  WizardPageRun* run = page_run_of(page);
  if (!run) return FALSE;
  if (message == WM_NOTIFY) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(l);
    // NM_RETURN is the link followed from the keyboard. The item number and code are checked
    // before the cast, because other notifications carry different structures.
    if (header->idFrom == WIZARD_LINK && (header->code == NM_CLICK || header->code == NM_RETURN)) {
      link_open(reinterpret_cast<const NMLINK*>(l)->item.szUrl);
      return TRUE;
    }
  }
  return page_fallback(page, message, w, l, run->look);
}

}  // namespace

// Cuts the system's name at the first bracket, so "Chinese (Simplified)" is looked for as
// "Chinese". With German, English and French listed and "Spanish" wanted, the result is 1. The
// first of equal names wins, and an empty list gives 0.
int language_choice(const Deque<String>& names_w, const String& system_name_w) {
  String wanted = system_name_w;
  int bracket = -1;
  for (int i = 0; i < wanted.length_w(); i++)
    if (wanted.wchar_at(i) == L'(') {
      bracket = i;
      break;
    }
  if (bracket >= 0) wanted.keep_range_w(0, bracket);
  wanted.trim_left_whitespace_w();
  wanted.trim_right_whitespace_w();
  int english = -1;
  int i = 0;
  for (const String& name : names_w) {
    if (wanted.length_w() > 0 && name.equals_w_nocase(wanted)) return i;
    // Only remembered, not returned, because the system's own language may come later in the list.
    if (english < 0 && name.equals_w_nocase(L"English")) english = i;
    i++;
  }
  return english >= 0 ? english : 0;
}

// Sets no run.state: the language procedure needs only the look.
bool language_page(int look) {
  WizardPageRun run;
  run.look = look;
  return page_run_modal(L"LanguageDlg", run, language_procedure) == WIZARD_NEXT;
}

// The closing tag is expected in the link text itself, as in "See <a>here</a>". A text without
// "<a>" comes back unchanged and so has no address.
String greeting_link_markup(const String& link_text_w, const String& address) {
  String address_w = address;
  address_w.to_wide(CODE_PAGE_SCRIPT);
  String href;
  href.assign_w(L"<a href=\"");
  for (int i = 0; i < address_w.length_w(); i++) {
    wchar_t c = address_w.wchar_at(i);
    // A double quote would end the attribute.
    if (c == L'"')
      href.append_w(L"%22");
    else
      href.append_wchar(c);
  }
  href.append_w(L"\">");
  String markup = link_text_w;
  markup.replace_all_w(L"<a>", href.c_str_w());
  return markup;
}

bool greeting_page(int look, const String& caption_w, const String& text_w) {
  // The caption is used only in this look, which also shows no link; the dialog takes its own
  // caption from the installer texts.
  if (look == WIZARD_LOOK_PLAIN) return ask_ok_cancel(text_w, caption_w);
  GreetingPage state = {&text_w};
  WizardPageRun run;
  run.look = look;
  run.state = &state;
  return page_run_modal(L"GreetingDlg", run, greeting_procedure) == WIZARD_NEXT;
}
