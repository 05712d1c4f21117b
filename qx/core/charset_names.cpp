// Lookups over the built-in character-set tables.
#include "qx/core/charset_names.h"

#include <windows.h>

#include "qx/containers/hashtable.h"
#include "qx/core/cstr.h"
#include "qx/core/string.h"

namespace {

using AliasIndex = HashTable<const CharEncodingInfo*, String>;
using ChoiceIndex = HashTable<const CharsetData*, String>;

// Resolves character-set names and code page numbers against built-in tables, giving null or -1
// when nothing matches. Name lookups and the walk over the choices go through two hash indexes
// keyed by upper-cased names, each filled on first use; lookups by number scan the tables
// directly. Every key passes through one upper-casing helper, so stored and searched names agree:
// "utf-8" and "Utf-8" both become "UTF-8".
String upper_key(const char* name) {
  String key(name);
  key.to_upper_ascii();
  return key;
}

// Upper-cased alias to its entry. Built once, on first use, by whichever
// thread comes first (the static's guard holds the others back); only read
// afterwards.
AliasIndex& alias_index() {
  static AliasIndex index;
  // Declared after index, so the table is constructed before the lambda fills it; a static needs
  // no capture.
  static const bool built = [] {
    index.clear(453);
    for (int i = 0; i < CHARSET_ALIAS_COUNT; i++) {
      const CharEncodingInfo* entry = charset_alias_entry(i);
      index.set(upper_key(entry->name), entry);
    }
    return true;
  }();
  (void)built;
  return index;
}

// The offered character sets by upper-cased key, in table order.
ChoiceIndex& choice_index() {
  static ChoiceIndex index;
  static const bool built = [] {
    if (index.init_capacity(75)) {
      // The walk ends at the entry with a null key, not at a count.
      for (const CharsetData* entry = codepage_choice_entry(0); entry && entry->key; entry++)
        index.set(upper_key(entry->key), entry);
    }
    return true;
  }();
  (void)built;
  return index;
}

}  // namespace

const CharEncodingInfo* find_charset(const char* name) {
  if (!name) return nullptr;
  const CharEncodingInfo** found = alias_index().value_find(upper_key(name));
  return found ? *found : nullptr;
}

int charset_to_codepage_by_name(const char* name) {
  // A null name also ends as -1, because find_charset answers null for it.
  const CharEncodingInfo* entry = find_charset(name);
  return entry ? entry->codepage : -1;
}

bool is_utf7_charset_name(const char* name) {
  // The cast null ends the variable argument list; without it the callee would read past the last
  // name.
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
    // With several names for one code page, the earliest in the table wins.
    if (entry->codepage == codepage) return entry;
  }
  return nullptr;
}

const char* codepage_canonical_name(int codepage) {
  const CodepageNameEntry* entry = codepage_name_entry_find(codepage);
  return entry ? entry->name : nullptr;
}

const char* ansi_codepage_canonical_name() { return codepage_canonical_name((int)GetACP()); }

void codepage_choices_build() { choice_index(); }

const CharsetData* codepage_choice_first(CollectionPosition& cursor) {
  const CharsetData** entry = choice_index().iterate_first(&cursor);
  return entry ? *entry : nullptr;
}

const CharsetData* codepage_choice_next(CollectionPosition& cursor) {
  const CharsetData** entry = choice_index().iterate_next(&cursor);
  return entry ? *entry : nullptr;
}

int codepage_choice_index(int charset) {
  int position = 0;
  for (int i = 0; i < CODEPAGE_CHOICE_COUNT; i++) {
    const CharsetData* entry = codepage_choice_entry(i);
    // Skipped entries do not advance position: if the second of three is not offered, the third
    // answers 1, not 2.
    if (!(entry->flags & CHARSET_CHOICE_OFFERED)) continue;
    if (entry->charset == charset) return position;
    position++;
  }
  return -1;
}
