// The benchmarks' lowest floor for loading a CSV file: one pass over the
// file's bytes that finds every field of comma-separated text, undoes its
// quote marks and keeps each cell's text in one arena with a 32-bit offset
// per cell. No trimming, escapes, comment lines or separator choice: what
// the loads of the project do beyond this is what their ratios to it show.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bench/bench_arena.h"
#include "bench/bench_csv_file.h"
#include "bench/bench_report.h"
#include "qx/core/string.h"

namespace bench_minimal_loop {

// Loads the file; false when it cannot be read. The figures are those of
// bench_arena::arena_load.
inline bool minimal_load(const char* path, bench_arena::ArenaFigures& out) {
  double t0 = bench_report::now_seconds();
  double c0 = bench_report::thread_seconds();
  String file;
  if (!bench_csv_file::read_file(path, file)) return false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(file.data);
  const unsigned char* const end = p + file.length;
  char* arena = static_cast<char*>(std::malloc(static_cast<size_t>(file.length) + 1));
  char* w = arena;
  long long capacity = 1 << 16;
  uint32_t* offsets = static_cast<uint32_t*>(std::malloc(capacity * sizeof(uint32_t)));
  // Bytes that end an unquoted run: comma, CR, LF, quote mark.
  bool stops[256] = {};
  stops[static_cast<unsigned char>(',')] = stops['\r'] = stops['\n'] = stops['"'] = true;
  while (p < end) {
    if (*p == '\r' || *p == '\n') {  // blank lines
      p++;
      continue;
    }
    for (;;) {  // the fields of one record
      if (out.cells == capacity) {
        capacity *= 2;
        offsets = static_cast<uint32_t*>(std::realloc(offsets, capacity * sizeof(uint32_t)));
      }
      offsets[out.cells++] = static_cast<uint32_t>(w - arena);
      bool quoted = false;
      while (p < end) {
        unsigned char c = *p;
        if (!stops[c]) {
          *w++ = static_cast<char>(c);
          p++;
        } else if (c == '"') {
          if (quoted && p + 1 < end && p[1] == '"') {
            *w++ = '"';
            p += 2;
          } else {
            quoted = !quoted;
            p++;
          }
        } else if (quoted) {
          *w++ = static_cast<char>(c);
          p++;
        } else {
          break;
        }
      }
      if (p < end && *p == ',') {
        p++;
        continue;
      }
      break;
    }
    out.rows++;
  }
  out.seconds = bench_report::now_seconds() - t0;
  out.processor_seconds = bench_report::thread_seconds() - c0;
  out.text_mb = static_cast<double>(w - arena) / (1024.0 * 1024.0);
  out.peak_mb = bench_report::peak_working_set_mb();
  std::free(arena);
  std::free(offsets);
  return true;
}

}  // namespace bench_minimal_loop
