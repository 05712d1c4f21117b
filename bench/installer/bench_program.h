// The program image the installer benchmarks package their payloads into:
// a PE32+ file of four small sections with room for one more header.
#pragma once

#include <cstring>

#include "installer/setup_cursor.h"
#include "qx/core/string.h"

inline String bench_program() {
  const uint32_t lfanew = 0x80, headers = 0x400;
  String f;
  char* b0 = f.length_set(headers + 0x800);
  std::memset(b0, 0, headers + 0x800);
  auto* b = reinterpret_cast<uint8_t*>(b0);
  b[0] = 'M';
  b[1] = 'Z';
  store_u32_le(b + 60, lfanew);
  std::memcpy(b + lfanew, "PE\0\0", 4);
  store_u16_le(b + lfanew + 6, 4);
  store_u16_le(b + lfanew + 20, 240);
  uint8_t* o = b + lfanew + 24;
  store_u32_le(o + 32, 0x1000);
  store_u32_le(o + 36, 0x200);
  store_u32_le(o + 56, 0x5000);
  store_u32_le(o + 60, headers);
  for (int i = 0; i < 4; i++) {
    uint8_t* e = o + 240 + 40 * i;
    e[0] = '.';
    e[1] = static_cast<uint8_t>('a' + i);
    store_u32_le(e + 8, 0x200);
    store_u32_le(e + 12, 0x1000 * (i + 1));
    store_u32_le(e + 16, 0x200);
    store_u32_le(e + 20, headers + 0x200 * i);
  }
  return f;
}
