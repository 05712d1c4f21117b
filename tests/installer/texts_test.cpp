// The text table with its placeholders, and the uninstall list.
#include <gtest/gtest.h>

#include "installer/installer_globals.h"
#include "installer/installer_texts.h"
#include "installer/script_reader.h"
#include "qx/containers/hash_key.h"
#include "qx/system/environment.h"
#include "tests/installer/installer_test_support.h"

namespace {

// Globals holding a script read back from the packaging code's bytes:
// 3 languages ("Deutsch", "English", "Français") and 100 texts, text t in
// language l being "t<t>-<l>" unless a case sets it.
class InstallerTexts : public ::testing::Test {
 protected:
  // The three globals need an explicit construct before use and a matching destroy in TearDown, so
  // no text or list entry carries over from one test to the next. The product name and description
  // set here are what the placeholders expand to.
  void SetUp() override {
    installer_settings.construct();
    setup_script.construct();
    uninstall_list.construct();
    uninstall_list_clear();
    installer_settings->product_name_w = wide_of(L"Tabby");
    installer_settings->description_w = wide_of(L"Grid editor");
  }
  void TearDown() override {
    installer_settings.destroy();
    setup_script.destroy();
    uninstall_list.destroy();
  }
  // Writes the script to bytes and reads it back into the global through the real reader, so the
  // tests see a table that went through both directions.
  void load(SetupScript s) {
    String bytes = write_setup_script(s);
    ScriptReadContext context;
    // Hashed from the very bytes that are read, and before they are handed to the stream.
    context.expected_checksum = hash_bytes(bytes.data, bytes.length);
    context.windows_folder_w = wide_of(L"C:\\windows");
    context.program_files_32_w = wide_of(L"C:\\Program Files (x86)");
    context.program_files_64_w = wide_of(L"C:\\Program Files");
    StringStream stream;
    stream.take_text(bytes);
    ScriptReadResult r = read_setup_script(stream, context, *setup_script);
    // In a helper, ASSERT leaves only this function. The test itself goes on, with texts_read and
    // language not updated.
    ASSERT_EQ(r.error, 0);
    installer_settings->texts_read = r.table_read;
    installer_settings->language = r.default_language;
  }
  static SetupScript three_languages() {
    SetupScript s = new_setup_script(L"Tabby", 100);
    s.language_names_w.clear();
    s.texts_w.clear();
    // The literal is split because a hex escape takes in every hex digit that follows; without the
    // break the "a" of "ais" would become part of the character.
    for (const wchar_t* name : {L"Deutsch", L"English", L"Fran\x00e7" L"ais"})
      s.language_names_w.add_new()->assign_w(name);
    // Texts are laid out row by row, one entry per language, so text t in language l sits at index
    // t * 3 + l.
    for (int t = 0; t < 100; t++)
      for (int l = 0; l < 3; l++)
        s.texts_w.add_new()->assign_w((L"t" + std::to_wstring(t) + L"-" + std::to_wstring(l)).c_str());
    return s;
  }
};

struct TextCase {
  int number;
  const wchar_t* stored;  // null: keep "t<n>-<l>"
  std::wstring expected;
};

// Stored texts go to column 1, English, at number * 3 + 1: text 5 is entry 16. Placeholders match
// in any case, a lone line feed becomes a full line break, and numbers outside 0 to 99 give an
// empty text.
TEST_F(InstallerTexts, RowsInTheChosenLanguageWithPlaceholders) {
  std::wstring windows = wstd_of(windows_folder_w());
  const TextCase cases[] = {
      {0, nullptr, L"t0-1"},
      {99, nullptr, L"t99-1"},
      {100, nullptr, L""},
      {150, nullptr, L""},
      {-1, nullptr, L""},
      {5, L"Install <product>", L"Install Tabby"},
      {6, L"<PRODUCT> / <Description>", L"Tabby / Grid editor"},
      {7, L"in <os>\\x and <Os>", L"in " + windows + L"\\x and " + windows},
      {8, L"line\none", L"line\r\none"},
  };
  SetupScript s = three_languages();
  for (const TextCase& c : cases)
    if (c.stored) s.texts_w.get(c.number * 3 + 1)->assign_w(c.stored);
  load(s);
  // The stored texts were put into column 1, so the rows below mean something only if that
  // language is the chosen one.
  ASSERT_EQ(installer_settings->language, 1);
  for (const TextCase& c : cases) EXPECT_EQ(wstd_of(installer_text(c.number)), c.expected) << c.number;
}

TEST_F(InstallerTexts, NothingBeforeTheTableIsRead) {
  *setup_script = three_languages();
  // The table is filled, yet the flag alone must keep its texts from being used.
  installer_settings->texts_read = false;
  EXPECT_EQ(installer_text(1).length, 0);
}

TEST_F(InstallerTexts, AnsiFormUsesQuestionMarks) {
  SetupScript s = three_languages();
  // Entry 1 is text 0 in English. The literal is split because "B" is itself a hex digit.
  s.texts_w.get(1)->assign_w(L"A\x4e2d" L"B");
  load(s);
  EXPECT_EQ(std_of(installer_text_ansi(0)), "A?B");
}

TEST_F(InstallerTexts, FormattedTextsGoThroughTheCheckedFormatter) {
  SetupScript s = three_languages();
  s.texts_w.get(16 * 3 + 1)->assign_w(L"Drive %s: %n%d %x");
  load(s);
  FormatArgument arguments[] = {FormatArgument::of(L"D"), FormatArgument::of(L"x"), FormatArgument::of(4)};
  // %s and %d take the values D and 4, while %n and %x are not carried out and stay in the text as
  // written.
  EXPECT_EQ(wstd_of(installer_text_format(16, arguments, 3)), L"Drive D: %n4 %x");
}

// Slots count from 1 and texts from 0, so slot 120 is text 119 and grows the table from 100 to 120
// rows. Zero and negative numbers give null, and the rows already there keep their texts.
TEST_F(InstallerTexts, SlotGrowsTheTable) {
  load(three_languages());
  EXPECT_EQ(installer_text_slot(0), nullptr);
  EXPECT_EQ(installer_text_slot(-3), nullptr);
  String* slot = installer_text_slot(120);
  ASSERT_NE(slot, nullptr);
  slot->assign_w(L"new <product>");
  EXPECT_EQ(setup_script->text_count, 120);
  EXPECT_EQ(wstd_of(installer_text(119)), L"new Tabby");
  EXPECT_EQ(wstd_of(installer_text(99)), L"t99-1");
  ASSERT_NE(installer_text_slot(1), nullptr);
  EXPECT_EQ(wstd_of(*installer_text_slot(1)), L"t0-1");
}

struct ListCase {
  const char* name;
  int kind;
  bool added;
};

// The rows run in order against one growing list, so their order matters. A bare name without a
// path is refused, a repeated file is listed again, and a repeated folder is refused even in other
// letter case. Each kind but the file has its own mark in front: ~ folder, ! value, ^ key, *
// 64-bit key.
TEST_F(InstallerTexts, UninstallListLines) {
  const ListCase cases[] = {
      {"abc", UNINSTALL_FILE, false},
      {"abc", UNINSTALL_FOLDER, false},
      {"C:\\App\\a.txt", UNINSTALL_FILE, true},
      {"C:\\App\\a.txt", UNINSTALL_FILE, true},
      {"C:\\App", UNINSTALL_FOLDER, true},
      {"c:\\APP", UNINSTALL_FOLDER, false},
      {"C:\\App\\Sub", UNINSTALL_FOLDER, true},
      {"HKLM\\Key\\Value", UNINSTALL_REG_VALUE, true},
      {"HKLM\\Key", UNINSTALL_REG_KEY, true},
      {"HKLM\\Key64", UNINSTALL_REG_KEY_64, true},
  };
  for (const ListCase& c : cases) EXPECT_EQ(uninstall_list_add(String(c.name), c.kind), c.added) << c.name;
  EXPECT_EQ(std_of(uninstall_list->text),
            "C:\\App\\a.txt\r\nC:\\App\\a.txt\r\n~C:\\App\r\n~C:\\App\\Sub\r\n!HKLM\\Key\\Value\r\n"
            "^HKLM\\Key\r\n*HKLM\\Key64\r\n");
}

// A name with é is stored as "|" plus UTF-8, after the folder mark. The duplicate check must work
// on that form too, so "c:\CAFé" is refused.
TEST_F(InstallerTexts, WideNamesInThePathForm) {
  EXPECT_TRUE(uninstall_list_add_w(wide_of(L"C:\\plain.txt"), UNINSTALL_FILE));
  EXPECT_TRUE(uninstall_list_add_w(wide_of(L"C:\\Caf\x00e9"), UNINSTALL_FOLDER));
  EXPECT_FALSE(uninstall_list_add_w(wide_of(L"c:\\CAF\x00e9"), UNINSTALL_FOLDER));
  EXPECT_EQ(std_of(uninstall_list->text), "C:\\plain.txt\r\n~|C:\\Caf\xc3\xa9\r\n");
}

TEST_F(InstallerTexts, ClearEmptiesTextAndFolders) {
  uninstall_list_add(String("C:\\App"), UNINSTALL_FOLDER);
  uninstall_list_clear();
  EXPECT_EQ(uninstall_list->text.length, 0);
  EXPECT_EQ(uninstall_list->folders.count, 0);
  // Succeeds only if the remembered folders were cleared along with the text; otherwise this would
  // be refused as a duplicate.
  EXPECT_TRUE(uninstall_list_add(String("C:\\App"), UNINSTALL_FOLDER));
}

}  // namespace
