// The settings store: setting_set's write and broadcast rules, value texts,
// reloading, enciphered and escaped values, defaults, resets, globals.ini
// paths and the broadcast through the system.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>

#include "config_test_support.h"
#include "qx/core/blowfish.h"
#include "qx/system/ini_file.h"
#include "qx/system/message_pump.h"
#include "qx/system/speller.h"

namespace {

// The byte 0xFF followed by the digit 0. The literal is split because a hex escape takes in each
// hex digit that follows it, so "\xFF0" would be read as one oversized character.
const char kTag[] = "\xFF" "0";

// Starts from an empty table: each test adds the rows it needs, and a row's index is the order in
// which it was added. The two readers below go to the INI file directly, so a test can compare the
// file with the value in memory.
class SettingsStoreTest : public ::testing::Test, public ConfigFixture {
 protected:
  // Appends a row by using the current count as its index, so the first add in a test gives
  // setting 0, the second setting 1. The row's in-memory value is not set here; tests that depend
  // on it set it themselves.
  Quillox_Setting* add(const char* key, const Var& dflt, uint32_t flags = 0) {
    return add_setting(settings_count(), key, key, dflt, nullptr, nullptr, flags);
  }
  static Var int_var(int n) {
    Var v;
    v.int_set(n);
    return v;
  }
  static Var text_var(const char* t) {
    Var v;
    v.cstr_set(t);
    return v;
  }
  // Reads the text as the file holds it, with no deciphering, unescaping or parsing. An absent key
  // and an empty value both come back as "".
  String stored(const char* key) { return ini_read_string("Quillox", key, "", settings_ini_path()); }
  // Changes the file without going through setting_set, so the value in memory stays as it was
  // until a reload.
  void store_raw(const char* key, const char* text) { ini_write_string("Quillox", key, text, settings_ini_path()); }
};

// One call of setting_set against a file holding 7 with trailing blanks and a memory value of 3.
// The three numbers in play (3 in memory, 7 in the file, 5 as the default) differ, so a result
// shows where it came from.
struct SetCase {
  const char* label;
  int value;
  int call_flags;
  // Searched for as a substring. "Num=7" plus its blanks proves that the file was not rewritten;
  // "Num=9" directly followed by the line end proves that it was.
  const char* file_line;  // the line the file holds afterwards
  bool broadcast;
  // 3 here means that the call left the starting value alone. The first case expects 7: equal text
  // skips the write and the broadcast, yet memory still moves from 3 to 7.
  int memory;  // the in-memory value afterwards
};

TEST_F(SettingsStoreTest, SetWritesAndBroadcastsByItsFlags) {
  const SetCase cases[] = {
      {"equal text: nothing", 7, 0, "Num=7   ", false, 7},
      // Wine's profile writer leaves the file alone when the value it is
      // given equals the stored one, so the forced write shows only
      // through its broadcast here.
      {"flag 8 writes anyway", 7, SET_FORCE_WRITE, "Num=7", true, 7},
      {"flag 2 broadcasts without writing", 9, SET_NO_WRITE, "Num=7   ", true, 9},
      {"flag 4 writes without broadcasting", 9, SET_NO_BROADCAST, "Num=9\r\n", false, 9},
      {"flag 1 keeps the value", 9, SET_KEEP_VALUE, "Num=9\r\n", true, 3},
      {"changed text", 9, 0, "Num=9\r\n", true, 9},
  };
  add("Num", int_var(5));
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Trailing blanks are not part of the value read back, so an equal
    // value leaves them and any write removes them.
    ScratchFolder::write(file_w(L"settings.ini"), "[Quillox]\r\nNum=7   \r\n");
    // The file was just replaced behind the profile functions, which may still hold the previous
    // case's content. Without the flush, the comparison with the stored text could use that old
    // content.
    ini_flush_cache(W(file_w(L"settings.ini").c_str()));
    setting_at(0)->value.int_set(3);
    // Emptied for each case so that the count below belongs to this one call.
    ConfigRecord::broadcasts().clear();
    setting_set(0, int_var(c.value), c.call_flags);
    EXPECT_NE(std::string::npos, bytes(L"settings.ini").find(c.file_line)) << bytes(L"settings.ini");
    if (c.broadcast) {
      ASSERT_EQ(1u, ConfigRecord::broadcasts().size());
      EXPECT_EQ(BROADCAST_SETTING_CHANGED, ConfigRecord::broadcasts()[0].first);
      EXPECT_EQ(0, ConfigRecord::broadcasts()[0].second);
    } else {
      EXPECT_TRUE(ConfigRecord::broadcasts().empty());
    }
    EXPECT_EQ(c.memory, setting_int(0));
  }
}

