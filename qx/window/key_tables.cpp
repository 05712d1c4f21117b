// The key and keypad tables.
#include "qx/window/key_tables.h"

#include <windows.h>

namespace {

// The main table gets 83 entries and the keypad table 16, so both have more buckets than entries.
constexpr int key_buckets = 120;
constexpr int keypad_buckets = 24;

// Adding the base keeps these codes clear of the character codes in the same fields: F5 is
// 0x1000000F.
constexpr int32_t k(int n) { return key_code_base + n; }

// One code serves for both plain and shifted, since Shift is reported through the flags and does
// not change the key.
struct SpecialKey {
  uint32_t vk;
  int32_t code;
};

// The special keys, in the order they are entered.
const SpecialKey special_keys[] = {
    {VK_INSERT, k(1)},   {VK_DELETE, k(2)},  {VK_PRIOR, k(5)},     {VK_NEXT, k(6)},
    {VK_HOME, k(3)},     {VK_END, k(4)},     {VK_UP, k(7)},        {VK_DOWN, k(8)},
    {VK_LEFT, k(9)},     {VK_RIGHT, k(0xA)}, {VK_TAB, 9},          {VK_BACK, 8},
    {VK_CANCEL, k(0)},   {VK_ESCAPE, 27},    {VK_RETURN, 13},      {VK_F1, k(0xB)},
    {VK_F2, k(0xC)},     {VK_F3, k(0xD)},    {VK_F4, k(0xE)},      {VK_F5, k(0xF)},
    {VK_F6, k(0x10)},    {VK_F7, k(0x11)},   {VK_F8, k(0x12)},     {VK_F9, k(0x13)},
    {VK_F10, k(0x14)},   {VK_F11, k(0x15)},  {VK_F12, k(0x16)},    {VK_APPS, k(0x26)},
    {VK_BROWSER_BACK, k(0x28)}, {VK_BROWSER_FORWARD, k(0x29)}, {VK_VOLUME_DOWN, k(0x2A)},
    {VK_VOLUME_UP, k(0x2B)},    {VK_VOLUME_MUTE, k(0x2C)},
};

struct CharacterKey {
  uint32_t vk;
  char plain;
  char shifted;
};

// The pairs follow the US keyboard layout.
const CharacterKey character_keys[] = {
    {'0', '0', ')'}, {'1', '1', '!'}, {'2', '2', '@'}, {'3', '3', '#'}, {'4', '4', '$'},
    {'5', '5', '%'}, {'6', '6', '^'}, {'7', '7', '&'}, {'8', '8', '*'}, {'9', '9', '('},
    {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'},  {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'},      {VK_OEM_4, '[', '{'},     {VK_OEM_5, '\\', '|'},
    {VK_OEM_6, ']', '}'},      {VK_OEM_7, '\'', '"'},
};

struct KeypadKey {
  uint32_t vk;
  int32_t plain;
  int32_t shifted;
  int32_t alternate;
};

// Keypad 7, for example, is Home with NumLock off, the digit 7 with it on, and 0x1E above the base
// with Ctrl or Alt. VK_CLEAR is what keypad 5 sends with NumLock off, so it repeats that key's
// row.
const KeypadKey keypad_keys[] = {
    {VK_NUMPAD0, k(1), '0', k(0x17)},    {VK_NUMPAD1, k(4), '1', k(0x18)},
    {VK_NUMPAD2, k(8), '2', k(0x19)},    {VK_NUMPAD3, k(6), '3', k(0x1A)},
    {VK_NUMPAD4, k(9), '4', k(0x1B)},    {VK_NUMPAD5, k(0x1C), '5', k(0x1C)},
    {VK_NUMPAD6, k(0xA), '6', k(0x1D)},  {VK_NUMPAD7, k(3), '7', k(0x1E)},
    {VK_NUMPAD8, k(7), '8', k(0x1F)},    {VK_NUMPAD9, k(5), '9', k(0x20)},
    {VK_ADD, '+', '+', k(0x21)},         {VK_SUBTRACT, '-', '-', k(0x22)},
    {VK_MULTIPLY, '*', '*', k(0x23)},    {VK_DIVIDE, '/', '/', k(0x24)},
    {VK_DECIMAL, k(2), '.', k(0x25)},    {VK_CLEAR, k(0x1C), '5', k(0x1C)},
};

void put(KeyTable& table, uint32_t vk, int32_t plain, int32_t shifted, int32_t alternate,
         bool is_character) {
  // An existing entry is overwritten, so a virtual key entered twice keeps the later values.
  KeyEntry* e = &table.bucket_find_or_add(vk)->value;
  e->plain = plain;
  e->shifted = shifted;
  e->alternate = alternate;
  e->is_character = is_character;
}

}  // namespace

KeyTable& key_table() {
  // Created on first use and never deleted, so it stays valid while other static objects are
  // destroyed at exit.
  static auto* table = new KeyTable;
  return *table;
}

KeyTable& keypad_table() {
  static auto* table = new KeyTable;
  return *table;
}

void key_tables_fill() {
  KeyTable& keys = key_table();
  // Emptying first lets the fill run again without leaving old entries.
  keys.clear(key_buckets);
  put(keys, VK_SPACE, ' ', ' ', 0, true);
  for (const SpecialKey& s : special_keys) put(keys, s.vk, s.code, s.code, 0, false);
  // The virtual-key codes of letters equal their upper-case ASCII codes, so Q gets q plain and Q
  // shifted.
  for (uint32_t letter = 'A'; letter <= 'Z'; ++letter)
    put(keys, letter, static_cast<int32_t>(letter - 'A' + 'a'), static_cast<int32_t>(letter), 0,
        true);
  for (const CharacterKey& c : character_keys)
    put(keys, c.vk, static_cast<unsigned char>(c.plain), static_cast<unsigned char>(c.shifted), 0,
        true);
  // Pause shares the code of Break, so handlers cannot tell the two apart.
  put(keys, VK_PAUSE, k(0), k(0), 0, false);
  put(keys, VK_SNAPSHOT, k(0x27), k(0x27), 0, false);

  KeyTable& keypad = keypad_table();
  keypad.clear(keypad_buckets);
  // Every keypad key is marked as a character, even those that navigate. key_translate therefore
  // leaves them all untranslated on key-down unless Ctrl or Alt is held.
  for (const KeypadKey& p : keypad_keys) put(keypad, p.vk, p.plain, p.shifted, p.alternate, true);
}
