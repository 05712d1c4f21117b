// The key tables of the window system: virtual-key code -> framework key
// codes.
//
// A printable key is its character code; every other key is
// key_code_base + n (0x10000000 Break and Pause, 1 Insert, 2 Delete, 3 Home,
// 4 End, 5 Page Up, 6 Page Down, 7 Up, 8 Down, 9 Left, 0xA Right, 0xB-0x16
// F1-F12, 0x17-0x20 keypad 0-9, 0x21 keypad +, 0x22 -, 0x23 *, 0x24 /,
// 0x25 keypad decimal point, 0x26 Applications, 0x27 Print Screen, 0x28
// Browser Back, 0x29 Browser Forward, 0x2A Volume Down, 0x2B Volume Up,
// 0x2C Volume Mute). Both tables are filled once by the window-system start.
#pragma once

#include <cstdint>

#include "qx/containers/hashtable.h"

constexpr int32_t key_code_base = 0x10000000;

struct KeyEntry {
  int32_t plain = 0;      // without Shift / NumLock off
  int32_t shifted = 0;    // with Shift / NumLock on
  int32_t alternate = 0;  // keypad code with Ctrl or Alt (keypad table)
  bool is_character = false;
};

using KeyTable = HashTable<KeyEntry, uint32_t>;

KeyTable& key_table();
KeyTable& keypad_table();
// Fills both tables (emptied first).
void key_tables_fill();
