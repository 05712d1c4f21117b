// The speller bridge against the fake modules built beside the test program.
#include "qx/system/speller.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "qx/containers/array.h"
#include "qx/system/file_errors.h"
#include "qx/system/path_text.h"
#include "system_test_support.h"

namespace {

// Installs a fake module variant as speller.dll (and an ini text when given)
// in the speller folder; removes both at the end.
class SpellerInstall {
 public:
  // Unloads first because Windows will not overwrite a DLL that is still mapped into the process,
  // so a module left loaded would make the copy fail. Only the copy's outcome is kept, for
  // copied().
  explicit SpellerInstall(const char* variant, const char* ini = nullptr) {
    speller().unload();
    folder_ = ws(speller_folder());
    // Create the folder and its parent.
    std::wstring parent = folder_.substr(0, folder_.rfind(L'\\'));
    // CreateDirectoryW makes one level at a time, so the parent has to exist before the folder.
    // Both results are ignored since the folders may be there already.
    CreateDirectoryW(parent.c_str(), nullptr);
    CreateDirectoryW(folder_.c_str(), nullptr);
    // Widening char by char is enough for the ASCII variant names: "full" becomes
    // fake_speller_full.dll beside the test program.
    std::wstring source = ws(program_folder_w()) + L"\\fake_speller_" +
                          std::wstring(variant, variant + std::strlen(variant)) + L".dll";
    // FALSE lets the copy replace a speller.dll that is already in place.
    copied_ = CopyFileW(source.c_str(), ws(speller_dll_path()).c_str(), FALSE) != 0;
    if (ini) ScratchFolder::write(ws(speller_ini_path()), ini);
  }
  // The module must be unloaded before its file can be deleted. The created folders stay behind.
  ~SpellerInstall() {
    speller().unload();
    DeleteFileW(ws(speller_dll_path()).c_str());
    DeleteFileW(ws(speller_ini_path()).c_str());
  }
  bool copied() const { return copied_; }

 private:
  std::wstring folder_;
  bool copied_ = false;
};

// Looks up an extra export of the fake in the module loaded at this moment. The callers call the
// result unchecked, so a fake must be loaded and must export the name.
template <class Fn>
Fn fake_entry(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(speller().library.module, name)));
}

// The count is kept by the module, so the tests compare it with an earlier reading instead of
// expecting a fixed number.
int32_t fake_calls() { return fake_entry<int32_t(WINAPI*)()>("fake_calls")(); }
std::string fake_last_word() { return fake_entry<const char*(WINAPI*)()>("fake_last_word")(); }

}  // namespace

TEST(SpellerFolder, LiesUnderCommonFiles) {
  std::wstring folder = ws(speller_folder());
  // Only the tail of the path is checked, as the part before it depends on the machine.
  EXPECT_NE(folder.find(L"Common Files\\Quillox\\Speller"), std::wstring::npos) << folder.c_str();
  EXPECT_EQ(ws(speller_dll_path()), folder + L"\\speller.dll");
  EXPECT_EQ(ws(speller_ini_path()), folder + L"\\speller.ini");
}

TEST(Speller, NotAvailableWithoutModule) {
  // Clears away a module that may still be loaded, since its file could not be deleted otherwise.
  speller().unload();
  DeleteFileW(ws(speller_dll_path()).c_str());
  EXPECT_FALSE(speller().is_available());
  EXPECT_FALSE(speller().load());
  EXPECT_FALSE(speller().is_loaded());
}

TEST(Speller, LoadsAndAnswers) {
  SpellerInstall install("full");
  ASSERT_TRUE(install.copied());
  EXPECT_TRUE(speller().is_available());
  ASSERT_TRUE(speller().load());
  EXPECT_TRUE(speller().load());  // already loaded
  EXPECT_EQ(speller().load_language(1), 0);
  EXPECT_EQ(speller().get_language(), 1);
  // An unknown language ID gives an error code, unlike the 0 for success above.
  EXPECT_EQ(speller().load_language(99), SPELLER_NO_LANGUAGE_ID);
  EXPECT_TRUE(speller().is_loaded());  // a failed language keeps the module
  EXPECT_STREQ(speller().version(), "4.1");
  EXPECT_TRUE(speller().has_wide_search());

  EXPECT_FALSE(speller().is_misspelled("hello", 5));
  EXPECT_TRUE(speller().is_misspelled("helo", 4));
  // The same word is asked about before and after, so the changed answer can only come from the
  // added word.
  speller().add_word("helo", 4);
  EXPECT_FALSE(speller().is_misspelled("helo", 4));
  speller().add_ignore("qqq", 3);
  EXPECT_FALSE(speller().is_misspelled("qqq", 3));

  // The block belongs to the module and goes back through free_result. The split has to leave
  // copies in the array, because the words are read after the block is released.
  const char* block = speller().find_similar("apl", 3);
  ASSERT_NE(block, nullptr);
  Array<String> words;
  EXPECT_EQ(speller_suggestions_split(block, words), 2);
  speller().free_result(block);
  EXPECT_EQ(ns(*words.get(0)), "apple");
  EXPECT_EQ(ns(*words.get(1)), "apply");
}

