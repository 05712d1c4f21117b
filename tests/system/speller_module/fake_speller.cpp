// A small speller module for the bridge's tests: a fixed word list, words
// added at run time, an ignore list, and a record of what it was asked.
// Built in variants that lack some entries (FAKE_NO_LOAD_LANGUAGE,
// FAKE_NO_FIND_SIMILAR, FAKE_MINIMAL: only sc_load_language), and one that
// says it is version "1.0" (FAKE_VERSION_1: no UTF-16 search to be used).
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define EXPORT extern "C" __declspec(dllexport)

namespace {

std::vector<std::string> dictionary = {"apple", "apply", "banana", "cherry", "hello", "world", "the", "cat"};
std::vector<std::string> ignored;
int32_t language = -1;
int32_t calls = 0;
std::string last_word;

bool known(const std::string& w) {
  for (const auto& d : dictionary)
    if (d == w) return true;
  for (const auto& d : ignored)
    if (d == w) return true;
  return false;
}

bool letter(unsigned c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'' || c >= 0xC0; }

template <class C>
int32_t find(const C* text, int32_t count, int32_t* position, int32_t* examined) {
  ++calls;
  int32_t i = *position;
  while (i < count) {
    while (i < count && !letter((unsigned)text[i])) ++i;
    if (i >= count) break;
    int32_t start = i;
    std::string w;
    while (i < count && letter((unsigned)text[i])) w += (char)text[i++];
    ++*examined;
    if (!known(w)) {
      *position = start;
      return i - start;
    }
  }
  return 0;
}

}  // namespace

// The test's view of what the module saw.
EXPORT int32_t WINAPI fake_calls() { return calls; }
EXPORT const char* WINAPI fake_last_word() { return last_word.c_str(); }

#ifndef FAKE_NO_LOAD_LANGUAGE
EXPORT int32_t WINAPI sc_load_language(int32_t id, int32_t) {
  ++calls;
  if (id == 99) return -2;
  if (id == 97) return -1;
  if (id == 98) return 3;
  language = id;
  return 0;
}
#endif


#ifndef FAKE_MINIMAL
EXPORT int32_t WINAPI sc_get_language() { return language; }
#ifdef FAKE_VERSION_1
EXPORT const char* WINAPI sc_version() { return "1.0"; }
#else
EXPORT const char* WINAPI sc_version() { return "4.1"; }
#endif

EXPORT int32_t WINAPI sc_find_misspelling(const char* text, int32_t count, int32_t* position, int32_t* examined,
                                          int32_t) {
  return find(text, count, position, examined);
}

EXPORT int32_t WINAPI sc_find_misspelling_w(const wchar_t* text, int32_t count, int32_t* position,
                                            int32_t* examined, int32_t) {
  return find(text, count, position, examined);
}

EXPORT int32_t WINAPI sc_is_misspelled(const char* word, int32_t length, int32_t) {
  ++calls;
  last_word.assign(word, length);
  return known(last_word) ? 0 : 1;
}

#ifndef FAKE_NO_FIND_SIMILAR
EXPORT const char* WINAPI sc_find_similar(const char* word, int32_t length, int32_t) {
  ++calls;
  last_word.assign(word, length);
  std::string block;
  for (const auto& d : dictionary)
    if (length > 0 && d[0] == word[0]) block += d + '\0';
  if (block.empty()) return nullptr;
  block += '\0';
  char* out = (char*)std::malloc(block.size());
  std::memcpy(out, block.data(), block.size());
  return out;
}
#endif

EXPORT void WINAPI sc_free(const char* result) { std::free((void*)result); }

EXPORT void WINAPI sc_add_word(const char* word, int32_t length, int32_t) {
  ++calls;
  dictionary.emplace_back(word, length);
}

EXPORT void WINAPI sc_add_ignore(const char* word, int32_t length, int32_t) {
  ++calls;
  ignored.emplace_back(word, length);
}

// Looked up by the bridge, never called.
EXPORT void WINAPI sc_load() {}
EXPORT void WINAPI sc_save() {}
EXPORT void WINAPI sc_import() {}
EXPORT void WINAPI sc_export() {}
EXPORT void WINAPI sc_set_char_inclusion() {}
EXPORT void WINAPI sc_spell_check() {}
EXPORT void WINAPI sc_anagrams_build() {}
EXPORT void WINAPI sc_words_count() {}
#endif
