// The index check's report for every indexed container.
#include "qx/containers/vector.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>

void vector_type_name(const char* type_name, char* out, int size) {
  if (!out || size <= 0) return;
  out[0] = 0;
  if (!type_name) return;
  int status = 0;
  // The demangled name is allocated with malloc, so it is freed after the copy; on failure it is
  // null, which free accepts, and the raw name is written.
  char* readable = abi::__cxa_demangle(type_name, nullptr, nullptr, &status);
  std::snprintf(out, size, "%s", status == 0 && readable ? readable : type_name);
  std::free(readable);
}

void vector_index_error(const char* type_name, int index, int count) {
  char name[512];
  vector_type_name(type_name, name, sizeof name);
  // For an empty container max_index reads -1.
  fatal_error("Vector<%s>[%d]\r\nmax_index = %d", name, index, count - 1);
}
