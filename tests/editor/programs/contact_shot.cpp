// The "Contact Us" window of the editor program on a real display (Xvfb,
// Wine's virtual desktop): starts tabrellex.exe from its own folder in the
// screenshot's prefix (with a settings file, so that the start is no first
// run), waits for its window and sends it the command of Help > "Contact
// us" (the main window made short first, see main). Once the window shows and is painted, "window_contact L T R B TEXT"
// gives its rectangle and its own text as read back and "contact L T R B"
// its rectangle. Once that screen is taken the window is closed with its
// close box, then the program, whose end is awaited. Every wait is for a
// condition, with a limit far above what a loaded machine needs.
#include <windows.h>

#include <string>

#include "editor/contact_dialog.h"
#include "qx/system/main_thread.h"
#include "qx/window/interface_commands.h"
#include "qx/window/message_handlers.h"
#include "tests/editor/programs/program_driver.h"
#include "tests/support/shot_report.h"

using namespace program_driver;

namespace {

// The start page and the window settle in the first moments after they
// show.
constexpr DWORD settle_ms = 2000;
// The main window's height while the Contact Us window shows.
constexpr int short_window_height = 100;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  ShotReport report(argv[1]);
  main_thread_id_record();
  message_handlers_install(RegisteredMessages{});
  settings_file_ensure();
  PROCESS_INFORMATION pi{};
  if (!start_program(beside_self(L"tabrellex.exe"), L"", pi)) return 3;
  HWND window = main_window_wait();
  if (!window) return 4;
  Sleep(settle_ms);
  // The main window is made short first: under Wine's X11 driver a window
  // lying wholly inside a shown window of its own process stays black on
  // the screen, so the Contact Us window is shown standing out below it.
  MoveWindow(window, 0, 0, 640, short_window_height, TRUE);
  Sleep(settle_ms / 4);
  // Help > "Contact us".
  PostMessageW(window, WM_COMMAND, command_contact, 0);
  HWND contact = shown_window_wait(nullptr, L"Contact Us");
  if (!contact) return 5;
  // The address box's balloon shows for a while after the window opens
  // (and would stay black inside the window here, as above): the screen is
  // taken once it has gone.
  Sleep(contact_balloon_delay_ms + contact_balloon_show_ms + settle_ms);
  paint_now(contact);
  report.line("window_contact " + window_line(contact));
  report.line("contact " + ShotReport::window_on_screen(contact));
  if (!wait_taken(report, "contact")) return 6;
  if (!window_close(contact)) return 7;
  PostMessageW(window, WM_CLOSE, 0, 0);
  WaitForSingleObject(pi.hProcess, wait_limit_ms);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return 0;
}
