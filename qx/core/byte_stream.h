// Byte streams: the positioned reader ByteStream and the writer ByteSink.
//
// ByteStream is a small virtual interface of 15 operations (the order below
// is part of the interface: implementations in other modules rely on it).
// Only read_exact, read_some, move, tell, seek, seek_from_end and more must
// be implemented; the C-string readers, peeks and previous-byte reads have
// shared bodies written in terms of those, which an implementation may
// override. On top of the interface sit non-virtual readers that work for
// any stream: length-prefixed strings, lines in 8-bit and UTF-16 text,
// reads up to a delimiter, reads at an absolute position.
//
// ByteSink's first operation is write(data, n); the formatted, numeric and
// length-prefixed writers are built on it.
//
// Conventions: bool results are true on success; a reader that fails leaves
// its output String empty or cut back as documented and the position after
// the bytes it consumed, unless it moves back itself.
#pragma once

#include <climits>
#include <cstdarg>
#include <cstdint>

class String;
class StringStream;

class ByteStream {
 public:
  // ---- the 15 interface operations, in this order ----
  // Reads exactly n bytes; false when fewer are available.
  virtual bool read_exact(void* dst, int n) = 0;
  // Reads up to n bytes; returns the count read.
  virtual int read_some(void* dst, int n) = 0;
  // Reads up to and including a NUL; `out` receives the text without it.
  // False when no byte could be read.
  virtual bool read_cstring(String& out);
  // The same for a UTF-16 NUL (a zero unit at an even offset of the read).
  virtual bool read_wcstring(String& out);
  // The byte / little-endian 16-bit value at the position, not consumed.
  virtual bool peek_byte_to(uint8_t& out);
  virtual bool peek_word_to(uint16_t& out);
  // As above, 0 at the end.
  virtual uint8_t peek_byte();
  virtual uint16_t peek_word();
  // The byte just before the position (0 at the start); the 16-bit value
  // just before it (0 when fewer than two bytes precede it).
  virtual uint8_t prev_byte();
  virtual uint16_t prev_word();
  // position += delta.
  virtual bool move(int delta) = 0;
  virtual int tell() = 0;
  virtual bool seek(int pos) = 0;
  // position = length - n.
  virtual bool seek_from_end(int n) = 0;
  // The position is before the end.
  virtual bool more() = 0;
  // ---- end of the interface operations ----

  virtual ~ByteStream() = default;

  // ---- shared readers ----
  // One byte through read_exact; 0 on failure.
  uint8_t read_byte();
  // A big-endian 16-bit value.
  bool read_word_be(uint16_t& out);
  // Reads one byte (16-bit value); keeps it consumed when it equals b,
  // otherwise moves back and returns false.
  bool match_byte(uint8_t b);
  bool match_word(uint16_t w);
  // A length (8, 16 or 32 bits, little-endian), then that many bytes. A zero
  // length gives an empty String and true; a failed read empties the String.
  bool read_string8(String& out);
  bool read_string16(String& out);
  bool read_string32(String& out);
  // A counted byte string: a byte b below 255 is the length; 255 then a byte
  // c below 255: c + 256 x the next byte; 255 255: the next 32-bit value.
  // Fails (String empty) for a length above 0x40000000 or beyond the bytes
  // left, checked before anything is allocated; length 0 gives an empty
  // String and true.
  bool read_counted_string(String& out);
  // Bytes from the position to the end; -1 when the stream cannot tell.
  int bytes_left();
  // Sets the String's length to n and reads n bytes into it (n <= 0 fails).
  bool read_into(String& out, int n);
  // Appends n bytes (n < 1: true); on failure the String is cut back.
  bool read_append(String& out, int n);
  // Reads n bytes at pos and returns to the current position.
  bool read_at(void* dst, int n, int pos);
  // One line of at most max bytes (units) including its line break (CR, LF,
  // CR LF or LF CR) or an ending NUL. False (String empty) when max <= 0 or
  // nothing can be read.
  bool read_line(String& out, int max);
  bool read_line_w(String& out, int max);
  // UTF-16 big-endian: the returned line is byte-swapped to little-endian.
  bool read_line_w_be(String& out, int max);
  // Appends bytes until a read fails; returns the count.
  int read_all_bytes(String& out);
  // Reads into `out` until the delimiter (consumed, not stored); false at the
  // end of data, `out` then holding what was read.
  bool read_until_char(char delimiter, String& out);
  // As read_until_char, but a delimiter between double quotes does not count.
  bool read_until_char_quoted(char delimiter, String& out);
  // Appends bytes until one of `set` is read; returns it (0 at the end).
  char read_until_any(const char* set, String& out);
  // Appends bytes until `out` ends with the marker, which is then removed;
  // false (String cut back) at the end of data or for an empty marker.
  bool read_until_text(const char* marker, String& out);
  // Reads until the byte b (consumed); false when a read fails first.
  bool skip_to_byte(uint8_t b);
  // Appends tab, LF, CR and space bytes; returns the count appended.
  int read_whitespace(String& out);
  // Reads as many bytes as text has; keeps them consumed when they equal it,
  // otherwise (also with too few bytes) moves back and returns false. False
  // for a null or empty text.
  bool match_text(const char* text);
  // Byte-order mark at the position: 1 none (the position is restored),
  // 2 UTF-16 little-endian, 3 UTF-16 big-endian, 4 UTF-8 (consumed).
  int read_bom();