// The counters are running totals over both the narrow and the wide search, so each expected value
// builds on the one before.
TEST(Speller, CountersAddExaminedAndFound) {
  SpellerInstall install("full");
  ASSERT_TRUE(speller().load());
  spell_check_counters_reset();
  const char* text = "the cat xyzzy world";
  int position = 0;
  // The result is the length of the bad word and position its start: "xyzzy" begins at 8 and has 5
  // letters. "the", "cat" and "xyzzy" make 3 words examined.
  EXPECT_EQ(speller().find_misspelling(text, (int)std::strlen(text), &position), 5);
  EXPECT_EQ(position, 8);
  EXPECT_EQ(spell_check_words_examined(), 3);
  EXPECT_EQ(spell_check_misspellings_found(), 1);
  // Resumes just behind "xyzzy" (8 + 5 = 13). Only "world" is left, so the examined total goes
  // from 3 to 4 and 0 says nothing was found.
  position = 13;
  EXPECT_EQ(speller().find_misspelling(text, (int)std::strlen(text), &position), 0);
  EXPECT_EQ(spell_check_words_examined(), 4);
  EXPECT_EQ(spell_check_misspellings_found(), 1);

  const wchar_t* wide = L"hello wrld";
  position = 0;
  // "hello" and "wrld" raise the examined total from 4 to 6, and "wrld" at 6 is the second
  // misspelling.
  EXPECT_EQ(speller().find_misspelling_w(wide, 10, &position), 4);
  EXPECT_EQ(position, 6);
  EXPECT_EQ(spell_check_words_examined(), 6);
  EXPECT_EQ(spell_check_misspellings_found(), 2);

  // The fixed count moves through this call; the searches above take no part in it.
  spell_check_fixed_add();
  EXPECT_EQ(spell_check_misspellings_fixed(), 1);
  spell_check_words_examined_set(40);
  EXPECT_EQ(spell_check_words_examined(), 40);
  spell_check_counters_reset();
  EXPECT_EQ(spell_check_words_examined(), 0);
  EXPECT_EQ(spell_check_misspellings_found(), 0);
  EXPECT_EQ(spell_check_misspellings_fixed(), 0);
}

TEST(Speller, WideWordsOutsideTheCodePage) {
  SpellerInstall install("full");
  ASSERT_TRUE(speller().load());
  // U+0416 (Cyrillic) has no place in the ANSI code page of the prefix.
  const wchar_t* foreign = L"\u0416uk";
  // The three calls that follow must leave this count unchanged: the check answers "misspelled" by
  // itself, and add and ignore drop the word without asking the module.
  int before = fake_calls();
  EXPECT_TRUE(speller().is_misspelled_w(foreign, 3));
  speller().add_word_w(foreign, 3);
  speller().add_ignore_w(foreign, 3);
  EXPECT_EQ(fake_calls(), before);
  // A word the code page can hold goes to the module.
  EXPECT_FALSE(speller().is_misspelled_w(L"hello", 5));
  EXPECT_EQ(fake_calls(), before + 1);
  // The accented letter fits a Western code page, so this word does reach the module, as the
  // second call since the reading.
  speller().add_word_w(L"caf\u00e9", 4);
  EXPECT_EQ(fake_calls(), before + 2);
  EXPECT_FALSE(speller().is_misspelled_w(L"caf\u00e9", 4));
  // Suggestions are asked for anyway (best fit, '?' for the rest).
  before = fake_calls();
  // The count was read again because the check just above also called the module. The letter that
  // does not fit arrives as '?', hence "?uk".
  const char* block = speller().find_similar_w(foreign, 3);
  EXPECT_EQ(fake_calls(), before + 1);
  EXPECT_EQ(fake_last_word(), "?uk");
  speller().free_result(block);
}

TEST(Speller, ModuleWithoutLoadLanguageIsRefused) {
  SpellerInstall install("no_load_language");
  ASSERT_TRUE(install.copied());
  // Being available is not enough to load: the file is there, yet load refuses it for the missing
  // entry.
  EXPECT_TRUE(speller().is_available());
  EXPECT_FALSE(speller().load());
  EXPECT_FALSE(speller().is_loaded());
  // A refused load leaves no entry pointers behind that would point into an unloaded module.
  EXPECT_EQ(speller().sc_is_misspelled, nullptr);
  EXPECT_EQ(speller().sc_version, nullptr);
}

