// Shared bodies of the ByteStream interface and the readers built on it.
#include "qx/core/byte_stream.h"

#include <cstring>

#include "qx/core/byte_order.h"
#include "qx/core/string.h"

namespace {

constexpr int CSTRING_BLOCK = 512;
// Counted in bytes, so a block holds 512 UTF-16 units.
constexpr int WCSTRING_BLOCK = 1024;

bool is_stream_space(uint8_t b) { return b == ' ' || b == '\t' || b == '\r' || b == '\n'; }

}  // namespace

// ---- shared interface bodies ----

bool ByteStream::read_cstring(String& out) {
  String work;
  char block[CSTRING_BLOCK];
  bool any = false;
  for (;;) {
    int got = read_some(block, CSTRING_BLOCK);
    if (got <= 0) break;
    any = true;
    const char* nul = static_cast<const char*>(std::memchr(block, 0, got));
    if (nul != nullptr) {
      int k = static_cast<int>(nul - block);
      work.append(block, k);
      // With the NUL at index 9 of a full 512-byte block, 502 bytes were read too far and are
      // given back.
      move(-(got - k - 1));  // stand just after the NUL
      break;
    }
    work.append(block, got);
  }
  out.take(work);
  return any;
}

bool ByteStream::read_wcstring(String& out) {
  String work;
  char block[WCSTRING_BLOCK];
  bool any = false;
  for (;;) {
    int got = read_some(block, WCSTRING_BLOCK);
    if (got <= 0) break;
    any = true;
    int units = got / 2;
    int zero = -1;
    for (int i = 0; i < units; i++) {
      // Only whole units are compared. The bytes 41 00 00 42 hold two zeros side by side, but they
      // belong to different units and do not end the text.
      if (block[2 * i] == 0 && block[2 * i + 1] == 0) {
        zero = i;
        break;
      }
    }
    if (zero >= 0) {
      work.append(block, 2 * zero);
      // Returns everything after the zero unit: for unit 3 in a block of 1024 bytes that is 1016
      // bytes.
      move(-(got - 2 * zero - 2));
      break;
    }
    if (got % 2 != 0 && got > 1) {
      // Keep units whole: read the odd byte again with the next block.
      move(-1);
      got--;
    }
    work.append(block, got);
    // A single byte cannot form a unit. Stepping back over it would read the same byte again
    // without end, so it is kept and the loop stops.
    if (got == 1) break;  // a lone byte at the end of the data
  }
  out.take(work);
  return any;
}

bool ByteStream::peek_byte_to(uint8_t& out) {
  int here = tell();
  uint8_t b;
  if (!read_exact(&b, 1)) {
    // Goes back to the noted position, so a failed peek does not move the stream.
    seek(here);
    return false;
  }
  move(-1);
  out = b;
  return true;
}

