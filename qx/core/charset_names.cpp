// Lookups over the built-in character-set tables.
#include "qx/core/charset_names.h"

#include <windows.h>

#include <string>
#include <unordered_map>

#include "qx/core/cstr.h"

namespace {

std::string upper_ascii_key(const char* name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  }
  return key;
}

// Upper-cased alias to its entry; built once (thread-safe static local).
using AliasIndex = std::unordered_map<std::string, const CharEncodingInfo*>;

const AliasIndex& alias_index() {
  static const AliasIndex index = [] {
    AliasIndex built(453);
    for (int i = 0; i < CHARSET_ALIAS_COUNT; i++) {
      const CharEncodingInfo* entry = charset_alias_entry(i);
      built[upper_ascii_key(entry->name)] = entry;
    }
    return built;
  }();
  return index;
}

}  // namespace

const CharEncodingInfo* find_charset(const char* name) {
  if (!name) return nullptr;
  const AliasIndex& index = alias_index();
  auto it = index.find(upper_ascii_key(name));
  return it == index.end() ? nullptr : it->second;
}

int charset_to_codepage_by_name(const char* name) {
  const CharEncodingInfo* entry = find_charset(name);
  return entry ? entry->codepage : -1;
}

bool is_utf7_charset_name(const char* name) {
  return cstr_equals_any_nocase(name, "utf-7", "utf7", "unicode-1-1-utf-7", "unicode-2-0-utf-7",
                                "x-unicode-1-1-utf-7", "x-unicode-2-0-utf-7", "csUnicode11UTF7",
                                (const char*)nullptr);
}

bool is_utf8_charset_name(const char* name) {
  return cstr_equals_any_nocase(name, "utf-8", "utf8", "unicode-1-1-utf-8", "unicode-2-0-utf-8",
                                "x-unicode-1-1-utf-8", "x-unicode-2-0-utf-8", "CP65001",
                                (const char*)nullptr);
}

const CodepageNameEntry* codepage_name_entry_find(int codepage) {
  for (int i = 0; i < CODEPAGE_NAME_COUNT; i++) {
    const CodepageNameEntry* entry = codepage_name_entry(i);
    if (entry->codepage == codepage) return entry;
  }
  return nullptr;
}

const char* codepage_canonical_name(int codepage) {
  const CodepageNameEntry* entry = codepage_name_entry_find(codepage);
  return entry ? entry->name : nullptr;
}

const char* ansi_codepage_canonical_name() { return codepage_canonical_name((int)GetACP()); }

// The choices are a constant table walked in its own order; there is
// nothing to build before the first walk.
void codepage_choices_build() {}

const CharsetData* codepage_choice_first(CodepageChoiceCursor& cursor) {
  codepage_choices_build();
  cursor.next = 0;
  return codepage_choice_next(cursor);
}

const CharsetData* codepage_choice_next(CodepageChoiceCursor& cursor) {
  const CharsetData* entry = codepage_choice_entry(cursor.next);
  if (entry) cursor.next++;
  return entry;
}

int codepage_choice_index(int charset) {
  int position = 0;
  for (int i = 0; i < CODEPAGE_CHOICE_COUNT; i++) {
    const CharsetData* entry = codepage_choice_entry(i);
    if (!(entry->flags & CHARSET_CHOICE_OFFERED)) continue;
    if (entry->charset == charset) return position;
    position++;
  }
  return -1;
}