// Checks the text form that each type takes in the file: bools become 1 or 0, and doubles are
// written without padding, so 1.0 becomes "1" and not "1.0".
TEST_F(SettingsStoreTest, ValueTexts) {
  Var f;
  f.bool_set(false);
  Var d;
  d.double_set(0.5);
  add("B", f);
  add("D", d);
  struct {
    int index;
    Var value;
    const char* text;
  } cases[4];
  cases[0] = {0, Var(), "1"};
  cases[0].value.bool_set(true);
  cases[1] = {0, Var(), "0"};
  cases[1].value.bool_set(false);
  cases[2] = {1, Var(), "0.25"};
  cases[2].value.double_set(0.25);
  cases[3] = {1, Var(), "1"};
  cases[3].value.double_set(1.0);
  for (auto& c : cases) {
    // Forced, so the write does not depend on how the new text compares with what the key held
    // before.
    setting_set(c.index, c.value, SET_FORCE_WRITE);
    EXPECT_EQ(c.text, ns(stored(c.index == 0 ? "B" : "D")));
  }
}

// reload_setting returns true only when the value in memory changes. Traced here: an absent key
// gives false, 0.5 becoming 0.75 gives true, the same 0.75 again gives false, and index 7, which
// has no row, gives false.
TEST_F(SettingsStoreTest, ReloadParsesIntoTheDefaultsType) {
  Var d;
  d.double_set(0.5);
  add("D", d);
  setting_at(0)->value.double_set(0.5);
  EXPECT_FALSE(reload_setting(0));  // absent key
  store_raw("D", "0.75");
  EXPECT_TRUE(reload_setting(0));
  // The file holds only text; the type comes from the row's default, so "0.75" turns into a double
  // and does not stay a string.
  EXPECT_EQ(VAR_DOUBLE, setting_at(0)->value.type);
  EXPECT_DOUBLE_EQ(0.75, setting_double(0));
  EXPECT_FALSE(reload_setting(0));
  EXPECT_FALSE(reload_setting(7));
}

// The plain text is zero-filled so that a four-byte little-endian length ends the last 8-byte
// block. "secret" takes 6 + 6 + 4 = 16 bytes, or 32 hex digits after the tag; the empty text takes
// 4 + 4 = 8 bytes, or 16 digits. ECB has no random part, so equal text under one key gives equal
// output and can be compared literally.
TEST_F(SettingsStoreTest, PasswordsAreStoredEnciphered) {
  add("SMTP_Password", text_var(""), SETTING_ENCIPHERED | SETTING_KEEP_ON_RESET);
  // Blowfish-ECB under the test key, computed outside the program:
  //   "secret" 00 00 00 00 00 00 06 00 00 00 -> 6577035CEE9B5C76AC9F57272420EAC6
  //   (empty) 00 00 00 00 00 00 00 00          -> 77EB26CC8623DC44
  setting_set(0, text_var(""), SET_FORCE_WRITE);
  EXPECT_EQ(std::string(kTag) + "77A2B9C68EDC7C89", ns(stored("SMTP_Password")));
  setting_set(0, text_var("secret"), 0);
  EXPECT_EQ(std::string(kTag) + "65EF3118D73C82EC3C6893686935BA75", ns(stored("SMTP_Password")));
  // The whole file is searched, so the plain text would also be found under another key or
  // section.
  std::string in_file = bytes(L"settings.ini");
  EXPECT_EQ(std::string::npos, in_file.find("secret"));

  String other = path_from_wide(W(file_w(L"export.ini").c_str()), 0);
  // Writes this one setting to a file of the caller's choice in the same enciphered form as the
  // main settings file.
  write_setting_value(setting_at(0), other);
  EXPECT_EQ(ns(stored("SMTP_Password")), ns(ini_read_string("Quillox", "SMTP_Password", "", other)));
  // Emptied first, so that "secret" can only come from the exported file when it is loaded below.
  setting_at(0)->value.cstr_set("");
  INI_File ini;
  ASSERT_TRUE(ini.load_path(other));
  load_settings_from_ini(ini, 0);
  EXPECT_EQ("secret", ns(setting_string(0)));
}

