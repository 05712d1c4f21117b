// Closing running programs.
#include "installer/close_programs.h"

#include "installer/checked_format.h"
#include "installer/installer_boxes.h"
#include "installer/installer_failures.h"
#include "installer/installer_globals.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "installer/setup_script.h"
#include "qx/core/codepage.h"

namespace {

// Walks the top-level windows and applies the script's close list to them, before an install or an
// uninstall changes files. The enumeration calls back for each window, which reads class, title
// and owning process and looks for the first record that fits the pass and the window. That
// record's mode decides whether the window gets a posted message, the user is asked, or the owning
// process is ended. The walk then goes on to the next window, unless the user cancels, which
// aborts the installer.
constexpr int WINDOW_TEXT_MAX = 1024;

// A pattern with a leading "*" matches when the rest occurs somewhere in the text, so "*Editor"
// fits "My Editor 2"; without the star the whole text must be equal.
bool part_matches(const String& pattern, const String& text) {
  if (pattern.length > 0 && pattern.data[0] == '*') {
    String part;
    part.assign(pattern.data + 1, pattern.length - 1);
    return text.find(part.c_str(), 0, 0, part.length) >= 0;
  }
  return pattern.equals(text);
}

void bring_forward(HWND window) {
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
}

// Asks until the window is gone; false when the user cancelled. A silent
// run cannot ask: the program still runs, so nothing is installed or
// removed, and the run ends with its own exit code.
bool ask_until_closed(HWND window, const AutoCloseEntry& entry, int pass) {
  if (installer_settings.built() && installer_settings->automatic && IsWindow(window))
    installer_exit(EXIT_PROGRAM_RUNNING);
  bool uninstall = pass == CLOSE_PASS_UNINSTALL;
  String program_w;
  multibyte_to_wide_str(entry.program, program_w, CODE_PAGE_SCRIPT);
  // The argument only borrows the text, so program_w has to live as long as the loop below.
  FormatArgument name = FormatArgument::of(program_w);
  // The window is tested again after each Retry, so the question returns until the program is
  // really gone, and is not asked at all if it has already closed.
  while (IsWindow(window)) {
    String text = installer_text_format(uninstall ? TEXT_CLOSE_QUESTION_UNINSTALL : TEXT_CLOSE_QUESTION_INSTALL,
                                        &name, 1);
    String caption = installer_text(uninstall ? TEXT_CLOSE_CAPTION_UNINSTALL : TEXT_CLOSE_CAPTION_INSTALL);
    if (message_box(text, &caption, MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDCANCEL)
      return false;
  }
  return true;
}

void terminate_owner(HWND window) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  // A process id of 0 means the window has vanished meanwhile; the installer must not end itself
  // either.
  if (process_id == 0 || process_id == GetCurrentProcessId()) return;
  HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, process_id);
  if (!process) return;
  TerminateProcess(process, 0);
  CloseHandle(process);
}

// Acts on the window by the record's mode; false when the run was cancelled.
bool act(HWND window, const AutoCloseEntry& entry, int pass) {
  switch (entry.mode) {
    case CLOSE_MODE_POST_CLOSE:
    case CLOSE_MODE_POST_QUIT:
      bring_forward(window);
      // Posting returns at once, so a program that hangs cannot block the installer; nothing here
      // waits for the window to close.
      PostMessageW(window, entry.mode == CLOSE_MODE_POST_CLOSE ? WM_CLOSE : WM_QUIT, 0, 0);
      return true;
    case CLOSE_MODE_ASK:
      return ask_until_closed(window, entry, pass);
    case CLOSE_MODE_TERMINATE:
      terminate_owner(window);
      return true;
    default:
      return true;
  }
}

}  // namespace

bool AutoCloseEntry::matches(const String* class_name, const String& title) const {
  // A record with neither class nor title would otherwise fit every window on the desktop.
  if (window_class.length == 0 && window_title.length == 0) return false;
  if (window_class.length > 0 && class_name && !part_matches(window_class, *class_name)) return false;
  if (window_title.length > 0 && !part_matches(window_title, title)) return false;
  return true;
}

// Relies on setup_script being built, which close_programs checks before it starts the
// enumeration.
BOOL CALLBACK close_program_windows(HWND window, LPARAM pass) {
  DWORD own = GetCurrentProcessId();
  char buffer[WINDOW_TEXT_MAX] = {};
  String class_name;
  bool class_read = GetClassNameA(window, buffer, WINDOW_TEXT_MAX) > 0;
  if (class_read) class_name.assign(buffer);
  // Clears the class name, so that a window without a title yields an empty title and not its
  // class.
  buffer[0] = 0;
  GetWindowTextA(window, buffer, WINDOW_TEXT_MAX);
  String title(buffer);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  for (const AutoCloseEntry& entry : setup_script->close_list) {
    // The mask holds one bit per pass: a mask of 3 applies to install and uninstall, a mask of 2
    // to uninstall only.
    if ((entry.pass_mask & pass) == 0) continue;
    if (!entry.matches(class_read ? &class_name : nullptr, title)) continue;
    if (owner == own) continue;
    if (!act(window, entry, static_cast<int>(pass))) {
      installer_abort();
      return FALSE;
    }
    return TRUE;
  }
  return TRUE;
}

int close_programs(int pass) {
  if (!setup_script.built() || setup_script->close_list.count == 0) return 0;
  // A cancel makes the enumeration return 0, the same value as an empty list, so the result alone
  // does not tell the two apart.
  return EnumWindows(close_program_windows, pass);
}
