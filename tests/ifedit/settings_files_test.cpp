// Settings files: the export's categories and choice dialog, the file text
// it writes (sections, keys in table order, escaping, cipher), merging
// versus overwriting, a round trip into a fresh settings store, the import
// and its failure, and a table of damaged files through the loader that
// imports and skin switching share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/controls/checkbox.h"
#include "qx/controls/control_flags.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/setting_value_check.h"
#include "qx/ifedit/settings_files.h"
#include "qx/ifedit/skin_files.h"
#include "qx/stdcontrols/listbox.h"
#include "skin_files_support.h"

namespace settings_files_test {

using SettingsFilesTest = IfeditFixture;

std::vector<std::string> texts(const std::vector<String>& list) {
  std::vector<std::string> out;
  for (const String& s : list) out.push_back(s.c_str());
  return out;
}

int index_of(const char* key) {
  for (int i = 0; i < settings_count(); ++i)
    if (std::string(setting_at(i)->key) == key) return i;
  ADD_FAILURE() << "no setting " << key;
  return -1;
}

// The keys of a section of an INI text, in file order.
std::vector<std::string> keys_of(const std::string& text, const std::string& section) {
  std::vector<std::string> keys;
  size_t at = text.find("[" + section + "]");
  if (at == std::string::npos) return keys;
  size_t line = text.find('\n', at);
  while (line != std::string::npos && line + 1 < text.size() && text[line + 1] != '[') {
    size_t next = text.find('\n', line + 1);
    std::string l = text.substr(line + 1, next == std::string::npos ? std::string::npos : next - line - 1);
    size_t eq = l.find('=');
    if (eq != std::string::npos) keys.push_back(l.substr(0, eq));
    line = next;
  }
  return keys;
}

std::string value_of(const std::string& text, const std::string& key) {
  size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return "<none>";
  size_t start = at + key.size() + 2;
  size_t end = text.find_first_of("\r\n", start);
  return text.substr(start, end - start);
}

TEST_F(SettingsFilesTest, TheCategoriesAreSkinAndEveryPageSortedOnce) {
  std::vector<std::string> categories = texts(settings_export_categories());
  ASSERT_FALSE(categories.empty());
  for (size_t i = 1; i < categories.size(); ++i) {
    EXPECT_LT(String(categories[i - 1].c_str()).compare_nocase(String(categories[i].c_str())), 0)
        << categories[i - 1] << " / " << categories[i];
  }
  for (const char* expected : {"Skin", "Balloon Help", "Controls", "Controls\\Buttons", "Controls\\Font"})
    EXPECT_NE(std::find(categories.begin(), categories.end(), expected), categories.end()) << expected;
  EXPECT_STREQ(settings_category_display(String("Controls\\Font")).c_str(), "Controls Font");
  EXPECT_STREQ(settings_category_display(String("Windows\\Caption\\Buttons")).c_str(), "Windows Caption Buttons");
}

// Only "Controls\Font": the nine font settings in table order, stored as
// settings.ini stores them, and no colours.
TEST_F(SettingsFilesTest, ExportingOneCategoryWritesItsSettingsOnly) {
  std::wstring target = folder.path() + L"\\fonts.qxs";
  ASSERT_TRUE(settings_export_write(wide(target), {String("Controls\\Font")}, false));
  std::string text = file_text(target);
  EXPECT_EQ(text.find("[Colors]"), std::string::npos) << text;
  std::vector<std::string> expected;
  for (int i = 0; i < settings_count(); ++i)
    if (setting_at(i)->category && std::string(setting_at(i)->category) == "Controls\\Font")
      expected.push_back(setting_at(i)->key);
  EXPECT_EQ(expected.size(), 9u);
  EXPECT_EQ(keys_of(text, "Quillox"), expected);
  EXPECT_EQ(value_of(text, "ControlFontFace"), setting_string(0).c_str());
}

// Escaped and enciphered settings are written in their stored form: the
// password is never readable in the file and comes back equal.
TEST_F(SettingsFilesTest, StoredFormsAndTheRoundTripIntoAFreshStore) {
  const int dns = index_of("DNS_Address");
  const int password = index_of("SMTP_Password");
  setting_set_string(dns, " 10.0.0.1\\x", 0);
  setting_set_string(password, "Tr0ub4dor&3", 0);
  setting_set_bool(setting_control_font_bold, true, 0);
  skin_color_set(0, 0x123456);
  std::wstring target = folder.path() + L"\\all.qxs";
  ASSERT_TRUE(settings_export_write(wide(target), settings_export_categories(), true));
  std::string text = file_text(target);
  EXPECT_EQ(text.find("Tr0ub4dor"), std::string::npos);
  EXPECT_EQ(value_of(text, "SMTP_Password"), setting_stored_text(setting_at(password)).c_str());
  EXPECT_EQ(value_of(text, "DNS_Address"), "\\2010.0.0.1\\\\x");
  EXPECT_NE(text.find("[Colors]"), std::string::npos);

  // A fresh store: defaults, default colours; then the import.
  settings_values_to_defaults();
  reset_skin_colors();
  EXPECT_STREQ(setting_string(password).c_str(), "");
  EXPECT_TRUE(load_skin_colors(wide(target), SKIN_PERSIST));
  EXPECT_STREQ(setting_string(password).c_str(), "Tr0ub4dor&3");
  EXPECT_STREQ(setting_string(dns).c_str(), " 10.0.0.1\\x");
  EXPECT_TRUE(setting_bool(setting_control_font_bold));
  EXPECT_EQ(color_of_background(), 0x123456u);
}

// Without "Overwrite file" the file's other keys stay; with it only the new
// keys are there, a read-only file too.
TEST_F(SettingsFilesTest, MergeKeepsOtherKeysOverwriteReplacesTheFile) {
  for (bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite);
    std::wstring target = folder.path() + L"\\merge.qxs";
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    ScratchFolder::write(target, "[Other]\r\nKeep=1\r\n[Quillox]\r\nControlFontFace=Old\r\nStranger=2\r\n");
    ini_flush_cache(wide(target));
    if (overwrite) read_only(target);
    ASSERT_TRUE(settings_export_write(wide(target), {String("Controls\\Font")}, overwrite));
    std::string text = file_text(target);
    EXPECT_EQ(value_of(text, "ControlFontFace"), setting_string(0).c_str());
    EXPECT_EQ(text.find("Keep=1") != std::string::npos, !overwrite) << text;
    EXPECT_EQ(text.find("Stranger=2") != std::string::npos, !overwrite) << text;
  }
}

