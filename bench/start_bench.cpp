// The editor program's start on a file, as a user starts it: tabrellex.exe
// run with the file on its command line, timed from the process's creation
// until its window shows the file with nothing else open (the progress
// window gone), the program idle and the window painted. Two files: the
// benchmarks' CSV file (bench_csv_file.h: 1,000,000 rows of 10 fields,
// about 93 MB, made when missing) and a file of 4 lines. The starts run in
// interleaved rounds (3 unless given); each figure is the rounds' median.
// Goal: the large file's start at most 1.5 s beyond the small file's.
// The figures are the clock's: the start spans the program, Wine's server
// and the display, and Wine answers GetProcessTimes for another process
// with figures that do not follow its work.
//
// It needs a real display (the program's windows, painting, idleness):
//   bench/start_bench.sh [file] [rounds]
// runs it under Xvfb in a Wine prefix of its own;
//   start_bench.exe [file] [rounds] [program]
// is what that script runs (program: ..\editor\tabrellex.exe beside this
// one's folder unless given). With QX_START_BENCH_SHOT set, the screen at
// the end of the last large start is written beside this program
// (start_bench_large.bmp), to see what "shown" was.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_csv_file.h"
#include "tests/editor/programs/program_driver.h"
#include "tests/support/user_drive.h"

namespace {

using bench_csv_file::make_file;

constexpr wchar_t main_class[] = L"Tabrelle Window Class";
constexpr double goal_beyond_seconds = 1.5;
// A start that takes longer is a failure of the run, not a figure.
constexpr DWORD start_limit_ms = 120000;
constexpr char small_file_text[] = "name,size,place\r\nalpha,1,oslo\r\nbeta,2,lima\r\ngamma,3,rome\r\n";

std::wstring wide(const char* text) {
  std::wstring out;
  for (const char* p = text; *p; ++p) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
  return out;
}

std::wstring full_path(const std::wstring& path) {
  wchar_t full[MAX_PATH * 2] = {};
  DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
  return n ? std::wstring(full, n) : path;
}

std::wstring file_name_of(const std::wstring& path) { return path.substr(path.find_last_of(L"\\/") + 1); }

// The program has finished its start on the file: its window's title names
// the file, no other window of it shows (the progress window is gone), it
// is idle and nothing of its window waits to be painted.
bool start_finished(DWORD process, HWND window, const std::wstring& name) {
  if (user_drive::window_title(window).find(name) == std::wstring::npos) return false;
  for (HWND w : user_drive::windows_of(process))
    if (w != window) return false;
  if (!user_drive::idle_wait(window, 1000)) return false;
  // Painting comes after the messages that tell idleness: once nothing is
  // left to paint, idle again.
  if (GetUpdateRect(window, nullptr, FALSE)) return false;
  return user_drive::idle_wait(window, 1000) && !GetUpdateRect(window, nullptr, FALSE);
}

// One start of the program on the file, ended hard once measured (the file
// unchanged, nothing to ask); the screen written to `shot` when given.
bool start_once(const std::wstring& program, const std::wstring& file, double& seconds,
                const std::wstring& shot = std::wstring()) {
  std::wstring line = L"\"" + program + L"\" \"" + file + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  LARGE_INTEGER frequency, t0, t1;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&t0);
  if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    std::printf("the program did not start (%lu)\n", GetLastError());
    return false;
  }
  const std::wstring name = file_name_of(file);
  HWND window = user_drive::window_wait(pi.dwProcessId, main_class, nullptr, start_limit_ms);
  bool finished = window && user_drive::wait_until([&] { return start_finished(pi.dwProcessId, window, name); },
                                                   start_limit_ms);
  QueryPerformanceCounter(&t1);
  seconds = static_cast<double>(t1.QuadPart - t0.QuadPart) / frequency.QuadPart;
  if (finished && !shot.empty()) user_drive::screen_save(shot);
  if (!finished) std::printf("the program did not show the file within %lu s\n", start_limit_ms / 1000);
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 30000);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return finished;
}

double median(std::vector<double> values) {
  if (values.empty()) return -1.0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  const char* big = argc > 1 ? argv[1] : "table_bench.csv";
  int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  std::wstring program = argc > 3 ? wide(argv[3]) : user_drive::own_folder() + L"..\\editor\\tabrellex.exe";
  if (GetFileAttributesA(big) == INVALID_FILE_ATTRIBUTES && !make_file(big, 1000000)) return 2;
  const char* small = "start_bench_small.csv";
  if (!bench_csv_file::write_file(small, String(small_file_text))) return 2;
  // A settings file, so that no start is a first run (with its question).
  program_driver::settings_file_ensure();
  const std::wstring files[2] = {full_path(wide(small)), full_path(wide(big))};
  const bool shot = GetEnvironmentVariableA("QX_START_BENCH_SHOT", nullptr, 0) > 0;
  std::vector<double> seconds[2];
  int status = 0;
  // A start that nothing measures: Wine's and the program's files read once.
  double warm = 0.0;
  if (!start_once(program, files[0], warm)) status = 1;
  for (int round = 0; round < rounds && status == 0; round++) {
    for (int f = 0; f < 2; f++) {
      double t = 0.0;
      bool last_large = f == 1 && round == rounds - 1;
      if (!start_once(program, files[f], t,
                      shot && last_large ? user_drive::own_folder() + L"start_bench_large.bmp" : std::wstring())) {
        status = 1;
        break;
      }
      std::printf("round %d  %-6s %.3f s\n", round + 1, f ? "large" : "small", t);
      seconds[f].push_back(t);
    }
  }
  DeleteFileA(small);
  if (status) return status;
  double beyond = median(seconds[1]) - median(seconds[0]);
  std::printf("start, 4-line file:      %.3f s (median of %d)\n", median(seconds[0]), rounds);
  std::printf("start, large file:       %.3f s (median of %d)\n", median(seconds[1]), rounds);
  std::printf("beyond the small file's: %.3f s  goal <= %.1f s: %s\n", beyond, goal_beyond_seconds,
              beyond <= goal_beyond_seconds ? "met" : "NOT MET");
  return 0;
}
