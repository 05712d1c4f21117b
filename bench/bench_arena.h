// The benchmarks' floor for loading a CSV file: the file read whole, the
// unquoted field texts copied into one block and a 32-bit offset per cell.
// The loads of the cell store and of the editor are measured against it in
// the same run, so that their ratios hold on a loaded machine.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "bench/bench_csv_file.h"
#include "bench/bench_report.h"
#include "qx/core/csv_reader.h"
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
  String record;
  String field;
  CSV_FieldSpan spans[64];
  while (csv_read_record(s, record, TEXT_UTF8, 0, ",", nullptr)) {
    int n = csv_split_record_spans(record.data, record.length, ",", TEXT_UTF8, 0, spans, 64);
    if (n > 64) n = 64;
    for (int k = 0; k < n; k++) {
      if (out.cells == capacity) {
        capacity *= 2;
        offsets = static_cast<uint32_t*>(std::realloc(offsets, capacity * sizeof(uint32_t)));
      }
      offsets[out.cells++] = static_cast<uint32_t>(arena.length);
      if (spans[k].plain) {
        arena.append(record.data + spans[k].start, spans[k].length);
      } else {
        field.assign(record.data + spans[k].start, spans[k].length);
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
