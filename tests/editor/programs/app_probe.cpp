// The editor's own start-up (app_main) observed from a test: every step's
// name goes to standard output as "step <name>", a fatal message as
// "fatal: <text>" (its line breaks as "|"), each box as "box <caption>"
// (answered with its second button), and the facts of the main
// window once the message loop is reached as "fact <name> <value>".
//
// The application-data folder is the one the environment variable
// QX_PROBE_APPDATA names, so that each run keeps its settings in a scratch
// folder. With QX_PROBE_CLOSE set the probe closes its main window as the
// loop begins; with QX_PROBE_PLUGS it first reports the plug points the
// start-up filled (plug_points_report.h), with QX_PROBE_FORM it compiles
// a field written with `incdec` and reports its stepping mode and spin
// buttons ("fact incdec ..."), and with QX_PROBE_MOVE
// ("x,y,width,height") it moves the window there before closing; with
// QX_PROBE_MENU it opens the first menu-bar menu as a click on its title
// does and reports whether it shows ("fact menu open 1"); with
// QX_PROBE_ABOUT it opens the About box first, reports it
// ("fact about ...") and ends it with OK; with QX_PROBE_ALT_F it presses
// Alt+F as the window gets it and reports the menu that opens ("fact menu
// ..."); with QX_PROBE_CAPTURE it runs the window-image capture command and
// reports its dialog ("fact capture ..."), then cancels it; with
// QX_PROBE_TABLE_MENU (and a document named on the command line) it
// right-clicks the table's first cell and reports the context menu ("fact
// table menu ..."); with QX_PROBE_WIN_DOWN it presses Windows+Down through
// the input queue and reports the window's state before and after; with
// QX_PROBE_OPEN (a file's path) it opens the File menu as a click on its
// title does, chooses "Open file" by its letter, answers the open dialog
// with that file and reports the document that opens ("fact open ...");
// otherwise it runs until it is closed. A "First-Run" dialog shown at the
// start is reported ("fact first-run dialog 1") and closed.
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "editor/app_main.h"
#include "editor/product_main_window.h"
#include "editor/recent_files_panel.h"
#include "qx/forms/dialog.h"
#include "qx/system/fatal.h"
#include "qx/system/message_pump.h"
#include "qx/core/string_stream.h"
#include "qx/forms/dynamic_interface.h"
#include "qx/forms/skins.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_dialogs.h"
#include "qx/system/shell_folders.h"
#include "qx/window/error_box.h"
#include "qx/window/popup_menu.h"
#include "qx/window/window_commands.h"
#include "qx/controls/button.h"
#include "qx/controls/menu_window.h"
#include "qx/stdcontrols/control_capture_dialog.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/busy_state.h"
#include "qx/window/window_class.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_position.h"
#include "tests/editor/programs/plug_points_report.h"

