// The CSV record scanner (see csv_scan.h).
//
// One loop per field over the text: a table gives each unit below 256 its
// class (ordinary, separator, quote mark, line break, escape, blank, and in
// 8-bit text the zero byte), so that ordinary units cost one look-up. The
// loop follows the record rules of csv_read_record (where a record ends)
// and the cutting rules of csv_split_record_spans (where a field ends and
// how it is trimmed) at once; while it passes a field it counts the quote
// marks and escapes in it and, inside quotes, the lengths of its lines.
#include "qx/core/csv_scan.h"

#include <algorithm>
#include <type_traits>

#include "qx/core/csv_reader_detail.h"
#include "qx/core/string_stream.h"

namespace {

// The shared pieces, named where they are used (a using-directive at file
// scope would reach the neighbours of a unity build).
namespace detail = csv_reader_detail;

enum : uint8_t {
  kOrdinary = 0,
  kSeparator,
  kQuote,
  kBreak,   // CR or LF
  kEscape,  // a backslash in backslash mode
  kBlank,   // a blank that is no separator
  kZero,    // a zero byte in 8-bit text
};

// The longest line of units [p, p + n): CR and LF end lines.
template <class Unit>
int longest_line_of(const Unit* p, int n) {
  int best = 0;
  int run = 0;
  for (int i = 0; i < n; i++) {
    if (p[i] == detail::CR || p[i] == detail::LF) {
      best = std::max(best, run);
      run = 0;
    } else {
      run++;
    }
  }
  return std::max(best, run);
}

bool separators_scan_directly(const char* set, bool wide, uint32_t flags) {
  if (!set || !*set) return false;
  detail::SeparatorSet seps(set, wide);
  if (seps.contains(detail::QUOTE) || seps.contains(detail::CR) || seps.contains(detail::LF)) return false;
  return !((flags & CSV_BACKSLASH) && seps.contains(detail::BACKSLASH));
}

}  // namespace

struct CSV_ScanClasses {
  uint8_t low[256];
  uint16_t high[32];
  int high_count = 0;

  CSV_ScanClasses(const char* separators, bool wide, uint32_t flags) {
    detail::SeparatorSet seps(separators, wide);
    for (int u = 0; u < 256; u++) low[u] = seps.low[u] ? kSeparator : kOrdinary;
    low[detail::QUOTE] = kQuote;
    low[detail::CR] = kBreak;
    low[detail::LF] = kBreak;
    if (flags & CSV_BACKSLASH) low[detail::BACKSLASH] = kEscape;
    if (!seps.contains(detail::BLANK)) low[detail::BLANK] = kBlank;
    if (!wide && !seps.low[0]) low[0] = kZero;
    high_count = seps.high_count;
    for (int i = 0; i < high_count; i++) high[i] = seps.high[i];
  }
  template <class Unit>
  uint8_t of(Unit u) const {
    if (sizeof(Unit) == 1 || u < 256) return low[u];
    for (int i = 0; i < high_count; i++)
      if (high[i] == u) return kSeparator;
    return kOrdinary;
  }
};

