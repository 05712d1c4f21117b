// Shared pieces of the installer tests: a small PE program file made in
// memory, Strings from and to standard strings, and a packaged payload read
// back in memory.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "installer/pack/payload_writer.h"
#include "installer/pack/script_writer.h"
#include "installer/payload_reader.h"
#include "installer/setup_archive.h"
#include "installer/setup_cursor.h"
#include "qx/containers/hash_key.h"
#include "qx/core/string.h"

inline String bytes_of(const std::string& s) {
  String out;
  out.assign(s.data(), static_cast<int>(s.size()));
  return out;
}

inline std::string std_of(const String& s) { return std::string(s.data ? s.data : "", s.length); }

inline String wide_of(const wchar_t* text) {
  String out;
  out.assign_w(text);
  return out;
}

inline std::wstring wstd_of(const String& s) {
  return std::wstring(s.length > 0 ? s.c_str_w() : L"", s.length_w());
}

// A PE32+ program file with `sections` sections of 0x200 raw bytes each
// (filled with the section's number), file alignment 0x200, section
// alignment 0x1000, headers of 0x400 bytes, and `trailing` bytes after the
// last section's data.
inline String fake_program(int sections = 4, int trailing = 0) {
  const uint32_t lfanew = 0x80, optional_size = 240, headers = 0x400;
  std::string f(headers + 0x200 * sections + trailing, '\0');
  auto* b = reinterpret_cast<uint8_t*>(&f[0]);
  b[0] = 'M';
  b[1] = 'Z';
  store_u32_le(b + 60, lfanew);
  std::memcpy(b + lfanew, "PE\0\0", 4);
  store_u16_le(b + lfanew + 4, 0x8664);
  store_u16_le(b + lfanew + 6, static_cast<uint16_t>(sections));
  store_u16_le(b + lfanew + 20, optional_size);
  uint8_t* o = b + lfanew + 24;
  store_u16_le(o, 0x20B);
  store_u32_le(o + 8, 0x200 * sections);  // initialised data
  store_u32_le(o + 32, 0x1000);           // section alignment
  store_u32_le(o + 36, 0x200);            // file alignment
  store_u32_le(o + 56, 0x1000 * (sections + 1));  // size of image
  store_u32_le(o + 60, headers);
  uint8_t* table = o + optional_size;
  for (int i = 0; i < sections; i++) {
    uint8_t* e = table + 40 * i;
    std::string name = ".s" + std::to_string(i);
    std::memcpy(e, name.data(), name.size());
    store_u32_le(e + 8, 0x200);
    store_u32_le(e + 12, 0x1000 * (i + 1));
    store_u32_le(e + 16, 0x200);
    store_u32_le(e + 20, headers + 0x200 * i);
    store_u32_le(e + 36, 0x40000040);
    std::memset(b + headers + 0x200 * i, 0x10 + i, 0x200);
  }
  for (int k = 0; k < trailing; k++) b[headers + 0x200 * sections + k] = static_cast<uint8_t>(0xA0 + k);
  return bytes_of(f);
}

inline SetupFileEntry file_entry(const char* name, const std::string& data, uint32_t type = 0,
                                 uint32_t flags = 0) {
  SetupFileEntry e;
  e.name.assign(name);
  e.type = type;
  e.flags = flags;
  e.attributes = 0x20;
  e.time.year = 2026;
  e.time.month = 12;
  e.time.day = 15;
  e.time.hour = 6;
  e.time.minute = 30;
  e.time.second = 1;
  e.label.assign("label");
  e.icon.assign("icon.ico");
  e.arguments.assign("/x");
  e.target.assign("target");
  e.aux.assign("aux");
  e.ui_level = 3;
  e.data = bytes_of(data);
  return e;
}
