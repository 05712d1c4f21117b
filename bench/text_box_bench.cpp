// Lays out 1 MB of wrapped text in a text box on a memory DC with a real
// font, then times an insertion and a deletion in the middle of the text
// (each followed by the queries that lay the whole text out again).
//
//   scripts/wine-run build/x86_64/bench/text_box_bench.exe [bytes]
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "bench/bench_report.h"
#include "qx/core/string.h"
#include "qx/window/canvas.h"
#include "qx/window/text_box.h"

using bench_report::now_seconds;

int main(int argc, char** argv) {
  int bytes = argc > 1 ? std::atoi(argv[1]) : 1 << 20;
  static const char* const words[] = {"lorem ", "ipsum ", "dolor-sit ", "amet, ", "consectetur ",
                                      "adipiscing\t", "elit.\r\n", "sed ", "do "};
  String text;
  for (int i = 0; text.length < bytes; ++i) text.append(words[(i * 7 + i / 3) % 9]);
  Canvas canvas;
  if (!canvas.memory_dc_create(nullptr)) {
    std::printf("no memory DC\n");
    return 1;
  }
  TextBox box;
  box.canvas_set(&canvas);
  box.font_set(FontSpec("Tahoma", 10));
  box.wrap_width_set(600);
  box.text_set(text);

  double t0 = now_seconds();
  int lines = box.line_count();
  double t1 = now_seconds();
  std::printf("full layout: %d bytes, %d lines, %.3f s\n", text.length, lines, t1 - t0);

  int middle = box.text_length() / 2;
  int64_t runs = box.breaker_runs;
  t0 = now_seconds();
  box.text_insert("inserted words ", middle);
  lines = box.line_count();
  t1 = now_seconds();
  std::printf("insert in the middle: %.6f s, %lld lines broken again, %d lines\n", t1 - t0,
              static_cast<long long>(box.breaker_runs - runs), lines);

  runs = box.breaker_runs;
  t0 = now_seconds();
  box.text_delete(middle, 15);
  lines = box.line_count();
  t1 = now_seconds();
  std::printf("delete in the middle: %.6f s, %lld lines broken again, %d lines\n", t1 - t0,
              static_cast<long long>(box.breaker_runs - runs), lines);
  return 0;
}