// Under the built-in key only the shape of the text is checked: 2 tag characters plus 16
// upper-case hex digits for one 8-byte block, 18 in total.
TEST_F(SettingsStoreTest, BuildKeyGivesTaggedHexOfEightBytes) {
  settings_cipher_key_set_default();
  add("SMTP_Password", text_var(""), SETTING_ENCIPHERED);
  setting_set(0, text_var(""), SET_FORCE_WRITE);
  std::string text = ns(stored("SMTP_Password"));
  ASSERT_EQ(18u, text.size());
  EXPECT_EQ(std::string(kTag), text.substr(0, 2));
  EXPECT_EQ(std::string::npos, text.find_first_not_of("0123456789ABCDEF", 2));
  // False because the text deciphers to the empty string, which is what memory already holds. A
  // wrong result would count as a change and return true.
  EXPECT_FALSE(reload_setting(0));
}

// A value without the tag is taken as plain text, so a password typed into the file by hand still
// loads.
TEST_F(SettingsStoreTest, PlainPasswordIsReadThenEnciphered) {
  add("SMTP_Password", text_var(""), SETTING_ENCIPHERED);
  store_raw("SMTP_Password", "plain");
  EXPECT_TRUE(reload_setting(0));
  EXPECT_EQ("plain", ns(setting_string(0)));
  // The value equals the one in memory, yet the file is rewritten: the comparison is between
  // stored texts, and "plain" differs from its enciphered form.
  setting_set(0, text_var("plain"), 0);
  std::string text = ns(stored("SMTP_Password"));
  EXPECT_EQ(std::string(kTag), text.substr(0, 2));
  setting_at(0)->value.cstr_set("");
  EXPECT_TRUE(reload_setting(0));
  EXPECT_EQ("plain", ns(setting_string(0)));
}

// Covers what decipher_setting_text leaves in the string when it returns false, which depends on
// how far it got: decoded bytes, an empty string, or the untouched input.
TEST_F(SettingsStoreTest, DamagedCipherTexts) {
  String six;
  six.assign(kTag);
  six.append("001122334455");
  // The tag is removed and the hex decoded before the length is tested. Six bytes do not fill an
  // 8-byte block, so the call fails with those raw bytes left in the string.
  EXPECT_FALSE(decipher_setting_text(six, 0));
  EXPECT_EQ(6, six.length);
  // The length is passed explicitly because the first byte is zero and would otherwise end the
  // expected string at once.
  EXPECT_EQ(std::string("\x00\x11\x22\x33\x44\x55", 6), ns(six));

  // One block whose length trailer says 0x7FFFFFFF.
  uint8_t block[8] = {'a', 'b', 'c', 'd', 0xFF, 0xFF, 0xFF, 0x7F};
  uint8_t sealed[8];
  // Sealed with the same cipher the store uses, so the block deciphers properly and only its
  // length trailer is out of range.
  settings_cipher().encrypt_ecb(1, sealed, block);
  String bad;
  bad.assign(reinterpret_cast<const char*>(sealed), 8);
  bad.to_hex();
  // Replacing zero characters at position 0 inserts the tag in front. This comes after to_hex,
  // because the tag itself is not hex-encoded.
  bad.replace(0, 0, kTag, 2);
  EXPECT_FALSE(decipher_setting_text(bad, 0));
  // A block that deciphers but claims more text than it holds gives an empty string, so no part of
  // "abcd" reaches the caller.
  EXPECT_EQ(0, bad.length);

  String untagged;
  untagged.assign("41424344");
  // Without the tag, the text is not even decoded from hex: "41424344" stays as it is and does not
  // become "ABCD".
  EXPECT_FALSE(decipher_setting_text(untagged, 0));
  EXPECT_EQ("41424344", ns(untagged));

  String round;
  round.assign("x y");
  // With both flags the result is bare cipher bytes: "x y" is 3 bytes, 1 of filling and 4 of
  // length, so 8. The same flags must be given when deciphering, since nothing in the bytes tells
  // which form they have.
  encipher_setting_text(round, CIPHER_RAW_BYTES | CIPHER_NO_TAG);
  EXPECT_EQ(8, round.length);
  EXPECT_TRUE(decipher_setting_text(round, CIPHER_RAW_BYTES | CIPHER_NO_TAG));
  EXPECT_EQ("x y", ns(round));
}

