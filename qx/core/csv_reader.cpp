// The CSV reader: one record at a time from a stream, then its fields.
//
// The record reader is a small state machine over units (bytes, or 16-bit
// units in native order). It is written once as a template over where the
// units come from: straight out of a StringStream's text (the loader's case,
// no call per unit) or through any ByteStream's exact-read operation.
#include "qx/core/csv_reader.h"

#include <climits>
#include <cstring>
#include <type_traits>

#include "qx/containers/collection.h"
#include "qx/core/byte_stream.h"
#include "qx/core/codepage.h"
#include "qx/core/csv_reader_detail.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"

namespace {

using namespace csv_reader_detail;

// Units read through any ByteStream, one exact read per unit.
template <int Format>
struct StreamUnits {
  static constexpr int kUnit = Format >= TEXT_UTF16LE ? 2 : 1;
  ByteStream& stream;

  explicit StreamUnits(ByteStream& s) : stream(s) {}

  bool next(uint32_t& u) {
    uint8_t b[2] = {0, 0};
    bool ok = stream.read_exact(b, kUnit);
    if constexpr (kUnit == 1)
      u = b[0];
    else if constexpr (Format == TEXT_UTF16LE)
      u = static_cast<uint32_t>(b[0] | (b[1] << 8));
    else
      u = static_cast<uint32_t>((b[0] << 8) | b[1]);
    if (!ok) u = 0;
    return ok;
  }
  void back() { stream.move(-kUnit); }
  void sync() {}
  void read_line(String& line) {
    if constexpr (Format == TEXT_UTF16LE)
      stream.read_line_w(line, INT_MAX);
    else if constexpr (Format == TEXT_UTF16BE)
      stream.read_line_w_be(line, INT_MAX);
    else
      stream.read_line(line, INT_MAX);
  }
};

// ---- the record buffer ----

// Collects units into one block, which is handed over to the caller's String
// at the end (the caller's own block is reused when it is large enough).
template <class Unit>
struct Collector {
  String buffer;
  Unit* begin = nullptr;
  Unit* w = nullptr;
  Unit* limit = nullptr;

  explicit Collector(String& out) {
    if (out.capacity >= 1026) {
      buffer.take(out);
      buffer.reset();
    } else {
      buffer.reserve_empty(1024);
    }
    rebase(0);
  }
  void rebase(int used_units) {
    begin = reinterpret_cast<Unit*>(buffer.data);
    w = begin + used_units;
    int room = buffer.capacity >= 2 ? (buffer.capacity - 2) / static_cast<int>(sizeof(Unit)) : 0;
    limit = begin + room;
  }
  void grow() {
    int used = static_cast<int>(w - begin);
    long long want = static_cast<long long>(buffer.capacity) * 2;
    if (want < 1026) want = 1026;
    if (want > INT_MAX - 16) want = INT_MAX - 16;
    buffer.length_in_block_set(used * static_cast<int>(sizeof(Unit)));
    buffer.realloc_buffer(static_cast<int>(want));
    rebase(used);
  }
  inline void put(uint32_t u) {
    if (w == limit) grow();
    *w++ = static_cast<Unit>(u);
  }
  void finish(String& out) {
    buffer.length_in_block_set(static_cast<int>(w - begin) * static_cast<int>(sizeof(Unit)));
    out.take(buffer);
  }
};

// Where the record reader stands between units.
enum class RecordState { field_start, quoted, unquoted, done };

// Collects the units of one record, from its first unit to the line break
// that ends it (outside quotes). Every unit is kept as it was read: quotes,
// separators and escapes are interpreted later, when the record is split.
template <int Format, class Src>
class RecordReader {
 public:
  using Unit = std::conditional_t<(Format >= TEXT_UTF16LE), uint16_t, uint8_t>;

  RecordReader(Src& src, Collector<Unit>& c, const SeparatorSet& seps, bool backslash)
      : src_(src), c_(c), seps_(seps), bs_(backslash) {}

