// Message digests for the network clients: MD5 (owned by the core, which
// also names unsafe file names by their MD5) and SHA-1 (FIPS 180-1), both
// behind the core's Digest interface.
#pragma once

#include <cstdint>

#include "qx/core/digest.h"

class SHA1_Digest : public Digest {
 public:
  SHA1_Digest() { reset(); }
  void finish(uint8_t* out) override;
  int size() const override { return 20; }
  void update(const void* bytes, int length) override;
  void reset() override;

 private:
  void process(const uint8_t* block);
  uint32_t state_[5];
  uint64_t count_;  // bytes taken so far
  uint8_t buffer_[128];
};
