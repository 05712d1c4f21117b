// The real installer.exe: started without a payload it shows the "no
// installation data" box, which the test answers from outside (the box is a
// dialog window of the child process) and reads.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/installer/probe_runs.h"

namespace {

struct FoundBox {
  DWORD process = 0;
  std::wstring caption;
  std::wstring text;
  HWND window = nullptr;
};

// A window's text through WM_GETTEXT (the window belongs to another process).
std::wstring remote_text_of(HWND window) {
  wchar_t text[2048] = {};
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &result);
  return text;
}

BOOL CALLBACK child_text(HWND child, LPARAM found) {
  auto* f = reinterpret_cast<FoundBox*>(found);
  wchar_t name[64];
  GetClassNameW(child, name, 64);
  if (std::wstring(name) == L"Static") {
    std::wstring text = remote_text_of(child);
    if (text.size() > f->text.size()) f->text = text;
  }
  return TRUE;
}

BOOL CALLBACK find_box(HWND window, LPARAM found) {
  auto* f = reinterpret_cast<FoundBox*>(found);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t name[64];
  GetClassNameW(window, name, 64);
  if (process != f->process || std::wstring(name) != L"#32770") return TRUE;
  f->caption = remote_text_of(window);
  f->text.clear();
  EnumChildWindows(window, child_text, found);
  // Taken once the box has its texts.
  if (!f->caption.empty() && !f->text.empty()) f->window = window;
  return FALSE;
}

TEST(InstallerProgram, WithoutAPayloadItShowsTheNoDataBox) {
  std::wstring path = test_program_path(L"installer.exe");
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::wstring line = L"\"" + path + L"\"";
  ASSERT_TRUE(CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  FoundBox found;
  found.process = pi.dwProcessId;
  for (int i = 0; i < 600 && found.window == nullptr; i++) {
    if (WaitForSingleObject(pi.hProcess, 100) == WAIT_OBJECT_0) break;
    EnumWindows(find_box, reinterpret_cast<LPARAM>(&found));
  }
  if (found.window) PostMessageW(found.window, WM_COMMAND, IDOK, 0);
  if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  ASSERT_NE(found.window, nullptr);
  EXPECT_EQ(found.caption, L"Error");
  EXPECT_EQ(found.text.substr(0, 56), L"This program performs installations and uninstallations.");
  EXPECT_EQ(code, 1u);
}

}  // namespace
