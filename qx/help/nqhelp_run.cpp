// The viewer's run: command line, hand-over, document, keyword test mode
// and the message loop (nqf_help_window.h).
#include <windows.h>

#include "qx/help/nqf_help_window.h"
#include "qx/system/fatal.h"
#include "qx/system/file_errors.h"
#include "qx/system/file_ops.h"
#include "qx/system/file_transfer.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/system_errors.h"
#include "qx/system/vendor_info.h"
#include "qx/window/error_box.h"
#include "qx/window/string_messages.h"

namespace {

constexpr const char* viewer_program_name = "NQHelp";
constexpr const wchar_t* viewer_program_name_w = L"NQHelp";
constexpr const char* viewer_version = "1.9";

// Fills only the fields that are still null, so values set earlier by the program stay.
void identity_set() {
  if (!vendor_info.product_name) vendor_info.product_name = viewer_program_name;
  if (!vendor_info.product_name_w) vendor_info.product_name_w = viewer_program_name_w;
  if (!vendor_info.version_text) vendor_info.version_text = viewer_version;
}

bool has_extension_nqfc(const String& path) {
  String ext = path_extension_no_dot_w(path_to_wide(path));
  // The length is tested first because exactly four characters are compared; the ordinal
  // comparison ignores case, so "NQFC" matches too.
  return ext.length_w() == 4 && CompareStringOrdinal(ext.c_str_w(), 4, L"nqfc", 4, TRUE) == CSTR_EQUAL;
}

// Loads the whole file, then lets the extension alone decide whether the bytes are taken as a
// compiled document or as source text.
void document_open(NQFHelpWindow& window, const NQHelpCommandLine& line) {
  String bytes;
  String path_w = path_to_wide(line.document);
  int code = file_load_w(path_w, bytes);
  if (code != 0)
    fatal_error_w(L"Error:  failed to open NQF document \"%ls\":\r\n\r\n%ls", path_w.c_str_w(), file_error_text_w(code));
  window.view.document_path_w = path_w;
  if (window.view.settings_path_set(path_w)) window.settings_exchange(true);
  window.caption_set(line.caption.c_str());
  if (has_extension_nqfc(line.document)) {
    if (!window.view.compiled_open(bytes)) {
      // The window is closed before the fatal report, so it does not stay behind the message.
      window.close(0);
      fatal_error_w(L"The document \"%ls\" cannot be opened:  it is corrupt.", path_w.c_str_w());
    }
  } else {
    window.view.source_set(bytes);
  }
}

}  // namespace

// False means that the file could not be opened and the window is still usable. True means that
// the check ran and the window has been closed, so the caller must not go on to show it.
bool nqhelp_keywords_test(NQFHelpWindow& window, const String& file_w) {
  HANDLE file = CreateFileW(file_w.c_str_w(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Fetched before anything else, since later system calls can replace the thread's last error.
    String error = last_error_text();
    String text = String("Failed to open \"") + path_from_wide(file_w) + String("\"\r\n") + error;
    window.message_box(text.c_str(), "Test Keywords", MB_ICONERROR);
    return false;
  }
  // Works off the waiting messages before the document is checked.
  while (pump_one_message(nullptr)) {
  }
  String lines;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) lines.append(buffer, int(got));
  // Closed before the deletion below, because Windows keeps a file in existence until its last
  // handle is closed.
  CloseHandle(file);
  // Only the keyword file the framework writes (in the temporary folder)
  // goes; any other named file stays.
  if (nqhelp_test_file_deletable(file_w)) file_delete_w(file_w, DELETE_NOW_OR_AT_RESTART);
  String text = nqhelp_keywords_check(window.view.document, lines);
  window.message_box(text.c_str(), "Test Keywords", MB_ICONERROR | MB_SYSTEMMODAL);
  window.close(0);
  return true;
}

// Returns 0 after a hand-over or a finished keyword test, 1 when the window cannot be opened, and
// otherwise the message loop's result.
int nqhelp_run(const String& arguments_w) {
  identity_set();
  NQHelpCommandLine line;
  nqhelp_command_line_parse(arguments_w, line);
  // Test mode is kept out of the hand-over, as the keyword field then holds a file name.
  if (!line.test_mode && nqhelp_hand_over(line.caption, line.keyword)) return 0;
  NQFHelpWindow window;
  if (!window.open()) return 1;
  if (line.document.length > 0 && !line.document.is_blank()) {
    document_open(window, line);
  } else {
    window.caption_set(line.caption.c_str());
    // Posted rather than sent, so the command waits for a message pump instead of running inside
    // this call.
    PostMessageW(window.hwnd, WM_COMMAND, nqhelp_command_open, 0);
  }
  string_messages_register();
  // A test file that could not be opened leaves the viewer open on its
  // document (the keyword field held the file's name).
  if (line.test_mode) {
    if (nqhelp_keywords_test(window, line.keyword)) return 0;
    // Emptied so that start_topic_show below does not look for the file name as a keyword.
    line.keyword = String();
  }
  ShowWindow(window.hwnd, SW_SHOW);
  // The keyword's topic when it is found, else the first topic.
  if (line.document.length > 0 && !line.document.is_blank()) window.view.start_topic_show(line.keyword);
  return window.message_loop();
}
