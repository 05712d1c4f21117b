// Blowfish: the 64-bit block cipher with 16 rounds and key-dependent S-boxes.
//
// Blocks are 8 bytes, taken as two 32-bit halves in big-endian byte order
// (the order of the published test vectors). Keys are 64 to 448 bits in
// whole 32-bit words; a word stands for its four bytes written big-endian.
// A state is usable after a successful key_set.
//
// Modes: ECB and CBC over whole blocks (in place allowed; CBC chains from
// iv and leaves the last ciphertext block there, so consecutive calls
// continue one chain), and a text format for any length:
//   the text, zero bytes, then the text length as a 32-bit little-endian
//   number, padded to the smallest multiple of 8 that leaves room for at
//   least 4 bytes after the text (0 -> 8, 5 -> 16, 13 -> 24), in ECB.
//
// ECB operations only read the state; CBC operations change iv, so one state
// must not run CBC on two threads at once.
#pragma once

#include <cstdint>

class String;

// 64 to 448 bits in steps of 32.
bool blowfish_key_length_ok(int bits);

class Blowfish {
 public:
  uint32_t P[18];
  uint32_t S[4][256];
  uint8_t iv[8];

  // False (state untouched) for a refused length; otherwise the standard key
  // schedule, and iv zeroed.
  bool key_set(const uint32_t* key, int bits);

  void encrypt_block(uint8_t out[8], const uint8_t in[8]) const;
  void decrypt_block(uint8_t out[8], const uint8_t in[8]) const;
  void encrypt_ecb(int n, uint8_t* out, const uint8_t* in) const;
  void decrypt_ecb(int n, uint8_t* out, const uint8_t* in) const;
  // Nothing for n <= 0.
  void encrypt_cbc(int n, uint8_t* out, const uint8_t* in);
  void decrypt_cbc(int n, uint8_t* out, const uint8_t* in);
  void reset_iv();

  // The text format; in and out may be the same String. Always true.
  bool encrypt_string(String& in, String& out) const;
  // False with out untouched for a length that is not a multiple of 8 or is
  // below 8; false with out emptied when the stored length does not fit
  // (wrong key or damaged text).
  bool decrypt_string(String& in, String& out) const;

 private:
  void encipher(uint32_t& left, uint32_t& right) const;
  void decipher(uint32_t& left, uint32_t& right) const;
};

// The initial values of P and S: the fractional hexadecimal digits of pi.
extern const uint32_t blowfish_initial_p[18];
extern const uint32_t blowfish_initial_s[4][256];
