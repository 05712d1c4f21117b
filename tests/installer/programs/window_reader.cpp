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
  } else if (argc == 4 && (std::wcscmp(argv[1], L"title") == 0 || std::wcscmp(argv[1], L"close") == 0)) {
    result = find_title(argv[2], _wtoi(argv[3]), std::wcscmp(argv[1], L"close") == 0);
  } else {
    std::fprintf(stderr, "usage: window_reader box SECONDS | title|close TEXT SECONDS | run SECONDS\n");
  }
  LocalFree(argv);
  return result;
}
