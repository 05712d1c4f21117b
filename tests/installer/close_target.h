// A running copy of close_target.exe (see programs/close_target.cpp): a
// window of another process for the closing tests.
#pragma once

#include <windows.h>

#include <string>

#include "tests/support/child_process.h"

struct CloseTarget {
  PROCESS_INFORMATION process = {};
  HANDLE output = nullptr;
  std::string text;
  bool ready = false;

  // `held`: a file the program keeps open without sharing.
  CloseTarget(const wchar_t* window_class, const wchar_t* title, const wchar_t* held = nullptr) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE write_end = nullptr;
    CreatePipe(&output, &write_end, &inherit, 0);
    SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write_end;
    si.hStdError = write_end;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring path = test_program_path(L"close_target.exe");
    std::wstring line = L"\"" + path + L"\" \"" + window_class + L"\" \"" + title + L"\"";
    if (held) line += std::wstring(L" \"") + held + L"\"";
    bool started =
        CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &process) != 0;
    CloseHandle(write_end);
    // Its first line says the window is there.
    while (started && text.find("ready\n") == std::string::npos && read_some()) {
    }
    ready = text.find("ready\n") != std::string::npos;
  }
  ~CloseTarget() {
    if (process.hProcess) {
      TerminateProcess(process.hProcess, 98);
      CloseHandle(process.hProcess);
      CloseHandle(process.hThread);
    }
    if (output) CloseHandle(output);
  }
  bool read_some() {
    char buffer[256];
    DWORD got = 0;
    if (!ReadFile(output, buffer, sizeof buffer, &got, nullptr) || got == 0) return false;
    for (DWORD i = 0; i < got; i++)
      if (buffer[i] != '\r') text += buffer[i];
    return true;
  }
  // Waits for the program's end (stopping it after half a minute) and gives
  // its exit code; its output is then complete in `text`.
  DWORD finish() {
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 97);
    while (read_some()) {
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    return code;
  }
  HWND window(const wchar_t* window_class) const {
    HWND found = nullptr;
    for (HWND w = FindWindowExW(nullptr, nullptr, window_class, nullptr); w;
         w = FindWindowExW(nullptr, w, window_class, nullptr)) {
      DWORD owner = 0;
      GetWindowThreadProcessId(w, &owner);
      if (owner == process.dwProcessId) found = w;
    }
    return found;
  }
};