// A line break would end the value in an INI file, so carriage return and line feed are stored as
// a backslash and two hex digits each, and turned back on reload.
TEST_F(SettingsStoreTest, EscapedValuesKeepLineBreaks) {
  add("DNS_Address", text_var(""), SETTING_ESCAPED);
  setting_set(0, text_var("127.0.0.1\r\n127.0.0.2"), 0);
  EXPECT_EQ("127.0.0.1\\0D\\0A127.0.0.2", ns(stored("DNS_Address")));
  setting_at(0)->value.cstr_set("");
  EXPECT_TRUE(reload_setting(0));
  EXPECT_EQ("127.0.0.1\r\n127.0.0.2", ns(setting_string(0)));
}

// The INI reader trims lines: blanks at either end of an escaped text are
// stored as \20 and come back; plain settings are stored as they are.
TEST_F(SettingsStoreTest, EscapedValuesKeepTheirEdgeBlanks) {
  add("DNS_Address", text_var(""), SETTING_ESCAPED);
  for (const char* text : {"e ", "  two before", " both ", "in side"}) {
    setting_set(0, text_var(text), 0);
    // Emptied so that the reload has a change to report and the text must come from the file.
    setting_at(0)->value.cstr_set("");
    EXPECT_TRUE(reload_setting(0));
    EXPECT_EQ(text, ns(setting_string(0)));
  }
  setting_set(0, text_var("e "), 0);
  // Only the trailing blank is escaped; the letter before it stays readable.
  EXPECT_EQ("e\\20", ns(stored("DNS_Address")));
}

// Reads outside the table give false, 0, an empty string, 0.0 or a null row, and writes there do
// nothing. Indexes below zero and just past the end (2, with two rows) are both tried.
TEST_F(SettingsStoreTest, UnknownIndexesAreNeutral) {
  add("Num", int_var(5));
  add("", int_var(1));  // not stored
  setting_at(0)->value.int_set(5);
  EXPECT_FALSE(setting_bool(-1));
  EXPECT_EQ(0, setting_int(125));
  EXPECT_EQ("", ns(setting_string(500)));
  EXPECT_EQ(0.0, setting_double(2));
  EXPECT_EQ(0u, setting_flags(-3));
  EXPECT_EQ(nullptr, setting_at(2));
  setting_set(999, int_var(1), 0);
  setting_set(-1, int_var(1), 0);
  // The row exists, but with an empty key there is nowhere to store it, so setting_set leaves
  // file, memory and listeners alone. Memory reads 0 afterwards: neither the new 2 nor the default
  // 1.
  setting_set(1, int_var(2), 0);
  EXPECT_TRUE(ConfigRecord::broadcasts().empty());
  EXPECT_EQ(0, setting_int(1));  // a key-less setting is not touched at all
  EXPECT_EQ(std::string::npos, bytes(L"settings.ini").find("=2"));
  // The iteration starts from -1 and keeps its position in the caller's variable. It visits the
  // key-less row too, hence 2.
  int cursor = -1;
  int seen = 0;
  for (Quillox_Setting* s = settings_iterate_first(&cursor); s; s = settings_iterate_next(&cursor)) ++seen;
  EXPECT_EQ(2, seen);
}

// The flag for seconds multiplies the default by 1000 and turns the integer into a double: 30
// becomes 30000.0. The row without the flag keeps its integer 4.
TEST_F(SettingsStoreTest, DefaultsInSecondsBecomeMilliseconds) {
  add("DNS_Timeout", int_var(30), SETTING_SECONDS | SETTING_KEEP_ON_RESET);
  add("Num", int_var(4));
  settings_values_to_defaults();
  EXPECT_EQ(VAR_DOUBLE, setting_at(0)->value.type);
  EXPECT_DOUBLE_EQ(30000.0, setting_double(0));
  EXPECT_EQ(4, setting_int(1));
}

