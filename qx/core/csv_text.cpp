// Text formats of CSV streams and encoded text output.
#include "qx/core/csv_text.h"

#include "qx/core/byte_order.h"
#include "qx/core/byte_stream.h"
#include "qx/core/codepage.h"
#include "qx/core/string.h"

// Turns byte-order marks into text formats, widens separator bytes to UTF-16 units and encodes
// UTF-16 text into a sink; the functions share format numbers but no state.
int text_format_from_bom(int bom) {
  switch (bom) {
    case BOM_UTF16_LE: return TEXT_UTF16LE;
    case BOM_UTF16_BE: return TEXT_UTF16BE;
    case BOM_UTF8: return TEXT_UTF8;
    default: return TEXT_ANSI;
  }
}

int stream_text_format(ByteStream& stream) { return text_format_from_bom(stream.read_bom()); }

uint16_t csv_widen_separator(char separator) {
  unsigned char b = static_cast<unsigned char>(separator);
  if (b < 0x80) return b;
  wchar_t w = 0;
  // A byte that fails to convert keeps its own value: 0xE9 would give unit 0x00E9.
  if (!char_to_wide(b, w, CODEPAGE_ANSI)) return b;
  return static_cast<uint16_t>(w);
}

bool write_text_encoded(ByteSink& sink, const String& text, int format, int codepage) {
  // Checked before the length, so a bad format fails even for empty text, and the default case can
  // only be TEXT_UTF16BE.
  if (format < TEXT_ANSI || format > TEXT_UTF16BE) return false;
  if (text.length <= 0) return true;
  switch (format) {
    case TEXT_ANSI: {
      String bytes;
      if (!wide_to_multibyte_str(text, bytes, codepage, "?")) return false;
      return sink.write(bytes.data, bytes.length);
    }
    case TEXT_UTF8: {
      String bytes;
      if (!wide_to_multibyte_str(text, bytes, CODEPAGE_UTF8)) return false;
      return sink.write(bytes.data, bytes.length);
    }
    case TEXT_UTF16LE:
      // Clearing the low bit drops an odd last byte: length 7 writes 6.
      return sink.write(text.data, text.length & ~1);
    default: {
      // Swapping works in place, so it is done on a copy.
      String swapped;
      swapped.assign(text.data, text.length & ~1);
      swapped.swap_byte_pairs();
      return sink.write(swapped.data, swapped.length);
    }
  }
}
