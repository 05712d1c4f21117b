// The benchmarks' floor for loading a CSV file: the file read whole, its
// fields found by the project's record scanner, the unquoted field texts
// copied into one block and a 32-bit offset per cell.
// The loads of the cell store and of the editor are measured against it in
// the same run, so that their ratios hold on a loaded machine.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "bench/bench_csv_file.h"
#include "bench/bench_report.h"
#include "qx/core/csv_reader.h"
#include "qx/core/csv_scan.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"

namespace bench_arena {

struct ArenaFigures {
  long long rows = 0;
  long long cells = 0;
  double text_mb = 0;
  double seconds = 0;
  double processor_seconds = 0;
  double peak_mb = 0;
};

// Loads the file into the arena; false when it cannot be read.
inline bool arena_load(const char* path, ArenaFigures& out) {
  double t0 = bench_report::now_seconds();
  double c0 = bench_report::thread_seconds();
  StringStream s;
  if (!bench_csv_file::read_file(path, s.text)) return false;
  String arena;
  long long capacity = 16;
  uint32_t* offsets = static_cast<uint32_t*>(std::malloc(capacity * sizeof(uint32_t)));
  arena.reserve_empty(s.text.length);
  String field;
  CSV_RecordScanner scanner(TEXT_UTF8, 0, ",");
  while (scanner.next(s, nullptr)) {
    int n = scanner.count();
    for (int k = 0; k < n; k++) {
      if (out.cells == capacity) {
        capacity *= 2;
        offsets = static_cast<uint32_t*>(std::realloc(offsets, capacity * sizeof(uint32_t)));
      }
      offsets[out.cells++] = static_cast<uint32_t>(arena.length);
      const CSV_ScannedField& f = scanner.field(k);
      const char* at = scanner.units() + f.start;
      if (f.plain) {
        arena.append(at, f.length);
      } else {
        field.assign(at, f.length);
        csv_unquote_field(field, 0);
        arena.append(field);
      }
    }
    out.rows++;
  }
  out.seconds = bench_report::now_seconds() - t0;
  out.processor_seconds = bench_report::thread_seconds() - c0;
  out.text_mb = arena.length / (1024.0 * 1024.0);
  out.peak_mb = bench_report::peak_working_set_mb();
  std::free(offsets);
  return true;
}

}  // namespace bench_arena
