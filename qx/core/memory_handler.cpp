// The framework's new-handler, the core's out-of-memory report and the
// global allocation operator that calls the handler when malloc fails.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "qx/core/memory.h"
#include "qx/system/fatal.h"

namespace {

const char default_advice[] = "Make sure the hard drive is not full.";

NewHandler installed_handler = nullptr;
const char* advice = default_advice;

constexpr int report_size = 2048;
constexpr int stack_words = 80;
// Room the stack dump needs at the end of the report: a separator and eight
// digits per word, and the terminator.
constexpr int stack_dump_size = stack_words * 9 + 1;

// Installed by a static initialiser of the core, before the program runs.
struct InstallCoreHandler {
  InstallCoreHandler() {
    install_core_out_of_memory_handler();
    out_of_memory_advice_default_set();
  }
} install_core_handler;

// Fills the dump with the two marker words followed by the return addresses
// of the calls that led here, each split into 32-bit words as they lie in
// memory; the rest stays zero.
void capture_stack_words(volatile uint32_t* words) {
  words[0] = 0x11223344u;
  words[1] = 0x55667788u;
  for (int i = 2; i < stack_words; ++i) words[i] = 0;
  void* frames[stack_words];
  constexpr int per_frame = sizeof(void*) / sizeof(uint32_t);
  int count = RtlCaptureStackBackTrace(0, (stack_words - 2) / per_frame, frames, nullptr);
  int w = 2;
  for (int f = 0; f < count && w + per_frame <= stack_words; ++f) {
    uintptr_t address = reinterpret_cast<uintptr_t>(frames[f]);
    for (int k = 0; k < per_frame; ++k) words[w++] = static_cast<uint32_t>(address >> (32 * k));
  }
}

}  // namespace

NewHandler new_handler_set(NewHandler handler) {
  NewHandler previous = installed_handler;
  installed_handler = handler;
  return previous;
}

NewHandler new_handler_get() { return installed_handler; }

int call_new_handler(size_t size) {
  NewHandler handler = installed_handler;
  return handler ? handler(size) : 0;
}

int core_out_of_memory_handler(size_t size) {
  if (release_memory_reserves()) return 1;
  char report[report_size];
  int n = std::snprintf(report, report_size - stack_dump_size,
                        "%s.\r\nAdvice: %s\r\nRequested size = %zu (0x%08zX)\r\n\r\nStack contents:",
                        "Out Of Memory", out_of_memory_advice_get(), size, size);
  if (n < 0) n = 0;
  if (n > report_size - stack_dump_size - 1) n = report_size - stack_dump_size - 1;
  volatile uint32_t words[stack_words];
  capture_stack_words(words);
  for (int i = 0; i < stack_words; ++i) {
    n += std::snprintf(report + n, report_size - n, "%c%08X", i % 8 == 0 ? '\r' : ' ',
                       static_cast<unsigned>(words[i]));
  }
  fatal_exit(report);
}

void install_core_out_of_memory_handler() { new_handler_set(core_out_of_memory_handler); }

void out_of_memory_advice_set(const char* text) { advice = text; }

void out_of_memory_advice_default_set() { advice = default_advice; }

const char* out_of_memory_advice_get() { return advice ? advice : ""; }

// Every allocation through operator new (and the array and nothrow forms,
// which the run time builds on it) asks the framework's handler when malloc
// fails. Blocks are freed by the run time's operator delete, which uses free.
void* operator new(std::size_t size) {
  if (size == 0) size = 1;
  for (;;) {
    if (void* p = std::malloc(size)) return p;
    if (new_handler_get()) {
      if (call_new_handler(size) == 0) throw std::bad_alloc();
    } else if (std::new_handler standard = std::get_new_handler()) {
      standard();
    } else {
      throw std::bad_alloc();
    }
  }
}
