// Base64 (standard alphabet, "=" padding) and the 7-bit packed form.
#include <climits>
#include <cstring>

#include "qx/core/memory.h"

#include "qx/core/string_stream.h"
#include "qx/core/text_codecs.h"

namespace {

const char BASE64_ALPHABET[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet_of(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Next sextet from p[i..n), skipping other bytes; -1 at '=' (a second '='
// right after it consumed) or at the end.
int next_sextet(const unsigned char* p, int n, int& i) {
  while (i < n) {
    unsigned char c = p[i++];
    if (c == '=') {
      if (i < n && p[i] == '=') i++;
      i = n;
      return -1;
    }
    int v = sextet_of(c);
    if (v >= 0) return v;
  }
  return -1;
}

// Next unit of the packed form: a byte with bit 7 set; '=' ends the data.
int next_unit(const unsigned char* p, int n, int& i) {
  while (i < n) {
    unsigned char c = p[i++];
    if (c == '=') {
      i = n;
      return -1;
    }
    if (c & 0x80) return c & 0x7F;
  }
  return -1;
}

}  // namespace

bool String::base64_decode() {
  unsigned char* p = reinterpret_cast<unsigned char*>(data);
  int n = length, in = 0, out = 0;
  for (;;) {
    int s[4], k = 0;
    while (k < 4 && (s[k] = next_sextet(p, n, in)) >= 0) k++;
    // The writes stay behind the reads: four sextets read give three bytes.
    if (k >= 2) p[out++] = static_cast<unsigned char>(s[0] << 2 | s[1] >> 4);
    if (k >= 3) p[out++] = static_cast<unsigned char>(s[1] << 4 | s[2] >> 2);
    if (k == 4) p[out++] = static_cast<unsigned char>(s[2] << 6 | s[3]);
    if (k < 4) break;
  }
  if (out == 0) clear();
  else length_set(out);
  return true;
}

namespace {

// Quartets per line when lines are broken: 72 characters, then CR LF (also
// after a last full line).
constexpr int base64_line_quartets = 18;

// The length of n bytes encoded.
long long base64_encoded_length(int n, bool line_breaks) {
  long long quartets = (static_cast<long long>(n) + 2) / 3;
  long long breaks = line_breaks ? quartets / base64_line_quartets : 0;
  return quartets * 4 + breaks * 2;
}

// Writes the encoding of p[0..n) (base64_encoded_length bytes) to out.
void base64_fill(const unsigned char* p, int n, bool line_breaks, char* out) {
  int on_line = 0;
  for (int i = 0; i < n; i += 3) {
    int left = n - i;
    unsigned v = p[i] << 16 | (left > 1 ? p[i + 1] << 8 : 0) | (left > 2 ? p[i + 2] : 0);
    out[0] = BASE64_ALPHABET[v >> 18 & 63];
    out[1] = BASE64_ALPHABET[v >> 12 & 63];
    out[2] = left > 1 ? BASE64_ALPHABET[v >> 6 & 63] : '=';
    out[3] = left > 2 ? BASE64_ALPHABET[v & 63] : '=';
    out += 4;
    if (line_breaks && ++on_line == base64_line_quartets) {
      out[0] = '\r';
      out[1] = '\n';
      out += 2;
      on_line = 0;
    }
  }
}

int base64_checked_length(int n, bool line_breaks) {
  long long total = base64_encoded_length(n, line_breaks);
  if (total > INT_MAX - 2) throw_out_of_memory(static_cast<size_t>(total) + 2);
  return static_cast<int>(total);
}

}  // namespace

void base64_encode_to_stream(const String& source, StringStream& out, bool line_breaks) {
  int total = base64_checked_length(source.length, line_breaks);
  out.text.reserve_empty(total < 5 ? 5 : total);
  out.cursor = 0;
  out.text.length_in_block_set(0);
  char* dst = total > 0 ? out.reserve_write(total) : nullptr;
  if (dst) base64_fill(reinterpret_cast<const unsigned char*>(source.data), source.length, line_breaks, dst);
  out.truncate_at_cursor();
}

bool String::base64_encode(bool line_breaks) {
  int total = base64_checked_length(length, line_breaks);
  if (total == 0) {
    clear();
    return true;
  }
  // Straight into a block of the exact size, then taken.
  String encoded;
  base64_fill(reinterpret_cast<const unsigned char*>(data), length, line_breaks, encoded.length_exact_set(total));
  take(encoded);
  return true;
}

bool decode_7bit_packed(String& text) {
  unsigned char* p = reinterpret_cast<unsigned char*>(text.data);
  int n = text.length, in = 0, out = 0;
  for (;;) {
    int u[8], k = 0;
    while (k < 8 && (u[k] = next_unit(p, n, in)) >= 0) k++;
    // Byte j takes the low bits of unit j and the high bits of unit j + 1.
    for (int j = 0; j + 1 < k; j++)
      p[out++] = static_cast<unsigned char>(u[j] << (j + 1) | u[j + 1] >> (6 - j));
    if (k < 8) break;
  }
  if (out == 0) text.clear();
  else text.length_set(out);
  return true;
}