  // Fields separated by the set: a line break inside a quoted field belongs
  // to the field.
  void read_fields(uint32_t u) {
    RecordState state = field_start(u);
    while (state != RecordState::done) {
      switch (state) {
        case RecordState::quoted: state = quoted(u); break;
        case RecordState::unquoted: state = unquoted(u); break;
        default: state = field_start(u); break;
      }
    }
  }

  // No separator set: only line breaks outside quotes end the record.
  void read_tracking_quotes(uint32_t u) {
    bool inside = false;
    for (;;) {
      if (u == QUOTE) {
        inside = !inside;
      } else if (!inside && (u == CR || u == LF)) {
        skip_partner(src_, u);
        return;
      }
      c_.put(u);
      if (bs_ && u == BACKSLASH) {
        if (!src_.next(u)) return;
        c_.put(u);
      }
      if (!src_.next(u)) return;
    }
  }

 private:
  static constexpr bool kEightBit = Format <= TEXT_UTF8;
  Src& src_;
  Collector<Unit>& c_;
  const SeparatorSet& seps_;
  const bool bs_;

  bool ends_field(uint32_t u) const { return seps_.contains(u) || (kEightBit && u == 0); }
  // After a unit that ends a field: the next field starts with the next unit.
  RecordState next_field(uint32_t& u) {
    return src_.next(u) ? RecordState::field_start : RecordState::done;
  }
  // After a backslash (with backslash escapes) the next unit is kept whatever
  // it is; false when there is none.
  bool take_escaped(uint32_t& u) {
    if (!(bs_ && u == BACKSLASH)) return true;
    if (!src_.next(u)) return false;
    c_.put(u);
    return true;
  }

  // u is the first unit of a field. Separators and blanks before the field
  // are kept as they come; a line break ends the record.
  RecordState field_start(uint32_t& u) {
    for (;;) {
      if (u == CR || u == LF) {
        skip_partner(src_, u);
        return RecordState::done;
      }
      if (kEightBit && u == 0) return RecordState::done;
      c_.put(u);
      if (!(seps_.contains(u) || u == BLANK)) break;
      if (!src_.next(u)) return RecordState::done;
    }
    if (u == QUOTE) return RecordState::quoted;
    return take_escaped(u) ? RecordState::unquoted : RecordState::done;
  }

  // Inside a quoted field, after a quote mark that opened it or stood
  // doubled inside it.
  RecordState quoted(uint32_t& u) {
    for (;;) {
      if (!src_.next(u)) return RecordState::done;
      c_.put(u);
      if (u == QUOTE) return after_quote(u);
      if (!take_escaped(u)) return RecordState::done;
    }
  }

  // After a quote mark inside a quoted field: a second quote mark continues
  // the field, a separator ends it, a line break ends the record (its
  // partner goes with the next record) and anything else continues the field
  // unquoted.
  RecordState after_quote(uint32_t& u) {
    if (!src_.next(u)) return RecordState::done;
    if (u == CR || u == LF) return RecordState::done;
    c_.put(u);
    if (u == QUOTE) return RecordState::quoted;
    if (ends_field(u)) return next_field(u);
    return take_escaped(u) ? RecordState::unquoted : RecordState::done;
  }