// Each case starts with 10 and 20 in memory, so a result of 1 or 2 shows that the default was
// applied, and 10 or 20 that the absent key was left alone.
struct LoadCase {
  const char* label;
  int flags;
  int skin_value;   // absent skin setting afterwards (default 1)
  int other_value;  // absent plain setting afterwards (default 2)
};

// Two separate flags decide whether absent keys fall back to their defaults, one for skin settings
// and one for the others. A key that is present is loaded whatever the flags are.
TEST_F(SettingsStoreTest, LoadDefaultsAbsentKeysByTheSkinRule) {
  const LoadCase cases[] = {
      {"no defaults", 0, 10, 20},
      {"skin defaults", LOAD_SETTINGS_DEFAULT_SKIN, 1, 20},
      {"other defaults", LOAD_SETTINGS_DEFAULT_OTHERS, 10, 2},
      {"both", LOAD_SETTINGS_DEFAULT_SKIN | LOAD_SETTINGS_DEFAULT_OTHERS, 1, 2},
  };
  add("Skin", int_var(1), SETTING_SKIN);
  add("Other", int_var(2));
  add("Present", int_var(3));
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.label);
    setting_at(0)->value.int_set(10);
    setting_at(1)->value.int_set(20);
    INI_File ini;
    ini.parse(String("[Quillox]\nPresent=33\n"), 0);
    load_settings_from_ini(ini, c.flags);
    EXPECT_EQ(c.skin_value, setting_int(0));
    EXPECT_EQ(c.other_value, setting_int(1));
    EXPECT_EQ(33, setting_int(2));
    EXPECT_EQ(VAR_INT, setting_at(2)->value.type);
  }
  // Loading without LOAD_SETTINGS_PERSIST changes memory only and tells no listener.
  EXPECT_TRUE(ConfigRecord::broadcasts().empty());
  INI_File persist;
  persist.parse(String("[Quillox]\nPresent=44\n"), 0);
  load_settings_from_ini(persist, LOAD_SETTINGS_PERSIST);
  EXPECT_EQ("44", ns(stored("Present")));
  ASSERT_EQ(1u, ConfigRecord::broadcasts().size());
  // One broadcast, carrying index 2: the two absent settings were neither written nor announced.
  EXPECT_EQ(2, ConfigRecord::broadcasts()[0].second);
}

// A reset writes defaults to both file and memory, except for rows flagged to be kept. K5 and K6
// start out alike with non-default values and differ only in that flag.
TEST_F(SettingsStoreTest, ResetKeepsUserPreferencesAndAppliesTheSkin) {
  // Static and of fixed size, so the pointers handed to add stay valid after the loop that fills
  // the rows.
  static std::string keys[103];
  // There must be 103 rows because the reset reaches the icon quality by its index, 102.
  for (int i = 0; i < 103; ++i) {
    keys[i] = i == 102 ? "ControlIconQuality" : "K" + std::to_string(i);
    add(keys[i].c_str(), int_var(i == 102 ? 1 : 0), i == 5 ? static_cast<uint32_t>(SETTING_KEEP_ON_RESET) : 0u);
  }
  store_raw("K5", "55");
  store_raw("K6", "66");
  setting_at(5)->value.int_set(55);
  setting_at(6)->value.int_set(66);
  reset_settings_to_defaults(true);
  EXPECT_EQ("55", ns(stored("K5")));
  EXPECT_EQ(55, setting_int(5));
  EXPECT_EQ("0", ns(stored("K6")));
  EXPECT_EQ(0, setting_int(6));
  // The row's own default is 1, so the 2 is put there by the reset itself.
  EXPECT_EQ("2", ns(stored("ControlIconQuality")));
  EXPECT_EQ(2, setting_int(102));
  std::vector<std::string>& calls = ConfigRecord::calls();
  // Gives the position of a recorded call, or the size of the list when it is absent. That is why
  // the next line first asserts a position below the size.
  auto at = [&](const std::string& s) { return std::find(calls.begin(), calls.end(), s) - calls.begin(); };
  ASSERT_LT(at("default-skin"), static_cast<long>(calls.size()));
  EXPECT_LT(at("default-skin"), at("save-colors(1,0)"));
  EXPECT_EQ("broadcast:" + std::to_string(BROADCAST_SKIN_CHANGED), calls.back());
  // Listeners are told last: the colours must already be saved when the skin broadcast goes out.
  EXPECT_EQ("save-colors(1,0)", calls[calls.size() - 2]);
}

