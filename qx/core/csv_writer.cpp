// The CSV writer. Records are assembled in memory and written to the sink in
// one write each.
#include "qx/core/csv_writer.h"

#include <climits>
#include <cstring>
#include <initializer_list>

#include "qx/containers/collection.h"
#include "qx/core/byte_stream.h"
#include "qx/core/csv_record_builder.h"
#include "qx/core/csv_text.h"
#include "qx/core/string.h"

namespace {

using csv_chars::BACKSLASH;
using csv_chars::CR;
using csv_chars::LF;
using csv_chars::QUOTE;

// Appends bytes to a String through a cursor into its block, growing the
// block by doubling (String's own appends would also shrink a large block).
class Appender {
 public:
  explicit Appender(String& s) : s_(s) {
    char* d = s.data;
    w_ = d ? d + s.length : nullptr;
    end_ = d ? d + (s.capacity - 2) : nullptr;
  }
  ~Appender() {
    if (s_.data) s_.length_in_block_set(static_cast<int>(w_ - s_.data));
  }
  inline char* room(int n) {
    if (end_ - w_ < n) grow(n);
    char* at = w_;
    w_ += n;
    return at;
  }
  void bytes(const void* p, int n) {
    if (n > 0) std::memcpy(room(n), p, static_cast<size_t>(n));
  }
  // Room for up to n bytes at the end, not yet taken: the caller writes
  // into it and takes what it wrote with commit(end of the bytes written).
  inline char* reserve(int n) {
    if (end_ - w_ < n) grow(n);
    return w_;
  }
  inline void commit(char* end) { w_ = end; }

 private:
  String& s_;
  char* w_;
  char* end_;

  void grow(int n) {
    int used = s_.data ? static_cast<int>(w_ - s_.data) : 0;
    long long want = static_cast<long long>(s_.capacity) * 2;
    if (want < used + static_cast<long long>(n) + 64) want = used + static_cast<long long>(n) + 64;
    if (want > INT_MAX - 16) want = INT_MAX - 16;
    s_.length_in_block_set(used);
    s_.realloc_buffer(static_cast<int>(want));
    w_ = s_.data + used;
    end_ = s_.data + (s_.capacity - 2);
  }
};

// Writes units in the byte order of one format.
template <class Unit, bool kSwap>
struct UnitWriter {
  Appender& out;

  inline void unit(uint32_t u) {
    char* d = out.room(static_cast<int>(sizeof(Unit)));
    if constexpr (sizeof(Unit) == 1) {
      d[0] = static_cast<char>(u);
    } else if constexpr (kSwap) {
      d[0] = static_cast<char>(u >> 8);
      d[1] = static_cast<char>(u);
    } else {
      d[0] = static_cast<char>(u);
      d[1] = static_cast<char>(u >> 8);
    }
  }
  void run(const Unit* p, int n) {
    if (n <= 0) return;
    if constexpr (kSwap) {
      char* d = out.room(2 * n);
      for (int i = 0; i < n; i++) {
        d[2 * i] = static_cast<char>(p[i] >> 8);
        d[2 * i + 1] = static_cast<char>(p[i]);
      }
    } else {
      out.bytes(p, n * static_cast<int>(sizeof(Unit)));
    }
  }
  void bytes(const String* s) {
    if (s && s->length > 0) out.bytes(s->data, s->length);
  }
};

template <class Unit>
bool needs_quotes(const Unit* p, int n, uint32_t flags, uint32_t separator) {
  if (flags & CSV_DELIMIT_ALL) return true;
  if (n <= 0) return false;
  if (p[0] == ' ' || p[0] == '\'' || p[0] == '#' || p[n - 1] == ' ') return true;
  for (int i = 0; i < n; i++) {
    Unit c = p[i];
    switch (c) {
      case ',': case '"': case '\t': case '\r': case '\n': case ';': case '|':
        return true;
      default:
        if (separator != 0 && c == separator) return true;
        // In 8-bit text a zero byte outside quotes separates fields.
        if (sizeof(Unit) == 1 && c == 0) return true;
    }
  }
  return false;
}

// What the writer does with a unit of a field, by class.
enum : uint8_t {
  kCopy = 0,       // copied
  kQuoting = 1,    // copied; the field is quoted
  kQuoteMark = 2,  // doubled; the field is quoted
  kEscape = 3,     // a backslash in backslash mode: doubled
  kBreak = 4,      // CR or LF: the field is quoted; the newline in its place
                   // unless the breaks are kept
};

// The classes of the units below 256 for one format, separator and flags:
// the rules of the stepwise writer (and of needs_quotes) in one table.
void field_classes_fill(uint8_t* low, uint32_t separator, uint32_t flags, bool eight_bit) {
  std::memset(low, kCopy, 256);
  for (unsigned char c : {',', '\t', ';', '|'}) low[c] = kQuoting;
  if (separator != 0 && separator < 256) low[separator] = kQuoting;
  if (eight_bit) low[0] = kQuoting;
  if (flags & CSV_BACKSLASH) low[BACKSLASH] = kEscape;
  low[QUOTE] = kQuoteMark;
  low[CR] = kBreak;
  low[LF] = kBreak;
}

struct FieldClasses {
  const uint8_t* low;
  uint32_t separator;

