// The installer's fatal path.
#include "installer/installer_failures.h"

#include <windows.h>
#include <ole2.h>

#include <cstdlib>

#include "installer/checked_format.h"
#include "installer/install_parents.h"
#include "installer/installer_boxes.h"
#include "installer/installer_globals.h"
#include "installer/installer_texts.h"
#include "installer/setup_script.h"
#include "qx/core/codepage.h"
#include "qx/system/fatal.h"

namespace {

// Ends the installer, either with an error box and exit code 1 or through the ordered shutdown in
// installer_exit. The error texts come from the script's text table, with built-in English ones
// while an entry is empty. fatal_error_box calls none of the exit hooks itself; installer_exit
// runs those that are filled and skips the null ones.
String error_caption_w() {
  String caption = installer_text(TEXT_ERROR_CAPTION);
  if (caption.length <= 0) caption.assign_w(L"Error");
  return caption;
}

}  // namespace

int fatal_error_box(const char* text) {
  String narrow(text ? text : "");
  String wide;
  multibyte_to_wide_str(narrow, wide, CODE_PAGE_SCRIPT);
  String caption = error_caption_w();
  message_box(wide, &caption, MB_OK | MB_ICONSTOP | MB_SETFOREGROUND | MB_TASKMODAL);
  // std::exit does not return, which is why no value follows.
  std::exit(1);
}

String corrupt_installer_text(int error) {
  String format = installer_text(INSTALLER_TEXT_CORRUPT);
  if (format.length <= 0) format.assign_w(CORRUPT_INSTALLER_TEXT);
  // The format takes exactly one argument, the number for its single %d.
  FormatArgument number = FormatArgument::of(error);
  return format_checked_w(format, &number, 1);
}

void report_corrupt_installer(int error) {
  String text = corrupt_installer_text(error);
  // Passed as an argument, not as the format, so a percent sign in the finished text stays plain
  // text.
  fatal_error_w(L"%ls", text.c_str_w());
}

void payload_failure(const PayloadOutcome& outcome) {
  // A non-zero number takes precedence over the message, and this call does not return.
  if (outcome.error != 0) report_corrupt_installer(outcome.error);
  fatal_error("%s", outcome.message.c_str());
}

InstallerExitHooks installer_exit_hooks;

namespace {

void close_windows() {
  const InstallerExitHooks& h = installer_exit_hooks;
  if (h.close_page) h.close_page();
  HWND background = h.background_window ? h.background_window() : nullptr;
  if (background) {
    ShowWindow(background, SW_MINIMIZE);
    DestroyWindow(background);
  }
}

void process_pending_messages() {
  MSG message;
  // PeekMessageW does not wait, so the loop ends as soon as the queue is empty.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void finish_log_and_notifications() {
  const InstallerExitHooks& h = installer_exit_hooks;
  if (h.remove_log_body) h.remove_log_body();
  if (h.wait_for_notification) h.wait_for_notification();
  if (h.notify_cleanup_at_exit) h.notify_cleanup_at_exit();
}

}  // namespace

void installer_exit(int code) {
  close_windows();
  install_folder_made_undo();
  process_pending_messages();
  finish_log_and_notifications();
  OleUninitialize();
  try {
    std::exit(code);
  } catch (...) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
  }
  // Reached only if std::exit came back; the endless loop after it keeps the promise of
  // [[noreturn]].
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
  for (;;) {
  }
}