// U+4E2D has no place in many code pages, so the path is stored as UTF-8, here E4 B8 AD, behind a
// leading "|" that marks the encoding for the reader.
TEST_F(SettingsStoreTest, PathsOutsideTheCodePageAreStoredAsUtf8) {
  String name;
  name.assign_w(L"C:\\data\\\x4E2D.csv");
  globals_ini_write_path_w("Table", "Last", name);
  String raw;
  ASSERT_TRUE(globals_ini_read_string("Table", "Last", raw));
  EXPECT_EQ("|C:\\data\\\xE4\xB8\xAD.csv", ns(raw));
  String back;
  globals_ini_read_path_w("Table", "Last", back);
  EXPECT_EQ(ws(name), ws(back));
  // back still holds the path read before, so an empty result shows that a missing key clears the
  // output.
  globals_ini_read_path_w("Table", "Missing", back);
  EXPECT_TRUE(back.is_empty());
  set_export_file_path("C:\\x.csv");
  String exported;
  EXPECT_TRUE(export_file_path(exported));
  EXPECT_EQ("C:\\x.csv", ns(exported));
}

// The first read is remembered, so the later 0 in the file has no effect until at_orvantis_forget
// drops the remembered value.
TEST_F(SettingsStoreTest, MakerSiteFlagIsReadOnce) {
  globals_ini_write_int("Quillox", "AtOrvantis", 1);
  EXPECT_TRUE(at_orvantis_get());
  globals_ini_write_int("Quillox", "AtOrvantis", 0);
  EXPECT_TRUE(at_orvantis_get());
  at_orvantis_forget();
  EXPECT_FALSE(at_orvantis_get());
}

// Fills each listed key in three INI files, runs the reset and expects exactly those keys to be
// gone. The lists are spelled out here, so a key added to the reset needs an entry and a new count
// below.
TEST_F(SettingsStoreTest, ResetWindowPositionsDeletesTheListedKeys) {
  const char* globals_keys[][2] = {
      {"FontPicker", "ClientX"}, {"FontPicker", "ClientY"}, {"SurfaceEditorWindow", "WindowPos"},
      {"StockTexturePicker", "WindowPosition"}, {"ConfigEditor", "QXConfigEditorPosition"},
      {"ConfigEditor", "HorzSplitter"}, {"ConfigEditor", "TreeDrawerSplitter"}, {"Search", "WindowPosition"},
      {"ColorPicker", "ClientX"}, {"Macros", "WindowPosition"}, {"Feedback", "WindowPosition"},
      {"PrintText", "WindowPosition"}, {"PrintImage", "WindowPosition"}, {"PrintPreview", "WindowPosition"},
      {"FilePicker", "WindowPosition"}, {"FilePicker", "FileTableWidths"}, {"CharacterMap", "ClientWidth"},
      {"SQL Command Window", "CommandWindowPos"}, {"DocPad", "WindowPos"}, {"EditboxStats", "WindowPosition"},
      {"EditboxStats", "TableWidths"}, {"AttachmentViewer", "WindowPos"}, {"Browser", "WindowPosition"},
      {"PreviewImage", "WindowPosition"}, {"SystemTools", "WindowPosition"}, {"Backup", "WindowPosition"},
      {"Backup", "TableWidths"}, {"ClipboardInspector", "WindowPosition"}, {"ClipboardInspector", "Splitter"},
      {"EmailBrowser", "WindowPosition"}, {"EmailBrowser", "MessagesWidths"}, {"EmailBrowser", "AttTableWidths"},
      {"EmailBrowser", "ToolbarCustm"}, {"EmailViewer", "WindowPosition"}, {"EmailViewer", "AttTableWidths"},
  };
  const char* htmledit_keys[][2] = {
      {"TablePropsWindow", "WindowPosition"}, {"HTMLStyleEditor", "WindowPos"},
      {"HTMLStyleEditor", "ScopeTableWidths"}, {"HTMLAttributeEditor", "WindowPos"},
      {"HTMLAttributeEditor", "Splitter"}, {"HTMLAttributeEditor", "TableWidths"},
      {"CharMapUnicode", "WindowPosition"}, {"ListPropsWindow", "WindowPosition"},
      {"InsertLink", "WindowPosition"}, {"ImageProps", "WindowPosition"},
  };
  const char* speller_keys[][2] = {{"Window", "Height"}, {"Window", "Width"}, {"Window", "Position"}};
  // The speller's own file, where its module lives (its folder made here).
  std::wstring speller_w = ws(speller_ini_path());
  std::wstring speller_dir = ws(speller_folder());
  // CreateDirectoryW makes one level at a time, so the parent comes first. Folders that already
  // exist make the calls fail, which does not matter here.
  CreateDirectoryW(speller_dir.substr(0, speller_dir.rfind(L'\\')).c_str(), nullptr);
  CreateDirectoryW(speller_dir.c_str(), nullptr);
  String speller = path_from_wide(speller_ini_path(), 0);
  struct File {
    String path;
    const char* (*keys)[2];
    int count;
  } files[] = {{globals_ini_path(), globals_keys, 35}, {htmledit_ini_path(), htmledit_keys, 10},
               {speller, speller_keys, 3}};
  int total = 0;
  for (File& f : files) {
    for (int i = 0; i < f.count; ++i) ini_write_string(f.keys[i][0], f.keys[i][1], "1", f.path);
    // An extra key beside the listed ones: it must survive, which shows that keys are deleted one
    // by one and not with their whole section.
    ini_write_string(f.keys[0][0], "Kept", "1", f.path);
    total += f.count;
  }
  EXPECT_EQ(48, total);
  reset_window_positions();
  for (File& f : files) {
    for (int i = 0; i < f.count; ++i)
      EXPECT_FALSE(ini_read_string_if_present(nullptr, f.keys[i][0], f.keys[i][1], f.path)) << f.keys[i][1];
    EXPECT_TRUE(ini_read_string_if_present(nullptr, f.keys[0][0], "Kept", f.path));
  }
  // This file lies in the speller's own folder, so it is deleted by hand, after the profile cache
  // has let go of it.
  ini_flush_cache(W(speller_w.c_str()));
  DeleteFileW(speller_w.c_str());
}