  template <class Unit>
  inline uint8_t of(Unit u) const {
    if (sizeof(Unit) == 1 || u < 256) return low[u];
    return separator != 0 && u == separator ? kQuoting : kCopy;
  }
};

// Fields whose worst case (every unit doubled or a newline) passes this
// many bytes are written in steps instead of into one reserved room.
constexpr long long kFieldRoomMax = 1 << 24;

template <class Unit, bool kSwap>
inline char* put_unit(char* w, Unit u) {
  if constexpr (sizeof(Unit) == 1) {
    *w = static_cast<char>(u);
    return w + 1;
  } else if constexpr (kSwap) {
    w[0] = static_cast<char>(u >> 8);
    w[1] = static_cast<char>(u);
    return w + 2;
  } else {
    w[0] = static_cast<char>(u);
    w[1] = static_cast<char>(u >> 8);
    return w + 2;
  }
}

template <class Unit, bool kSwap>
void append_field_units_stepwise(Appender& out, const Unit* p, int n, uint32_t flags, const String* newline,
                                 uint32_t separator);

// One field in one loop: each unit's class decides at once whether it is
// copied, doubled or replaced and whether the field needs quote marks. The
// text is written where an unquoted field would lie; a field found to need
// quotes after all (the first unit that asks for them) is moved one unit
// on to take the opening mark.
template <class Unit, bool kSwap>
void append_field_classed(Appender& out, const Unit* p, int n, uint32_t flags, const String* newline,
                          const FieldClasses& classes) {
  constexpr int kUnit = static_cast<int>(sizeof(Unit));
  const int newline_bytes = newline ? newline->length : 0;
  const bool breaks = newline_bytes > 0 && !(flags & CSV_KEEP_BREAKS);
  const long long worst = 2LL * kUnit + static_cast<long long>(n) * (2 * kUnit + (breaks ? newline_bytes : 0));
  if (worst > kFieldRoomMax) {
    append_field_units_stepwise<Unit, kSwap>(out, p, n, flags, newline, classes.separator);
    return;
  }
  bool quoted = (flags & CSV_DELIMIT_ALL) != 0 ||
                (n > 0 && (p[0] == ' ' || p[0] == '\'' || p[0] == '#' || p[n - 1] == ' '));
  char* const start = out.reserve(static_cast<int>(worst));
  char* w = quoted ? start + kUnit : start;
  bool asks = false;  // a unit asks for quote marks
  for (int i = 0; i < n; i++) {
    Unit c = p[i];
    uint8_t k = classes.of(c);
    if (k == kCopy) {
      w = put_unit<Unit, kSwap>(w, c);
      continue;
    }
    if (k != kEscape) asks = true;
    if (k == kBreak && breaks) {
      std::memcpy(w, newline->data, static_cast<size_t>(newline_bytes));
      w += newline_bytes;
      if (i + 1 < n && p[i + 1] == (c == CR ? LF : CR)) i++;
      continue;
    }
    w = put_unit<Unit, kSwap>(w, c);
    if (k == kQuoteMark || k == kEscape) w = put_unit<Unit, kSwap>(w, c);
  }
  if (asks && !quoted) {
    std::memmove(start + kUnit, start, static_cast<size_t>(w - start));
    w += kUnit;
    quoted = true;
  }
  if (quoted) {
    put_unit<Unit, kSwap>(start, static_cast<Unit>(QUOTE));
    w = put_unit<Unit, kSwap>(w, static_cast<Unit>(QUOTE));
  }
  out.commit(w);
}

template <class Unit, bool kSwap>
void append_field_units(Appender& out, const Unit* p, int n, uint32_t flags, const String* newline,
                        uint32_t separator) {
  uint8_t low[256];
  field_classes_fill(low, separator, flags, sizeof(Unit) == 1);
  append_field_classed<Unit, kSwap>(out, p, n, flags, newline, FieldClasses{low, separator});
}

// The field in steps: the quoting decided first, then the runs between
// units to double or replace copied (for fields too large to reserve the
// worst case for).
template <class Unit, bool kSwap>
void append_field_units_stepwise(Appender& out, const Unit* p, int n, uint32_t flags, const String* newline,
                                 uint32_t separator) {
  UnitWriter<Unit, kSwap> w{out};
  const bool quoted = needs_quotes(p, n, flags, separator);
  const bool bs = (flags & CSV_BACKSLASH) != 0;
  const bool breaks = newline && newline->length > 0 && !(flags & CSV_KEEP_BREAKS);
  if (quoted) w.unit(QUOTE);
  int run = 0;
  for (int i = 0; i < n; i++) {
    Unit c = p[i];
    if (c == QUOTE || (bs && c == BACKSLASH)) {
      w.run(p + run, i + 1 - run);
      w.unit(c);
      run = i + 1;
    } else if (breaks && (c == CR || c == LF)) {
      w.run(p + run, i - run);
      w.bytes(newline);
      if (i + 1 < n && p[i + 1] == (c == CR ? LF : CR)) i++;
      run = i + 1;
    }
  }
  w.run(p + run, n - run);
  if (quoted) w.unit(QUOTE);
}

void append_field(Appender& out, const String& text, int format, uint32_t flags,
                  const String* newline, uint32_t separator) {
  switch (format) {
    case TEXT_UTF16LE:
      append_field_units<uint16_t, false>(out, reinterpret_cast<const uint16_t*>(text.data),
                                          text.length / 2, flags, newline, separator);
      break;
    case TEXT_UTF16BE:
      append_field_units<uint16_t, true>(out, reinterpret_cast<const uint16_t*>(text.data),
                                         text.length / 2, flags, newline, separator);
      break;
    default:
      append_field_units<uint8_t, false>(out, reinterpret_cast<const uint8_t*>(text.data),
                                         text.length, flags, newline, separator);
  }
}

uint32_t separator_unit(char separator, int format) {
  if (is_utf16_format(format)) return csv_widen_separator(separator);
  return static_cast<unsigned char>(separator);
}

void append_unit(Appender& out, uint32_t u, int format) {
  switch (format) {
    case TEXT_UTF16LE: UnitWriter<uint16_t, false>{out}.unit(u); break;
    case TEXT_UTF16BE: UnitWriter<uint16_t, true>{out}.unit(u); break;
    default: UnitWriter<uint8_t, false>{out}.unit(u);
  }
}

}  // namespace

