// SHA-1 after FIPS 180-1.
#include <cstring>

#include "qx/net/digest.h"

namespace {

// n must lie between 1 and 31, since a shift by 32 is undefined. The callers use 1, 5 and 30.
inline uint32_t rotl(uint32_t x, int n) { return x << n | x >> (32 - n); }

}  // namespace

void SHA1_Digest::reset() {
  state_[0] = 0x67452301;
  state_[1] = 0xEFCDAB89;
  state_[2] = 0x98BADCFE;
  state_[3] = 0x10325476;
  state_[4] = 0xC3D2E1F0;
  count_ = 0;
}

// Mixes one 64-byte block into the state, reading its words with the high byte first. reset must
// have set the state.
void SHA1_Digest::process(const uint8_t* block) {
  uint32_t w[80];
  for (int i = 0; i < 16; i++)
    w[i] = static_cast<uint32_t>(block[i * 4]) << 24 | block[i * 4 + 1] << 16 | block[i * 4 + 2] << 8 |
           block[i * 4 + 3];
  for (int i = 16; i < 80; i++) w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
  for (int i = 0; i < 80; i++) {
    uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    uint32_t t = rotl(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = rotl(b, 30);
    b = a;
    a = t;
  }
  // The block's result is added to the earlier state, which chains the blocks together.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
}

// Writes 20 bytes, high byte first: i = 5 takes state_[1] >> 16. The state stays as it is, so
// another text needs reset first.
void SHA1_Digest::finish(uint8_t* out) {
  pad(true);
  for (int i = 0; i < 20; i++) out[i] = static_cast<uint8_t>(state_[i / 4] >> (8 * (3 - i % 4)));
}
