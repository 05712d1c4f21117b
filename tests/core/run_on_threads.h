// Test helper: runs a body on several system threads at once.
#pragma once

#include <windows.h>

#include <vector>

template <typename Body>
struct ThreadJob {
  Body* body;
  int index;
  static DWORD WINAPI entry(void* p) {
    ThreadJob* job = (ThreadJob*)p;
    (*job->body)(job->index);
    return 0;
  }
};

// Runs body(t) for t = 0 .. count-1, each on its own thread, and waits.
template <typename Body>
void run_on_threads(int count, Body body) {
  std::vector<ThreadJob<Body>> jobs;
  for (int t = 0; t < count; t++) jobs.push_back({&body, t});
  std::vector<HANDLE> handles;
  for (ThreadJob<Body>& job : jobs)
    handles.push_back(CreateThread(nullptr, 0, &ThreadJob<Body>::entry, &job, 0, nullptr));
  WaitForMultipleObjects((DWORD)handles.size(), handles.data(), TRUE, INFINITE);
  for (HANDLE h : handles) CloseHandle(h);
}