namespace {

void say(const std::string& line) {
  std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string narrow(const wchar_t* p, int n = -1) {
  if (!p) return "";
  char buffer[4096];
  int got = WideCharToMultiByte(CP_UTF8, 0, p, n, buffer, sizeof buffer - 1, nullptr, nullptr);
  if (got <= 0) return "";
  if (n < 0) --got;
  return std::string(buffer, got);
}

std::string one_line(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') continue;
    out += c == '\n' ? '|' : c;
  }
  return out;
}

int print_fatal(const char* text) {
  say("fatal: " + one_line(text));
  return 0;
}

int print_fatal_w(const wchar_t* text) {
  say("fatal: " + one_line(narrow(text)));
  return 0;
}

std::wstring environment(const wchar_t* name) {
  wchar_t buffer[MAX_PATH * 2];
  DWORD n = GetEnvironmentVariableW(name, buffer, MAX_PATH * 2);
  return n > 0 && n < MAX_PATH * 2 ? std::wstring(buffer, n) : std::wstring();
}

ShellFolderSource probe_folders;

BOOL WINAPI probe_special_folder(HWND owner, LPWSTR out, int csidl, BOOL create) {
  std::wstring folder = environment(L"QX_PROBE_APPDATA");
  if (csidl == CSIDL_APPDATA && !folder.empty()) {
    CreateDirectoryW(folder.c_str(), nullptr);
    wcscpy(out, folder.c_str());
    return TRUE;
  }
  return shell_folder_source_system().special_folder_path(owner, out, csidl, create);
}

void window_facts(ProductMainWindow& w) {
  say("fact class " + std::string(w.class_name.c_str()));
  say("fact caption " + narrow(w.caption_w.c_str_w(), w.caption_w.length_w()));
  say("fact creation " + std::to_string(w.creation_style));
  say("fact visible " + std::to_string(w.hwnd && IsWindowVisible(w.hwnd) ? 1 : 0));
  say("fact class icon " + std::to_string(w.class_icon_get() ? 1 : 0));
  say("fact framework class " + std::string(framework_class_name()));
  say("fact first run " + std::to_string(w.first_run ? 1 : 0));
  say("fact auto-open block " + std::to_string(w.auto_open_block));
  say("fact bar " + std::to_string(w.document_bar ? 1 : 0));
  say("fact start page " + std::to_string(w.start_page_showing() ? 1 : 0));
  RECT r{};
  if (w.hwnd) GetWindowRect(w.hwnd, &r);
  say("fact rect " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
      std::to_string(r.bottom));
  String settings_w = path_to_wide(w.settings_file_path());
  say("fact settings file " + narrow(settings_w.c_str_w(), settings_w.length_w()));
  // What the framework's shared folder offers: stock textures and skins.
  say("fact textures " + std::to_string(skin_module_texture_count()));
  int skins = 0;
  list_skin_files([](const String&, void* n) { ++*static_cast<int*>(n); }, &skins);
  say("fact skins " + std::to_string(skins));
}

// Boxes are named and answered with their second button (Cancel).
int answer_box(const MessageBoxRequest& request) {
  say("box " + narrow(request.caption.c_str_w(), request.caption.length_w()));
  return box_button_second;
}

// The About box once it is open: its facts, then OK, then the main window
// closes.
void CALLBACK about_check(HWND, UINT, UINT_PTR timer, DWORD) {
  static int tries = 0;
  ProductMainWindow* w = ProductMainWindow::held();
  auto* dialog = w ? dynamic_cast<Dialog*>(w->modal_child) : nullptr;
  if (!dialog && ++tries < 100) return;
  KillTimer(nullptr, timer);
  if (!dialog) {
    say("fact about none");
  } else {
    say("fact about caption " + std::string(dialog->caption.c_str()));
    say("fact about class " + std::string(dialog->class_name.c_str()));
    std::string texts;
    int ok = -1;
    for (int i = 0; i < dialog->form.count(); ++i) {
      Control* c = dialog->form.control_at(i);
      String text = c->text_get();
      if (text.length > 0) texts += (texts.empty() ? "" : "|") + std::string(text.c_str());
      if (text.equals("OK")) ok = i;
      if (c->font_scale > 1.3)
        say("fact about title " + std::string(text.c_str()) + " " + std::to_string(c->text_element));
      if (auto* picture = dynamic_cast<PagePictureControl*>(c); picture && picture->picture_held())
        say("fact about picture " + std::to_string(picture->picture->image.width()) + " " +
            std::to_string(c->width_preferred_get()));
    }
    say("fact about texts " + one_line(texts));
    if (Control* message = dialog->message_control)
      say("fact about notice " + std::to_string(message->text_get().length > 0 ? 1 : 0));
    dialog->end_dialog(ok);
  }
  post_message(w->hwnd, WM_CLOSE, 0, 0);
}

// The menu of the first title once it is open: whether a popup-menu window
// of the framework shows, then it closes, and so does the main window.
void CALLBACK menu_check(HWND, UINT, UINT_PTR timer, DWORD) {
  static int tries = 0;
  HWND menu = FindWindowA("Quillox Menu", nullptr);
  bool open = menu && IsWindowVisible(menu);
  if (!open && ++tries < 100) return;
  KillTimer(nullptr, timer);
  say("fact menu open " + std::to_string(open ? 1 : 0));
  if (ProductMainWindow* w = ProductMainWindow::held(); w && open)
    say("fact menu title " + std::to_string(w->menu_bar_hot));
  key_state_reader_set(nullptr);
  popup_menu_close_active();
  if (ProductMainWindow* w = ProductMainWindow::held()) post_message(w->hwnd, WM_CLOSE, 0, 0);
}

// Alt as held down, for the key path of the window (its key state reader).
SHORT WINAPI alt_held(int key) { return key == VK_MENU ? static_cast<SHORT>(0x8000) : GetKeyState(key); }
// The left Windows key as held down (the keyboard hook's own reader).
SHORT WINAPI windows_held(int key) { return key == VK_LWIN ? static_cast<SHORT>(0x8000) : GetAsyncKeyState(key); }

// The capture dialog once it is open: its caption, then Cancel.
void CALLBACK capture_check(HWND, UINT, UINT_PTR timer, DWORD) {
  static int tries = 0;
  HWND found = FindWindowA(nullptr, window_capture_caption);
  auto* dialog = found ? dynamic_cast<ControlCaptureDialog*>(window_from_hwnd(found)) : nullptr;
  bool open = dialog && IsWindowVisible(found);
  if (!open && ++tries < 100) return;
  KillTimer(nullptr, timer);
  say("fact capture open " + std::to_string(open ? 1 : 0));
  if (open) {
    say("fact capture caption " + std::string(dialog->caption_text.c_str()));
    say("fact capture buttons " + std::string(dialog->ok_button.text_get().c_str()) + "|" +
        std::string(dialog->cancel_button.text_get().c_str()));
    dialog->on_command(command_button_cancel, 0);
  }
  if (ProductMainWindow* w = ProductMainWindow::held()) post_message(w->hwnd, WM_CLOSE, 0, 0);
}

// The table of the document once it shows its first cell: a right click
// there, then the menu that opens with its commands.
void CALLBACK table_menu_check(HWND, UINT, UINT_PTR timer, DWORD) {
  static int tries = 0;
  static bool clicked = false;
  ProductMainWindow* w = ProductMainWindow::held();
  if (!w) return;
  if (!clicked) {
    TableControl* table = w->current_table();
    Rect cell = table ? table->cell_rect(0, 0) : Rect();
    if (cell.right <= cell.left) {
      if (++tries < 150) return;
      KillTimer(nullptr, timer);
      say("fact table none");
      post_message(w->hwnd, WM_CLOSE, 0, 0);
      return;
    }
    clicked = true;
    tries = 0;
    LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    post_message(w->hwnd, WM_MOUSEMOVE, 0, at);
    post_message(w->hwnd, WM_RBUTTONDOWN, MK_RBUTTON, at);
    post_message(w->hwnd, WM_RBUTTONUP, 0, at);
    return;
  }
  HWND found = FindWindowA("Quillox Menu", nullptr);
  bool open = found && IsWindowVisible(found);
  if (!open && ++tries < 100) return;
  KillTimer(nullptr, timer);
  say("fact table menu open " + std::to_string(open ? 1 : 0));
  auto* menu_window = dynamic_cast<MenuWindow*>(popup_menu_innermost());
  say("fact table menu framework " + std::to_string(menu_window && menu_window->hwnd == found ? 1 : 0));
  std::string commands;
  if (menu_window && menu_window->menu)
    for (MenuOption& o : menu_window->menu->options)
      if (o.command) commands += " " + std::to_string(o.command);
  say("fact table menu commands" + commands + " ");
  popup_menu_close_active();
  post_message(w->hwnd, WM_CLOSE, 0, 0);
}

// The window's state: maximised, minimised or normal.
std::string window_state(ProductMainWindow& w) {
  if (IsIconic(w.hwnd)) return "minimised";
  return w.is_maximized_or_docked() ? "maximised" : "normal";
}

// The window's state before Windows+Down and once it changed.
std::string win_down_before;
void CALLBACK win_down_check(HWND, UINT, UINT_PTR timer, DWORD) {
  static int tries = 0;
  ProductMainWindow* w = ProductMainWindow::held();
  if (!w) return;
  std::string now = window_state(*w);
  if (now == win_down_before && ++tries < 50) return;
  KillTimer(nullptr, timer);
  async_key_state_reader_set(nullptr);
  say("fact windows down " + win_down_before + " " + now);
  post_message(w->hwnd, WM_CLOSE, 0, 0);
}

// The open dialog as the user answers it: the file QX_PROBE_OPEN names.
BOOL open_dialog_answer(OPENFILENAMEW* dialog, bool save) {
  say("fact open dialog " + std::string(save ? "save " : "open ") + narrow(dialog->lpstrTitle));
  std::wstring file = environment(L"QX_PROBE_OPEN");
  if (save || file.empty() || file.size() >= dialog->nMaxFile) return FALSE;
  wcscpy(dialog->lpstrFile, file.c_str());
  return TRUE;
}

// File > Open through the menu: once the File menu shows, its "Open file"
// by the letter O; then the document that opens, with its rows.
void CALLBACK open_check(HWND, UINT, UINT_PTR timer, DWORD) {
  static int tries = 0;
  static bool chosen = false;
  ProductMainWindow* w = ProductMainWindow::held();
  if (!w) return;
  if (!chosen) {
    HWND menu = FindWindowA("Quillox Menu", nullptr);
    bool open = menu && IsWindowVisible(menu);
    if (!open && ++tries < 100) return;
    say("fact open menu " + std::to_string(open ? 1 : 0));
    if (!open) {
      KillTimer(nullptr, timer);
      post_message(w->hwnd, WM_CLOSE, 0, 0);
      return;
    }
    chosen = true;
    tries = 0;
    PostMessageW(menu, WM_KEYDOWN, 'O', 0x00180001);
    PostMessageW(menu, WM_KEYUP, 'O', static_cast<LPARAM>(0xC0180001u));
    return;
  }
  DocumentInstance* document = w->current_instance();
  TableControl* table = w->current_table();
  if ((!document || !table) && ++tries < 150) return;
  KillTimer(nullptr, timer);
  if (document) {
    String path_w = path_to_wide(document->path);
    say("fact open document " + narrow(path_w.c_str_w(), path_w.length_w()));
  }
  say("fact open rows " + std::to_string(table ? table->row_count() : -1));
  post_message(w->hwnd, WM_CLOSE, 0, 0);
}

// A form field written with `incdec`, compiled in the running program:
// its stepping mode and whether its spin buttons are there.
void form_field_facts() {
  DynamicInterface form;
  StringStream text;
  text.text.append("edit{incdec='1,99'}");
  String error;
  bool compiled = form.compile_form(text, nullptr, &error);
  auto* box = compiled ? static_cast<EditboxControl*>(form.control_at(0)) : nullptr;
  say("fact incdec mode " + std::to_string(box ? box->number_mode : -1));
  say("fact incdec buttons " + std::to_string(box && box->increment_button && box->decrement_button ? 1 : 0));
}

// A first run with skins in the shared folder greets with the "First-Run"
// dialog before the loop: it is reported and closed (as Cancel).
UINT_PTR first_run_timer = 0;

BOOL CALLBACK first_run_window(HWND w, LPARAM found) {
  wchar_t title[64] = {};
  GetWindowTextW(w, title, 64);
  if (IsWindowVisible(w) && wcsstr(title, L"First-Run")) {
    *reinterpret_cast<HWND*>(found) = w;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK first_run_check(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), first_run_window, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog) return;
  KillTimer(nullptr, timer);
  first_run_timer = 0;
  say("fact first-run dialog 1");
  PostMessageW(dialog, WM_CLOSE, 0, 0);
}

void trace(const char* step) {
  std::string name = step;
  say("step " + name);
  if (name == "identity") {
    // After the start-up list's own callbacks.
    fatal_callback_set(print_fatal);
    set_fatal_callback_w(print_fatal_w);
    probe_folders = shell_folder_source_system();
    probe_folders.special_folder_path = probe_special_folder;
    shell_folder_source_set(&probe_folders);
    message_box_hook_set(answer_box);
  }
  if (name == "first run") first_run_timer = SetTimer(nullptr, 0, 100, first_run_check);
  if (name == "loop") {
    if (first_run_timer) KillTimer(nullptr, first_run_timer);
    first_run_timer = 0;
    ProductMainWindow* w = ProductMainWindow::held();
    if (!w) return;
    // The loop's own first pump: the start page shows.
    pump_messages();
    window_facts(*w);
    if (!environment(L"QX_PROBE_PLUGS").empty()) plug_points_report([](const char* line) { say(line); });
    if (!environment(L"QX_PROBE_FORM").empty()) form_field_facts();
    std::wstring move = environment(L"QX_PROBE_MOVE");
    int x = 0, y = 0, width = 0, height = 0;
    if (!move.empty() && swscanf(move.c_str(), L"%d,%d,%d,%d", &x, &y, &width, &height) == 4) {
      if (w->is_maximized_or_docked()) w->maximize_set(false, maximize_plain);
      SetWindowPos(w->hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
      pump_messages();
    }
    if (!environment(L"QX_PROBE_MENU").empty()) {
      // As a click on the first menu title does.
      post_command(w->hwnd, command_menu_bar_open, 0);
      SetTimer(nullptr, 0, 100, menu_check);
    } else if (!environment(L"QX_PROBE_ALT_F").empty()) {
      // WM_SYSKEYDOWN 'F' with Alt held, as the system sends it.
      key_state_reader_set(alt_held);
      post_message(w->hwnd, WM_SYSKEYDOWN, 'F', static_cast<LPARAM>(0x20000001 | (0x21 << 16)));
      SetTimer(nullptr, 0, 100, menu_check);
    } else if (!environment(L"QX_PROBE_CAPTURE").empty()) {
      post_command(w->hwnd, command_capture, 0);
      SetTimer(nullptr, 0, 100, capture_check);
    } else if (!environment(L"QX_PROBE_TABLE_MENU").empty()) {
      SetTimer(nullptr, 0, 100, table_menu_check);
    } else if (!environment(L"QX_PROBE_WIN_DOWN").empty()) {
      win_down_before = window_state(*w);
      async_key_state_reader_set(windows_held);
      SetForegroundWindow(w->hwnd);
      SetFocus(w->hwnd);
      INPUT in[2] = {};
      for (INPUT& i : in) {
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = VK_DOWN;
        i.ki.wScan = static_cast<WORD>(MapVirtualKeyW(VK_DOWN, MAPVK_VK_TO_VSC));
      }
      in[1].ki.dwFlags = KEYEVENTF_KEYUP;
      SendInput(2, in, sizeof(INPUT));
      SetTimer(nullptr, 0, 100, win_down_check);
    } else if (!environment(L"QX_PROBE_OPEN").empty()) {
      file_dialog_runner_set(open_dialog_answer);
      post_command(w->hwnd, command_menu_bar_open, 0);
      SetTimer(nullptr, 0, 100, open_check);
    } else if (!environment(L"QX_PROBE_ABOUT").empty()) {
      post_command(w->hwnd, command_about, 0);
      SetTimer(nullptr, 0, 100, about_check);
    } else if (!environment(L"QX_PROBE_CLOSE").empty()) {
      post_message(w->hwnd, WM_CLOSE, 0, 0);
    }
  }
}

struct InstallTrace {
  InstallTrace() { app_main_trace_set(trace); }
} install_trace;

}  // namespace