 protected:
  // Byte-wise forms for streams that can only read forward.
  int read_some_bytewise(void* dst, int n);
  bool read_cstring_bytewise(String& out);
  bool read_wcstring_bytewise(String& out);
};

class ByteSink {
 public:
  // Writes n bytes at the position. n = 0 succeeds and writes nothing; a
  // negative n or null data fails.
  virtual bool write(const void* data, int n) = 0;
  virtual ~ByteSink() = default;

  // A length clamped to 0-255 / 0-65535 / >= 0, written as 8, 16 or 32 bits
  // little-endian, then that many bytes. Null data writes a zero length.
  bool write_string8(const void* data, int n);
  bool write_string16(const void* data, int n);
  bool write_string32(const void* data, int n);
  // printf-formatted text without its terminator; text that does not fit the
  // 65,536-byte (unit) work buffer is cut. UTF-16 units go as 2 bytes each.
  bool write_format(const char* format, ...);
  bool write_format_va(const char* format, va_list args);
  bool write_format_w(const wchar_t* format, ...);
  bool write_format_w_va(const wchar_t* format, va_list args);
  // 8 uppercase hexadecimal digits.
  bool write_hex32(uint32_t v);
  // Signed decimal text.
  bool write_int(int v);
  // The concatenation of a null-terminated list of C strings.
  bool write_concat(const char* first, ...);
  bool write_concat_w(const wchar_t* first, ...);
  // n UTF-16 units (INT_MAX measures) as 2n bytes; null writes nothing.
  bool write_w(const wchar_t* text, int n = INT_MAX);
  // The bytes of a String (nothing for an empty one).
  bool write_string(const String& s);
  // a then b, each skipped when null.
  bool write_cstrings(const char* a, const char* b);
  bool write_wcstrings(const wchar_t* a, const wchar_t* b);
  // When `buffer` holds at least threshold bytes: writes them here, resets
  // the buffer and returns the write's result; otherwise true.
  bool flush_buffer(StringStream& buffer, int threshold);
};

// Big-endian values in a raw buffer, no range check.
uint32_t read_be32(const void* data, int pos);
uint16_t read_be16(const void* data, int pos);

// A borrowed range of bytes.
struct MemoryBlock {
  const uint8_t* data;
  int32_t size;

  // True when [offset, offset + n) is not a non-empty range inside the block.
  bool range_outside(int offset, int n) const;
  // Copies n bytes from data + offset; false when the range is outside.
  bool copy_out(void* dst, int offset, int n) const;
};
