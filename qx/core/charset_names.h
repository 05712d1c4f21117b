// Character-set names and tables: charset names (MIME, XML, HTML) to code
// pages, canonical names of code pages, the character sets offered to users
// and the Unicode blocks of the character maps.
//
// The tables are built in and never change. Name lookups ignore ASCII case;
// their indexes are built once on first use (safe from any thread).
#pragma once

#include <cstdint>

struct CollectionPosition;

// One alias of a character set; the table groups the aliases by code page.
struct CharEncodingInfo {
  const char* name;
  int32_t codepage;
};

struct CodepageNameEntry {
  int32_t codepage;
  const char* name;
};

enum : uint32_t {
  CHARSET_CHOICE_OFFERED = 0x1,  // in the "Character set" submenu and combobox
};

// The GDI font character set of the system's default (DEFAULT_CHARSET).
inline constexpr int32_t charset_system_default = 1;

// A character set offered to users. The first entry (key "") is the system
// default; codepage 0 = system default, -1 = none.
struct CharsetData {
  const char* key;
  const char* display_name;
  int32_t charset;  // GDI font character set
  int32_t codepage;
  uint32_t flags;
};

struct UnicodeBlock {
  uint16_t first;
  uint16_t last;
  const char* name;
};

constexpr int CHARSET_ALIAS_COUNT = 537;
constexpr int CODEPAGE_NAME_COUNT = 141;
constexpr int CODEPAGE_CHOICE_COUNT = 81;
constexpr int UNICODE_BLOCK_COUNT = 148;
// The "Character set" submenu numbers the offered entries from here on.
constexpr int CHARSET_MENU_FIRST_COMMAND = 15001;

// ---- charset names ----
const CharEncodingInfo* charset_alias_entry(int index);  // null outside the table
const CharEncodingInfo* find_charset(const char* name);
int charset_to_codepage_by_name(const char* name);  // -1 when unknown
bool is_utf7_charset_name(const char* name);
bool is_utf8_charset_name(const char* name);

// ---- canonical names ----
const CodepageNameEntry* codepage_name_entry(int index);
const CodepageNameEntry* codepage_name_entry_find(int codepage);
const char* codepage_canonical_name(int codepage);  // null when it has none
const char* ansi_codepage_canonical_name();

// ---- offered character sets ----
// Walks all entries in table order (the order of the choice index, which the
// first call builds); callers test CHARSET_CHOICE_OFFERED.
void codepage_choices_build();
const CharsetData* codepage_choice_entry(int index);  // null outside the table
const CharsetData* codepage_choice_first(CollectionPosition& cursor);
const CharsetData* codepage_choice_next(CollectionPosition& cursor);
// Position among the offered entries of the first offered one with that GDI
// charset; -1 when none.
int codepage_choice_index(int charset);

// ---- Unicode blocks ----
const UnicodeBlock* unicode_block_entry(int index);