// The choice dialog: its texts, every category selected, the check box;
// then the save dialog. Cancelling either writes nothing.
TEST_F(SettingsFilesTest, TheExportAsksWhatAndWhere) {
  struct Case {
    const char* name;
    bool confirm;           // OK in the choice
    bool only_fonts;        // leave only Controls Font selected
    bool overwrite;
    std::wstring chosen;    // the save dialog's answer; empty: cancelled
    bool written;
  };
  std::wstring target = folder.path() + L"\\chosen.qxs";
  const Case cases[] = {
      {"choice cancelled", false, false, false, target, false},
      {"file dialog cancelled", true, false, false, L"", false},
      {"everything", true, false, false, target, true},
      {"fonts only, overwriting", true, true, true, target, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileW(target.c_str());
    IfeditSeams::dialogs().clear();
    IfeditSeams::answer() = c.chosen;
    static const Case* current;
    static std::vector<std::string> seen;
    static int selected_at_open;
    current = &c;
    seen.clear();
    selected_at_open = -1;
    SettingsExportChoice::opened_script = [](SettingsExportChoice& d) {
      selected_at_open = d.list->selected_count();
      for (int i = 0; i < d.list->count(); ++i) seen.push_back(d.list->entry_text(i).c_str());
      if (current->only_fonts)
        for (int i = 0; i < d.list->count(); ++i) d.list->select(i, d.list->entry_text(i).equals(String("Controls Font")));
      if (current->overwrite) d.overwrite_box->check_set(true, 0);
      d.command_post(current->confirm ? form_command_ok : form_command_cancel);
    };
    String remembered = W(L"C:\\before.qxs");
    EXPECT_EQ(settings_file_export(nullptr, remembered), c.written);
    SettingsExportChoice::opened_script = nullptr;
    std::vector<std::string> shown;
    for (const String& s : settings_export_categories()) shown.push_back(settings_category_display(s).c_str());
    EXPECT_EQ(seen, shown);
    EXPECT_EQ(selected_at_open, static_cast<int>(shown.size()));
    ASSERT_EQ(IfeditSeams::dialogs().size(), c.confirm ? 1u : 0u);
    if (c.confirm) {
      const DialogAsked& d = IfeditSeams::dialogs()[0];
      EXPECT_TRUE(d.save);
      EXPECT_EQ(d.title, L"Export Quillox Settings");
      EXPECT_EQ(d.filter, L"Quillox Configuration Files (*.QXS)");
      EXPECT_EQ(d.default_extension, L"qxs");
      EXPECT_EQ(d.start_name, L"before.qxs");
    }
    EXPECT_EQ(ScratchFolder::exists(target), c.written);
    EXPECT_EQ(narrow_w(remembered), c.written ? narrow_w(target) : std::string("C:\\before.qxs"));
    if (c.written) {
      std::string text = file_text(target);
      EXPECT_EQ(text.find("[Colors]") != std::string::npos, !c.only_fonts);
      EXPECT_EQ(keys_of(text, "Quillox").size() == 9u, c.only_fonts);
    }
  }
}

// Import: the open dialog, the file applied and stored; a file holding only
// colours changes no setting; a file that does not load is told.
TEST_F(SettingsFilesTest, ImportAppliesOrTellsItFailed) {
  std::wstring colors_only = folder.path() + L"\\colors.qxs";
  ScratchFolder::write(colors_only, "[Colors]\r\n" + std::string(skin_element_info(0)->key_name) + "=68,85,102\r\n");
  setting_set_string(0, "Tahoma", 0);
  IfeditSeams::answer() = colors_only;
  String remembered;
  EXPECT_TRUE(settings_file_import(nullptr, remembered));
  ASSERT_EQ(IfeditSeams::dialogs().size(), 1u);
  EXPECT_EQ(IfeditSeams::dialogs()[0].title, L"Import Quillox Settings");
  EXPECT_TRUE(IfeditSeams::dialogs()[0].flags & OFN_FILEMUSTEXIST);
  EXPECT_EQ(color_of_background(), RGB(68, 85, 102));
  EXPECT_STREQ(setting_string(0).c_str(), "Tahoma");
  EXPECT_EQ(narrow_w(remembered), narrow_w(colors_only));
  EXPECT_TRUE(IfeditSeams::boxes().empty());

  // A skin file through Import settings.
  IfeditSeams::answer() = shared_file_w(L"Coal.skin");
  EXPECT_TRUE(settings_file_import(nullptr, remembered));
  EXPECT_EQ(color_of_background(), coal);

  IfeditSeams::answer() = folder.path() + L"\\missing.qxs";
  EXPECT_FALSE(settings_file_import(nullptr, remembered));
  ASSERT_EQ(IfeditSeams::boxes().size(), 1u);
  EXPECT_EQ(narrow_w(IfeditSeams::boxes()[0].text), "Import failed.");
  EXPECT_EQ(color_of_background(), coal);

  IfeditSeams::answer().clear();
  IfeditSeams::boxes().clear();
  EXPECT_FALSE(settings_file_import(nullptr, remembered));
  EXPECT_TRUE(IfeditSeams::boxes().empty());
}

// Damaged and hostile files through the loader that imports and skin
// switching share: nothing crashes, bad values are skipped, numbers are
// held within their ranges.
TEST_F(SettingsFilesTest, DamagedImportsAreCheckedValueByValue) {
  const int font_size = index_of("ControlFontSize");
  const int caption_height = index_of("CaptionHeight");
  const int toolbar_height = index_of("ToolbarHeight");
  const int password = index_of("SMTP_Password");
  std::string junk;
  for (int i = 0; i < 3000; ++i) junk += static_cast<char>((i * 7919) & 0xFF);
  std::string huge = "[Quillox]\r\nControlFontBold=1\r\n" + std::string(outside_settings_file_limit, ';');
  struct Case {
    const char* name;
    std::string text;
    bool loads;
    int setting;            // -1: none looked at
    const char* expected;   // its value afterwards as text
  };
  const Case cases[] = {
      {"binary junk", junk, true, 2, "0"},
      {"empty", "", true, 2, "0"},
      {"huge", huge, false, 2, "0"},
      {"not a number", "[Quillox]\r\nControlFontSize=big\r\n", true, font_size, "9"},
      {"number with junk", "[Quillox]\r\nControlFontSize=12pt\r\n", true, font_size, "9"},
      {"too large", "[Quillox]\r\nControlFontSize=100000\r\n", true, font_size, "50"},
      {"too small", "[Quillox]\r\nControlFontSize=-3\r\n", true, font_size, "3"},
      {"in range", "[Quillox]\r\nControlFontSize=12.5\r\n", true, font_size, "12.5"},
      {"scroll bar below", "[Quillox]\r\nCaptionHeight=-5\r\n", true, caption_height, "0"},
      {"scroll bar above", "[Quillox]\r\nCaptionHeight=99999999999\r\n", true, caption_height, "100"},
      {"ranged", "[Quillox]\r\nToolbarHeight=7\r\n", true, toolbar_height, "1"},
      {"not a boolean", "[Quillox]\r\nControlFontBold=maybe\r\n", true, 2, "0"},
      {"a boolean", "[Quillox]\r\nControlFontBold=1\r\n", true, 2, "1"},
      {"bad cipher", "[Quillox]\r\nSMTP_Password=4142ZZ\r\n", true, password, "kept"},
      {"unknown key", "[Quillox]\r\nNoSuchSetting=1\r\n", true, 2, "0"},
      {"a skin file", skin_text("10,11,12", true, 2), true, 2, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings_values_to_defaults();
    setting_set_double(font_size, 9, 0);
    setting_set_string(password, "kept", 0);
    std::wstring path = folder.path() + L"\\damaged.qxs";
    ASSERT_TRUE(ScratchFolder::write(path, c.text));
    ini_flush_cache(wide(path));
    EXPECT_EQ(load_skin_colors(wide(path), SKIN_PERSIST), c.loads);
    if (c.setting >= 0) {
      EXPECT_STREQ(setting_at(c.setting)->value.to_string().c_str(), c.expected);
    }
  }
  // Each setting's value is what settings.ini then holds.
  EXPECT_EQ(value_of(bytes(L"settings.ini"), "ControlFontBold"), "1");
}

// The program's own settings.ini is the store itself: it is read as it is.
TEST_F(SettingsFilesTest, TheProgramsOwnSettingsAreNotChecked) {
  const int caption_height = index_of("CaptionHeight");
  ScratchFolder::write(file_w(L"settings.ini"), "[Quillox]\r\nCaptionHeight=-5\r\n");
  ini_flush_cache(W(file_w(L"settings.ini").c_str()));
  reload_settings_colors(0);
  EXPECT_EQ(setting_int(caption_height), -5);
}

TEST_F(SettingsFilesTest, PageControlRanges) {
  struct Case {
    const char* key;
    bool ranged;
    double low, high;
  };
  const Case cases[] = {
      {"ControlFontSize", true, 3, 50},   {"CaptionHeight", true, 0, 100}, {"ToolbarHeight", true, 0, 1},
      {"DNS_Timeout", false, 0, 0},       {"ControlFontFace", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    double low = -1, high = -1;
    EXPECT_EQ(setting_control_range(setting_at(index_of(c.key)), low, high), c.ranged);
    if (!c.ranged) continue;
    EXPECT_DOUBLE_EQ(low, c.low);
    EXPECT_DOUBLE_EQ(high, c.high);
  }
}

}  // namespace
