// The history combo box (remembering, cutting, saving through an INI file,
// loading without duplicates, its commands) and the glyph combo box.
#include "combobox_fixture.h"
#include <map>

#include "qx/system/ini_settings_store.h"

namespace {

// A fresh INI file in the temporary folder, deleted at the end.
class TempIni {
 public:
  // Removes a file left by an earlier run, so a test never reads old entries. GetTempPathW returns
  // a path ending in a backslash, so the name can follow directly. The wide path is kept for
  // deleting, while the store gets the name in the ANSI code page.
  explicit TempIni(const wchar_t* name) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    path_ = std::wstring(dir) + name;
    DeleteFileW(path_.c_str());
    file.assign_w(path_.c_str());
    file.to_multibyte(CP_ACP);
  }
  ~TempIni() { DeleteFileW(path_.c_str()); }
  String file;

 private:
  std::wstring path_;
};

}  // namespace

// Compares the masked flags with the whole mask, so a single absent bit fails the check.
TEST_F(ComboboxTest, HistorySetup) {
  HistoryComboboxControl box;
  uint32_t wanted = list_text_case_sensitive | list_deletable | list_delete_all_offered | list_value_adds;
  EXPECT_EQ(box.list.list_flags & wanted, wanted);
  EXPECT_EQ(box.list.accept_mode, list_accept_not_blank);
  EXPECT_TRUE(box.combo_flags & combo_clear_list_offered);
  EXPECT_TRUE(box.auto_complete);
  EXPECT_TRUE(box.list.list_flags & list_alphabetized);
  EXPECT_TRUE(box.history_kept());
  EXPECT_EQ(box.history_limit, INT32_MAX);
}

// Trace: "one", then "two,one"; the second "one" moves to the top instead of being added again,
// giving "one,two". The two blank texts are turned away, and "three" goes on top.
TEST_F(ComboboxTest, UnsortedHistoryKeepsOneEntryOnTop) {
  HistoryComboboxControl box;
  box.list.sorted_set(false);
  const char* typed[] = {"one", "two", "one", "   ", "\t\r\n", "three"};
  for (const char* t : typed) {
    box.text_set(t);
    box.remember_text();
  }
  EXPECT_EQ(texts(box.list), "three,one,two");
  // Even with this flag set, a new text still lands at index 0.
  box.remember_as_special = true;
  box.text_set("four");
  box.remember_text();
  EXPECT_EQ(narrow(box.list.entry_text(0)), "four");
}

// In a sorted history the repeated "pear" adds nothing and the order is alphabetical, not by last
// use. After remember_set(true) the list is emptied and remember_text adds nothing more, so "fig"
// is not kept.
TEST_F(ComboboxTest, SortedHistoryAddsOnce) {
  HistoryComboboxControl box;
  const char* typed[] = {"pear", "apple", "pear"};
  for (const char* t : typed) {
    box.text_set(t);
    box.remember_text();
  }
  EXPECT_EQ(texts(box.list), "apple,pear");
  box.remember_set(true);
  EXPECT_EQ(box.list.count(), 0);
  box.text_set("fig");
  box.remember_text();
  EXPECT_EQ(box.list.count(), 0);
}

// The flags are set by hand before each command, and the command then acts on the flag's present
// state: it sorts "b,a" into "a,b", or empties the list once dont_remember is on.
TEST_F(ComboboxTest, HistoryCommands) {
  HistoryComboboxControl box;
  box.list.sorted_set(false);
  box.entry_add("b");
  box.entry_add("a");
  box.history_sorted = true;
  EXPECT_TRUE(box.menu_command(combo_command_sort_list));
  EXPECT_EQ(texts(box.list), "a,b");
  box.dont_remember = true;
  EXPECT_TRUE(box.menu_command(combo_command_dont_remember));
  EXPECT_EQ(box.list.count(), 0);
  Menu options;
  box.options_menu_end(options);
  EXPECT_GE(options.command_index(combo_command_dont_remember), 0);
  EXPECT_GE(options.command_index(combo_command_sort_list), 0);
}

// The texts hold an equals sign, quotes and a comma, characters that an INI line could easily
// garble. Saving first remembers the typed text on top and then cuts to the limit: 1 typed text
// plus "text 000" to "text 398" make 400, so index 399 holds number 398.
TEST_F(ComboboxTest, HistoryOf500EntriesThroughAnIniFile) {
  TempIni ini(L"combobox_history_test.ini");
  {
    HistoryComboboxControl box;
    box.name_set("Find");
    box.list.sorted_set(false);
    box.history_sorted = false;
    for (int i = 0; i < 500; ++i) box.entry_add(String::from_format("text %03d, with = and \"quotes\"", i).c_str());
    box.text_set("typed last");
    box.history_limit = 400;
    INI_SettingsStore store(ini.file);
    store.set_path("Dialog");
    // The store's writing flag decides the direction: state_save writes here, and the same call on
    // the second box below reads.
    store.writing = true;
    box.state_save(store);
    EXPECT_EQ(box.list.count(), 400);
  }
  HistoryComboboxControl back;
  back.name_set("Find");
  INI_SettingsStore store(ini.file);
  store.set_path("Dialog");
  back.state_save(store);
  // The unsorted state has to travel with the entries; a list that sorted itself again on loading
  // would lose the order of use.
  EXPECT_FALSE(back.history_sorted);
  EXPECT_FALSE(back.list.list_flags & list_alphabetized);
  ASSERT_EQ(back.list.count(), 400);
  EXPECT_EQ(narrow(back.list.entry_text(0)), "typed last");
  EXPECT_EQ(narrow(back.list.entry_text(1)), "text 000, with = and \"quotes\"");
  EXPECT_EQ(narrow(back.list.entry_text(399)), "text 398, with = and \"quotes\"");
  EXPECT_EQ(narrow(back.list.name), "");
}