  // Inside an unquoted field: up to a separator or a line break.
  RecordState unquoted(uint32_t& u) {
    for (;;) {
      if (!src_.next(u)) return RecordState::done;
      if (u == CR || u == LF) {
        skip_partner(src_, u);
        return RecordState::done;
      }
      c_.put(u);
      if (bs_ && u == BACKSLASH) {
        if (!src_.next(u)) return RecordState::done;
        c_.put(u);
        continue;
      }
      if (ends_field(u)) return next_field(u);
    }
  }
};

template <int Format, class Src>
bool read_record_units(Src& src, String& out, uint32_t flags, const SeparatorSet& seps,
                       String* comments) {
  uint32_t u;
  if (!skip_to_record<Format>(src, u, flags, comments)) {
    out.reset();
    return false;
  }
  using Reader = RecordReader<Format, Src>;
  Collector<typename Reader::Unit> c(out);
  Reader reader(src, c, seps, (flags & CSV_BACKSLASH) != 0);
  if (seps.empty)
    reader.read_tracking_quotes(u);
  else
    reader.read_fields(u);
  c.finish(out);
  return true;
}

template <int Format>
bool read_record_format(ByteStream& stream, String& out, uint32_t flags, const SeparatorSet& seps,
                        String* comments) {
  if (StringStream* memory = dynamic_cast<StringStream*>(&stream)) {
    MemoryUnits<Format> src(*memory);
    bool ok = read_record_units<Format>(src, out, flags, seps, comments);
    src.sync();
    return ok;
  }
  StreamUnits<Format> src(stream);
  return read_record_units<Format>(src, out, flags, seps, comments);
}

bool read_record(ByteStream& stream, String& out, int format, uint32_t flags,
                 const SeparatorSet& seps, String* comments) {
  switch (format) {
    case TEXT_UTF8: return read_record_format<TEXT_UTF8>(stream, out, flags, seps, comments);
    case TEXT_UTF16LE: return read_record_format<TEXT_UTF16LE>(stream, out, flags, seps, comments);
    case TEXT_UTF16BE: return read_record_format<TEXT_UTF16BE>(stream, out, flags, seps, comments);
    default: return read_record_format<TEXT_ANSI>(stream, out, flags, seps, comments);
  }
}

// ---- cleaning a field ----


// Cleans units [p, p + n) into `out` (which may hold them: the result is
// never longer than the source and is written front to back).
template <class Unit>
void clean_field(const Unit* p, int n, String& out, uint32_t flags) {
  int a = 0;
  int b = n;
  if (!(flags & CSV_NO_TRIM)) {
    while (a < b && is_trim_unit(p[a])) a++;
    while (b > a && is_trim_unit(p[b - 1])) b--;
  }
  if (b > a && p[a] == QUOTE && p[b - 1] == QUOTE) {
    if (b - a == 1) {
      b = a;
    } else {
      a++;
      b--;
    }
  }
  if (b <= a) {
    out.reset();  // empty; a reused block is kept
    return;
  }
  const bool bs = (flags & CSV_BACKSLASH) != 0;
  // The field is written into out's own block when it is large enough (a
  // reused field, or cleaning in place), else into an exactly sized one.
  const int need = (b - a) * static_cast<int>(sizeof(Unit));
  Unit* d;
  if (reinterpret_cast<const char*>(p) == out.data || (out.data && out.capacity - 2 >= need))
    d = reinterpret_cast<Unit*>(out.data);
  else
    d = reinterpret_cast<Unit*>(out.length_exact_set(need));
  Unit* w = d;
  for (int i = a; i < b; i++) {
    Unit ch = p[i];
    if (bs && ch == BACKSLASH) {
      if (i + 1 >= b) break;  // a backslash at the very end is removed
      Unit next = p[++i];
      *w++ = next == 'n' ? static_cast<Unit>(LF) : next == 'r' ? static_cast<Unit>(CR) : next;
    } else if (ch == QUOTE && i + 1 < b && p[i + 1] == QUOTE) {
      *w++ = ch;
      i++;
    } else {
      *w++ = ch;
    }
  }
  int bytes = static_cast<int>(w - d) * static_cast<int>(sizeof(Unit));
  if (bytes <= 0) {
    out.reset();
    return;
  }
  out.length_in_block_set(bytes);
}

// ---- splitting ----

// Where split fields go: appended to the list, or, when the list is to be
// replaced, first into its existing elements (their blocks are reused) and
// then appended; finish() removes the elements left over. The list ends up
// holding exactly the new fields either way.
class FieldSink {
 public:
  FieldSink(Collection<String>& fields, bool replace)
      : fields_(fields), reuse_(replace && fields.count > 0), replace_(replace) {}

  String* next() {
    if (reuse_) {
      String* f = used_ == 0 ? fields_.iterate_first(&pos_) : fields_.iterate_next(&pos_);
      if (f) {
        used_++;
        return f;
      }
      reuse_ = false;
    }
    used_++;
    return fields_.add(String());
  }
  void finish() {
    if (replace_ && fields_.count > used_) fields_.remove_last(fields_.count - used_);
  }

