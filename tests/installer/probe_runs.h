// Running packaged copies of installer_probe.exe (see
// programs/installer_probe.cpp) from a temporary folder.
#pragma once

#include <windows.h>

#include <string>
#include <algorithm>
#include <vector>

#include "tests/installer/installer_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"

struct ProbeRun {
  bool started = false;
  DWORD exit_code = 0;
  std::vector<std::string> lines;

  // The lines starting with "box ", without that word.
  std::vector<std::string> boxes() const {
    std::vector<std::string> r;
    for (const std::string& l : lines)
      if (l.compare(0, 4, "box ") == 0) r.push_back(l.substr(4));
    return r;
  }
  bool has_line(const std::string& line) const {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
};

inline String read_whole_file(const std::wstring& path) {
  String out;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return out;
  LARGE_INTEGER size;
  GetFileSizeEx(h, &size);
  char* p = out.length_set(static_cast<int>(size.QuadPart));
  DWORD got = 0;
  ReadFile(h, p, static_cast<DWORD>(size.QuadPart), &got, nullptr);
  CloseHandle(h);
  return out;
}

// The probe program's bytes, read once.
inline const String& probe_program() {
  static String bytes = read_whole_file(test_program_path(L"installer_probe.exe"));
  return bytes;
}

// A folder of the test program's own, removed when the program ends.
struct ProbeFolder {
  std::wstring path;
  ProbeFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path = std::wstring(temp) + L"qxinst" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(path.c_str(), nullptr);
  }
  ~ProbeFolder() { RemoveDirectoryW(path.c_str()); }
};

inline std::wstring probe_folder() {
  static ProbeFolder folder;
  return folder.path;
}

// Writes the installer into the temporary folder as `name`, runs it with
// the arguments and the answers, and deletes it again.
inline ProbeRun run_installer(const String& installer, const std::wstring& arguments,
                              const std::wstring& name = L"setup.exe", const char* answers = nullptr) {
  ProbeRun run;
  std::wstring path = probe_folder() + L"\\" + name;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return run;
  DWORD written = 0;
  WriteFile(h, installer.data, static_cast<DWORD>(installer.length), &written, nullptr);
  CloseHandle(h);
  SetEnvironmentVariableA("INSTALLER_PROBE_ANSWERS", answers);
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  CreatePipe(&read_end, &write_end, &inherit, 0);
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = write_end;
  si.hStdError = write_end;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  std::wstring line = L"\"" + path + L"\"";
  if (!arguments.empty()) line += L" " + arguments;
  PROCESS_INFORMATION pi = {};
  run.started = CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                               probe_folder().c_str(), &si, &pi) != 0;
  CloseHandle(write_end);
  std::string output;
  if (run.started) {
    // The pipe is polled rather than read to its end: services that the
    // child starts (OLE) may inherit its write end and keep it open. A run
    // that does not end within a minute is stopped (exit code 99: a hang).
    auto drain = [&] {
      DWORD available = 0;
      while (PeekNamedPipe(read_end, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        char buffer[4096];
        DWORD got = 0;
        if (!ReadFile(read_end, buffer, std::min<DWORD>(available, sizeof buffer), &got, nullptr) || got == 0)
          break;
        output.append(buffer, got);
      }
    };
    for (int waited = 0; WaitForSingleObject(pi.hProcess, 20) == WAIT_TIMEOUT; waited += 20) {
      drain();
      if (waited > 60000) TerminateProcess(pi.hProcess, 99);
    }
    drain();
    GetExitCodeProcess(pi.hProcess, &run.exit_code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  CloseHandle(read_end);
  SetEnvironmentVariableA("INSTALLER_PROBE_ANSWERS", nullptr);
  DeleteFileW(path.c_str());
  ChildRun lines;
  lines.output = output;
  run.lines = lines.lines();
  return run;
}

inline std::string corrupt_box(int error) {
  return "Error|This installation program is corrupt.  This is usually caused by a faulty download, but it "
         "can also be caused by a virus on your computer.  The installation cannot proceed.\\r\\n\\r\\n"
         "Delete the corrupted installer (to prevent caching), then re-download it.  If the problem "
         "persists, check your system for viruses.\\r\\n\\r\\nError code: " +
         std::to_string(error);
}

// Sets an environment variable the probe reads while the object lives.
struct ProbeVariable {
  const char* name;
  ProbeVariable(const char* n, const char* value) : name(n) { SetEnvironmentVariableA(name, value); }
  ~ProbeVariable() { SetEnvironmentVariableA(name, nullptr); }
};
