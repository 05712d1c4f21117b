/*
 * Reads and writes bytes, words and lines in a String held in memory, with one cursor shared by
 * reading and writing. Reads copy from the cursor and advance it, while peeks leave it in place.
 * The write overloads obtain their space from reserve_write, which extends the text if needed and
 * moves the cursor past the new bytes, and then copy into it. To read back what was written, the
 * caller has to seek first.
 */
#include "qx/core/string_stream.h"

#include <cstring>
#include <cwchar>

namespace {

constexpr int WRITE_GROWTH_STEP = 4096;

}  // namespace

bool StringStream::read_exact(void* dst, int n) {
  // Zero bytes succeed even with a null dst; a negative count fails.
  if (n < 1) return n == 0;
  if (dst == nullptr) return false;
  int remaining = text.length - cursor;
  if (remaining >= n) {
    std::memcpy(dst, text.data + cursor, n);
    cursor += n;
    return true;
  }
  // A cursor beyond the text makes remaining negative; it then counts as 0, so the fill below
  // covers exactly dst.
  if (remaining > 0) std::memcpy(dst, text.data + cursor, remaining);
  else remaining = 0;
  std::memset(static_cast<char*>(dst) + remaining, 0, n - remaining);
  cursor = text.length;
  return false;
}

int StringStream::read_some(void* dst, int n) {
  if (dst == nullptr || n <= 0) return 0;
  int remaining = text.length - cursor;
  int k = n < remaining ? n : remaining;
  if (k <= 0) return 0;
  std::memcpy(dst, text.data + cursor, k);
  cursor += k;
  return k;
}

bool StringStream::peek_byte_to(uint8_t& out) {
  if (!more()) return false;
  out = static_cast<uint8_t>(text.data[cursor]);
  return true;
}

bool StringStream::peek_word_to(uint16_t& out) {
  if (cursor < 0 || cursor + 2 > text.length) return false;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text.data + cursor);
  // Low byte first, whatever the machine's byte order: 0x34 0x12 gives 0x1234. Reading single
  // bytes also allows odd positions.
  out = static_cast<uint16_t>(p[0] | (p[1] << 8));
  return true;
}

// 0 is returned both for a zero byte and at the end; peek_byte_to tells them apart.
uint8_t StringStream::peek_byte() {
  uint8_t b = 0;
  return peek_byte_to(b) ? b : 0;
}

uint16_t StringStream::peek_word() {
  uint16_t w = 0;
  return peek_word_to(w) ? w : 0;
}

uint8_t StringStream::prev_byte() {
  if (cursor <= 0 || cursor > text.length) return 0;
  return static_cast<uint8_t>(text.data[cursor - 1]);
}

bool StringStream::move(int delta) {
  // Added in long long, so a large delta cannot wrap into the valid range.
  long long pos = static_cast<long long>(cursor) + delta;
  if (pos < 0 || pos > text.length) return false;
  return seek(static_cast<int>(pos));
}

bool StringStream::seek(int pos) {
  if (pos < 0 || pos > text.length) return false;
  cursor = pos;
  return true;
}

// 0 means the end and text.length the start; a negative n would lie past the end and fails.
bool StringStream::seek_from_end(int n) {
  long long pos = static_cast<long long>(text.length) - n;
  if (pos < 0 || pos > text.length) return false;
  return seek(static_cast<int>(pos));
}

char* StringStream::reserve_write(int n) {
  if (n < 0) return nullptr;
  long long end = static_cast<long long>(cursor) + n;
  // Leaves room below INT_MAX for the end plus a full growth step.
  if (end > INT_MAX - 2 * WRITE_GROWTH_STEP) return nullptr;
  // Kept as an offset because the block may move when it grows.
  int old = cursor;
  if (end > text.length) {
    // Geometric growth, at least one step, so many small writes stay cheap.
    int slack = static_cast<int>(end / 2);
    // An end of 1000 gets 4096 bytes of slack, an end of 20000 gets 10000.
    if (slack < WRITE_GROWTH_STEP) slack = WRITE_GROWTH_STEP;
    if (end + slack > INT_MAX - 16) slack = WRITE_GROWTH_STEP;
    text.length_with_slack_set(static_cast<int>(end), slack);
  }
  // The cursor moves before the caller has filled the bytes. The returned pointer holds only until
  // the block is next resized or freed.
  cursor = static_cast<int>(end);
  return text.data ? text.data + old : nullptr;
}

