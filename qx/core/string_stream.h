// StringStream: a ByteStream and ByteSink over a String in memory.
//
// Reading starts at the cursor; writing overwrites from the cursor and
// extends the text as needed, growing the block in steps of at least 4096
// bytes. Invariant: 0 <= cursor <= text.length.
#pragma once

#include <cstdint>

#include "qx/core/byte_stream.h"
#include "qx/core/string.h"

class StringStream : public ByteStream, public ByteSink {
 public:
  int32_t cursor = 0;
  String text;

  StringStream() = default;

  // ByteStream. read_exact with too few bytes left copies what there is,
  // zero-fills the rest of dst, moves to the end and returns false.
  bool read_exact(void* dst, int n) override;
  int read_some(void* dst, int n) override;
  bool peek_byte_to(uint8_t& out) override;
  bool peek_word_to(uint16_t& out) override;
  uint8_t peek_byte() override;
  uint16_t peek_word() override;
  uint8_t prev_byte() override;
  bool move(int delta) override;
  int tell() override { return cursor; }
  // False (cursor unchanged) unless 0 <= pos <= length.
  bool seek(int pos) override;
  bool seek_from_end(int n) override;
  bool more() override { return cursor >= 0 && cursor < text.length; }
  bool at_end() const { return cursor < 0 || cursor >= text.length; }

  // ByteSink.
  bool write(const void* data, int n) override;
  // Picks the byte write for text with a literal count (write("", 0)).
  bool write(const char* data, int n) { return write(static_cast<const void*>(data), n); }
  // Two C strings (UTF-16 strings) one after the other with one growth;
  // false (nothing written) when both are empty.
  bool write(const char* a, const char* b);
  bool write_w(const wchar_t* a, const wchar_t* b);
  using ByteSink::write_w;

  // Advances the cursor by n, making the text at least that long, and
  // returns the n bytes at the old cursor for the caller to fill.
  char* reserve_write(int n);
  void truncate_at_cursor();
  // Takes the other stream's text and cursor; the other is left empty at 0.
  void take_from(StringStream& other);
  // Takes s as the text, cursor 0.
  void take_text(String& s);
  void clear();
  // Cursor 0 and length 0, keeping the block.
  void reset();

  // From the cursor: up to and including a line break (CR, LF, CR LF, LF CR)
  // or a NUL, at most max bytes before the break (a break right after them is
  // still taken), or to the end. False (out empty) at the end or for max <= 0.
  bool read_line(String& out, int max);
  // read_line without the trailing line break.
  bool read_line_trimmed(String& out, int max);
};
