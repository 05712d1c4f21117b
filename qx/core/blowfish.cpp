// Blowfish: key schedule, block operations, ECB and CBC, the text format.
#include "qx/core/blowfish.h"

#include <cstring>

#include "qx/core/string.h"

namespace {

inline uint32_t load_be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline void store_be32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

inline uint32_t load_le32(const char* p) {
  const uint8_t* b = reinterpret_cast<const uint8_t*>(p);
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

inline void store_le32(char* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = char(v >> (8 * i));
}

}  // namespace

bool blowfish_key_length_ok(int bits) { return bits >= 64 && bits <= 448 && bits % 32 == 0; }

inline uint32_t blowfish_f(const uint32_t (&S)[4][256], uint32_t x) {
  // The additions wrap modulo 2^32, and their order around the XOR is part of the cipher, so the
  // terms cannot be regrouped.
  return ((S[0][x >> 24] + S[1][(x >> 16) & 0xFF]) ^ S[2][(x >> 8) & 0xFF]) + S[3][x & 0xFF];
}

void Blowfish::encipher(uint32_t& left, uint32_t& right) const {
  uint32_t l = left, r = right;
  // One pass does two rounds. The halves trade roles between them instead of being swapped after
  // each round.
  for (int i = 0; i < 16; i += 2) {
    l ^= P[i];
    r ^= blowfish_f(S, l);
    r ^= P[i + 1];
    l ^= blowfish_f(S, r);
  }
  l ^= P[16];
  r ^= P[17];
  // The halves leave crossed over. decipher crosses them in the same way, which lets it undo
  // encipher by using P backwards.
  left = r;
  right = l;
}

void Blowfish::decipher(uint32_t& left, uint32_t& right) const {
  uint32_t l = left, r = right;
  // Uses P[17] down to P[2] in pairs; P[1] and P[0] are left for the final step.
  for (int i = 17; i > 1; i -= 2) {
    l ^= P[i];
    r ^= blowfish_f(S, l);
    r ^= P[i - 1];
    l ^= blowfish_f(S, r);
  }
  l ^= P[1];
  r ^= P[0];
  left = r;
  right = l;
}

bool Blowfish::key_set(const uint32_t* key, int bits) {
  // Refused before P, S or iv is written, so an earlier key keeps working.
  if (!key || !blowfish_key_length_ok(bits)) return false;
  const int words = bits / 32;
  std::memcpy(P, blowfish_initial_p, sizeof P);
  std::memcpy(S, blowfish_initial_s, sizeof S);
  // The key words repeat over the 18 entries: a 64-bit key has two words, so even entries get
  // key[0] and odd ones key[1].
  for (int i = 0; i < 18; i++) P[i] ^= key[i % words];
  uint32_t l = 0, r = 0;
  for (int i = 0; i < 18; i += 2) {
    // Each result is the next input, and encipher already uses the entries replaced so far. The
    // order, P first and then the four boxes, therefore decides the outcome and must stay
    // sequential.
    encipher(l, r);
    P[i] = l;
    P[i + 1] = r;
  }
  for (int box = 0; box < 4; box++) {
    for (int i = 0; i < 256; i += 2) {
      encipher(l, r);
      S[box][i] = l;
      S[box][i + 1] = r;
    }
  }
  reset_iv();
  return true;
}

void Blowfish::reset_iv() { std::memset(iv, 0, sizeof iv); }

void Blowfish::encrypt_block(uint8_t out[8], const uint8_t in[8]) const {
  // Both halves are read before anything is stored, so out and in may be the same block.
  uint32_t l = load_be32(in), r = load_be32(in + 4);
  encipher(l, r);
  store_be32(out, l);
  store_be32(out + 4, r);
}

void Blowfish::decrypt_block(uint8_t out[8], const uint8_t in[8]) const {
  uint32_t l = load_be32(in), r = load_be32(in + 4);
  decipher(l, r);
  store_be32(out, l);
  store_be32(out + 4, r);
}

void Blowfish::encrypt_ecb(int n, uint8_t* out, const uint8_t* in) const {
  for (int i = 0; i < n; i++) encrypt_block(out + 8 * i, in + 8 * i);
}

void Blowfish::decrypt_ecb(int n, uint8_t* out, const uint8_t* in) const {
  for (int i = 0; i < n; i++) decrypt_block(out + 8 * i, in + 8 * i);
}

void Blowfish::encrypt_cbc(int n, uint8_t* out, const uint8_t* in) {
  for (int i = 0; i < n; i++) {
    uint8_t block[8];
    for (int k = 0; k < 8; k++) block[k] = in[8 * i + k] ^ iv[k];
    encrypt_block(out + 8 * i, block);
    // The ciphertext just written is mixed into the next block, also across calls; reset_iv or
    // key_set starts a new chain.
    std::memcpy(iv, out + 8 * i, 8);
  }
}

void Blowfish::decrypt_cbc(int n, uint8_t* out, const uint8_t* in) {
  for (int i = 0; i < n; i++) {
    uint8_t cipher[8], plain[8];
    // The ciphertext is copied first because, when working in place, writing the plain text
    // overwrites it, and the next block still needs it as iv.
    std::memcpy(cipher, in + 8 * i, 8);
    decrypt_block(plain, cipher);
    for (int k = 0; k < 8; k++) out[8 * i + k] = plain[k] ^ iv[k];
    std::memcpy(iv, cipher, 8);
  }
}

bool Blowfish::encrypt_string(String& in, String& out) const {
  const int a = in.length > 0 ? in.length : 0;
  // Rounds a + 4 up to a multiple of 8: a length of 4 gives 8, and 12 gives 16.
  const int b = (a + 11) / 8 * 8;
  String buffer;
  char* p = buffer.length_exact_set(b);
  if (a > 0) std::memcpy(p, in.data, static_cast<size_t>(a));
  // Fills the gap between text and length word. For 5 characters b is 16, so 7 zero bytes follow
  // and the length sits in bytes 12 to 15.
  std::memset(p + a, 0, static_cast<size_t>(b - a - 4));
  store_le32(p + b - 4, static_cast<uint32_t>(a));
  uint8_t* bytes = reinterpret_cast<uint8_t*>(p);
  encrypt_ecb(b / 8, bytes, bytes);
  // The result is handed over only after in has been read, which is what allows both to be one
  // String.
  out.take(buffer);
  return true;
}

bool Blowfish::decrypt_string(String& in, String& out) const {
  const int c = in.length;
  if (c < 8 || c % 8 != 0) return false;
  String buffer;
  char* p = buffer.length_exact_set(c);
  std::memcpy(p, in.data, static_cast<size_t>(c));
  uint8_t* bytes = reinterpret_cast<uint8_t*>(p);
  decrypt_ecb(c / 8, bytes, bytes);
  const int32_t n = static_cast<int32_t>(load_le32(p + c - 4));
  // The stored length must agree with the total: 16 bytes allow 4 to 12. For 8 bytes the lower
  // bound c - 12 is -4, so the separate test for negative numbers is needed there.
  if (n < 0 || n < c - 12 || n > c - 4) {
    out.clear();
    return false;
  }
  // Cuts off the zero bytes and the length word.
  buffer.keep_range(0, n);
  out.take(buffer);
  return true;
}
