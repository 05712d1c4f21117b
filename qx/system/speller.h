// The speller module bridge: the separately installed "speller.dll" and its
// "speller.ini", found in the speller folder, loaded at run time and asked
// for misspellings, suggestions and additions; the languages the ini file
// lists; the module's result codes as texts; the three counters of the
// report that ends a spell check; the table of word characters.
//
// One global Speller (speller()). Its eighteen entries are resolved by name
// when the module loads; a missing entry stays null and the bridge operation
// answers as if the module had said "nothing" (see each operation). Only
// "sc_load_language" is required: a module without it is unloaded at once.
// Unloading clears all eighteen entries. The module is loaded by its full
// path in the speller folder, never by a bare name, and must match the
// program's architecture. Every entry uses the Windows API calling
// convention. Main thread only; nothing here shows a message.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/dynamic_library.h"
#include "qx/core/string.h"

template <class T>
class Collection;

// Entry signatures, as the module exports them. The trailing int32 is always
// passed as 0.
using SpellerLoadLanguageFn = int32_t(WINAPI*)(int32_t language, int32_t reserved);
using SpellerGetLanguageFn = int32_t(WINAPI*)();
using SpellerVersionFn = const char*(WINAPI*)();
using SpellerFindMisspellingFn = int32_t(WINAPI*)(const char* text, int32_t count, int32_t* position,
                                                  int32_t* examined, int32_t reserved);
using SpellerFindMisspellingWFn = int32_t(WINAPI*)(const wchar_t* text, int32_t count, int32_t* position,
                                                   int32_t* examined, int32_t reserved);
using SpellerIsMisspelledFn = int32_t(WINAPI*)(const char* word, int32_t length, int32_t reserved);
using SpellerFindSimilarFn = const char*(WINAPI*)(const char* word, int32_t length, int32_t reserved);
using SpellerFreeFn = void(WINAPI*)(const char* result);
using SpellerWordFn = void(WINAPI*)(const char* word, int32_t length, int32_t reserved);
// Looked up but never called.
using SpellerUnusedFn = void*;

class Speller {
 public:
  DynamicLibrary library;
  // The entries in the module's order.
  SpellerUnusedFn sc_load = nullptr;
  SpellerUnusedFn sc_save = nullptr;
  SpellerIsMisspelledFn sc_is_misspelled = nullptr;
  SpellerFindMisspellingFn sc_find_misspelling = nullptr;
  SpellerFindMisspellingWFn sc_find_misspelling_w = nullptr;
  SpellerFindSimilarFn sc_find_similar = nullptr;
  SpellerUnusedFn sc_import = nullptr;
  SpellerUnusedFn sc_export = nullptr;
  SpellerWordFn sc_add_word = nullptr;
  SpellerWordFn sc_add_ignore = nullptr;
  SpellerFreeFn sc_free = nullptr;
  SpellerLoadLanguageFn sc_load_language = nullptr;
  SpellerUnusedFn sc_set_char_inclusion = nullptr;
  SpellerGetLanguageFn sc_get_language = nullptr;
  SpellerUnusedFn sc_spell_check = nullptr;
  SpellerVersionFn sc_version = nullptr;
  SpellerUnusedFn sc_anagrams_build = nullptr;
  SpellerUnusedFn sc_words_count = nullptr;

  Speller() = default;
  Speller(const Speller&) = delete;
  Speller& operator=(const Speller&) = delete;
  ~Speller() { unload(); }

  bool is_loaded() const { return library.is_loaded(); }
  // Loaded, or speller_dll_path() can be loaded.
  bool is_available();
  // True at once when loaded. Loads speller_dll_path() and resolves the
  // entries; false (and unloaded again) without "sc_load_language".
  bool load();
  void unload();

  // Missing entry: -6.
  int load_language(int language);
  // Missing entry: -1.
  int get_language();
  // Missing entry: "1.0".
  const char* version();
  // True when version() is "4.0" or later: the UTF-16 search can be used.
  bool has_wide_search();
  // Length of the misspelled word found at or after *position (which then
  // holds its start), 0 or less when none. Adds the examined count to the
  // words examined and one per misspelling found. Missing entry: 0.
  int find_misspelling(const char* text, int count, int* position);
  int find_misspelling_w(const wchar_t* text, int count, int* position);
  // Missing entry: true (not in the dictionary).
  bool is_misspelled(const char* word, int length);
  // The module's suggestion block (words ended by a zero byte, the list by
  // an empty word) or null; hand it back through free_result. Missing: null.
  const char* find_similar(const char* word, int length);
  void free_result(const char* result);
  // Missing entries: nothing.
  void add_word(const char* word, int length);
  void add_ignore(const char* word, int length);

  // UTF-16 words, converted to the ANSI code page. A word that the code page
  // cannot hold exactly is reported misspelled without asking and is never
  // added; find_similar_w converts with best fit and always asks.
  bool is_misspelled_w(const wchar_t* word, int count);
  void add_word_w(const wchar_t* word, int count);
  void add_ignore_w(const wchar_t* word, int count);
  const char* find_similar_w(const wchar_t* word, int count);

 private:
  void clear_entries();
};

// The one speller of the program.
Speller& speller();

// The words of a suggestion block as 8-bit Strings; the number added.
int speller_suggestions_split(const char* block, Collection<String>& out);

// Files and folders (UTF-16 paths): "Quillox\Speller" under the common
// files folder when that exists, else "Speller" in the shared folder.
String speller_folder();
String speller_ini_path();
String speller_dll_path();

// The language names "speller.ini" lists (section "Languages", count
// "NumLanguages", entries "Language0"...): the part before the first colon,
// trimmed; entries without a colon or with an empty name are skipped. The
// number added. UTF-16 Strings; the plain form gives ANSI text.
int speller_languages_w(Collection<String>& out);
int speller_languages(Collection<String>& out);

// Result codes of the module.
enum : int {
  SPELLER_OK = 0,
  SPELLER_INI_MISSING = -1,
  SPELLER_NO_LANGUAGE_ID = -2,
  SPELLER_CONFIG_EMPTY = -3,
  SPELLER_CONFIG_NO_COLON = -4,
  SPELLER_CONFIG_NO_FILES = -5,
  SPELLER_NO_FUNCTION = -6,
  SPELLER_LANGUAGE_FILE_FAILED = -7,
  SPELLER_DICTIONARY_CORRUPT = -8,
};

// Texts of the negative codes; codes 0 and above are the file error texts.
const char* speller_error_text(int code);

// Whether a Windows-1252 code is part of a word (false from 256 on).
bool speller_is_word_char(int code);

// Counters for the report at the end of a spell check.
void spell_check_counters_reset();
void spell_check_fixed_add();
int32_t spell_check_words_examined();
int32_t spell_check_misspellings_found();
int32_t spell_check_misspellings_fixed();
void spell_check_words_examined_set(int32_t value);
void spell_check_misspellings_found_set(int32_t value);
void spell_check_misspellings_fixed_set(int32_t value);