bool StringStream::write(const void* data, int n) {
  // Tested before the null check, so an empty write from a null pointer succeeds.
  if (n == 0) return true;
  if (n < 0 || data == nullptr) return false;
  if (text.owns_pointer(data)) {
    // The block may move while growing: copy the source aside first.
    String copy;
    copy.assign(static_cast<const char*>(data), n);
    // The copy has its own block outside text, so this call goes straight to the writing part.
    return write(copy.data, n);
  }
  char* p = reserve_write(n);
  if (p == nullptr) return false;
  std::memcpy(p, data, n);
  return true;
}

bool StringStream::write(const char* a, const char* b) {
  size_t la = a ? std::strlen(a) : 0;
  size_t lb = b ? std::strlen(b) : 0;
  if (la + lb == 0) return false;
  if (la + lb > static_cast<size_t>(INT_MAX / 2)) return false;
  if (text.owns_pointer(a) || text.owns_pointer(b)) {
    String ca(a ? a : ""), cb(b ? b : "");
    return write(ca.c_str(), cb.c_str());
  }
  char* p = reserve_write(static_cast<int>(la + lb));
  if (p == nullptr) return false;
  if (la) std::memcpy(p, a, la);
  if (lb) std::memcpy(p + la, b, lb);
  return true;
}

bool StringStream::write_w(const wchar_t* a, const wchar_t* b) {
  // Lengths are in bytes here, two per unit, so that p + la below is a byte offset.
  size_t la = a ? std::wcslen(a) * 2 : 0;
  size_t lb = b ? std::wcslen(b) * 2 : 0;
  if (la + lb == 0) return false;
  if (la + lb > static_cast<size_t>(INT_MAX / 2)) return false;
  if (text.owns_pointer(a) || text.owns_pointer(b)) {
    String ca, cb;
    ca.assign_w(a);
    cb.assign_w(b);
    return write_w(ca.c_str_w(), cb.c_str_w());
  }
  char* p = reserve_write(static_cast<int>(la + lb));
  if (p == nullptr) return false;
  if (la) std::memcpy(p, a, la);
  if (lb) std::memcpy(p + la, b, lb);
  return true;
}

void StringStream::truncate_at_cursor() {
  // At cursor 0 this frees the block, because length_set(0) clears.
  if (cursor < text.length) text.length_set(cursor);
}

void StringStream::take_from(StringStream& other) {
  if (&other == this) return;
  text.take(other.text);
  // The other cursor is read before it is set back to 0.
  cursor = other.tell();
  other.seek(0);
}

void StringStream::take_text(String& s) {
  if (&s != &text) text.take(s);
  cursor = 0;
}

void StringStream::clear() {
  cursor = 0;
  text.clear();
}

void StringStream::reset() {
  seek(0);
  text.reset();
}

bool StringStream::read_line(String& out, int max) {
  if (max <= 0 || at_end()) {
    out.clear();
    return false;
  }
  const char* d = text.data;
  int len = text.length;
  // max may be as large as INT_MAX, so the sum needs long long.
  long long limit_wide = static_cast<long long>(cursor) + max;
  int limit = limit_wide < len ? static_cast<int>(limit_wide) : len;
  int i = cursor;
  bool ended_by_nul = false;
  while (i < limit) {
    char c = d[i];
    if (c == 0) {
      i++;
      ended_by_nul = true;
      break;
    }
    if (c == '\r' || c == '\n') break;
    i++;
  }
  // Checked against len, not limit, so that a break right after max bytes goes with its line. For
  // "abc" CR LF and max 3 the loop stops at 3 and the line takes all 5 bytes.
  if (!ended_by_nul && i < len && (d[i] == '\r' || d[i] == '\n')) {
    char other = d[i] == '\r' ? '\n' : '\r';
    i++;
    // Only the opposite character joins the break: CR LF is one break, LF LF are two.
    if (i < len && d[i] == other) i++;
  }
  int start = cursor;
  cursor = i;
  if (&out == &text) {
    String line(text.substr(start, i - start));
    out.take(line);
  } else {
    out.assign(d + start, i - start);
  }
  return true;
}

// An empty line returns true with out empty, so only the result tells it from the end of the text.
bool StringStream::read_line_trimmed(String& out, int max) {
  bool ok = read_line(out, max);
  out.drop_trailing_newline();
  return ok;
}