// The entries are added straight to the list, which lets the repeats into the file. On loading,
// the first of each text stays: x, y, x, Y, y becomes x, y, Y, where Y survives because the list
// compares with case. With keep_duplicates all five return in order.
TEST_F(ComboboxTest, LoadingDropsLaterDuplicatesUnlessKept) {
  TempIni ini(L"combobox_duplicates_test.ini");
  {
    ComboboxControl box;
    box.list.list_flags |= list_text_case_sensitive;
    const char* texts_in[] = {"x", "y", "x", "Y", "y"};
    for (const char* t : texts_in) box.list.entry_add(t);
    INI_SettingsStore store(ini.file);
    store.set_path("S");
    store.writing = true;
    box.history_state_exchange(store, "History");
  }
  for (bool keep : {false, true}) {
    ComboboxControl back;
    back.list.list_flags |= list_text_case_sensitive | list_value_adds;
    back.keep_duplicates = keep;
    INI_SettingsStore store(ini.file);
    store.set_path("S");
    back.history_state_exchange(store, "History");
    EXPECT_EQ(texts(back.list), keep ? "x,y,x,Y,y" : "x,y,Y");
  }
}

// Each entry has its index as both value and glyph, and no text; every eleventh one is sampled.
// The value is -1 until a glyph is chosen. Setting 78 is reported as handled but leaves glyph 77
// in place.
TEST_F(ComboboxTest, GlyphBoxOffersTheStockGlyphs) {
  GlyphComboboxControl box;
  EXPECT_EQ(box.kind, control_kind_glyph_combobox);
  EXPECT_EQ(box.options & 0x41000000u, 0x41000000u);
  EXPECT_EQ(box.list.accept_mode, list_accept_anything);
  EXPECT_TRUE(box.is_static());
  ASSERT_EQ(box.list.count(), combo_glyph_count);
  for (int i = 0; i < combo_glyph_count; i += 11) {
    EXPECT_EQ(box.list.entry_value(i), i);
    EXPECT_EQ(box.list.entry_get(i)->glyph, i);
    EXPECT_TRUE(box.list.entry_text(i).is_empty());
  }
  EXPECT_EQ(value_text(box), "-1");
  EXPECT_TRUE(box.value_set(Var(77)));
  EXPECT_EQ(box.icon_glyph, 77);
  EXPECT_TRUE(box.value_set(Var(78)));
  EXPECT_EQ(box.icon_glyph, 77);
  EXPECT_EQ(value_text(box), "77");
}

namespace {

// A store keeping its values in memory by name.
class NamedMemoryStore : public SettingsStore {
 public:
  // One call serves both directions. When reading an unknown name it returns false and leaves
  // value as it was, so the caller keeps its default.
  bool exchange(const char* name, Var& value) override {
    if (writing) {
      values[name] = value;
      return true;
    }
    auto it = values.find(name);
    if (it == values.end()) return false;
    value = it->second;
    return true;
  }
  std::map<std::string, Var> values;
};

}  // namespace

// Two separate calls are at work: state_save exchanges the auto-completion option under the box's
// name plus "AutoComplete", and state_load exchanges the value under the name alone. Both follow
// the store's direction. In number mode the stored value is the entry's 20, which selects index 1
// and its text in the second box.
TEST_F(ComboboxTest, AutoCompleteSavedWithTheOptionAndValueByListMode) {
  NamedMemoryStore store;
  ComboboxControl box;
  box.name_set("Box");
  box.combo_flags |= combo_auto_complete_offered;
  box.auto_complete = true;
  store.writing = true;
  box.state_save(store);
  EXPECT_EQ(store.values.count("BoxAutoComplete"), 1u);
  box.entry_add("alpha", 10);
  box.entry_add("beta", 20);
  box.list_mode_set(combo_mode_number);
  box.select_index(1);
  box.state_load(store);
  EXPECT_EQ(store.values["Box"].to_int(), 20);
  ComboboxControl back;
  back.name_set("Box");
  back.combo_flags |= combo_auto_complete_offered;
  back.entry_add("alpha", 10);
  back.entry_add("beta", 20);
  back.list_mode_set(combo_mode_number);
  store.writing = false;
  back.state_save(store);
  EXPECT_TRUE(back.auto_complete);
  back.state_load(store);
  EXPECT_EQ(back.list.current, 1);
  EXPECT_EQ(narrow(back.text()), "beta");
}