// find_similar is optional, unlike load_language: the module loads, both forms answer null, and
// checking words still works.
TEST(Speller, ModuleWithoutFindSimilarGivesNoSuggestions) {
  SpellerInstall install("no_find_similar");
  ASSERT_TRUE(speller().load());
  EXPECT_EQ(speller().find_similar("apl", 3), nullptr);
  EXPECT_EQ(speller().find_similar_w(L"apl", 3), nullptr);
  EXPECT_FALSE(speller().is_misspelled("apple", 5));
}

TEST(Speller, MissingEntriesGiveTheirDefaults) {
  SpellerInstall install("minimal");
  ASSERT_TRUE(speller().load());
  spell_check_counters_reset();
  int position = 0;
  EXPECT_EQ(speller().get_language(), -1);
  EXPECT_STREQ(speller().version(), "1.0");
  EXPECT_FALSE(speller().has_wide_search());
  EXPECT_EQ(speller().find_misspelling("abc", 3, &position), 0);
  EXPECT_EQ(speller().find_misspelling_w(L"abc", 3, &position), 0);
  // The default answer is "misspelled", even for "apple", which the variant in the test above
  // accepts.
  EXPECT_TRUE(speller().is_misspelled("apple", 5));
  EXPECT_EQ(speller().find_similar("apl", 3), nullptr);
  // These return nothing to check; the point is that they come back without calling through a null
  // entry.
  speller().add_word("x", 1);
  speller().add_ignore("x", 1);
  speller().free_result(nullptr);
  // Searches that had no entry to call leave the counters at zero.
  EXPECT_EQ(spell_check_words_examined(), 0);
  EXPECT_EQ(spell_check_misspellings_found(), 0);
  speller().unload();
  // Unloaded: every entry is null again and load_language answers -6.
  EXPECT_EQ(speller().sc_load_language, nullptr);
  EXPECT_EQ(speller().load_language(1), SPELLER_NO_FUNCTION);
}

TEST(SpellerLanguages, ListsNamesBeforeTheColon) {
  // Three entries are announced, but Language1 has no colon and is skipped, so "French" moves up
  // to index 1. The blanks around it are trimmed.
  SpellerInstall install("full",
                         "[Languages]\r\nNumLanguages=3\r\nLanguage0=English:en\r\nLanguage1=nocolon\r\n"
                         "Language2=  French  :fr\r\n");
  Array<String> names;
  EXPECT_EQ(speller_languages_w(names), 2);
  ASSERT_EQ(names.count, 2);
  EXPECT_EQ(ws(*names.get(0)), L"English");
  EXPECT_EQ(ws(*names.get(1)), L"French");
  Array<String> ansi;
  EXPECT_EQ(speller_languages(ansi), 2);
  EXPECT_EQ(ns(*ansi.get(1)), "French");
}

TEST(SpellerLanguages, NoneWithoutIni) {
  SpellerInstall install("full");
  Array<String> names;
  EXPECT_EQ(speller_languages_w(names), 0);
  EXPECT_EQ(names.count, 0);
}

TEST(SpellerErrorText, Codes) {
  // The unlisted codes -9 and -1000 share one text, while positive codes are handed on to
  // file_error_text.
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {-1, "Speller.ini is missing."},
      {-2, "The spell checking language ID does not exist."},
      {-3, "The language configuration string is empty."},
      {-4, "The language configuration string must contain a colon."},
      {-5, "The language configuration does not list any files."},
      {-6, "The speller.dll function link does not exist."},
      {-7, "Failed to load the language file."},
      {-8, "The dictionary file is corrupt."},
      {-9, "Unknown Error!"},
      {-1000, "Unknown Error!"},
      {0, "Success."},
  };
  for (const auto& c : cases) EXPECT_STREQ(speller_error_text(c.code), c.text) << c.code;
  EXPECT_STREQ(speller_error_text(3), file_error_text(3));
  EXPECT_STREQ(speller_error_text(500), file_error_text(500));
}

TEST(SpellerWordChars, Table) {
  // The accepted values include the apostrophe (39), the hyphen (45) and both ends of the two
  // ASCII letter ranges.
  for (int c : {39, 45, 65, 90, 97, 122, 138, 140, 142, 154, 156, 158, 159, 192, 214, 217, 223, 246, 248, 255})
    EXPECT_TRUE(speller_is_word_char(c)) << c;
  // Holds the neighbours of those ranges (64, 91, 96, 123), the ends of the digits (48, 57) and
  // values outside a byte: -1, 256 and 0x416.
  for (int c : {-1, 0, 32, 48, 57, 64, 91, 96, 123, 137, 139, 141, 157, 191, 215, 216, 247, 256, 0x416})
    EXPECT_FALSE(speller_is_word_char(c)) << c;
}
