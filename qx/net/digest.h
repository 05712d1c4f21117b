// Message digests for the network clients: MD5 (owned by the core, which
// also names unsafe file names by their MD5) and SHA-1 (FIPS 180-1), both
// behind the core's Digest interface.
#pragma once

#include <cstdint>

#include "qx/core/digest.h"

class SHA1_Digest : public BlockDigest {
 public:
  SHA1_Digest() { reset(); }
  void finish(uint8_t* out) override;
  int size() const override { return 20; }
  void reset() override;

 private:
  void process(const uint8_t* block) override;
  uint32_t state_[5];
};
