// Pieces the CSV readers share: the separator set, units read straight
// from a StringStream's text, and what is passed over before a record
// (blank lines, stray line breaks, comment lines).
#pragma once

#include <cstdint>
#include <cstring>

#include "qx/core/codepage.h"
#include "qx/core/csv_text.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"

namespace csv_reader_detail {

using csv_chars::BACKSLASH;
using csv_chars::BLANK;
using csv_chars::CR;
using csv_chars::LF;
using csv_chars::QUOTE;

// A separator set in the units of one format.
struct SeparatorSet {
  bool low[256];        // units below 256
  uint16_t high[32];    // wider units (non-ASCII separators in UTF-16 text)
  int high_count = 0;
  bool empty = true;

  SeparatorSet(const char* set, bool wide) {
    std::memset(low, 0, sizeof low);
    if (!set) return;
    for (const char* c = set; *c; ++c) {
      empty = false;
      uint32_t u = wide ? csv_widen_separator(*c) : static_cast<unsigned char>(*c);
      if (u < 256)
        low[u] = true;
      else if (high_count < 32)
        high[high_count++] = static_cast<uint16_t>(u);
    }
  }
  bool contains(uint32_t u) const {
    if (u < 256) return low[u];
    for (int i = 0; i < high_count; i++)
      if (high[i] == u) return true;
    return false;
  }
};

// ---- unit sources ----

// Units read straight from a StringStream's text; the cursor is written back
// by sync().
template <int Format>
struct MemoryUnits {
  static constexpr int kUnit = Format >= TEXT_UTF16LE ? 2 : 1;
  StringStream& stream;
  const uint8_t* base;
  const uint8_t* p;
  const uint8_t* end;

  explicit MemoryUnits(StringStream& s)
      : stream(s),
        base(reinterpret_cast<const uint8_t*>(s.text.data)),
        p(base + (s.cursor > 0 ? s.cursor : 0)),
        end(base + s.text.length) {
    if (!base) p = end = nullptr;
    if (p > end) p = end;
  }

  bool next(uint32_t& u) {
    if constexpr (kUnit == 1) {
      if (p < end) {
        u = *p++;
        return true;
      }
    } else {
      if (end - p >= 2) {
        if constexpr (Format == TEXT_UTF16LE)
          u = static_cast<uint32_t>(p[0] | (p[1] << 8));
        else
          u = static_cast<uint32_t>((p[0] << 8) | p[1]);
        p += 2;
        return true;
      }
      p = end;  // a read past the end moves to the end
    }
    u = 0;
    return false;
  }
  void back() { p -= kUnit; }
  void sync() { stream.cursor = base ? static_cast<int32_t>(p - base) : stream.cursor; }

  // The rest of a line: up to and including a line break (CR LF, LF CR, a
  // lone CR or LF) or a zero unit, in native unit order.
  void read_line(String& line) {
    const uint8_t* start = p;
    const uint8_t* good = p;
    uint32_t u;
    while (next(u)) {
      good = p;
      if (u == 0) break;
      if (u == CR || u == LF) {
        uint32_t v;
        if (next(v)) {
          if (v == (u == CR ? LF : CR))
            good = p;
          else
            back();
        }
        break;
      }
    }
    line.assign(reinterpret_cast<const char*>(start), static_cast<int>(good - start));
    if constexpr (Format == TEXT_UTF16BE) line.swap_byte_pairs();
  }
};

inline bool is_ascii(const String& s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data);
  for (int i = 0; i < s.length; i++)
    if (p[i] >= 0x80) return false;
  return true;
}

// UTF-8 bytes to UTF-16 in place; ASCII text is widened directly.
inline void utf8_to_wide_in_place(String& s) {
  if (s.length <= 0) return;
  if (is_ascii(s))
    s.widen_in_place();
  else
    multibyte_to_wide_str(s, s, CODEPAGE_UTF8);
}

inline bool ends_with_line_break(const String& s, bool wide) {
  if (wide) {
    if (s.length < 2) return false;
    wchar_t c = s.wchar_at(s.length / 2 - 1);
    return c == L'\r' || c == L'\n';
  }
  if (s.length < 1) return false;
  char c = s.data[s.length - 1];
  return c == '\r' || c == '\n';
}

template <class Src>
inline void skip_partner(Src& src, uint32_t u) {
  uint32_t v;
  if (src.next(v) && v != (u == CR ? LF : CR)) src.back();
}

// Reads the comment line that starts with the '#' just read and adds it to
// *comments.
template <int Format, class Src>
inline void read_comment_line(Src& src, String* comments) {
  constexpr bool kWide = Format >= TEXT_UTF16LE;
  String line;
  src.read_line(line);
  if (!comments) return;
  if (kWide)
    line.insert_w(L'#', 0);
  else
    line.replace(0, 0, "#", 1);
  if (Format == TEXT_UTF8) utf8_to_wide_in_place(line);
  bool wide_out = Format != TEXT_ANSI;
  if (comments->length <= 0) {
    comments->take(line);
  } else if (line.length > 0) {
    if (!ends_with_line_break(*comments, wide_out)) {
      if (wide_out)
        comments->append_w(L"\r\n", 2);
      else
        comments->append("\r\n", 2);
    }
    comments->append(line);
  }
}

// Passes over blank lines, stray line breaks and comment lines (collected
// into *comments) before a record; u receives the record's first unit. False
// when the units run out first.
template <int Format, class Src>
inline bool skip_to_record(Src& src, uint32_t& u, uint32_t flags, String* comments) {
  for (;;) {
    if (!src.next(u)) return false;
    while (u == CR || u == LF)
      if (!src.next(u)) return false;
    if (!((flags & CSV_COMMENTS) && u == '#')) return true;
    read_comment_line<Format>(src, comments);
  }
}


inline bool is_trim_unit(uint32_t u) { return u == BLANK || u == CR || u == LF || u == '\t'; }

}  // namespace csv_reader_detail
