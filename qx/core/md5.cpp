// MD5 after RFC 1321 and the digest helpers.
#include <cstring>

#include "qx/core/digest.h"

namespace {

// Computes MD5 and turns digests into raw bytes or lower-case hex. process folds one 64-byte block
// into the four state words, and finish pads the message and then writes the state out. The Digest
// helpers work through size() and the object's own state, while the md5 functions run a local
// MD5_Digest for each call.
const uint32_t SINES[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Four amounts per round, picked by round and step: i = 21 takes entry 1 * 4 + 1, which is 9.
const int SHIFTS[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

// n must lie between 1 and 31, as a shift by 32 is undefined; the table keeps to that.
inline uint32_t rotl(uint32_t x, int n) { return x << n | x >> (32 - n); }

const char HEX_LOWER[] = "0123456789abcdef";

}  // namespace

void MD5_Digest::reset() {
  state_[0] = 0x67452301;
  state_[1] = 0xefcdab89;
  state_[2] = 0x98badcfe;
  state_[3] = 0x10325476;
  count_ = 0;
}

void MD5_Digest::process(const uint8_t* block) {
  uint32_t m[16];
  // Words are built low byte first whatever the machine's byte order: 01 02 03 04 becomes
  // 0x04030201. The cast keeps the top byte from being shifted into the sign bit of an int.
  for (int i = 0; i < 16; i++)
    m[i] = block[i * 4] | block[i * 4 + 1] << 8 | block[i * 4 + 2] << 16 |
           static_cast<uint32_t>(block[i * 4 + 3]) << 24;
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (int i = 0; i < 64; i++) {
    uint32_t f;
    int g;
    // Each round reads all 16 words in its own order; step 17 takes word (5 * 17 + 1) & 15 = 6.
    switch (i / 16) {
      case 0: f = (b & c) | (~b & d); g = i; break;
      case 1: f = (d & b) | (~d & c); g = (5 * i + 1) & 15; break;
      case 2: f = b ^ c ^ d; g = (3 * i + 5) & 15; break;
      default: f = c ^ (b | ~d); g = (7 * i) & 15; break;
    }
    // The old d is saved because a receives it last, after b has used the old a.
    uint32_t t = d;
    d = c;
    c = b;
    b = b + rotl(a + f + SINES[i] + m[g], SHIFTS[(i / 16) * 4 + i % 4]);
    a = t;
  }
  // Adding to the previous state chains the blocks, so they must be processed in message order.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void MD5_Digest::finish(uint8_t* out) {
  pad(false);
  // Low byte first: out[5] is bits 8 to 15 of state_[1].
  for (int i = 0; i < 16; i++) out[i] = static_cast<uint8_t>(state_[i / 4] >> (8 * (i % 4)));
}

// Bytes fed in by earlier update calls count towards the result; the closing reset readies the
// object for the next message. The buffer limits size() to 64.
void Digest::digest_raw(String& out, const String& in) {
  uint8_t bytes[64];
  update(in.data, in.length);
  finish(bytes);
  reset();
  out.assign(reinterpret_cast<const char*>(bytes), size());
}

void Digest::digest_hex(String& out, const String& in) {
  uint8_t bytes[64];
  update(in.data, in.length);
  finish(bytes);
  reset();
  // Room for two digits for each of 64 bytes and one spare; no terminator is written, since assign
  // gets the length.
  char text[129];
  int n = size();
  for (int i = 0; i < n; i++) {
    text[2 * i] = HEX_LOWER[bytes[i] >> 4];
    text[2 * i + 1] = HEX_LOWER[bytes[i] & 15];
  }
  out.assign(text, 2 * n);
}

void md5_raw(uint8_t out[16], const void* bytes, int length) {
  MD5_Digest d;
  d.update(bytes, length);
  d.finish(out);
}

void md5_hex(char out[33], const void* bytes, int length) {
  uint8_t raw[16];
  md5_raw(raw, bytes, length);
  for (int i = 0; i < 16; i++) {
    out[2 * i] = HEX_LOWER[raw[i] >> 4];
    out[2 * i + 1] = HEX_LOWER[raw[i] & 15];
  }
  out[32] = 0;
}

String md5_hex(const void* bytes, int length) {
  char text[33];
  md5_hex(text, bytes, length);
  return String(text);
}

// The input is hashed before out is assigned, so both may be the same String.
void md5_hex_string(String& out, const String& in) {
  char text[33];
  md5_hex(text, in.data, in.length);
  out.assign(text, 32);
}
