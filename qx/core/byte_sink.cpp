// The writers built on ByteSink::write.
#include <cstring>
#include <cwchar>

#include "qx/core/byte_stream.h"
#include "qx/core/format_bounded.h"
#include "qx/core/number_text.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"

namespace {

// A length prefix of `width` bytes (little-endian), then the bytes.
bool write_prefixed(ByteSink& sink, const void* data, long long n, long long max, int width) {
  // Null data or a negative count is written as an empty string: the prefix still goes out,
  // holding 0.
  if (data == nullptr || n < 0) n = 0;
  // Longer data is cut without an error: 300 bytes through write_string8 become the prefix 255 and
  // the first 255 bytes.
  if (n > max) n = max;
  uint8_t prefix[4];
  uint32_t v = static_cast<uint32_t>(n);
  // Lowest byte first: 300 with a width of 2 is written as 2C 01.
  for (int i = 0; i < width; i++) prefix[i] = static_cast<uint8_t>(v >> (8 * i));
  if (!sink.write(prefix, width)) return false;
  return n == 0 || sink.write(data, static_cast<int>(n));
}

}  // namespace

bool ByteSink::write_string8(const void* data, int n) { return write_prefixed(*this, data, n, 255, 1); }

bool ByteSink::write_string16(const void* data, int n) { return write_prefixed(*this, data, n, 65535, 2); }

bool ByteSink::write_string32(const void* data, int n) { return write_prefixed(*this, data, n, INT_MAX, 4); }

bool ByteSink::write_format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool ok = write_format_va(format, args);
  va_end(args);
  return ok;
}

bool ByteSink::write_format_va(const char* format, va_list args) {
  char buf[FORMAT_BUFFER_SIZE];
  int n = format_bounded_va(buf, FORMAT_BUFFER_SIZE, format, args);
  // A negative count from the formatter ends the call before anything is written.
  if (n < 0) return false;
  return write(buf, n);
}

bool ByteSink::write_format_w(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  bool ok = write_format_w_va(format, args);
  va_end(args);
  return ok;
}

bool ByteSink::write_format_w_va(const wchar_t* format, va_list args) {
  wchar_t buf[FORMAT_BUFFER_SIZE];
  int n = format_bounded_w_va(buf, FORMAT_BUFFER_SIZE, format, args);
  if (n < 0) return false;
  // The formatter counts UTF-16 units while write takes bytes, two for each unit.
  return write(buf, 2 * n);
}

bool ByteSink::write_hex32(uint32_t v) {
  char digits[8];
  format_hex_digits(&v, digits, 8);
  // Exactly eight characters go out, with no terminator.
  return write(digits, 8);
}

bool ByteSink::write_int(int v) {
  String s = String::from_int(v);
  return write(s.data, s.length);
}

bool ByteSink::write_concat(const char* first, ...) {
  String all;
  va_list args;
  va_start(args, first);
  // The argument list must end with a null pointer, since nothing else stops the loop. The pieces
  // are joined first, so the sink gets one write instead of one for each piece.
  for (const char* p = first; p != nullptr; p = va_arg(args, const char*)) all.append(p);
  va_end(args);
  // With a null first argument or only empty pieces there is nothing to write, and that counts as
  // success.
  return all.length == 0 || write(all.data, all.length);
}

bool ByteSink::write_concat_w(const wchar_t* first, ...) {
  String all;
  va_list args;
  va_start(args, first);
  // As in write_concat, a null pointer must end the list.
  for (const wchar_t* p = first; p != nullptr; p = va_arg(args, const wchar_t*)) all.append_w(p);
  va_end(args);
  return all.length == 0 || write(all.data, all.length);
}

bool ByteSink::write_w(const wchar_t* text, int n) {
  if (text == nullptr) return true;
  // INT_MAX stands for a text that ends with a zero unit and is measured here.
  if (n == INT_MAX) n = static_cast<int>(std::wcslen(text));
  // Above this limit, doubling the count to bytes would overflow an int.
  if (n > INT_MAX / 2) return false;
  // A negative count is passed on undoubled, leaving the answer to write.
  return write(text, n < 0 ? n : 2 * n);
}

bool ByteSink::write_string(const String& s) { return s.length <= 0 || write(s.data, s.length); }

bool ByteSink::write_cstrings(const char* a, const char* b) {
  // The second text is not tried when the first fails. Null texts are skipped, so two nulls
  // succeed without a write.
  if (a != nullptr && !write(a, static_cast<int>(std::strlen(a)))) return false;
  if (b != nullptr && !write(b, static_cast<int>(std::strlen(b)))) return false;
  return true;
}

bool ByteSink::write_wcstrings(const wchar_t* a, const wchar_t* b) {
  if (a != nullptr && !write(a, 2 * static_cast<int>(std::wcslen(a)))) return false;
  if (b != nullptr && !write(b, 2 * static_cast<int>(std::wcslen(b)))) return false;
  return true;
}

bool ByteSink::flush_buffer(StringStream& buffer, int threshold) {
  // Below the threshold the text stays buffered for a later call. A threshold of 0 writes whatever
  // is there.
  if (buffer.text.length < threshold) return true;
  bool ok = buffer.text.length == 0 || write(buffer.text.data, buffer.text.length);
  // The buffer is emptied even if the write failed, so a second call does not send the same text
  // again.
  buffer.reset();
  return ok;
}
