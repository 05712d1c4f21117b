// Reads the windows of another program for the package round test, and
// answers them:
//
//   window_reader box SECONDS         waits for a message box, prints its
//                                     caption and text, presses its button
//   window_reader title TEXT SECONDS  waits for a visible top-level window
//                                     whose title holds TEXT, prints it
//   window_reader close TEXT SECONDS  the same, then asks the window to close
//   window_reader run SECONDS         runs the command line held by the
//                                     variable ROUND_COMMAND as it is
//                                     written, waits, prints its exit code
//   window_reader key TEXT VK SECONDS the window whose title holds TEXT made
//                                     the foreground window, then the key
//                                     pressed and let go through real input
//   window_reader step SECONDS PAGE_BUTTON BOX_BUTTON
//                                     waits for a wizard page or a message
//                                     box of the installer, prints it
//                                     ("page|W|H|caption|fg|sel A B|top N|
//                                     head HEADING" with the text box's
//                                     selection and first visible line when
//                                     it has one;
//                                     "box|caption|text") and presses the
//                                     button of that number
//
// Output is UTF-8, one "caption|text" or title line. Exit 0 when the window
// was found, 2 when the time ran out (the titles seen are printed then).
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::string utf8(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
  return s;
}

std::wstring text_of(HWND window) {
  wchar_t buffer[4096] = {};
  GetWindowTextW(window, buffer, 4096);
  return buffer;
}

struct Search {
  bool box = false;
  bool page = false;
  std::wstring part;
  HWND found = nullptr;
  std::wstring seen;
};

// A dialog with the message text control and a button of the standard
// answers (the installer's own pages number their buttons otherwise).
bool is_message_box(HWND window, const wchar_t* class_name) {
  if (std::wcscmp(class_name, L"#32770") != 0 || !GetDlgItem(window, 0xFFFF)) return false;
  for (int id : {IDOK, IDCANCEL, IDYES, IDNO, IDRETRY})
    if (GetDlgItem(window, id)) return true;
  return false;
}

BOOL CALLBACK visit(HWND window, LPARAM data) {
  Search& s = *reinterpret_cast<Search*>(data);
  if (!IsWindowVisible(window)) return TRUE;
  wchar_t class_name[64] = {};
  GetClassNameW(window, class_name, 64);
  std::wstring title = text_of(window);
  s.seen += title + L" [" + class_name + L"]\n";
  bool match = s.box ? is_message_box(window, class_name) : title.find(s.part) != std::wstring::npos;
  // A wizard page: a dialog with the installer's Next (1001) or Cancel
  // (1003) button; or a message box.
  if (s.page)
    match = is_message_box(window, class_name) ||
            (std::wcscmp(class_name, L"#32770") == 0 && (GetDlgItem(window, 1001) || GetDlgItem(window, 1003)));
  if (!match) return TRUE;
  s.found = window;
  return FALSE;
}

int wait_for(Search& s, int seconds) {
  ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
  do {
    s.seen.clear();
    EnumWindows(visit, reinterpret_cast<LPARAM>(&s));
    if (s.found) return 0;
    Sleep(100);
  } while (GetTickCount64() < end);
  std::printf("%s", utf8(s.seen).c_str());
  return 2;
}

// The message box's text lies in its static control 0xFFFF.
int answer_box(int seconds) {
  Search s;
  s.box = true;
  if (int r = wait_for(s, seconds)) return r;
  HWND text = GetDlgItem(s.found, 0xFFFF);
  std::printf("%s|%s\n", utf8(text_of(s.found)).c_str(), utf8(text ? text_of(text) : L"").c_str());
  std::fflush(stdout);
  HWND button = GetDlgItem(s.found, IDOK);
  PostMessageW(s.found, WM_COMMAND, MAKEWPARAM(button ? IDOK : IDCANCEL, BN_CLICKED), 0);
  return 0;
}

int find_title(const wchar_t* part, int seconds, bool close) {
  Search s;
  s.part = part;
  if (int r = wait_for(s, seconds)) return r;
  std::printf("%s\n", utf8(text_of(s.found)).c_str());
  std::fflush(stdout);
  if (close) PostMessageW(s.found, WM_CLOSE, 0, 0);
  return 0;
}

