// The speller module bridge (see speller.h).
#include "qx/system/speller.h"

#include "qx/containers/collection.h"
#include "qx/core/codepage.h"
#include "qx/system/file_errors.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_folders.h"

namespace {

Speller the_speller;

// Running totals for both the 8-bit and the UTF-16 search. They grow from call to call until they
// are reset or set: searches that examine 120 and then 30 words leave 150.
int32_t words_examined = 0;
int32_t misspellings_found = 0;
int32_t misspellings_fixed = 0;

// The common files folder of the program's own architecture (the module
// must match it); empty when the system has none.
String common_files_folder_local_w() {
  return common_files_folder_w(sizeof(void*) == 8 ? FOLDER_KIND_NATIVE : FOLDER_KIND_X86);
}

// The framework's shared folder (beside the program in portable mode).
String shared_folder_local_w() { return shared_folder_w(); }

bool folder_exists_w(const String& folder) {
  if (folder.is_empty()) return false;
  // The attribute test rejects a plain file that has the folder's name.
  DWORD attributes = GetFileAttributesW(folder.c_str_w());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// UTF-16 word to the ANSI code page. Exact: no best fit, and a word that
// needed the "?" replacement (or holds one) gives false.
bool word_to_ansi(const wchar_t* word, int count, String& out, bool exact) {
  if (!word) return false;
  // INT_MAX stands for "up to the terminator"; with any other count the word need not be
  // terminated.
  if (count == INT_MAX) count = (int)wcslen(word);
  if (!wide_to_multibyte(word, count, out, CODEPAGE_ANSI, "?", exact ? CODEPAGE_NO_BEST_FIT : 0u))
    return false;
  // A replaced character and a real "?" look the same in the output, so both are refused.
  // Otherwise the dictionary could be asked about, or be given, a different word.
  if (exact && out.contains_char('?')) return false;
  return true;
}

// The word-character flag of the Windows-1252 table.
bool word_char_in_table(int c) {
  // The apostrophe and the hyphen count, so "don't" and "well-known" each stay one word. Digits do
  // not count.
  if (c == 39 || c == 45) return true;
  if ((c >= 65 && c <= 90) || (c >= 97 && c <= 122)) return true;
  // Š, Œ, Ž, š, œ, ž and Ÿ, which Windows-1252 keeps between 128 and 159, apart from its other
  // accented letters.
  if (c == 138 || c == 140 || c == 142 || c == 154 || c == 156 || c == 158 || c == 159) return true;
  if ((c >= 192 && c <= 214) || (c >= 217 && c <= 246) || (c >= 248 && c <= 255)) return true;
  return false;
}

struct WordCharTable {
  // Three one-byte flags per code: letter (upper), word character, letter
  // (lower). Only the second is read.
  unsigned char flags[256][3];
  WordCharTable() {
    for (int c = 0; c < 256; ++c) {
      flags[c][1] = word_char_in_table(c) ? 1 : 0;
      flags[c][0] = (c >= 65 && c <= 90) || (c >= 192 && c <= 222 && c != 215) ? 1 : 0;
      flags[c][2] = (c >= 97 && c <= 122) || (c >= 223 && c != 247) ? 1 : 0;
    }
  }
};

// Filled during static initialisation, so speller_is_word_char must not be called from static
// constructors in other source files, which may run earlier.
const WordCharTable word_chars;

}  // namespace

Speller& speller() { return the_speller; }

void Speller::clear_entries() {
  sc_load = sc_save = nullptr;
  sc_is_misspelled = nullptr;
  sc_find_misspelling = nullptr;
  sc_find_misspelling_w = nullptr;
  sc_find_similar = nullptr;
  sc_import = sc_export = nullptr;
  sc_add_word = sc_add_ignore = nullptr;
  sc_free = nullptr;
  sc_load_language = nullptr;
  sc_set_char_inclusion = nullptr;
  sc_get_language = nullptr;
  sc_spell_check = nullptr;
  sc_version = nullptr;
  sc_anagrams_build = nullptr;
  sc_words_count = nullptr;
}

// A trial load that keeps nothing. It shows only that the module can be loaded; load may still
// fail afterwards if a needed function is absent.
bool Speller::is_available() {
  if (is_loaded()) return true;
  String path = speller_dll_path();
  HMODULE module = LoadLibraryExW(path.c_str_w(), nullptr, 0);
  if (!module) return false;
  FreeLibrary(module);
  return true;
}

bool Speller::load() {
  if (is_loaded()) return true;
  String path = speller_dll_path();
  // The full path, so only the installed module can be picked up.
  library.module = LoadLibraryExW(path.c_str_w(), nullptr, 0);
  if (!library.module) return false;
  // sc_load_language is the one entry marked 0, and load tests it by itself below. Keep the null
  // row last, as it closes the table.
  const ProcEntry table[] = {
      {"sc_load", &sc_load, 1},
      {"sc_save", &sc_save, 1},
      {"sc_is_misspelled", &sc_is_misspelled, 1},
      {"sc_find_misspelling", &sc_find_misspelling, 1},
      {"sc_find_misspelling_w", &sc_find_misspelling_w, 1},
      {"sc_find_similar", &sc_find_similar, 1},
      {"sc_import", &sc_import, 1},
      {"sc_export", &sc_export, 1},
      {"sc_add_word", &sc_add_word, 1},
      {"sc_add_ignore", &sc_add_ignore, 1},
      {"sc_free", &sc_free, 1},
      {"sc_load_language", &sc_load_language, 0},
      {"sc_set_char_inclusion", &sc_set_char_inclusion, 1},
      {"sc_get_language", &sc_get_language, 1},
      {"sc_spell_check", &sc_spell_check, 1},
      {"sc_version", &sc_version, 1},
      {"sc_anagrams_build", &sc_anagrams_build, 1},
      {"sc_words_count", &sc_words_count, 1},
      {nullptr, nullptr, 0},
  };
  // Some entries may already be filled when this fails; unload clears them, so that no pointer
  // into the freed module remains.
  if (!library.procs_get(table) || !sc_load_language) {
    unload();
    return false;
  }
  return true;
}

void Speller::unload() {
  // The entries point into the module, so they are cleared before it is freed. From then on each
  // wrapper finds null and gives its fallback answer.
  clear_entries();
  library.free();
}

int Speller::load_language(int language) {
  return sc_load_language ? sc_load_language(language, 0) : SPELLER_NO_FUNCTION;
}

int Speller::get_language() { return sc_get_language ? sc_get_language() : -1; }

const char* Speller::version() {
  const char* v = sc_version ? sc_version() : nullptr;
  // The fallback "1.0" makes has_wide_search answer false when no version can be had.
  return v ? v : "1.0";
}

bool Speller::has_wide_search() {
  // Versions compare by their major and minor numbers: "4.0" or later.
  const char* v = version();
  // The digits are read as a number: "3.9" gives major 3 and fails, "10.2" gives 10 and passes,
  // although as text it would sort before "4.0". Text without a leading digit gives 0.
  int major = 0, minor = 0;
  while (*v >= '0' && *v <= '9') major = major * 10 + (*v++ - '0');
  if (*v == '.') {
    ++v;
    while (*v >= '0' && *v <= '9') minor = minor * 10 + (*v++ - '0');
  }
  (void)minor;
  return major >= 4;
}

int Speller::find_misspelling(const char* text, int count, int* position) {
  if (!sc_find_misspelling) return 0;
  // *position goes in as the starting offset and comes back as the module left it; with a null
  // pointer the search starts at 0 and the new offset is dropped. Without the function the result
  // is 0, and neither the position nor the counters change.
  int32_t pos = position ? *position : 0;
  int32_t examined = 0;
  int found = sc_find_misspelling(text, count, &pos, &examined, 0);
  if (position) *position = pos;
  words_examined += examined;
  if (found > 0) ++misspellings_found;
  return found;
}

int Speller::find_misspelling_w(const wchar_t* text, int count, int* position) {
  if (!sc_find_misspelling_w) return 0;
  int32_t pos = position ? *position : 0;
  int32_t examined = 0;
  int found = sc_find_misspelling_w(text, count, &pos, &examined, 0);
  if (position) *position = pos;
  words_examined += examined;
  if (found > 0) ++misspellings_found;
  return found;
}

bool Speller::is_misspelled(const char* word, int length) {
  // Without the module each word counts as misspelled, so call load first.
  if (!sc_is_misspelled) return true;
  return sc_is_misspelled(word, length, 0) != 0;
}

const char* Speller::find_similar(const char* word, int length) {
  return sc_find_similar ? sc_find_similar(word, length, 0) : nullptr;
}

void Speller::free_result(const char* result) {
  // Call this before unload: afterwards sc_free is null and the block is not released.
  if (sc_free) sc_free(result);
}

void Speller::add_word(const char* word, int length) {
  if (sc_add_word) sc_add_word(word, length, 0);
}

void Speller::add_ignore(const char* word, int length) {
  if (sc_add_ignore) sc_add_ignore(word, length, 0);
}

bool Speller::is_misspelled_w(const wchar_t* word, int count) {
  String ansi;
  // The dictionary is asked in 8-bit text, so a word the ANSI code page cannot hold exactly is
  // reported as misspelled without asking the module.
  if (!word_to_ansi(word, count, ansi, true)) return true;
  return is_misspelled(ansi.c_str(), ansi.length);
}

void Speller::add_word_w(const wchar_t* word, int count) {
  String ansi;
  // A word that does not convert exactly is dropped without notice, which keeps altered spellings
  // out of the dictionary.
  if (word_to_ansi(word, count, ansi, true)) add_word(ansi.c_str(), ansi.length);
}

void Speller::add_ignore_w(const wchar_t* word, int count) {
  String ansi;
  if (word_to_ansi(word, count, ansi, true)) add_ignore(ansi.c_str(), ansi.length);
}

const char* Speller::find_similar_w(const wchar_t* word, int count) {
  String ansi;
  // An approximate spelling is good enough to look for suggestions, so best fit and "?" are
  // accepted here. The suggestions come back as 8-bit text.
  if (!word_to_ansi(word, count, ansi, false)) return nullptr;
  return find_similar(ansi.c_str(), ansi.length);
}

int speller_suggestions_split(const char* block, Collection<String>& out) {
  int added = 0;
  if (!block) return 0;
  // The block is a run of terminated words closed by an empty one. For "cat\0cart\0\0" the pointer
  // moves by 4, then by 5, meets the closing zero, and the result is 2. The words are appended;
  // out is not cleared first.
  while (*block) {
    String word;
    word.assign(block);
    block += word.length + 1;
    out.add(word);
    ++added;
  }
  return added;
}

// ---- files and folders ----

String speller_folder() {
  String common = common_files_folder_local_w();
  // Only the common files folder itself is tested, not the speller's folder below it; the shared
  // folder is used just when the former is missing.
  if (folder_exists_w(common)) {
    String one;
    one.assign_w(L"Quillox\\Speller");
    return path_join_w(common, one);
  }
  String name;
  name.assign_w(L"Speller");
  return path_join_w(shared_folder_local_w(), name);
}

String speller_ini_path() {
  String name;
  name.assign_w(L"speller.ini");
  return path_join_w(speller_folder(), name);
}

String speller_dll_path() {
  String name;
  name.assign_w(L"speller.dll");
  return path_join_w(speller_folder(), name);
}

namespace {

// The language names of "speller.ini" as UTF-16 Strings, each handed to
// `take`; the number taken.
template <class Take>
int read_speller_languages(Take take) {
  String ini = speller_ini_path();
  // A missing file or key gives 0, so the loop does not run and the result is 0.
  int count = (int)GetPrivateProfileIntW(L"Languages", L"NumLanguages", 0, ini.c_str_w());
  int added = 0;
  for (int i = 0; i < count; ++i) {
    wchar_t key[32];
    wsprintfW(key, L"Language%d", i);
    wchar_t value[1024] = {};
    GetPrivateProfileStringW(L"Languages", key, L"", value, 1024, ini.c_str_w());
    const wchar_t* colon = wcschr(value, L':');
    // The name is the text before the first colon, trimmed: "English : a.dic" gives "English".
    // Entries with no colon or a blank name are skipped, so the result can be smaller than
    // NumLanguages, and a place in the list need not match the number in the key.
    if (!colon) continue;
    String name;
    name.assign_w(value, (int)(colon - value));
    name.trim_left_w(L" \t\r\n");
    name.trim_right_w(L" \t\r\n");
    if (name.is_empty()) continue;
    take(name);
    ++added;
  }
  return added;
}

}  // namespace

int speller_languages_w(Collection<String>& out) {
  return read_speller_languages([&](String& name) { out.add(name); });
}

int speller_languages(Collection<String>& out) {
  // Goes through the same entries in the same order as speller_languages_w, so an index into one
  // list fits the other, provided both started empty.
  return read_speller_languages([&](String& name) {
    String ansi;
    wide_to_multibyte_str(name, ansi, CODEPAGE_ANSI);
    out.add(ansi);
  });
}

// ---- codes and characters ----

const char* speller_error_text(int code) {
  switch (code) {
    case SPELLER_INI_MISSING: return "Speller.ini is missing.";
    case SPELLER_NO_LANGUAGE_ID: return "The spell checking language ID does not exist.";
    case SPELLER_CONFIG_EMPTY: return "The language configuration string is empty.";
    case SPELLER_CONFIG_NO_COLON: return "The language configuration string must contain a colon.";
    case SPELLER_CONFIG_NO_FILES: return "The language configuration does not list any files.";
    case SPELLER_NO_FUNCTION: return "The speller.dll function link does not exist.";
    case SPELLER_LANGUAGE_FILE_FAILED: return "Failed to load the language file.";
    case SPELLER_DICTIONARY_CORRUPT: return "The dictionary file is corrupt.";
    default: break;
  }
  // The speller's own codes are matched first; of the rest, negative ones get the general text,
  // while zero and positive ones are taken as file errors.
  if (code < 0) return "Unknown Error!";
  return file_error_text(code);
}

bool speller_is_word_char(int code) {
  // Guards the table index. Pass 8-bit characters as unsigned: "é" is 233 and a word character,
  // but as a signed char it arrives as -23 and gives false.
  if (code < 0 || code >= 256) return false;
  return word_chars.flags[code][1] != 0;
}

// ---- counters ----

void spell_check_counters_reset() { words_examined = misspellings_found = misspellings_fixed = 0; }
// The searches above raise the other two counters themselves; this one grows only when the caller
// reports a correction.
void spell_check_fixed_add() { ++misspellings_fixed; }
int32_t spell_check_words_examined() { return words_examined; }
int32_t spell_check_misspellings_found() { return misspellings_found; }
int32_t spell_check_misspellings_fixed() { return misspellings_fixed; }
void spell_check_words_examined_set(int32_t value) { words_examined = value; }
void spell_check_misspellings_found_set(int32_t value) { misspellings_found = value; }
void spell_check_misspellings_fixed_set(int32_t value) { misspellings_fixed = value; }