 private:
  Collection<String>& fields_;
  CollectionPosition pos_;
  bool reuse_;
  bool replace_;
  int used_ = 0;
};

// Cuts units [0, n) into fields and calls emit(s, i) with each field's raw
// units [s, i) (an empty field at n when the record ends in a separator).
template <class Unit, class Emit>
void cut_fields(const Unit* p, int n, const SeparatorSet& seps, uint32_t flags, Emit&& emit) {
  if (n <= 0) return;
  constexpr bool kEightBit = sizeof(Unit) == 1;
  const bool trim = !(flags & CSV_NO_TRIM);
  const bool bs = (flags & CSV_BACKSLASH) != 0;
  // A blank that separates fields is never passed over as padding.
  const bool blank_pads = !seps.contains(BLANK);
  int s = 0;
  for (;;) {
    if (trim && blank_pads)
      while (s < n && p[s] == BLANK) s++;
    int j = s;
    if (blank_pads)
      while (j < n && p[j] == BLANK) j++;
    int i = s;
    if (j < n && p[j] == QUOTE) {
      i = j + 1;
      while (i < n) {
        if (p[i] == QUOTE) {
          if (i + 1 < n && p[i + 1] == QUOTE) {
            i += 2;
            continue;
          }
          i++;
          break;
        }
        i += (bs && p[i] == BACKSLASH) ? 2 : 1;
      }
    }
    while (i < n) {
      Unit ch = p[i];
      if (seps.contains(ch) || (kEightBit && ch == 0)) break;
      i += (bs && ch == BACKSLASH) ? 2 : 1;
    }
    if (i > n) i = n;

    emit(s, i);

    if (i >= n) return;
    s = i + 1;
    if (s >= n) {
      emit(n, n);  // the record ends in a separator
      return;
    }
  }
}

template <class Unit>
void split_units(const Unit* p, int n, FieldSink& fields, const SeparatorSet& seps, int format,
                 uint32_t flags) {
  cut_fields(p, n, seps, flags, [&](int s, int i) {
    String* field = fields.next();
    clean_field(p + s, i - s, *field, flags);
    if (format == TEXT_UTF8) utf8_to_wide_in_place(*field);
  });
}

// Field spans: a field without quote marks (and, in backslash mode, without
// backslashes) inside it is its trimmed units without the enclosing quote
// marks; any other is given as cut.
template <class Unit>
int span_units(const Unit* p, int n, const SeparatorSet& seps, uint32_t flags, CSV_FieldSpan* spans,
               int max_spans) {
  const bool trim = !(flags & CSV_NO_TRIM);
  const bool bs = (flags & CSV_BACKSLASH) != 0;
  int count = 0;
  cut_fields(p, n, seps, flags, [&](int s, int i) {
    int a = s;
    int b = i;
    if (trim) {
      while (a < b && is_trim_unit(p[a])) a++;
      while (b > a && is_trim_unit(p[b - 1])) b--;
    }
    // Enclosing quote marks alone are no reason to clean the field.
    if (b - a >= 2 && p[a] == QUOTE && p[b - 1] == QUOTE) {
      a++;
      b--;
    }
    bool plain = true;
    for (int k = a; k < b && plain; k++)
      if (p[k] == QUOTE || (bs && p[k] == BACKSLASH)) plain = false;
    if (count < max_spans) spans[count] = plain ? CSV_FieldSpan{a, b - a, true} : CSV_FieldSpan{s, i - s, false};
    count++;
  });
  return count;
}

// Splits into the list: appending, or replacing what it held.
void split_record(const String& text, Collection<String>& fields, bool replace,
                  const SeparatorSet& seps, int format, uint32_t flags) {
  FieldSink sink(fields, replace);
  if (is_utf16_format(format))
    split_units(reinterpret_cast<const uint16_t*>(text.data), text.length / 2, sink, seps,
                format, flags);
  else
    split_units(reinterpret_cast<const uint8_t*>(text.data), text.length, sink, seps, format,
                flags);
  sink.finish();
}

// The record buffer of csv_read_fields, kept between records.
String& record_buffer() {
  thread_local String buffer;
  return buffer;
}

const char* split_separators(const char* separators) {
  return separators && *separators ? separators : ",";
}

template <class Unit>
char detect_separator_units(const Unit* p, int n) {
  int counts[4] = {0, 0, 0, 0};  // comma, TAB, semicolon, pipe
  bool inside = false;
  for (int i = 0; i < n; i++) {
    Unit c = p[i];
    if (c == QUOTE) {
      inside = !inside;
    } else if (!inside) {
      if (c == ',') counts[0]++;
      else if (c == '\t') counts[1]++;
      else if (c == ';') counts[2]++;
      else if (c == '|') counts[3]++;
    }
  }
  static const char kSeparators[4] = {',', '\t', ';', '|'};
  for (int k = 0; k < 4; k++) {
    bool wins = true;
    for (int m = 0; m < 4; m++)
      if (counts[k] < counts[m]) wins = false;
    if (wins) return kSeparators[k];
  }
  return ',';
}

}  // namespace

