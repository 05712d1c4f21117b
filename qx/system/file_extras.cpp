// File: copying a range of another file, making sure a text file ends in a
// line break, and the pending start text written at close.
#include "qx/system/file.h"

namespace {

// Builds on File's own seek, read and write calls to append data and finish text files. Data is
// copied through a small stack buffer, and the line-end checks look at the last unit of the file,
// then return to the end before adding anything.
constexpr int APPEND_PIECE = 4096;

}  // namespace

bool File::append_range(File& source, int64_t start, int64_t length) {
  if (!source.seek64(start)) return false;
  if (length < 0) {
    int64_t size = source.size();
    if (size < 0) return false;
    // A negative length means up to the end of the source; a start beyond the end copies nothing
    // and succeeds.
    length = size > start ? size - start : 0;
  }
  char piece[APPEND_PIECE];
  while (length > 0) {
    int n = static_cast<int>(length < APPEND_PIECE ? length : APPEND_PIECE);
    if (!source.read_exact(piece, n)) return false;
    if (!write(piece, n)) return false;
    length -= n;
  }
  return true;
}

bool File::line_end_ensure() {
  int64_t n = size();
  if (n <= 0) return n == 0;
  if (!seek64(n - 1)) return false;
  int last = read_byte();
  // Back to the end, so the break is appended there and later writes continue from there.
  if (!seek64(n)) return false;
  if (last == '\n' || last == '\r') return true;
  return write("\r\n", 2);
}

bool File::line_end_ensure_w() {
  int64_t n = size();
  if (n < 2) return n >= 0;
  if (n == 2) {
    if (!seek64(0)) return false;
    int only = read_word();
    if (!seek64(n)) return false;
    // A file holding just a byte order mark has no text yet and gets no break.
    if (only == 0xFEFF) return true;
  }
  return line_end_ensure_w16();
}

bool File::line_end_ensure_w16() {
  int64_t n = size();
  if (n < 2) return n >= 0;
  if (!seek64(n - 2)) return false;
  int last = read_word();
  if (!seek64(n)) return false;
  if (last == L'\n' || last == L'\r') return true;
  return write(L"\r\n", 4);
}

bool File::start_text_write_pending() {
  const uint8_t both = FILE_START_TEXT_PENDING | FILE_START_TEXT_ARMED;
  if (!is_open() || (start_text_flags & both) != both) return false;
  // Cleared before writing, so a second call does nothing.
  start_text_flags &= static_cast<uint8_t>(~both);
  bool ok = seek(0);
  for (const String& text : start_text)
    if (ok && !text.is_empty()) ok = write(text.data, text.length);
  start_text.clear();
  return ok;
}
