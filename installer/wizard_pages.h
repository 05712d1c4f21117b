// The wizard pages and the two small dialogs, each run from its dialog
// resource in the page's look. Every page returns true when left with Next
// or OK and false when cancelled or closed.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/core/string.h"

// ProductFlags bits the pages read.
inline constexpr uint64_t PRODUCT_NO_CANCEL_WHILE_INSTALLING = 1ull << 21;
inline constexpr uint64_t PRODUCT_BROWSE_EXTENDED = 1ull << 37;
inline constexpr uint64_t PRODUCT_KEEP_TITLE_ON_LANGUAGE = 1ull << 42;

// ProductFlags2 (header flags): the summary's first three boxes start
// checked.
inline constexpr uint32_t SETUP_HEADER_SUMMARY_CHECKED_1 = 1u << 2;
inline constexpr uint32_t SETUP_HEADER_SUMMARY_CHECKED_2 = 1u << 3;
inline constexpr uint32_t SETUP_HEADER_SUMMARY_CHECKED_3 = 1u << 4;

// Text numbers of the pages.
enum WizardText {
  TEXT_TITLE = 0,
  TEXT_MUST_UNINSTALL = 9,
  TEXT_FOLDER_LEAD = 11,
  TEXT_FOLDER_HEADING = 24,
  TEXT_INSTALLING_LEAD = 39,
  TEXT_SUMMARY_LEAD = 42,
  TEXT_SUMMARY_HEADING = 43,
  TEXT_LICENCE_HEADING = 44,
  TEXT_AGREE = 45,
  TEXT_DISAGREE = 46,
  TEXT_LICENCE_INFO = 47,
  TEXT_NEXT = 48,
  TEXT_README_HEADING = 50,
  TEXT_README_INFO = 51,
  TEXT_BROWSE = 52,
  TEXT_INSTALLING_HEADING = 54,
  TEXT_UNINSTALLING = 55,
  TEXT_INSTALL_CAPTION = 65,
  TEXT_UNINSTALLING_LEAD = 71,
  TEXT_LANGUAGE_LEAD = 82,
  TEXT_SUMMARY_CHECK_2 = 83,
  TEXT_SUMMARY_CHECK_1 = 84,
  TEXT_SUMMARY_CHECK_4 = 85,
  TEXT_SUMMARY_CHECK_3 = 87,
  TEXT_START_MENU_LEAD = 88,
  TEXT_START_MENU_HEADING = 89,
  TEXT_INSTALL = 90,
  TEXT_SPACE_NEEDED = 92,
  TEXT_SPACE_FREE = 93,
  TEXT_LANGUAGE_HEADING = 94,
  TEXT_OK = 95,
  TEXT_GREETING_HEADING = 103,
  TEXT_UNINSTALL_FIRST = 104,
  TEXT_GREETING_LINK = 105,
  TEXT_SUPPORT_OFFER = 109,
  TEXT_SUPPORT_CAPTION = 110,
};

// ---- language ----
// The line to select: the language named like the system's (up to its
// first "(", trimmed), else "English", else the first. Names UTF-16.
int language_choice(const Deque<String>& names_w, const String& system_name_w);
bool language_page(int look);

// ---- greeting ----
// SysLink text: text 105 with "<a>" replaced by an anchor whose href holds
// the address (a double quote percent-encoded).
String greeting_link_markup(const String& link_text_w, const String& address);
bool greeting_page(int look, const String& caption_w, const String& text_w);

// ---- licence and readme ----
// The text as the pages get it: rich text ("{\rtf", also after a UTF-8
// byte-order mark), UTF-16 after FF FE, or 8-bit text of the script's code
// page.
bool licence_page(int look, const String& text);
bool readme_page(int look, const String& text);

// ---- folders ----
// Next on the start-menu page: no character of "/\"<>|*?:;", no leading
// backslash, no two backslashes in a row, no "." or ".." component, not
// empty or blank.
bool start_menu_text_valid(const String& text_w);
// The space lines of the install-folder page for a typed folder.
String space_needed_line(const String& folder_w);
String space_free_line(const String& folder_w);  // empty without a drive letter
bool choose_folder_page(int look, String& folder_w);
bool start_menu_page(int look, String& folder_w);

// ---- progress ----
void progress_window_create(int look);
void progress_window_close();
HWND progress_window();
void progress_percent_set(int percent);
void progress_status_set(const String& text_w);

// ---- summary ----
struct SummaryChoices {
  bool shown[4] = {false, false, false, false};    // 1025, 1023, 1029, 1027
  bool checked[4] = {false, false, false, false};
};
// Shown and first checked by the script: the three optional lists (given
// by the caller as present or not) and ProductFlags bit 57.
SummaryChoices summary_choices_from_script(bool list_1, bool list_2, bool list_3);
// OK records the states in `choices`; closing records all unchecked.
bool summary_page(int look, SummaryChoices& choices);
// The options (SummaryOption bits of install_log.h) of the boxes shown and
// checked: the boxes of the script's end program (1025), first document
// (1023) and second document (1029) and the log's box (1027). In the order
// of the boxes' numbers they are options 1 to 4.
int summary_options_of(const SummaryChoices& choices);
// The page for the run's end step, shown and first checked as the script
// says; its options.
int summary_page_for_run();

// ---- the small dialogs: the button that ended them (1003 when closed) ----
int must_uninstall_dialog();
int support_offer_dialog();

// Fills the installer's page, wizard and exit hooks with these pages and
// the background window.
void wizard_pages_install();