bool csv_read_record(ByteStream& stream, String& out, int format, uint32_t flags,
                     const char* separators, String* comments) {
  SeparatorSet seps(separators, is_utf16_format(format));
  return read_record(stream, out, format, flags, seps, comments);
}

void csv_split_record(const String& text, Collection<String>& fields, const char* separators,
                      int format, uint32_t flags) {
  SeparatorSet seps(split_separators(separators), is_utf16_format(format));
  split_record(text, fields, false, seps, format, flags);
}

int csv_split_record_spans(const void* units, int count, const char* separators, int format,
                           uint32_t flags, CSV_FieldSpan* spans, int max_spans) {
  bool wide = is_utf16_format(format);
  SeparatorSet seps(split_separators(separators), wide);
  if (!units || count <= 0) return 0;
  if (wide)
    return span_units(static_cast<const uint16_t*>(units), count, seps, flags, spans, max_spans);
  return span_units(static_cast<const uint8_t*>(units), count, seps, flags, spans, max_spans);
}

bool csv_read_fields(ByteStream& stream, Collection<String>& fields, int format, uint32_t flags,
                     const char* separators, String* comments) {
  const bool replace = !(flags & CSV_KEEP_FIELDS);
  bool wide = is_utf16_format(format);
  // The reader and the splitter see the same set; a null or empty one reads
  // tracking quotes only and splits at commas.
  SeparatorSet read_seps(separators, wide);
  String& record = record_buffer();
  if (!read_record(stream, record, format, flags, read_seps, comments)) {
    if (replace) fields.clear();
    return false;
  }
  if (read_seps.empty) {
    SeparatorSet comma(",", wide);
    split_record(record, fields, replace, comma, format, flags);
  } else {
    split_record(record, fields, replace, read_seps, format, flags);
  }
  return true;
}

bool csv_read_fields_detect(ByteStream& stream, Collection<String>& fields, int format,
                            uint32_t flags, char* separator_out, String* comments) {
  flags &= ~static_cast<uint32_t>(CSV_NO_TRIM);
  bool wide = is_utf16_format(format);
  SeparatorSet none(nullptr, wide);
  String& record = record_buffer();
  bool ok = read_record(stream, record, format, flags, none, comments);
  if (!ok) {
    fields.clear();
    return false;
  }
  char separator = csv_detect_separator(record, format);
  if (separator_out) *separator_out = separator;
  char set[2] = {separator, 0};
  SeparatorSet seps(set, wide);
  split_record(record, fields, true, seps, format, flags);
  for (const String& f : fields)
    if (f.length > 0) return true;
  return false;
}

char csv_detect_separator(const String& text, int format) {
  if (is_utf16_format(format))
    return detect_separator_units(reinterpret_cast<const uint16_t*>(text.data), text.length / 2);
  return detect_separator_units(reinterpret_cast<const uint8_t*>(text.data), text.length);
}

bool csv_unquote_field(String& field, uint32_t flags) {
  clean_field(reinterpret_cast<const uint8_t*>(field.data), field.length, field, flags);
  return true;
}

bool csv_unquote_field_w(String& field, uint32_t flags) {
  clean_field(reinterpret_cast<const uint16_t*>(field.data), field.length / 2, field, flags);
  return true;
}
