// StringStream: a ByteStream and ByteSink over a String in memory, and the
// framework's text reader.
//
// Reading starts at the cursor; writing overwrites from the cursor and
// extends the text as needed, growing the block in steps of at least 4096
// bytes. Invariant: 0 <= cursor <= text.length.
//
// The reader members (section "reader") recognise small tokens at the cursor:
// each either consumes what it matched and succeeds, or fails with the
// cursor where it was (exceptions are noted). Those that produce text clear
// the caller's String first unless noted.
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

  // ---- reader ----
  using ByteCompare = int (*)(const char* a, const char* b, int n);

  // Consumes the byte at the cursor when it equals ch.
  bool accept_char(char ch);
  // Consumes n bytes that compare equal to p; false for a null p, n <= 0,
  // too few bytes left or a mismatch.
  bool match_bytes(const char* p, int n, ByteCompare compare);
  // match_bytes with the exact comparison; false for a null or empty literal.
  bool match_literal(const char* literal);
  // CR LF, LF CR, CR or LF.
  bool match_line_break();
  // Skips tab, LF, CR and space; false when the cursor then lies outside
  // [0, length) (so also at the end of the text).
  bool skip_whitespace();
  // A string between open and close. When the text ends first: out empty,
  // cursor just after the opening character (which stays consumed), false.
  enum : int {
    READ_DOUBLED_CLOSE = 0x20000,    // a doubled closing character stands for one
    READ_DROP_DELIMITERS = 0x40000,  // the delimiters are not kept
  };
  bool read_delimited(char open, char close, String& out, int flags);
  bool read_quoted(char delimiter, String& out, int flags);
  // The digit at the cursor (consumed), else 0.
  char next_digit();
  // Appends an optional minus (allow_minus) and a run of digits to out (not
  // cleared); without a digit cursor and out are restored.
  bool read_digits(String& out, bool allow_minus);
  bool read_int(int& value, bool allow_minus);
  // A letter or '_', then letters, digits and '_' (and '-' for the hyphen
  // form).
  bool read_identifier(String& out);
  bool read_identifier_hyphen(String& out);
  // Searches the text from the cursor for pattern with the search flags of
  // qx/core/text_search.h. Found at m: the cursor moves to m
  // (UNTIL_STOP_AT_MATCH), m + 1 (FIND_CHAR_SET, a character set) or m + the
  // pattern's length, and out (optional, cleared first) receives the text
  // from the old cursor to m, or to the new cursor with UNTIL_INCLUDE_MATCH.
  // Not found: false, cursor unchanged.
  enum : int {
    UNTIL_STOP_AT_MATCH = 0x8000,
    UNTIL_INCLUDE_MATCH = 0x10000,
  };
  bool read_until(const char* pattern, String* out, int flags);
  // Matches a pattern at the cursor; out receives the matched text (cleared
  // first). On failure the cursor stays. A null pattern fails.
  //
  // A pattern is a sequence of elements; '|' separates alternatives (the
  // first that matches is taken) and '(' ... ')' groups them. An element:
  //   o        prefix: optional (a failure succeeds without consuming)
  //   !        prefix: negated; a negated element that does not match
  //            consumes one byte
  //   :        prefix: look-ahead; after one match the cursor goes back, the
  //            text stays in out
  //   '...'    literal ('' is one quote)     cN  the byte of code N
  //   #  digit   a  ASCII letter   s  letter, digit or '_'   $  whitespace
  //   u  upper-case letter   l  lower-case letter   ?  any byte but NUL
  //   e  a byte that is not positive as a signed byte
  //   n  a number: digit, '+', '-' or '.', then digits and at most one '.',
  //      holding a digit; N the same with commas after the first byte
  //   _  a run of whitespace (succeeds unless at the end of the text)
  //   dX text between delimiters X (a backquote means a single quote), a
  //      doubled X standing for one
  // followed by '*' (zero or more), '+' (one or more) or '&' (the next
  // element must match at the same place too; its text counts). At the end
  // of the text every class element fails, negated or not. An unclosed group
  // and an unknown element are fatal errors.
  bool match_pattern(String& out, const char* pattern);
  // ---- end reader ----
};
