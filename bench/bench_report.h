// What the benchmarks measure and report with: the clock, the thread's
// processor time, the process's peak working set and committed memory, a
// fixed-seed generator for their data, and a pass run in a fresh process of
// the benchmark's own program ("--pass NAME ARGUMENT"), so that no pass
// inherits another's heap or peak.
#pragma once

#include <windows.h>
#include <psapi.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace bench_report {

// Seconds on the performance counter.
inline double now_seconds() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The thread's processor time: on a loaded machine it shows the measured
// code's own cost better than the clock.
inline double thread_seconds() {
  FILETIME created, ended, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) return 0;
  auto value = [](const FILETIME& f) { return (static_cast<uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
  return static_cast<double>(value(kernel) + value(user)) / 1e7;
}

// The process's memory counters; false when they cannot be read.
inline bool memory_counters(PROCESS_MEMORY_COUNTERS& pmc) {
  std::memset(&pmc, 0, sizeof pmc);
  return GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc) != 0;
}

// The peak working set in bytes (0 when unknown) and in MB (-1 when unknown).
inline size_t peak_working_set() {
  PROCESS_MEMORY_COUNTERS pmc;
  return memory_counters(pmc) ? pmc.PeakWorkingSetSize : 0;
}

inline double peak_working_set_mb() {
  PROCESS_MEMORY_COUNTERS pmc;
  if (!memory_counters(pmc)) return -1;
  return static_cast<double>(pmc.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

// The committed private memory in MB (-1 when unknown).
inline double commit_mb() {
  PROCESS_MEMORY_COUNTERS pmc;
  if (!memory_counters(pmc)) return -1;
  return static_cast<double>(pmc.PagefileUsage) / (1024.0 * 1024.0);
}

// A linear congruential generator: the same data from the same seed on
// every run.
struct Lcg {
  uint64_t state;
  explicit Lcg(uint64_t seed = 20261215) : state(seed) {}
  uint32_t next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state >> 33);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

// Runs `this program --pass NAME "ARGUMENT"` with this process's standard
// handles and waits for it: its exit code, 2 when it could not start.
inline int pass_run_child(const char* name, const char* argument) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  char command[3 * MAX_PATH];
  std::snprintf(command, sizeof command, "\"%s\" --pass %s \"%s\"", self, name, argument);
  STARTUPINFOA si;
  std::memset(&si, 0, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi;
  std::fflush(stdout);
  if (!CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return 2;
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 2;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

}  // namespace bench_report
