// INI files: the profile wrappers, percent escaping, INI_File parsing and
// loading, and the INI settings store.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "qx/core/var.h"
#include "qx/system/ini_file.h"
#include "qx/system/ini_profile.h"
#include "qx/system/ini_settings_store.h"
#include "qx/system/path_text.h"
#include "system_test_support.h"

namespace {

String path_text(const std::wstring& w) { return path_from_wide(W(w.c_str()), 0); }

// One row parses text with options and then looks up a single key. When found is false the value
// is not compared, so the "" in those rows is only a filler.
struct ParseCase {
  const char* label;
  std::string text;
  int options;
  bool case_sensitive;
  const char* section;
  const char* key;
  bool found;
  const char* value;
};

TEST(IniFileParse, Cases) {
  // Values keep the blank after "=", so "Text = 1" yields " 1", while section and key names are
  // trimmed. Decoding is one pass: "%41%2" gives "A%2" because the last escape lacks a digit, and
  // "%2541" gives "%41", which is not decoded again.
  const ParseCase cases[] = {
      {"plain", "[Colors]\r\nText = 0x000000\r\n", 0, false, "colors", "text", true, " 0x000000"},
      {"byte-order mark", "\xEF\xBB\xBF[Colors]\nText = 0x000000\n", 0, false, "colors", "text", true, " 0x000000"},
      {"case-sensitive key", "[Colors]\nText = 1\n", 0, true, "colors", "Text", true, " 1"},
      {"case-sensitive key, lower asked", "[Colors]\nText = 1\n", 0, true, "colors", "text", false, ""},
      {"LF CR line ends", "[s]\n\ra=1\n\rb=2", 0, false, "s", "b", true, "2"},
      {"text after ]", "[a]junk\nk=v\n", 0, false, "a", "k", true, "v"},
      {"unclosed section ends parse", "[s]\nk=v\n[a\nx=y\n", 0, false, "s", "k", true, "v"},
      {"unclosed section made nothing", "[s]\nk=v\n[a\nx=y\n", 0, false, "a", "x", false, ""},
      {"percent decoded", "[s]\nk=%41%2\n", INI_DECODE_PERCENT, false, "s", "k", true, "A%2"},
      {"decoded percent stays", "[s]\nk=%2541\n", INI_DECODE_PERCENT, false, "s", "k", true, "%41"},
      {"not decoded without option", "[s]\nk=%41\n", 0, false, "s", "k", true, "%41"},
      {"line before first section", "k=v\n[s]\n", 0, false, "s", "k", false, ""},
      {"indented bracket is no section", "[s]\n [t]\nk=v\n", 0, false, "s", "k", true, "v"},
      {"line without =", "[s]\njunk\nk=v", 0, false, "s", "k", true, "v"},
      {"section name trimmed", "[ Mixed Case ]\nk=v", 0, false, "mixed case", "k", true, "v"},
      {"key trimmed", "[s]\n  spaced key   =v", 0, false, "s", "spaced key", true, "v"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.label);
    // A new object for each row, so that no section of an earlier row can satisfy a later lookup.
    INI_File ini;
    // The flag is set before both the parse and the lookup. It concerns keys only: with it on,
    // "colors" still finds [Colors], but "text" no longer finds Text.
    ini.case_sensitive_keys = c.case_sensitive;
    String text;
    text.assign(c.text.data(), static_cast<int>(c.text.size()));
    ini.parse(text, c.options);
    String out;
    EXPECT_EQ(c.found, ini.get(c.section, c.key, out));
    if (c.found) {
      EXPECT_EQ(c.value, ns(out));
    }
  }
}

// find_section only looks and returns null for an unknown name, while section creates what is
// missing. The new name is trimmed and matched without regard to case, so "  B " is found again as
// "b".
TEST(IniFileParse, SectionIsCreatedOnRequest) {
  INI_File ini;
  ini.parse(String("[A]\nx=1"), 0);
  EXPECT_NE(nullptr, ini.find_section("a"));
  EXPECT_EQ(nullptr, ini.find_section("b"));
  INI_Section* b = ini.section("  B ");
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(b, ini.find_section("b"));
  b->set(" Key ", "v");
  // A key that is blank after trimming is dropped, which is why the count below stays at 1.
  b->set("   ", "ignored");
  String out;
  EXPECT_TRUE(b->get("KEY", &out));
  EXPECT_EQ(1, b->values.count);
}

// The encoder replaces the percent sign, both quote characters and the control character by % and
// two hex digits, but leaves the leading blank alone. Decoding must restore the exact text.
TEST(IniPercent, EncodeAndDecode) {
  String s;
  s.assign(" x%\"'\x01");
  percent_encode_for_ini(s);
  EXPECT_EQ(" x%25%22%27%01", ns(s));
  percent_decode_in_place(s);
  EXPECT_EQ(" x%\"'\x01", ns(s));
  String odd;
  // Neither escape is complete: "g" is no hex digit and the last % has one digit only. Both stay
  // as they are instead of being dropped.
  odd.assign("%4g%4");
  percent_decode_in_place(odd);
  EXPECT_EQ("%4g%4", ns(odd));
}

class IniProfileTest : public ::testing::Test {
 protected:
  std::wstring file_w() { return folder.file(L"test.ini"); }
  String file() { return path_text(file_w()); }
  // Windows may hold profile writes in a cache, so the cache is flushed before the file is read
  // directly, past the profile functions.
  std::string bytes() {
    ini_flush_cache(W(file_w().c_str()));
    return ScratchFolder::read(file_w());
  }
  // GoogleTest builds a new fixture for each test, so each one has its own folder object and
  // writes its own test.ini.
  ScratchFolder folder;
};

// The quotes keep the leading blank, which a profile read would otherwise trim, and %25 keeps the
// percent sign from being taken for an escape. The raw bytes are checked first, so a matching
// mistake in writer and reader cannot hide.
TEST_F(IniProfileTest, EscapedStringsAreQuotedAndComeBack) {
  ASSERT_TRUE(ini_write_escaped_string("s", "k", " x%", file()));
  EXPECT_NE(std::string::npos, bytes().find("k=\" x%25\""));
  String out;
  ASSERT_TRUE(ini_read_escaped_string(&out, "s", "k", file()));
  EXPECT_EQ(" x%", ns(out));
}

TEST_F(IniProfileTest, PresentKeysAndDefaults) {
  ASSERT_TRUE(ini_write_string("s", "empty", "", file()));
  String out;
  // Filled beforehand, so that the empty result below proves the read replaced the old text. A key
  // with an empty value counts as present, unlike a missing one.
  out.assign("x");
  EXPECT_TRUE(ini_read_string_if_present(&out, "s", "empty", file()));
  EXPECT_EQ("", ns(out));
  EXPECT_FALSE(ini_read_string_if_present(&out, "s", "missing", file()));
  EXPECT_FALSE(ini_read_string_if_present(&out, "", "empty", file()));
  EXPECT_EQ("dflt", ns(ini_read_string("s", "missing", "dflt", file())));
  // The two empty names differ: an empty key gives the default, an empty section gives an empty
  // string.
  EXPECT_EQ("dflt", ns(ini_read_string("s", "", "dflt", file())));
  EXPECT_EQ("", ns(ini_read_string("", "k", "dflt", file())));
  ASSERT_TRUE(ini_write_string("s", "b", "yes", file()));
  // The default is true, so false shows that "yes" was read and not taken as true, rather than the
  // default being used.
  EXPECT_FALSE(ini_read_bool("s", "b", true, file()));
  ASSERT_TRUE(ini_write_bool("s", "b", true, file()));
  EXPECT_TRUE(ini_read_bool("s", "b", false, file()));
  EXPECT_TRUE(ini_read_bool("s", "nob", true, file()));
  ASSERT_TRUE(ini_write_int("s", "n", -42, file()));
  EXPECT_EQ(-42, ini_read_int("s", "n", 0, file()));
  EXPECT_EQ(9, ini_read_int("s", "", 9, file()));
  ASSERT_TRUE(ini_delete_key("s", "n", file()));
  EXPECT_EQ(5, ini_read_int("s", "n", 5, file()));
}

// A value of 5000 characters comes back as its first 4095, one less than 4096. The read reports no
// error, so callers cannot tell that a value was cut.
TEST_F(IniProfileTest, LongValuesAreCut) {
  std::string long_value(5000, 'v');
  ASSERT_TRUE(ini_write_string("s", "k", long_value.c_str(), file()));
  EXPECT_EQ(4095, ini_read_string("s", "k", "", file()).length);
}

TEST_F(IniProfileTest, LoadAddsTheExtensionAndSeesWrapperWrites) {
  ini_write_string("Quillox", "Version", "15.0", path_text(folder.file(L"settings.ini")));
  INI_File ini;
  // The name has no extension, yet settings.ini is found. No flush is made here, so load itself
  // has to see what the wrapper has just written.
  ASSERT_TRUE(ini.load(W(folder.file(L"settings").c_str())));
  String out;
  EXPECT_TRUE(ini.get("quillox", "version", out));
  EXPECT_EQ("15.0", ns(out));
  INI_File missing;
  // Filled first to show what a failed load does to old contents: a missing file clears them,
  // whereas an empty file with INI_EMPTY_FAILS leaves the one section in place.
  missing.parse(String("[a]\nb=c"), 0);
  EXPECT_FALSE(missing.load(W(folder.file(L"nothing.ini").c_str())));
  EXPECT_EQ(0, missing.sections.count);
  ScratchFolder::write(folder.file(L"empty.ini"), "");
  INI_File keeps;
  keeps.parse(String("[a]\nb=c"), 0);
  EXPECT_FALSE(keeps.load(W(folder.file(L"empty.ini").c_str()), INI_EMPTY_FAILS));
  EXPECT_EQ(1, keeps.sections.count);
}

TEST_F(IniProfileTest, RelativeNamesFallBackToTheProgramFolder) {
  // The process id keeps test programs running at the same time from sharing this file, which lies
  // in the program folder and not in the scratch folder.
  std::wstring unique = L"qx_ini_probe_" + std::to_wstring(GetCurrentProcessId());
  std::wstring in_program = ws(program_folder_w()) + L"\\" + unique + L".ini";
  ASSERT_TRUE(ScratchFolder::write(in_program, "[p]\nk=program\n"));
  wchar_t old_dir[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, old_dir);
  // The scratch folder holds no file of that name, so the load can succeed only through the
  // program folder.
  SetCurrentDirectoryW(folder.path().c_str());
  INI_File ini;
  // The result is kept and asserted after the clean-up, because a failed ASSERT leaves the test at
  // once and would leave the file and the changed directory behind.
  bool loaded = ini.load(W(unique.c_str()));
  SetCurrentDirectoryW(old_dir);
  DeleteFileW(in_program.c_str());
  ASSERT_TRUE(loaded);
  String out;
  EXPECT_TRUE(ini.get("p", "k", out));
  EXPECT_EQ("program", ns(out));
}

TEST_F(IniProfileTest, SettingsStorePathsAndExchange) {
  INI_SettingsStore store(file());
  // A blank name is refused and must not alter the path, as "Window\Inner" below confirms.
  EXPECT_FALSE(store.enter("  "));
  EXPECT_TRUE(store.enter("Window"));
  EXPECT_TRUE(store.enter("Inner"));
  EXPECT_EQ("Window\\Inner", ns(store.path));
  store.go_up();
  EXPECT_EQ("Window", ns(store.path));
  // This flag sets the direction of exchange: true stores the Var under the current path, false
  // fills the Var from the file.
  store.writing = true;
  Var v;
  v.int_set(12);
  EXPECT_TRUE(store.exchange("WindowPosition", v));
  store.writing = false;
  Var back;
  EXPECT_TRUE(store.exchange("WindowPosition", back));
  // The file holds text only, so the integer 12 comes back as the string "12".
  EXPECT_EQ("12", ns(back.str));
  Var absent;
  EXPECT_FALSE(store.exchange("Missing", absent));
  store.go_up();
  EXPECT_EQ("", ns(store.path));
  // set_path takes the text as given, leading backslash included, and replaces the whole path
  // instead of adding a level as enter does.
  EXPECT_TRUE(store.set_path("\\Any\\Text"));
  EXPECT_EQ("\\Any\\Text", ns(store.path));
  INI_SettingsStore quoted(file());
  // With quote on, the leading blank of the value survives the round trip.
  quoted.quote = true;
  quoted.set_path("Q");
  quoted.writing = true;
  Var spaced;
  spaced.cstr_set(" lead");
  EXPECT_TRUE(quoted.exchange("k", spaced));
  quoted.writing = false;
  Var read;
  EXPECT_TRUE(quoted.exchange("k", read));
  EXPECT_EQ(" lead", ns(read.str));
  // The default file is shared by the whole program and read by stores built without a name. It is
  // cleared at the end, so later stores do not point into this test's folder.
  ini_settings_default_file_set(file());
  INI_SettingsStore by_default;
  EXPECT_EQ(ns(file()), ns(by_default.file));
  ini_settings_default_file_set(String());
}

}  // namespace
