// Reading and writing a generated CSV file of 1,000,000 records of 10 fields
// (quoted fields, embedded commas, quote marks and CR LF, non-ASCII text)
// from and to memory, in 8-bit, UTF-8 and UTF-16 text. Prints the time and
// throughput of each pass; the written text must equal the generated one.
//
//   scripts/wine-run build/x86_64/bench/csv_bench.exe [records]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bench_report.h"
#include "qx/core/csv_reader.h"
#include "qx/core/csv_writer.h"
#include "qx/containers/deque.h"
#include "qx/core/codepage.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"

namespace {

using bench_report::now_seconds;

// One record in the writer's own form, so that writing it back gives the
// same bytes.
void append_record(String& out, int i) {
  static const char* const kCities[] = {"Z\xC3\xBCrich", "\xE6\x9D\xB1\xE4\xBA\xAC",
                                        "S\xC3\xA3o Paulo", "Oslo"};
  out.append_format(
      "%d,item_%d,\"Smith, John %d\",\"line one\r\nline two %d\",%s,\"say \"\"hi\"\" %d\","
      "%d.%02d,,lorem ipsum dolor sit amet %d,2026-%02d-%02d\r\n",
      i, i % 977, i % 13, i % 7, kCities[i % 4], i % 5, i % 1000, i % 100, i, 1 + i % 12,
      1 + i % 28);
}

struct Pass {
  double read_seconds = 0;
  double read_write_seconds = 0;
  double write_seconds = 0;  // the writes within the read and write pass
  long long records = 0;
  long long fields = 0;
  bool same = false;
};

Pass run(const String& input, int format, bool write_back) {
  Pass p;
  Deque<String> fields;
  {
    StringStream s;
    s.text = input;
    double t0 = now_seconds();
    while (csv_read_fields(s, fields, format, 0, ",", nullptr)) {
      p.records++;
      p.fields += fields.count;
    }
    p.read_seconds = now_seconds() - t0;
  }
  if (!write_back) return p;
  String newline;
  if (is_utf16_format(format))
    newline.assign_w(L"\r\n", 2);
  else
    newline.assign("\r\n", 2);
  StringStream s;
  s.text = input;
  StringStream out;
  // The output block is allocated and touched before the clock starts, so
  // that the pass measures the writer rather than the first use of memory.
  std::memset(out.reserve_write(input.length + 16), 0, input.length + 16);
  out.cursor = 0;
  double t0 = now_seconds();
  while (csv_read_fields(s, fields, format, 0, ",", nullptr)) {
    double w0 = now_seconds();
    csv_write_record(out, format, 0, fields, ',', &newline);
    p.write_seconds += now_seconds() - w0;
  }
  p.read_write_seconds = now_seconds() - t0;
  out.truncate_at_cursor();
  p.same = out.text.length == input.length && std::memcmp(out.text.data, input.data, input.length) == 0;
  return p;
}

void report(const char* name, const String& input, const Pass& p, bool wrote) {
  double mb = input.length / (1024.0 * 1024.0);
  std::printf("%-9s %8.1f MB  %lld records, %lld fields\n", name, mb, p.records, p.fields);
  std::printf("          read  %6.3f s  %7.1f MB/s\n", p.read_seconds, mb / p.read_seconds);
  if (wrote) {
    double w = p.write_seconds;
    std::printf("          write %6.3f s  %7.1f MB/s  (read and write %.3f s)  %s\n", w,
                mb / (w > 0 ? w : 1e-9), p.read_write_seconds,
                p.same ? "output identical" : "OUTPUT DIFFERS");
  }
}

}  // namespace

int main(int argc, char** argv) {
  int records = argc > 1 ? std::atoi(argv[1]) : 1000000;
  String text;
  text.reserve(records * 150);
  double t0 = now_seconds();
  for (int i = 0; i < records; i++) append_record(text, i);
  std::printf("generated %d records in %.3f s\n", records, now_seconds() - t0);

  bool ok = true;
  Pass ansi = run(text, TEXT_ANSI, true);
  report("8-bit", text, ansi, true);
  ok = ok && ansi.same && ansi.records == records;

  Pass utf8 = run(text, TEXT_UTF8, false);
  report("UTF-8", text, utf8, false);
  ok = ok && utf8.records == records;

  String wide;
  multibyte_to_wide_str(text, wide, CODEPAGE_UTF8);
  Pass utf16 = run(wide, TEXT_UTF16LE, true);
  report("UTF-16LE", wide, utf16, true);
  ok = ok && utf16.same && utf16.records == records;
  return ok ? 0 : 1;
}
