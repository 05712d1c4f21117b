// Message digests behind one small interface; MD5 (RFC 1321).
//
// A digest takes its input in any pieces: whole 64-byte blocks are processed
// straight from the caller's memory and only the tail is buffered. finish
// writes the digest and leaves the object to be reset before it is used
// again.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

class Digest {
 public:
  virtual ~Digest() = default;
  // Pads the input, processes the last block and writes size() bytes to out.
  virtual void finish(uint8_t* out) = 0;
  virtual int size() const = 0;
  virtual void update(const void* bytes, int length) = 0;
  virtual void reset() = 0;

  // out = the digest bytes of in (update, finish, reset).
  void digest_raw(String& out, const String& in);
  // out = the digest as lower-case hexadecimal text.
  void digest_hex(String& out, const String& in);
};

// A digest over 64-byte blocks whose padding ends with the message length in
// bits (MD5, SHA-1): the buffering and the padding are shared; the block
// function, the initial state and the output are the algorithm's. reset()
// must set count_ to 0.
class BlockDigest : public Digest {
 public:
  void update(const void* bytes, int length) override;

 protected:
  virtual void process(const uint8_t* block) = 0;
  // Feeds 0x80, zeros and the 64-bit bit length (big- or little-endian), so
  // that the last block is processed.
  void pad(bool big_endian_length);
  uint64_t count_ = 0;  // bytes taken so far
  uint8_t buffer_[64];
};

class MD5_Digest : public BlockDigest {
 public:
  MD5_Digest() { reset(); }
  void finish(uint8_t* out) override;
  int size() const override { return 16; }
  void reset() override;

 private:
  void process(const uint8_t* block) override;
  uint32_t state_[4];
};

void md5_raw(uint8_t out[16], const void* bytes, int length);
// 32 lower-case hexadecimal digits and a NUL.
void md5_hex(char out[33], const void* bytes, int length);
String md5_hex(const void* bytes, int length);
void md5_hex_string(String& out, const String& in);
