// Byte text held as UTF-16 with every byte kept: a search in UTF-16 over
// 8-bit text that changes only what it replaces.
//
// Each character of the byte text that converts to UTF-16 and back to the
// same bytes is held as its UTF-16 units; every byte of any other (a byte
// the code page does not define, a malformed sequence) is held as a unit
// of its own in the private-use block U+F700-U+F7FF (U+F700 + the byte).
// Turning the units back writes those bytes as they were, so a text whose
// units were not changed comes back byte for byte.
//
// The byte offset of every unit offset is kept, so positions found in the
// units are given in the text's own bytes. Code pages whose characters
// cannot be told apart one by one (stateful ones, and those with more than
// two bytes a character other than UTF-8) are refused.
#pragma once

#include <vector>

#include "qx/core/string.h"

// The first unit of the private-use block that holds raw bytes.
inline constexpr wchar_t codepage_raw_byte_first = 0xF700;

struct CodepageUnits {
  String text_w;             // UTF-16
  std::vector<int> byte_at;  // byte offset at each unit offset, one more than the units
};

// The byte text as units; false (out untouched) for a code page refused
// above.
bool codepage_units_from_bytes(const String& bytes, int code_page, CodepageUnits& out);
// The units back as bytes: raw-byte units as their byte, the others
// converted ("?" for what the code page lacks); byte_at filled as above.
void codepage_units_to_bytes(const String& text_w, int code_page, String& bytes, std::vector<int>& byte_at);
