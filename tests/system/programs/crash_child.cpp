// Crashes in the way its first argument names, with the crash reporter
// installed; the dialog hook prints the report on standard output.
//   av        read address 0
//   deep      read address 0 at the bottom of a 150-deep recursion
//   nohelp    as av, with a debug-help library that lacks the entries
//   oom       the out-of-memory handler for 1000 bytes (low-memory flag set)
//   overflow  unbounded recursion
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>

#include "qx/core/memory.h"
#include "qx/system/crash_reporter.h"
#include "qx/system/fatal.h"
#include "qx/system/main_thread.h"
#include "qx/system/vendor_info.h"

namespace {

int print_report(const String& report, String&, String&) {
  fwrite(report.c_str(), 1, report.length, stdout);
  fflush(stdout);
  return CRASH_DIALOG_EXIT;
}

volatile int* volatile null_address = nullptr;

__attribute__((noinline)) int crash_child_read_null() { return *null_address; }

__attribute__((noinline)) int crash_child_recurse(int depth) {
  volatile char pad[32];
  pad[0] = static_cast<char>(depth);
  if (depth <= 0) return crash_child_read_null() + pad[0];
  return crash_child_recurse(depth - 1) + pad[0];
}

// Recurses until the stack overflows: that is the crash this child shows.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
__attribute__((noinline)) int crash_child_overflow(int depth) {
  volatile char pad[4096];
  pad[depth % 4096] = 1;
  return crash_child_overflow(depth + 1) + pad[0];
}
#pragma GCC diagnostic pop

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // the report keeps its own CR LF
  vendor_info_init();
  vendor_info.product_name = "Tabrelle";
  vendor_info.version_text = "16.0";
  main_thread_id_record();
  app_is_running_set(true);
  crash_dialog_run_set(print_report);
  crash_handler_set(crash_handler);
  const char* mode = argc > 1 ? argv[1] : "";
  if (!strcmp(mode, "av")) return crash_child_read_null();
  if (!strcmp(mode, "deep")) return crash_child_recurse(150);
  if (!strcmp(mode, "nohelp")) {
    crash_debug_help_name_set(L"kernel32.dll");
    return crash_child_read_null();
  }
  if (!strcmp(mode, "oom")) {
    low_memory_flag_set(true);
    set_out_of_memory_handler();
    return out_of_memory_handler(1000);
  }
  if (!strcmp(mode, "overflow")) return crash_child_overflow(0);
  return 2;
}