bool ByteStream::peek_word_to(uint16_t& out) {
  int here = tell();
  uint8_t b[2];
  if (!read_exact(b, 2)) {
    // The failed read may have taken one byte, so the position is restored with seek rather than
    // by a fixed step.
    seek(here);
    return false;
  }
  move(-2);
  out = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

uint8_t ByteStream::peek_byte() {
  uint8_t b = 0;
  // A 0 can mean a zero byte or the end of the data; peek_byte_to tells the two apart.
  return peek_byte_to(b) ? b : 0;
}

uint16_t ByteStream::peek_word() {
  uint16_t w = 0;
  return peek_word_to(w) ? w : 0;
}

uint8_t ByteStream::prev_byte() {
  int here = tell();
  // The step back and the read that follows cancel out, so on success the stream stands where it
  // was.
  if (here <= 0 || !move(-1)) return 0;
  uint8_t b = 0;
  if (!read_exact(&b, 1)) {
    seek(here);
    return 0;
  }
  return b;
}

uint16_t ByteStream::prev_word() {
  int here = tell();
  // At position 0 or 1 there is no whole word behind the stream.
  if (here < 2 || !move(-2)) return 0;
  uint8_t b[2];
  if (!read_exact(b, 2)) {
    seek(here);
    return 0;
  }
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

// ---- byte-wise forms for forward-only streams ----

int ByteStream::read_some_bytewise(void* dst, int n) { return read_exact(dst, n) ? n : 0; }

bool ByteStream::read_cstring_bytewise(String& out) {
  String work;
  work.reserve(256);
  char c;
  // The first read stands apart from the loop to tell the end of the data (false) from an empty
  // string (true).
  if (!read_exact(&c, 1)) {
    out.clear();
    return false;
  }
  do {
    if (c == 0) break;
    // Reading one byte at a time consumes nothing beyond the NUL, so no step back is needed.
    work.append(&c, 1);
  } while (read_exact(&c, 1));
  if (work.length == 0) work.clear();
  out.take(work);
  return true;
}

bool ByteStream::read_wcstring_bytewise(String& out) {
  String work;
  work.reserve(512);
  char u[2];
  // A unit needs both bytes, so a lone last byte is not added to the text.
  if (!read_exact(u, 2)) {
    out.clear();
    return false;
  }
  do {
    if (u[0] == 0 && u[1] == 0) break;
    work.append(u, 2);
  } while (read_exact(u, 2));
  if (work.length == 0) work.clear();
  out.take(work);
  return true;
}

// ---- shared readers ----

uint8_t ByteStream::read_byte() {
  uint8_t b = 0;
  return read_exact(&b, 1) ? b : 0;
}

bool ByteStream::read_word_be(uint16_t& out) {
  uint8_t b[2];
  if (!read_exact(b, 2)) {
    out = 0;
    return false;
  }
  // The first byte is the high one: 12 34 gives 0x1234.
  out = static_cast<uint16_t>((b[0] << 8) | b[1]);
  return true;
}

bool ByteStream::match_byte(uint8_t b) {
  uint8_t got;
  if (!read_exact(&got, 1)) return false;
  if (got == b) return true;
  // A byte that does not match is given back for the next reader; read_line relies on this after a
  // line break.
  move(-1);
  return false;
}

bool ByteStream::match_word(uint16_t w) {
  int here = tell();
  uint8_t b[2];
  if (!read_exact(b, 2)) {
    seek(here);  // a lone last byte stays unread
    return false;
  }
  // The word is compared in little-endian order, so a caller looking for a big-endian unit must
  // pass it already swapped.
  if (static_cast<uint16_t>(b[0] | (b[1] << 8)) == w) return true;
  move(-2);
  return false;
}

bool ByteStream::read_string8(String& out) {
  uint8_t n;
  if (!read_exact(&n, 1)) {
    out.clear();
    return false;
  }
  // Handled here because read_into refuses a count of 0, while an empty string is a valid result.
  if (n == 0) {
    out.clear();
    return true;
  }
  return read_into(out, n);
}

bool ByteStream::read_string16(String& out) {
  uint8_t b[2];
  if (!read_exact(b, 2)) {
    out.clear();
    return false;
  }
  // The length counts bytes, low byte first: 2C 01 announces 300.
  int n = b[0] | (b[1] << 8);
  if (n == 0) {
    out.clear();
    return true;
  }
  return read_into(out, n);
}

bool ByteStream::read_string32(String& out) {
  uint8_t b[4];
  if (!read_exact(b, 4)) {
    out.clear();
    return false;
  }
  int32_t n = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                   (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
  if (n == 0) {
    out.clear();
    return true;
  }
  // A length word with its top bit set turns negative here and is refused before any memory is
  // requested.
  if (n < 0) {
    out.clear();
    return false;
  }
  // The length comes from the stream and can approach 2 GB, so a failed allocation is answered
  // with false and an empty out.
  char* p = out.try_set_length(n);
  if (p == nullptr) {
    out.clear();
    return false;
  }
  if (!read_exact(p, n)) {
    out.clear();
    return false;
  }
  return true;
}

bool ByteStream::read_counted_string(String& out) {
  constexpr uint32_t COUNTED_STRING_MAX = 0x40000000;
  // Emptied first, so the early returns below leave no old text behind.
  out.clear();
  uint8_t b[4];
  if (!read_exact(b, 1)) return false;
  uint32_t n = b[0];
  // The length grows in steps: 05 means 5, FF 2C 01 means 300, and FF FF is followed by a 32-bit
  // number. A second byte of FF selects the last form, so a length such as 511, whose low byte is
  // FF, has to use it.
  if (n == 255) {
    if (!read_exact(b, 1)) return false;
    if (b[0] < 255) {
      uint8_t high;
      if (!read_exact(&high, 1)) return false;
      n = b[0] + 256u * high;
    } else {
      if (!read_exact(b, 4)) return false;
      n = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
  }
  if (n == 0) return true;
  if (n > COUNTED_STRING_MAX) return false;
  int left = bytes_left();
  // Compared with what the stream still holds before memory is reserved, so a false length does
  // not cause a huge allocation. When bytes_left answers -1 the check is skipped, and read_into
  // finds a shortage by itself.
  if (left >= 0 && static_cast<uint32_t>(left) < n) return false;
  return read_into(out, static_cast<int>(n));
}

int ByteStream::bytes_left() {
  int here = tell();
  // Measures by moving to the end and back, which needs a stream that can seek; otherwise the
  // answer is -1 for unknown.
  if (here < 0 || !seek_from_end(0)) return -1;
  int end = tell();
  seek(here);
  return end >= here ? end - here : -1;
}

bool ByteStream::read_into(String& out, int n) {
  // A count of 0 is a failure here, so callers for which empty is valid must deal with it first.
  if (n <= 0) return false;
  char* p = out.length_set(n);
  if (!read_exact(p, n)) {
    out.clear();
    return false;
  }
  return true;
}

bool ByteStream::read_append(String& out, int n) {
  if (n < 1) return true;
  int old = out.length;
  char* p = out.append_space(n);
  if (p == nullptr || !read_exact(p, n)) {
    // Drops the added space again, so the text that out held before the call survives a failed
    // read.
    out.length_set(old);
    return false;
  }
  return true;
}

bool ByteStream::read_at(void* dst, int n, int pos) {
  // Reading 0 bytes succeeds without touching the stream; a negative count fails.
  if (n < 1) return n == 0;
  int here = tell();
  if (!seek(pos)) return false;
  bool ok = read_exact(dst, n);
  // The old position is restored whether or not the read succeeded.
  seek(here);
  return ok;
}

// Counts the line's bytes first, then steps back and reads them in one go. The line break or NUL
// that ends the line stays in out, so an empty line differs from the end of the data.
bool ByteStream::read_line(String& out, int max) {
  uint8_t b;
  if (max <= 0 || !read_exact(&b, 1)) {
    out.clear();
    return false;
  }
  int count = 1;
  for (;;) {
    if (b == 0) break;
    if (b == '\r') {
      // A two-byte break is kept together even past the limit: with a max of 3, the line "ab"
      // followed by CR LF gives 4 bytes.
      if (match_byte('\n')) count++;
      break;
    }
    if (b == '\n') {
      if (match_byte('\r')) count++;
      break;
    }
    if (count >= max || !read_exact(&b, 1)) break;
    count++;
  }
  move(-count);
  return read_into(out, count);
}

namespace {

// The UTF-16 line reader; `swapped` reads big-endian units.
bool read_line_units(ByteStream& s, String& out, int max, bool swapped) {
  // Swapping the two break constants once spares swapping each unit read; the zero unit is the
  // same in both orders.
  auto unit = [swapped](uint16_t v) { return swapped ? swap_bytes16_value(v) : v; };
  uint8_t b[2];
  const int start = s.tell();
  if (max <= 0 || !s.read_exact(b, 2)) {
    out.clear();
    return false;
  }
  const uint16_t cr = unit('\r');
  const uint16_t lf = unit('\n');
  int count = 1;
  for (;;) {
    uint16_t u = static_cast<uint16_t>(b[0] | (b[1] << 8));
    if (u == 0) break;
    if (u == cr) {
      // Both constants are already in the stream's byte order, which is what match_word compares.
      if (s.match_word(lf)) count++;
      break;
    }
    if (u == lf) {
      if (s.match_word(cr)) count++;
      break;
    }
    if (count >= max || !s.read_exact(b, 2)) break;
    count++;
  }
  // From the start, not back from here: a failed read may have consumed a
  // lone last byte.
  s.seek(start);
  // The count and max are in units, while read_into takes bytes.
  if (!s.read_into(out, 2 * count)) return false;
  // The text is handed out in little-endian order whichever order the stream has.
  if (swapped) out.swap_byte_pairs();
  return true;
}

}  // namespace

bool ByteStream::read_line_w(String& out, int max) { return read_line_units(*this, out, max, false); }

bool ByteStream::read_line_w_be(String& out, int max) { return read_line_units(*this, out, max, true); }

int ByteStream::read_all_bytes(String& out) {
  int count = 0;
  char c;
  while (read_exact(&c, 1)) {
    // Adds to what out already holds; the returned count covers only the new bytes.
    out.append(&c, 1);
    count++;
  }
  return count;
}

bool ByteStream::read_until_char(char delimiter, String& out) {
  out.clear();
  char c;
  while (read_exact(&c, 1)) {
    // The delimiter is consumed but not stored. If the data ends first the answer is false, yet
    // out keeps what was read, so a last piece without a delimiter is not lost.
    if (c == delimiter) return true;
    out.append(&c, 1);
  }
  return false;
}

bool ByteStream::read_until_char_quoted(char delimiter, String& out) {
  out.clear();
  bool quoted = false;
  char c;
  while (read_exact(&c, 1)) {
    // Delimiters between quotation marks are ordinary text, and the marks themselves are kept.
    // Splitting a,"b,c",d at commas gives a, then "b,c" with its marks, then d with the answer
    // false.
    if (!quoted && c == delimiter) return true;
    out.append(&c, 1);
    if (c == '"') quoted = !quoted;
  }
  return false;
}

char ByteStream::read_until_any(const char* set, String& out) {
  char c;
  while (read_exact(&c, 1)) {
    // strchr also finds the terminator of the set, so without the test for 0 a zero byte would
    // count as a match. Zero bytes are stored as text instead, and a result of 0 means the end of
    // the data.
    if (c != 0 && set != nullptr && std::strchr(set, c) != nullptr) return c;
    out.append(&c, 1);
  }
  return 0;
}

bool ByteStream::read_until_text(const char* marker, String& out) {
  int marker_len = marker ? static_cast<int>(std::strlen(marker)) : 0;
  // An empty marker fails at once, before anything is read.
  if (marker_len == 0) return false;
  int old = out.length;
  char c;
  while (read_exact(&c, 1)) {
    out.append(&c, 1);
    // Only bytes read by this call can complete the marker.
    if (out.length - old >= marker_len && c == marker[marker_len - 1] &&
        std::memcmp(out.data + out.length - marker_len, marker, marker_len) == 0) {
      // Takes the marker off again; the stream stands just after it.
      out.length_set(out.length - marker_len);
      return true;
    }
  }
  // Without a marker out returns to its old length, but the stream stays at the end of the data.
  out.length_set(old);
  return false;
}

bool ByteStream::skip_to_byte(uint8_t b) {
  uint8_t c;
  // The byte found is consumed as well, so reading goes on just after it.
  while (read_exact(&c, 1))
    if (c == b) return true;
  return false;
}

int ByteStream::read_whitespace(String& out) {
  int count = 0;
  uint8_t c;
  while (read_exact(&c, 1)) {
    if (!is_stream_space(c)) {
      // The first byte that is no white space stays unread.
      move(-1);
      break;
    }
    out.append(reinterpret_cast<const char*>(&c), 1);
    count++;
  }
  return count;
}

int ByteStream::read_bom() {
  int here = tell();
  uint8_t b[2];
  if (!read_exact(b, 2)) {
    seek(here);  // a short stream keeps its bytes for the reader
    return BOM_NONE;
  }
  // The word is built low byte first, so the bytes FF FE appear as 0xFEFF and EF BB as 0xBBEF. A
  // mark that is recognized stays consumed; in the other cases the bytes are given back.
  uint16_t v = static_cast<uint16_t>(b[0] | (b[1] << 8));
  if (v == 0xFEFF) return BOM_UTF16_LE;
  if (v == 0xFFFE) return BOM_UTF16_BE;
  if (v == 0xBBEF) {
    uint8_t third;
    if (read_exact(&third, 1)) {
      if (third == 0xBF) return BOM_UTF8;
      // Three bytes were read here; in the branch below the third read failed, so only two are
      // given back.
      move(-3);
    } else {
      move(-2);
    }
    return BOM_NONE;
  }
  move(-2);
  return BOM_NONE;
}

// ---- raw buffers ----

uint32_t read_be32(const void* data, int pos) {
  // Reads byte by byte, so pos needs no alignment. No size is known here: the caller must make
  // sure that pos to pos + 3 lie within the data.
  const uint8_t* p = static_cast<const uint8_t*>(data) + pos;
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

uint16_t read_be16(const void* data, int pos) {
  const uint8_t* p = static_cast<const uint8_t*>(data) + pos;
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

bool MemoryBlock::range_outside(int offset, int n) const {
  // The sum is formed in long long because offset + n could overflow an int and seem to fit. A
  // count below 1 also counts as outside, so copy_out answers false for 0 bytes.
  return n < 1 || offset < 0 || static_cast<long long>(offset) + n > size;
}

bool MemoryBlock::copy_out(void* dst, int offset, int n) const {
  if (range_outside(offset, n) || dst == nullptr || data == nullptr) return false;
  std::memcpy(dst, data + offset, n);
  return true;
}