bool csv_write_field(ByteSink& sink, const String& text, int format, uint32_t flags,
                     const String* newline, char separator) {
  // One field buffer per thread, kept between fields (a save writes one
  // field per cell); a buffer grown past 1 MB by a huge field is let go.
  thread_local String buffer;
  buffer.reset();
  {
    Appender a(buffer);
    append_field(a, text, format, flags, newline, separator_unit(separator, format));
  }
  bool ok = sink.write(buffer.data, buffer.length);
  if (buffer.capacity > (1 << 20)) buffer.clear();
  return ok;
}

void csv_append_record(String& out, int format, uint32_t flags, Collection<String>& fields,
                       char separator, const String* newline) {
  if (fields.count <= 0) return;
  Appender a(out);
  const uint32_t sep = separator_unit(separator, format);
  if (fields.count == 1 && fields.first()->length <= 0) {
    append_unit(a, QUOTE, format);
    append_unit(a, QUOTE, format);
  } else {
    bool first = true;
    for (const String& f : fields) {
      if (!first) append_unit(a, sep, format);
      first = false;
      append_field(a, f, format, flags, newline, sep);
    }
  }
  if (newline && newline->length > 0) a.bytes(newline->data, newline->length);
}

CSV_RecordBuilder::CSV_RecordBuilder(String& buffer, int format, uint32_t flags, char separator,
                                     const String* newline)
    : buffer_(buffer),
      format_(format),
      flags_(flags),
      separator_(separator_unit(separator, format)),
      newline_(newline) {
  field_classes_fill(classes_, separator_, flags_, !is_utf16_format(format));
}

void CSV_RecordBuilder::begin() {
  buffer_.reset();
  fields_ = 0;
}

void CSV_RecordBuilder::field(const char* bytes, int size) {
  Appender a(buffer_);
  if (fields_ > 0) append_unit(a, separator_, format_);
  fields_++;
  if (size <= 0) {
    // An empty field is written only when every field is quoted.
    if (flags_ & CSV_DELIMIT_ALL) {
      append_unit(a, QUOTE, format_);
      append_unit(a, QUOTE, format_);
    }
    return;
  }
  const FieldClasses classes{classes_, separator_};
  switch (format_) {
    case TEXT_UTF16LE:
      append_field_classed<uint16_t, false>(a, reinterpret_cast<const uint16_t*>(bytes), size / 2, flags_, newline_,
                                            classes);
      break;
    case TEXT_UTF16BE:
      append_field_classed<uint16_t, true>(a, reinterpret_cast<const uint16_t*>(bytes), size / 2, flags_, newline_,
                                           classes);
      break;
    default:
      append_field_classed<uint8_t, false>(a, reinterpret_cast<const uint8_t*>(bytes), size, flags_, newline_,
                                           classes);
  }
}

void CSV_RecordBuilder::end() {
  if (fields_ <= 0) return;
  Appender a(buffer_);
  // A single empty field as two quote marks: the record must not read back
  // as a blank line.
  if (fields_ == 1 && buffer_.length == 0) {
    append_unit(a, QUOTE, format_);
    append_unit(a, QUOTE, format_);
  }
  if (newline_ && newline_->length > 0) a.bytes(newline_->data, newline_->length);
}

bool csv_write_record(ByteSink& sink, int format, uint32_t flags, Collection<String>& fields,
                      char separator, const String* newline) {
  if (fields.count <= 0) return true;
  // One record buffer per thread, reserved at 4,000 bytes and kept between
  // records.
  thread_local String buffer;
  if (buffer.capacity < 4002) buffer.reserve_empty(4000);
  buffer.reset();
  csv_append_record(buffer, format, flags, fields, separator, newline);
  return sink.write(buffer.data, buffer.length);
}
