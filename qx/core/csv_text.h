// Text formats and flag bits of the CSV reader and writer, the byte-order
// mark of a CSV stream, and writing UTF-16 text in a text format.
//
// A text format says how CSV text is stored in a stream and how its fields
// are held in memory:
//   TEXT_ANSI     8-bit text in a code page; fields are 8-bit Strings.
//   TEXT_UTF8     UTF-8 bytes, scanned byte by byte; fields are converted to
//                 UTF-16 after they are cut out.
//   TEXT_UTF16LE  little-endian 16-bit units; fields are UTF-16.
//   TEXT_UTF16BE  big-endian 16-bit units, swapped on reading and writing;
//                 fields are UTF-16 in native (little-endian) order.
#pragma once

#include <cstdint>

class ByteSink;
class ByteStream;
class String;

enum : int {
  TEXT_ANSI = 0,
  TEXT_UTF8 = 1,
  TEXT_UTF16LE = 2,
  TEXT_UTF16BE = 3,
};

// The characters CSV syntax is made of, as code units of every text format.
namespace csv_chars {
constexpr uint32_t CR = '\r';
constexpr uint32_t LF = '\n';
constexpr uint32_t QUOTE = '"';
constexpr uint32_t BLANK = ' ';
constexpr uint32_t BACKSLASH = '\\';
}  // namespace csv_chars

// Flag bits; bits not listed are ignored.
enum : uint32_t {
  CSV_COMMENTS = 0x01,     // a record starting with '#' is a comment line
  CSV_KEEP_FIELDS = 0x02,  // csv_read_fields appends instead of clearing
  CSV_BACKSLASH = 0x08,    // backslash escapes on reading, doubled on writing
  CSV_DELIMIT_ALL = 0x20,  // the writer quotes every field
  CSV_NO_TRIM = 0x40,      // the reader keeps blanks around fields
  CSV_KEEP_BREAKS = 0x80,  // the writer leaves line breaks inside fields as
                           // they are (records still end with the newline)
};

inline bool is_utf16_format(int format) { return format == TEXT_UTF16LE || format == TEXT_UTF16BE; }

// A ByteStream::read_bom answer as a text format: FF FE gives TEXT_UTF16LE,
// FE FF TEXT_UTF16BE, EF BB BF TEXT_UTF8, anything else TEXT_ANSI.
int text_format_from_bom(int bom);
// Reads the mark at the stream position (the stream stays where it was when
// there is none) and returns the format.
int stream_text_format(ByteStream& stream);

// A separator byte as the 16-bit unit the UTF-16 formats use for it: ASCII
// as itself, other bytes through the system ANSI code page. The reader and
// the writer both use it, so they agree on non-ASCII separators.
uint16_t csv_widen_separator(char separator);

// Writes UTF-16 text in a text format: TEXT_ANSI converts to the code page
// ("?" for characters it cannot hold), TEXT_UTF8 to UTF-8, TEXT_UTF16LE
// writes the units as they are, TEXT_UTF16BE byte-swapped. An empty text
// writes nothing and succeeds; an unknown format fails.
bool write_text_encoded(ByteSink& sink, const String& text, int format, int codepage);
