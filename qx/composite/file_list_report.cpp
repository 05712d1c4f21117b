// The file list's preview report (file_list.h): the problems, every file
// with its size (and line count), the totals and, for more than one file,
// the largest, smallest and average.
#include "qx/composite/file_list.h"

#include "qx/core/number_text.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"

namespace {

// Sizes above this many bytes also show their short form.
constexpr int64_t report_short_size_above = 1024;

// An integer with a comma between every three digits, four-digit numbers
// included ("1,024").
String grouped_w(int64_t value) {
  String text = String::from_int64_w(value);
  text.group_thousands_w(true);
  return text;
}

// Works on a copy, because removing the folder changes the string in place and the caller's full
// path must stay whole.
String name_of_w(const String& path_w) {
  String name = path_w;
  path_remove_folder_w(name);
  return name;
}

void append_w(String& out, const wchar_t* text) { out.append_w(text); }

void append_format_w(String& out, const wchar_t* format, int value) {
  wchar_t buffer[64];
  _snwprintf(buffer, sizeof buffer / sizeof buffer[0], format, value);
  // _snwprintf writes no terminator when the text fills the buffer, so the last unit is set by
  // hand.
  buffer[63] = 0;
  out.append_w(buffer);
}

// Gathered while the files are listed and read afterwards for the totals. sizes holds one entry
// per file in list order, so largest and smallest index both it and the file list; -1 means no
// file yet.
struct ReportTotals {
  int64_t lines = 0;
  int largest = -1;
  int smallest = -1;
  Deque<int64_t> sizes;
};

// The "FILES:" block; false when stopped.
bool files_block_append(const Deque<String>& files_w, bool count_lines,
                        bool (*progress)(void* context, int done, int total), void* context, ReportTotals& totals,
                        String& out) {
  append_w(out, L"FILES:\r\n");
  for (int i = 0; i < files_w.count; ++i) {
    const String& path_w = *const_cast<Deque<String>&>(files_w).at(i);
    int64_t size = file_size_by_name_w(path_w);
    // A negative result counts as 0, so the file stays listed and does not lower the total.
    if (size < 0) size = 0;
    totals.sizes.add(size);
    // The size was added just above, so index i is valid. The comparisons are strict: for sizes 5,
    // 9, 9 the largest stays at index 1, the first of the equals.
    if (totals.largest < 0 || size > *totals.sizes.at(totals.largest)) totals.largest = i;
    if (totals.smallest < 0 || size < *totals.sizes.at(totals.smallest)) totals.smallest = i;
    out.append(path_w);
    append_w(out, L" (");
    out.append(grouped_w(size));
    append_w(out, L" bytes");
    // Exactly 1024 bytes shows no short form; 1025 does.
    if (size > report_short_size_above) {
      append_w(out, L", ");
      out.append(format_size_short_w(size));
    }
    if (count_lines) {
      int lines = file_line_count(path_from_wide(path_w));
      if (lines < 0) lines = 0;
      totals.lines += lines;
      append_w(out, L", ");
      out.append(grouped_w(lines));
      append_w(out, L" lines");
    }
    append_w(out, L")\r\n");
    // Called after the file is done, so the last call reports count of count. True stops the
    // listing at once.
    if (progress && progress(context, i + 1, files_w.count)) return false;
  }
  return true;
}

}  // namespace

bool file_list_report_build(const Deque<String>& files_w, const String& errors_w, bool count_lines,
                            bool (*progress)(void* context, int done, int total), void* context,
                            String& report_w) {
  String out;
  if (!errors_w.is_blank()) {
    append_w(out, L"WARNINGS:\r\n");
    out.append(errors_w);
    // Problems without a final line break get one, so that the break after it makes a blank line
    // before "FILES:".
    if (!errors_w.ends_with_w(L"\r\n", 2)) append_w(out, L"\r\n");
    append_w(out, L"\r\n");
  }
  ReportTotals totals;
  // Stopping leaves report_w untouched, because the text is built in out and handed over only at
  // the end.
  if (!files_block_append(files_w, count_lines, progress, context, totals, out)) return false;
  const int count = files_w.count;
  int64_t total = 0;
  for (int i = 0; i < totals.sizes.count; ++i) total += *totals.sizes.at(i);
  append_format_w(out, L"\r\nTotal files: %d", count);
  append_w(out, L"\r\nTotal size: ");
  out.append(format_size_long_w(total));
  if (count_lines) {
    append_w(out, L"\r\nTotal lines: ");
    out.append(grouped_w(totals.lines));
  }
  // Two or more files are needed here, which also keeps both indexes valid and the divisor above
  // zero.
  if (count > 1) {
    Deque<String>& files = const_cast<Deque<String>&>(files_w);
    append_w(out, L"\r\nLargest size: ");
    out.append(format_size_long_w(*totals.sizes.at(totals.largest)));
    append_w(out, L"  [");
    out.append(name_of_w(*files.at(totals.largest)));
    append_w(out, L"]\r\nSmallest size: ");
    out.append(format_size_long_w(*totals.sizes.at(totals.smallest)));
    append_w(out, L"  [");
    out.append(name_of_w(*files.at(totals.smallest)));
    append_w(out, L"]\r\nAverage size: ");
    // Whole-number division drops the remainder: 10 bytes in 3 files average 3.
    out.append(format_size_long_w(total / count));
    if (count_lines) {
      append_w(out, L"\r\nAverage lines: ");
      out.append(grouped_w(totals.lines / count));
    }
  }
  report_w.take(out);
  return true;
}
