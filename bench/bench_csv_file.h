// The benchmarks' CSV file: 1,000,000 rows of 10 fields (UTF-8, CR LF, about
// 30% quoted fields, 1% with embedded commas, 0.5% with line breaks and 0.5%
// with doubled quote marks, non-ASCII words) from a fixed seed, written
// through the CSV writer. Shared by table_bench and editor_bench, so that
// both load the same cells.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "bench/bench_report.h"
#include "qx/core/csv_text.h"
#include "qx/core/csv_writer.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"

namespace bench_csv_file {

using bench_report::Lcg;

// ---- the file ----

inline const char* const kWords[] = {
    "alpha", "beta", "gamma", "delta", "Z\xC3\xBCrich", "S\xC3\xA3o Paulo", "\xE6\x9D\xB1\xE4\xBA\xAC",
    "Krak\xC3\xB3w", "na\xC3\xAFve", "\xCE\xB1\xCE\xB2\xCE\xB3", "oslo", "lorem", "ipsum", "dolor",
    "M\xC3\xBCnchen", "caf\xC3\xA9"};

// One field's text before quoting, and whether it is written quoted.
inline void field_text(Lcg& g, int column, String& out, bool& quoted) {
  out.reset();
  // One draw from 0 to 999 decides both the quoting and the special content. It comes before the
  // column's own draws, so adding, removing or moving a draw changes all the data that follows.
  int kind = g.below(1000);
  char number[32];
  switch (column) {
    case 0: out.append(number, std::snprintf(number, sizeof number, "%d", g.below(100000000))); break;
    case 8: out.append(number, std::snprintf(number, sizeof number, "item_%d", g.below(100000))); break;
    case 3:
      out.append(number, std::snprintf(number, sizeof number, "%d.%02d", g.below(100000), g.below(100)));
      break;
    case 6:
      out.append(number, std::snprintf(number, sizeof number, "2026-%02d-%02d", 1 + g.below(12), 1 + g.below(28)));
      break;
    case 9:  // two words
      // The table's size sets the range, so adding a word changes the picks made from the same
      // seed.
      out.append(kWords[g.below(sizeof kWords / sizeof kWords[0])]);
      out.append(" ");
      out.append(kWords[g.below(sizeof kWords / sizeof kWords[0])]);
      break;
    default: out.append(kWords[g.below(sizeof kWords / sizeof kWords[0])]); break;
  }
  // The special kinds below 20 all lie within these 300, so a field with a comma, a line break or
  // quote marks is also marked quoted. A kind of 12 gives the text plus a line break, and a kind
  // of 250 gives plain text in quotes.
  quoted = kind < 300;
  if (kind < 10) {
    out.append(", ");
    out.append(kWords[g.below(sizeof kWords / sizeof kWords[0])]);
  } else if (kind < 15) {
    out.append("\r\nsecond line");
  } else if (kind < 20) {
    out.append(" \"quoted\"");
  }
}

// Replaces an existing file. A write that stores fewer bytes than asked counts as a failure.
inline bool write_file(const char* path, const String& text) {
  HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(h, text.data, static_cast<DWORD>(text.length), &written, nullptr) &&
            written == static_cast<DWORD>(text.length);
  CloseHandle(h);
  return ok;
}

inline bool read_file(const char* path, String& out) {
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  // The string's length is an int, so a file of nearly 2 GB or more is refused before its size is
  // narrowed.
  bool ok = GetFileSizeEx(h, &size) && size.QuadPart < INT32_MAX - 16;
  if (ok) {
    char* p = out.length_exact_set(static_cast<int>(size.QuadPart));
    DWORD got = 0;
    // A short read fails too, but by then the string has already been resized.
    ok = ReadFile(h, p, static_cast<DWORD>(size.QuadPart), &got, nullptr) && got == size.QuadPart;
  }
  CloseHandle(h);
  return ok;
}

// Rows are generated in sequence from the default seed, so a smaller count yields the opening rows
// of a larger file.
inline bool make_file(const char* path, int rows) {
  String text;
  // The product is an int, so rows must not exceed 22,369,621.
  text.reserve(rows * 96);
  Lcg g;
  String field;
  String newline("\r\n");
  StringStream out;
  out.text.take(text);
  for (int r = 0; r < rows; r++) {
    for (int c = 0; c < 10; c++) {
      bool quoted = false;
      field_text(g, c, field, quoted);
      if (c) out.write(",", 1);
      // Both cases keep line breaks, and the quoted flag adds forced quoting.
      csv_write_field(out, field, TEXT_UTF8, quoted ? CSV_DELIMIT_ALL | CSV_KEEP_BREAKS : CSV_KEEP_BREAKS,
                      &newline, ',');
    }
    out.write("\r\n", 2);
  }
  // The text must end at the write cursor before its length is reported and its bytes are saved.
  out.truncate_at_cursor();
  std::printf("made %s: %d rows, %.1f MB\n", path, rows, out.text.length / (1024.0 * 1024.0));
  return write_file(path, out.text);
}

}  // namespace bench_csv_file
