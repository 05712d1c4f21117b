// Ten million progress_set calls on a shown progress window, one per row of
// a ten-million-row operation: nearly all of them fall inside the 200 ms
// throttle and must cost next to nothing.
//
//   scripts/wine-run build/x86_64/bench/progress_bench.exe [calls]
// Goal: ten million calls in under a second.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "bench/bench_report.h"
#include "qx/forms/progress_window.h"
#include "qx/system/main_thread.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_class.h"

int main(int argc, char** argv) {
  long calls = argc > 1 ? std::atol(argv[1]) : 10000000L;
  main_thread_id_record();
  window_class_register_w(window_class_framework, nullptr, -1);
  message_handlers_install(RegisteredMessages{});
  ProgressWindow window;
  window.show(nullptr, L"Progress", L"Counting rows", progress_no_taskbar, nullptr);
  if (!window.hwnd) {
    std::printf("no window\n");
    return 1;
  }
  double start = bench_report::now_seconds();
  bool aborted = false;
  for (long i = 0; i < calls && !aborted; ++i) aborted = window.progress_set(static_cast<double>(i) / calls);
  double seconds = bench_report::now_seconds() - start;
  std::printf("%ld progress_set calls: %.3f s (%.1f ns a call)%s\n", calls, seconds, seconds * 1e9 / calls,
              aborted ? " (aborted)" : "");
  return 0;
}