namespace {

// A quoted field's run from its opening quote mark at j: k is just past
// its closing quote mark (`closed`), or at or beyond the text's end n when
// none closes it; `specials` counts the quote marks and escapes in it and
// `longest` is its longest line inside the quotes. Separators and line
// breaks inside are the field's own.
struct QuotedRun {
  int k;
  int specials;
  int longest;
  bool closed;
};

// The units an escape takes: itself and the next, whatever it is; a quote
// mark or backslash after it is counted as a special too.
template <class Unit>
int escape_specials(const Unit* p, int n, int k) {
  return (k + 1 < n && (p[k + 1] == detail::QUOTE || p[k + 1] == detail::BACKSLASH)) ? 2 : 1;
}

template <class Unit>
QuotedRun quoted_run(const Unit* p, int n, int j, const CSV_ScanClasses& c) {
  QuotedRun run{j + 1, 1, 0, false};
  int line = j + 1;
  int& k = run.k;
  while (k < n) {
    uint8_t q = c.of(p[k]);
    if (q == kOrdinary || q == kBlank || q == kSeparator || q == kZero) {
      k++;
    } else if (q == kQuote) {
      if (k + 1 < n && p[k + 1] == detail::QUOTE) {
        run.specials += 2;
        k += 2;
        continue;
      }
      run.longest = std::max(run.longest, k - line);
      run.specials++;
      k++;
      run.closed = true;
      break;
    } else if (q == kBreak) {
      run.longest = std::max(run.longest, k - line);
      line = ++k;
    } else {
      run.specials += escape_specials(p, n, k);
      k += 2;
    }
  }
  return run;
}

// Unquoted units from k up to a separator, a zero byte or a line break:
// where the run stopped (at or beyond n when the text ended), the quote
// marks and escapes passed added to `specials`.
template <class Unit>
int unquoted_run(const Unit* p, int n, int k, const CSV_ScanClasses& c, int& specials) {
  while (k < n) {
    uint8_t u = c.of(p[k]);
    if (u == kOrdinary || u == kBlank) {
      k++;
    } else if (u == kQuote) {
      specials++;
      k++;
    } else if (u == kEscape) {
      specials += escape_specials(p, n, k);
      k += 2;
    } else {
      break;  // a separator, a zero byte or a line break
    }
  }
  return k;
}

// The stream's cursor (in bytes) after a line break at k that ends the
// record outside a quoted field: its partner (CR LF or LF CR) goes with
// it. At the text's last unit the cursor stays where it was (the end).
template <class Unit>
int cursor_after_break(const Unit* p, int n, int k, int cursor) {
  if (k + 1 >= n) return cursor;
  Unit partner = p[k] == detail::CR ? static_cast<Unit>(detail::LF) : static_cast<Unit>(detail::CR);
  return (k + (p[k + 1] == partner ? 2 : 1)) * static_cast<int>(sizeof(Unit));
}

}  // namespace


CSV_RecordScanner::CSV_RecordScanner(int format, uint32_t flags, const char* separators)
    : format_(format), flags_(flags), separators_(separators ? separators : "") {
  bool wide = is_utf16_format(format);
  direct_ = format != TEXT_UTF16BE && separators_scan_directly(separators, wide, flags);
  if (direct_) classes_ = new CSV_ScanClasses(separators, wide, flags);
  fields_.resize(64);
  spans_.resize(64);
}

CSV_RecordScanner::~CSV_RecordScanner() { delete classes_; }

void CSV_RecordScanner::field_add(int start, int length, bool plain, int longest) {
  if (count_ == static_cast<int>(fields_.size())) fields_.resize(fields_.size() * 2);
  fields_[static_cast<size_t>(count_++)] = CSV_ScannedField{start, length, plain, longest};
}

bool CSV_RecordScanner::next(StringStream& stream, String* comments) {
  if (!direct_) return read_copy(stream, comments);
  switch (format_) {
    case TEXT_UTF8: return scan<TEXT_UTF8>(stream, comments);
    case TEXT_UTF16LE: return scan<TEXT_UTF16LE>(stream, comments);
    default: return scan<TEXT_ANSI>(stream, comments);
  }
}

bool CSV_RecordScanner::read_copy(StringStream& stream, String* comments) {
  count_ = 0;
  units_ = nullptr;
  const char* seps = separators_.length > 0 ? separators_.c_str() : nullptr;
  if (!csv_read_record(stream, record_, format_, flags_, seps, comments)) return false;
  bool wide = is_utf16_format(format_);
  int units = wide ? record_.length / 2 : record_.length;
  int n = csv_split_record_spans(record_.data, units, seps, format_, flags_, spans_.data(),
                                 static_cast<int>(spans_.size()));
  if (n > static_cast<int>(spans_.size())) {
    spans_.resize(static_cast<size_t>(n));
    n = csv_split_record_spans(record_.data, units, seps, format_, flags_, spans_.data(), n);
  }
  units_ = record_.data ? record_.data : "";
  for (int k = 0; k < n; k++) {
    const CSV_FieldSpan& s = spans_[static_cast<size_t>(k)];
    int longest = 0;
    if (s.plain)
      longest = wide ? longest_line_of(reinterpret_cast<const uint16_t*>(units_) + s.start, s.length)
                     : longest_line_of(reinterpret_cast<const uint8_t*>(units_) + s.start, s.length);
    field_add(s.start, s.length, s.plain, longest);
  }
  return true;
}

