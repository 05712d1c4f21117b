// The 16-bit floating-point sample type that FreeImage's TIFF plug-in reads
// half-float images with (the OpenEXR library is not built here): raw bits
// in, a float out.
#pragma once
#include <cstdint>
#include <cstring>

class half {
 public:
  void setBits(uint16_t bits) { bits_ = bits; }
  uint16_t bits() const { return bits_; }
  operator float() const {
    uint32_t sign = uint32_t(bits_ & 0x8000) << 16, exp = (bits_ >> 10) & 0x1F, man = bits_ & 0x3FF;
    uint32_t out;
    if (exp == 0x1F) {
      out = sign | 0x7F800000 | (man << 13);  // infinity or NaN
    } else if (exp != 0) {
      out = sign | ((exp + 112) << 23) | (man << 13);
    } else if (man == 0) {
      out = sign;  // signed zero
    } else {  // subnormal: normalise the mantissa
      exp = 113;
      while (!(man & 0x400)) { man <<= 1; --exp; }
      out = sign | (exp << 23) | ((man & 0x3FF) << 13);
    }
    float f;
    std::memcpy(&f, &out, sizeof f);
    return f;
  }

 private:
  uint16_t bits_ = 0;
};
