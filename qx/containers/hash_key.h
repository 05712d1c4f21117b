// Hashing and equality of HashTable keys.
//
// HashKey<K> gives hash(key) -> 32-bit value and equal(a, b):
//   - String: hash_bytes over the text bytes, String equality;
//   - integers, enums, pointers and handles of 32 bits: the value itself;
//     of 64 bits: the sum of the low and high halves (mod 2^32);
//   - float: its bit pattern; double: the sum of the halves of its bit
//     pattern (0.0 and -0.0 alike). Floating-point equality, so a NaN key is
//     never found.
// Other key types (addresses, font descriptors) specialise HashKey next to
// their own definitions.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "qx/core/string.h"

// 0x79E2BC9D for null or empty text; otherwise that constant plus the text
// read as little-endian 32-bit words, plus each remaining byte as a signed
// 8-bit value, plus the length, all modulo 2^32.
uint32_t hash_bytes(const void* data, int length);

inline uint32_t hash_fold64(uint64_t v) {
  return static_cast<uint32_t>(v) + static_cast<uint32_t>(v >> 32);
}

template <class K, class Enable = void>
struct HashKey;

template <class K>
struct HashKey<K, std::enable_if_t<std::is_integral_v<K> || std::is_enum_v<K> ||
                                   std::is_pointer_v<K>>> {
  static uint32_t hash(const K& key) {
    uint64_t v;
    if constexpr (std::is_pointer_v<K>)
      v = reinterpret_cast<uintptr_t>(key);
    else
      v = static_cast<uint64_t>(key);
    if constexpr (sizeof(K) <= 4)
      return static_cast<uint32_t>(v);
    else
      return hash_fold64(v);
  }
  static bool equal(const K& a, const K& b) { return a == b; }
};

template <>
struct HashKey<float> {
  static uint32_t hash(float key) {
    uint32_t bits;
    std::memcpy(&bits, &key, sizeof bits);
    return bits;
  }
  static bool equal(float a, float b) { return a == b; }
};

template <>
struct HashKey<double> {
  static uint32_t hash(double key) {
    if (key == 0) key = 0;  // -0.0 equals 0.0 and must hash alike
    uint64_t bits;
    std::memcpy(&bits, &key, sizeof bits);
    return hash_fold64(bits);
  }
  static bool equal(double a, double b) { return a == b; }
};

template <>
struct HashKey<String> {
  static uint32_t hash(const String& key) { return hash_bytes(key.data, key.length); }
  static bool equal(const String& a, const String& b) { return a.equals(b); }
};