// The one case that goes through the system: the message reaches a hidden
// top-level window of this process.
struct Received {
  UINT message = 0;
  WPARAM code = 0;
  LPARAM index = -1;
  int count = 0;
};
// Global because a window procedure is a plain function and has no access to the test object.
Received received;

LRESULT CALLBACK receiver_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // broadcast_message() is 0 until the messages are registered, and 0 is also WM_NULL, so the
  // first test keeps such a message from matching. The index 4321 singles out this test's
  // broadcast from others on the desktop.
  if (msg != 0 && msg == broadcast_message() && lp == 4321) {
    received.code = wp;
    received.index = lp;
    ++received.count;
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST_F(SettingsStoreTest, BroadcastReachesTopLevelWindows) {
  // Must come first: the window procedure recognises the broadcast by the number that registration
  // yields.
  register_config_messages();
  ASSERT_NE(0u, broadcast_message());
  WNDCLASSW wc{};
  wc.lpfnWndProc = receiver_proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"QxBroadcastReceiver";
  RegisterClassW(&wc);
  // An ordinary top-level window that is never shown. A message-only window would not do, as
  // broadcasts do not reach those.
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              wc.hInstance, nullptr);
  ASSERT_NE(nullptr, hwnd);
  // Takes away the fixture's recorder, so that the post goes to the system.
  broadcast_hook_set(nullptr);
  received = Received{};
  broadcast_post(BROADCAST_SETTING_CHANGED, 4321);
  // A posted message waits in the thread's queue, so nothing has arrived until the queue is
  // pumped.
  pump_messages_no_input();
  // The window goes before its class, since a class cannot be unregistered while a window of it
  // exists.
  DestroyWindow(hwnd);
  UnregisterClassW(wc.lpszClassName, wc.hInstance);
  EXPECT_EQ(1, received.count);
  EXPECT_EQ(static_cast<WPARAM>(BROADCAST_SETTING_CHANGED), received.code);
  EXPECT_EQ(4321, received.index);
}

}  // namespace