int press_key(const wchar_t* part, int vk, int seconds) {
  Search s;
  s.part = part;
  if (int r = wait_for(s, seconds)) return r;
  SetForegroundWindow(s.found);
  Sleep(700);
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[1].ki.wVk = static_cast<WORD>(vk);
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  UINT sent = SendInput(2, input, sizeof(INPUT));
  std::printf("%s|foreground %d|sent %u\n", utf8(text_of(s.found)).c_str(), GetForegroundWindow() == s.found ? 1 : 0,
              sent);
  return sent == 2 ? 0 : 1;
}

// The next page or box: described, then answered with the button.
int step(int seconds, int page_button, int box_button) {
  Search s;
  s.page = true;
  if (int r = wait_for(s, seconds)) return r;
  // Described once it had a moment to come up and settle.
  Sleep(1500);
  if (!IsWindow(s.found)) return 2;
  wchar_t class_name[64] = {};
  GetClassNameW(s.found, class_name, 64);
  int button;
  if (is_message_box(s.found, class_name)) {
    HWND text = GetDlgItem(s.found, 0xFFFF);
    std::printf("box|%s|%s\n", utf8(text_of(s.found)).c_str(), utf8(text ? text_of(text) : L"").c_str());
    button = box_button;
    if (!GetDlgItem(s.found, button)) button = GetDlgItem(s.found, IDOK) ? IDOK : IDCANCEL;
  } else {
    RECT r;
    GetWindowRect(s.found, &r);
    std::printf("page|%ld|%ld|%s|fg %d", r.right - r.left, r.bottom - r.top, utf8(text_of(s.found)).c_str(),
                GetForegroundWindow() == s.found ? 1 : 0);
    HWND view = GetDlgItem(s.found, 1005);
    if (view) {
      // From the answer, not through pointers: the box is another process's.
      DWORD selection = static_cast<DWORD>(SendMessageW(view, EM_GETSEL, 0, 0));
      unsigned long start = LOWORD(selection), end = HIWORD(selection);
      LRESULT top = SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0);
      std::printf("|sel %lu %lu|top %ld", start, end, static_cast<long>(top));
    }
    // The heading: on the banner (1035), else the caption.
    HWND heading = GetDlgItem(s.found, 1035);
    std::printf("|head %s\n", utf8(heading ? text_of(heading) : text_of(s.found)).c_str());
    button = page_button;
  }
  std::fflush(stdout);
  PostMessageW(s.found, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  return 0;
}

// A command line as a registry value holds it (quoted program, switches
// with quotes of their own), given to the system unchanged.
int run_command(int seconds) {
  wchar_t command[4096] = {};
  if (!GetEnvironmentVariableW(L"ROUND_COMMAND", command, 4096)) return 1;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    std::printf("not started: %lu\n", GetLastError());
    return 1;
  }
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(seconds) * 1000) == WAIT_OBJECT_0)
    GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  std::printf("exit %lu\n", code);
  return code == STILL_ACTIVE ? 2 : 0;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  int result = 1;
  if (argc == 3 && std::wcscmp(argv[1], L"box") == 0) {
    result = answer_box(_wtoi(argv[2]));
  } else if (argc == 3 && std::wcscmp(argv[1], L"run") == 0) {
    result = run_command(_wtoi(argv[2]));
  } else if (argc == 5 && std::wcscmp(argv[1], L"key") == 0) {
    result = press_key(argv[2], _wtoi(argv[3]), _wtoi(argv[4]));
  } else if (argc == 5 && std::wcscmp(argv[1], L"step") == 0) {
    result = step(_wtoi(argv[2]), _wtoi(argv[3]), _wtoi(argv[4]));
  } else if (argc == 4 && (std::wcscmp(argv[1], L"title") == 0 || std::wcscmp(argv[1], L"close") == 0)) {
    result = find_title(argv[2], _wtoi(argv[3]), std::wcscmp(argv[1], L"close") == 0);
  } else {
    std::fprintf(stderr,
                 "usage: window_reader box SECONDS | title|close TEXT SECONDS | run SECONDS | key TEXT VK SECONDS |"
                 " step SECONDS PAGE_BUTTON BOX_BUTTON\n");
  }
  LocalFree(argv);
  return result;
}