// Field units [s, f) of p: trimmed, enclosing quote marks removed, plain
// when no quote mark or escape is left inside.
template <class Unit>
void CSV_RecordScanner::field_emit(const Unit* p, int s, int f, int specials, bool quoted,
                                   int quoted_longest) {
  int a = s;
  int b = f;
  if (!(flags_ & CSV_NO_TRIM)) {
    while (a < b && detail::is_trim_unit(p[a])) a++;
    while (b > a && detail::is_trim_unit(p[b - 1])) b--;
  }
  if (b - a >= 2 && p[a] == detail::QUOTE && p[b - 1] == detail::QUOTE) {
    a++;
    b--;
    specials -= 2;
  }
  if (specials == 0)
    field_add(a, b - a, true, quoted ? quoted_longest : b - a);
  else
    field_add(s, f - s, false, 0);
}

// One field of the record, from unit i (r: the record's first unit):
// emitted, and where the scan goes on (the unit after its separator), or -1
// when the field ends the record; `cursor` is then moved to where the next
// record begins if a line break or a zero byte ended this one.
template <class Unit>
int CSV_RecordScanner::field_scan(const Unit* p, int n, int r, int i, int& cursor) {
  constexpr bool kEightBit = sizeof(Unit) == 1;
  const CSV_ScanClasses& c = *classes_;
  const bool pads = c.low[detail::BLANK] == kBlank;
  // Where the field begins: past its padding blanks.
  int s = i;
  int j = i;
  if (pads)
    while (j < n && p[j] == detail::BLANK) j++;
  if (pads && !(flags_ & CSV_NO_TRIM)) s = j;
  if (j >= n) {
    field_emit(p, s, n, 0, false, 0);
    return -1;
  }
  uint8_t t = c.of(p[j]);
  if (t == kBreak) {
    field_emit(p, s, j, 0, false, 0);
    cursor = cursor_after_break(p, n, j, cursor);
    return -1;
  }
  if (kEightBit && t == kZero) {
    // A zero byte where a field would begin ends the record (an empty
    // record has no field).
    cursor = j + 1;
    if (j > r) field_emit(p, s, j, 0, false, 0);
    return -1;
  }
  if (t == kSeparator) {
    field_emit(p, s, j, 0, false, 0);
    return j + 1;
  }
  int k = j;
  int specials = 0;
  QuotedRun quoted{j, 0, 0, false};
  if (t == kQuote) {
    quoted = quoted_run(p, n, j, c);
    k = quoted.k;
    specials = quoted.specials;
    if (!quoted.closed || k >= n) {
      field_emit(p, s, n, specials, true, quoted.longest);
      return -1;
    }
    // After the closing quote mark: the record ends (the line break's
    // partner goes with the next record), the field ends, or the field
    // goes on unquoted.
    uint8_t after = c.of(p[k]);
    if (after == kBreak) {
      field_emit(p, s, k, specials, true, quoted.longest);
      cursor = (k + 1) * static_cast<int>(sizeof(Unit));
      return -1;
    }
    if (after == kSeparator || (kEightBit && after == kZero)) {
      field_emit(p, s, k, specials, true, quoted.longest);
      return k + 1;
    }
  }
  k = unquoted_run(p, n, k, c, specials);
  if (k >= n) {
    field_emit(p, s, n, specials, quoted.closed, quoted.longest);
    return -1;
  }
  field_emit(p, s, k, specials, quoted.closed, quoted.longest);
  if (c.of(p[k]) == kBreak) {
    cursor = cursor_after_break(p, n, k, cursor);
    return -1;
  }
  return k + 1;  // after a separator or a zero byte
}

template <int Format>
bool CSV_RecordScanner::scan(StringStream& stream, String* comments) {
  using Unit = std::conditional_t<(Format >= TEXT_UTF16LE), uint16_t, uint8_t>;
  count_ = 0;
  detail::MemoryUnits<Format> src(stream);
  uint32_t first;
  if (!detail::skip_to_record<Format>(src, first, flags_, comments)) {
    src.sync();
    return false;
  }
  units_ = stream.text.data;
  const Unit* p = reinterpret_cast<const Unit*>(src.base);
  const int n = static_cast<int>((src.end - src.base) / static_cast<long long>(sizeof(Unit)));
  const int r = static_cast<int>((src.p - src.base) / static_cast<long long>(sizeof(Unit))) - 1;
  // The stream's cursor after the record, in bytes: the text's end unless
  // something ends the record before it.
  int cursor = static_cast<int>(src.end - src.base);
  for (int i = r; i >= 0;) i = field_scan(p, n, r, i, cursor);
  stream.cursor = cursor;
  return true;
}
