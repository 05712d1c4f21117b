// Hexadecimal dumps of bytes and the backslash escapes of control bytes.
#include <cstring>

#include "qx/core/memory.h"
#include "qx/core/parse_number.h"
#include "qx/core/string.h"

namespace {

// Turns bytes into hex text and back, and control bytes into backslash escapes and back. The two
// methods that lengthen the text compute the exact size first, fill a second String and take it
// over. The two that shorten it write over the text itself, which works because the write index
// never passes the read index.
const char HEX_DIGITS[] = "0123456789ABCDEF";

}  // namespace

void String::to_hex(const char* separator) {
  int n = length;
  if (n <= 0) return;
  int sep_len = separator ? static_cast<int>(std::strlen(separator)) : 0;
  // Separators go between bytes, not after the last: 3 bytes with a two-character separator give 6
  // + 4 = 10. The sum is a long long so that it cannot wrap before the limit check.
  long long total = 2LL * n + static_cast<long long>(n - 1) * sep_len;
  if (total > INT_MAX - 2) throw_out_of_memory(static_cast<size_t>(total));
  String out;
  char* d = out.length_set(static_cast<int>(total));
  const unsigned char* s = reinterpret_cast<const unsigned char*>(data);
  for (int i = 0; i < n; i++) {
    if (i > 0 && sep_len > 0) {
      std::memcpy(d, separator, sep_len);
      d += sep_len;
    }
    *d++ = HEX_DIGITS[s[i] >> 4];
    *d++ = HEX_DIGITS[s[i] & 0xF];
  }
  take(out);
}

int String::from_hex(const char* separators) {
  // This removal stays in effect even when -1 (odd count) or -2 (a pair that is not hex) is
  // returned.
  if (separators != nullptr) remove_chars(separators);
  if (length % 2 != 0) return -1;
  int n = length / 2;
  // Checks every pair before the first write, so a bad pair leaves no half-converted text.
  for (int i = 0; i < n; i++)
    if (hex_pair_value(data[2 * i], data[2 * i + 1]) < 0) return -2;
  for (int i = 0; i < n; i++) data[i] = static_cast<char>(hex_pair_value(data[2 * i], data[2 * i + 1]));
  length_set(n);
  return n;
}

void String::escape_control_chars() {
  int extra = 0;
  for (int i = 0; i < length; i++) {
    // Unsigned, since bytes from 128 up could otherwise be negative and pass the test for control
    // bytes.
    unsigned char c = static_cast<unsigned char>(data[i]);
    if (c == '\\') extra += 1;
    else if (c < 32) extra += 2;
  }
  if (extra == 0) return;
  String out;
  char* d = out.length_set(length + extra);
  for (int i = 0; i < length; i++) {
    unsigned char c = static_cast<unsigned char>(data[i]);
    if (c == '\\') {
      *d++ = '\\';
      *d++ = '\\';
    } else if (c < 32) {
      *d++ = '\\';
      *d++ = HEX_DIGITS[c >> 4];
      *d++ = HEX_DIGITS[c & 0xF];
    } else {
      *d++ = static_cast<char>(c);
    }
  }
  take(out);
}

// Decodes any valid hex pair after a backslash, so \41 becomes A; a backslash that starts no
// escape is copied as it is. The doubled backslash is tested first, so \\0A yields the three
// characters \0A and not a line feed.
void String::unescape_hex() {
  if (length <= 0 || std::memchr(data, '\\', length) == nullptr) return;
  int w = 0;
  int i = 0;
  while (i < length) {
    char c = data[i];
    if (c == '\\' && i + 1 < length && data[i + 1] == '\\') {
      data[w++] = '\\';
      i += 2;
    } else if (c == '\\' && i + 2 < length && hex_pair_value(data[i + 1], data[i + 2]) >= 0) {
      data[w++] = static_cast<char>(hex_pair_value(data[i + 1], data[i + 2]));
      i += 3;
    } else {
      data[w++] = c;
      i++;
    }
  }
  length_set(w);
}
