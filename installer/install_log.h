// "Install.log": the install run's log.
//
// While the run works, log lines go to a temporary body file (everything in
// UTF-8: 8-bit text is taken as code page 1252, UTF-16 converted, what
// cannot be converted becomes "?"). At the end install_log_complete shows
// the closing message or the summary page and, when the product keeps a log
// or something failed, appends one block to "Install.log" in the uninstall
// folder: a header, the body and the failure summary. The file starts with
// the UTF-8 byte-order mark; a block after the first is set off by a line of
// asterisks.
//
// Opening the body also points install_log_writer's append function at it,
// so the system services' log lines land there too.
#pragma once

#include <cstdint>

#include "installer/setup_format.h"
#include "qx/core/string.h"

// ProductFlags bits the end step reads (bit 2, uninstall support, adds the
// install type to the header).
inline constexpr uint64_t PRODUCT_KEEP_LOG = 1ull << 6;
inline constexpr uint64_t PRODUCT_RESTART_PENDING = 1ull << 14;
inline constexpr uint64_t PRODUCT_NO_CLOSING_MESSAGE = 1ull << 22;
inline constexpr uint64_t PRODUCT_SUMMARY_LOG_CHOICE = 1ull << 57;

inline constexpr char INSTALLER_VERSION_TEXT[] = "35.0";

// Texts of the end step and of write failures.
enum InstallLogText {
  TEXT_WRITE_FAILED = 31,
  TEXT_VIEW_LOG_QUESTION = 40,
  TEXT_VIEW_LOG_CAPTION = 41,
  TEXT_INSTALL_FINISHED = 42,
  TEXT_INSTALL_FINISHED_CAPTION = 43,
};

// The summary page's four options, as bits of what it answers.
enum SummaryOption {
  SUMMARY_OPEN_DOCUMENT = 1 << 0,    // the script's first end document
  SUMMARY_START_PROGRAM = 1 << 1,    // the script's end program
  SUMMARY_VIEW_LOG = 1 << 2,         // "Install.log"
  SUMMARY_OPEN_DOCUMENT_2 = 1 << 3,  // the script's second end document
};

// The end texts of the script the summary page offers (the program, the
// first and the second document): whether any is set.
bool summary_page_lists_present();

// What the end step asks of the summary page (null: the page is never
// shown, the closing message takes its place). A plug point the installer program fills it at start-up (wizard_pages_install, in its WinMain).
struct InstallLogHooks {
  // Shows the page; the SummaryOption bits checked when it was left.
  int (*show_summary_page)() = nullptr;
  // Opens the log for the user; null: view_install_log.
  void (*view_log)() = nullptr;
  // Starts the command line of view_install_log's Notepad fallback; null:
  // the system starts it.
  bool (*start_notepad)(const String& command_w) = nullptr;
};
extern InstallLogHooks install_log_hooks;

// Creates the temporary body file and routes the append hook to it; false
// when it cannot be created (lines are then dropped).
bool log_body_open();
// Closes the body file and deletes it.
void log_body_discard();
// The body's path (UTF-16), empty while none is open.
String log_body_path();

// The writers: none adds a line end.
void log_write_string(const String& text);  // code page 1252
void log_printf(const char* format, ...);
void log_printf_w(const wchar_t* format, ...);
void log_concat(const char* first, ...);  // texts ended by a null
void log_concat_w(const wchar_t* first, ...);
void log_write_cstring(const char* text);
void log_write_raw(const String& bytes);
void log_write_string_w(const String& text_w);
void log_write_cstring_w(const wchar_t* text);

// Appends "%s %s\r\n%s\r\n\r\n" to the failure text: text 31, the path and
// the system's text for the last error.
void failure_append_write_error(String& failures, const String& path_w);

// The end step: the closing question or message (not when `finished` is
// false), then the log block when the product keeps a log or something
// failed, the log opened when the user asked, the body discarded. Returns
// the options chosen on the summary page (0 when it was not shown).
int install_log_complete(const String& failures, bool reinstall, bool finished);

// Appends UTF-16 text (converted to UTF-8) to "Install.log" after the end
// step; a log not there yet starts with the byte-order mark. False when the
// file cannot be opened or written.
bool install_log_append_after_end(const String& text_w);

// Opens "Install.log" with the shell's default action, else in Notepad.
void view_install_log();

// Appends one block to the log file (exposed for the end step and tests):
// false when the file cannot be opened.
bool install_log_append_block(const String& log_path_w, const String& failures, bool reinstall);
