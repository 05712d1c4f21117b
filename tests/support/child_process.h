// Runs a test program as a child process: the program file beside the
// running test program, its command line, the show mode handed over through
// STARTUPINFO; collects the exit code and standard output (carriage returns
// dropped, since Wine's console may write CR LF).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Starts a program that lies beside the running test executable, collects what it writes and waits
// for it to end. Standard output and standard error share one pipe, so both land in output. When
// the pipe or the process cannot be created, started stays false and exit_code keeps its initial
// 0, so check started first.
struct ChildRun {
  bool started = false;
  DWORD exit_code = 0;
  std::string output;

  // A last line without a newline is kept, while a final newline adds no empty line: "a\r\n\r\nb"
  // gives "a", "" and "b".
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::string line;
    for (char c : output) {
      if (c == '\r') continue;
      if (c == '\n') {
        out.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    if (!line.empty()) out.push_back(line);
    return out;
  }
};

inline std::wstring test_program_path(const wchar_t* file_name) {
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  return path.substr(0, path.find_last_of(L'\\') + 1) + file_name;
}

inline ChildRun run_child(const wchar_t* file_name, const std::wstring& arguments,
                          int show_command = -1) {
  ChildRun run;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return run;
  // The child inherits only the write end of the pipe.
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = write_end;
  si.hStdError = write_end;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  if (show_command >= 0) {
    si.dwFlags |= STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(show_command);
  }
  std::wstring path = test_program_path(file_name);
  std::wstring line = L"\"" + path + L"\"";
  if (!arguments.empty()) line += L" " + arguments;
  PROCESS_INFORMATION pi = {};
  // CreateProcessW may modify the command line, so it gets the string's own writable buffer.
  run.started = CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                               nullptr, &si, &pi) != 0;
  // While this process held a write end, ReadFile would never report the end of the output.
  CloseHandle(write_end);
  if (run.started) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0)
      run.output.append(buffer, got);
    // Waiting comes after reading, since a child blocked on a full pipe would never exit.
    WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &run.exit_code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  CloseHandle(read_end);
  return run;
}
