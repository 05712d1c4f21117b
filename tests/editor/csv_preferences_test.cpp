// The Preferences dialog of the CSV main window, driven from its start: its
// folders and controls with their captions, balloon texts, choices and
// help topics, the values it loads, OK storing them and applying them to
// every document (and saving the settings), Cancel changing nothing, and
// its own state file in the settings folder.
#include <functional>
#include <string>
#include <vector>

#include "editor/csv_edit_modes.h"
#include "editor/csv_preferences.h"
#include "qx/composite/drawer.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/forms/form_drawer_class.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/system/path_text.h"
#include "tests/editor/csv_window_fixture.h"
#include "tests/support/scratch_folder.h"

namespace {

// A test puts a function into preferences_run, then starts the dialog; the start hook calls that
// function with the live dialog, where it reads or changes the controls and posts OK or Cancel to
// end the run. Checks on the window, its documents and the written files follow once the run has
// returned. The settings folder is the fixture's scratch folder, so what the dialog and the window
// store can be read back there. Settings and documents a test needs must be in place before the
// run starts.
class PreferencesWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return folder; }
  // Filled by before_create with the scratch folder's path, which keeps the tests' files out of a
  // user's own settings.
  String folder;
};

// File-wide because the start hook is a plain function that gets the dialog and nothing of the
// test.
std::function<void(CSV_PreferencesDialog&)> preferences_run;
void preferences_started(CSV_PreferencesDialog& dialog) {
  // Calling an empty std::function throws, so a dialog started without a test function is simply
  // left alone.
  if (preferences_run) preferences_run(dialog);
}

std::string narrow(const String& s) { return std::string(s.c_str(), s.length); }

// A preference's number is its index in the dialog's controls. The cast gives null for a control
// of another class, so each preference has to be asked for through the helper of its own kind.
ComboboxControl* combo(CSV_PreferencesDialog& d, CSV_Preference p) {
  return dynamic_cast<ComboboxControl*>(d.controls[p]);
}
CheckboxControl* check(CSV_PreferencesDialog& d, CSV_Preference p) {
  return dynamic_cast<CheckboxControl*>(d.controls[p]);
}

// The entries of a combo box as "text=value".
std::vector<std::string> entries_of(ComboboxControl* box, int first, int count) {
  std::vector<std::string> out;
  // Stops at the end of the list or after count entries, whichever comes first. Asking for 9 of a
  // list of 3 gives 3, so comparing the result also shows that no fourth entry follows.
  for (int i = first; i < first + count && i < box->list.count(); ++i) {
    ListboxEntry* e = box->list.entry_get(i);
    out.push_back(narrow(e->text) + "=" + std::to_string(e->value));
  }
  return out;
}

class CsvPreferencesTest : public CsvWindowTest<PreferencesWindow> {
 protected:
  static void SetUpTestSuite() {
    // This static function hides the base class's one of the same name, which the test framework
    // then does not call by itself.
    CsvWindowFixtureBase::SetUpTestSuite();
    form_drawer_class_register();
  }
  void before_create() override {
    w.folder = path_from_wide(folder.path().c_str());
    // The setter returns the start function it replaces, kept so that TearDown can put it back.
    old_start_ = csv_preferences_start_set(preferences_started);
  }
  void TearDown() override {
    CsvWindowTest<PreferencesWindow>::TearDown();
    csv_preferences_start_set(old_start_);
    // The function captured locals of the test body by reference, and those are gone by now.
    preferences_run = nullptr;
  }
  // Asks for the attributes without opening the file, and is true for a folder of that name too.
  bool exists(const std::wstring& name) { return GetFileAttributesW(folder.file(name).c_str()) != INVALID_FILE_ATTRIBUTES; }

  ScratchFolder folder;

 private:
  CSV_PreferencesStart old_start_ = nullptr;
};

}  // namespace

TEST_F(CsvPreferencesTest, FoldersControlsAndTexts) {
  // Set before the run, as the topics checked below depend on it; the next test shows them empty
  // without a help file.
  w.help_file_set(String("tabrellex.nqfc"), String("contents"));
  // Filled inside the run and compared after it, so a dialog that did not start fails the test as
  // well.
  std::vector<std::string> seen;
  preferences_run = [&](CSV_PreferencesDialog& d) {
    seen.push_back(narrow(d.caption));
    auto* drawer = dynamic_cast<DrawerControl*>(d.bar);
    ASSERT_NE(drawer, nullptr);
    ASSERT_EQ(drawer->folder_count(), 3);
    for (int f = 0; f < 3; ++f) seen.push_back(narrow(drawer->folder_at(f)->name));
    EXPECT_EQ(d.form.focus_control, d.controls[pref_no_confirm_delete_row]);
    // Check boxes and combo boxes in the order of the settings.
    const int folder_of[csv_preference_count] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2};
    for (int i = 0; i < csv_preference_count; ++i) {
      Control* c = d.controls[i];
      ASSERT_NE(c, nullptr) << i;
      bool in_folder = false;
      // Walks up through all owners, because a control may lie deeper than directly in the
      // folder's group.
      for (Control* o = c->owner(); o; o = o->owner())
        if (o == drawer->folder_at(folder_of[i])->group) in_folder = true;
      EXPECT_TRUE(in_folder) << i;
    }
    EXPECT_EQ(narrow(check(d, pref_hide_index_column)->caption), "Hide index column");
    EXPECT_EQ(narrow(check(d, pref_ignore_comments)->caption), "Ignore comments beginning with \"#\"");
    EXPECT_EQ(narrow(d.controls[pref_font_size]->balloon_title), "Font Size");
    EXPECT_EQ(narrow(d.controls[pref_backslash_escape]->balloon_text),
              "If checked, when opening a file, the backslash character (\\) will prevent the next character from "
              "ending a field.  Normally, a comma or quote mark follows it.");
    EXPECT_EQ(narrow(d.controls[pref_character_set]->help_topic), "character set (preference)");
    EXPECT_EQ(narrow(d.controls[pref_no_confirm_delete_row]->help_topic), "don't confirm row deletion");
    EXPECT_EQ(narrow(d.texts[1]), "preferences");
    EXPECT_EQ(entries_of(combo(d, pref_alternating_rows), 0, 9),
              (std::vector<std::string>{"Default=1", "Enabled=2", "Disabled=0"}));
    EXPECT_EQ(entries_of(combo(d, pref_row_dividers), 0, 9),
              (std::vector<std::string>{"Default=1", "Visible=2", "Hidden=0"}));
    EXPECT_EQ(entries_of(combo(d, pref_font_size), 0, 9),
              (std::vector<std::string>{"Huge=3", "Large=2", "Big=1", "Normal=0", "Small=-1", "Tiny=-2"}));
    EXPECT_EQ(entries_of(combo(d, pref_unnamed_column_format), 0, 9),
              (std::vector<std::string>{"Letters (A, B, ...)=0", "Numbers (1, 2, ...)=1"}));
    // The character sets: the program's four first, UTF-8 once, no UTF-7.
    ComboboxControl* sets = combo(d, pref_character_set);
    // Only the first four are compared as text; the sets after them are checked by their values.
    EXPECT_EQ(entries_of(sets, 0, 4),
              (std::vector<std::string>{"System Default (8-bit)=0", "UTF-8=65001", "Unicode (UTF-16, little endian)=1200",
                                        "Unicode (UTF-16, big endian)=1201"}));
    int utf8 = 0;
    for (int i = 0; i < sets->list.count(); ++i) {
      int32_t v = sets->list.entry_get(i)->value;
      EXPECT_NE(v, 65000);
      if (v == 65001) ++utf8;
    }
    EXPECT_EQ(utf8, 1);
    // A lower bound only, unlike the fixed lists above.
    EXPECT_GT(sets->list.count(), 10);
    d.command_post(form_command_cancel);
  };
  // Goes through the menu command, where the tests that need the result call run_preferences
  // directly.
  w.on_command(command_preferences, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"Preferences", "Table", "Files", "New/Open"}));
}

TEST_F(CsvPreferencesTest, WithoutAHelpFileNoTopics) {
  preferences_run = [&](CSV_PreferencesDialog& d) {
    for (Control* c : d.controls) EXPECT_TRUE(c->help_topic.is_empty());
    EXPECT_TRUE(d.texts[0].is_empty());
    d.command_post(form_command_cancel);
  };
  // Cancel makes the run return false.
  EXPECT_FALSE(w.run_preferences());
}

TEST_F(CsvPreferencesTest, ControlsLoadFromTheSettings) {
  // The values set here differ from the untouched ones. Three settings are left alone, and their
  // controls must show the defaults: row deletion confirmed, alternating rows at 1, history
  // recorded.
  w.hide_index_column = true;
  w.row_dividers = 0;
  w.table_font_size = 2;
  w.unnamed_column_format = 1;
  w.DetectChanges = false;
  w.pref_code_page = 1201;
  w.new_file_launches_create_column = true;
  preferences_run = [&](CSV_PreferencesDialog& d) {
    EXPECT_TRUE(check(d, pref_hide_index_column)->is_checked());
    EXPECT_FALSE(check(d, pref_no_confirm_delete_row)->is_checked());
    EXPECT_EQ(combo(d, pref_row_dividers)->selected_value(), 0);
    EXPECT_EQ(combo(d, pref_alternating_rows)->selected_value(), 1);
    // The selected value is the entry's own number, not its place: 2 is "Large", the second entry.
    EXPECT_EQ(combo(d, pref_font_size)->selected_value(), 2);
    EXPECT_EQ(combo(d, pref_unnamed_column_format)->selected_value(), 1);
    EXPECT_FALSE(check(d, pref_detect_changes)->is_checked());
    EXPECT_TRUE(check(d, pref_record_history)->is_checked());
    EXPECT_EQ(combo(d, pref_character_set)->selected_value(), 1201);
    EXPECT_TRUE(check(d, pref_new_file_create_column)->is_checked());
    d.command_post(form_command_cancel);
  };
  w.run_preferences();
}

TEST_F(CsvPreferencesTest, OkAppliesToEveryDocumentAndSaves) {
  // Both tables exist before the run, so OK has to reach the one that is not current too.
  CSV_TableControl& first = table_with(2, 3);
  CSV_TableControl& second = table_with(1, 2);
  preferences_run = [&](CSV_PreferencesDialog& d) {
    check(d, pref_hide_index_column)->check_set(true, 0);
    check(d, pref_full_path)->check_set(false, 0);
    check(d, pref_no_column_names)->check_set(true, 0);
    // Selects by the entry's value, so 0 picks "Disabled", which is last in the list.
    combo(d, pref_alternating_rows)->select_by_id(0);
    combo(d, pref_row_dividers)->select_by_id(2);
    combo(d, pref_font_size)->select_by_id(-2);
    combo(d, pref_character_set)->select_by_id(65001);
    d.command_post(form_command_ok);
  };
  ASSERT_TRUE(w.run_preferences());
  EXPECT_TRUE(w.hide_index_column);
  EXPECT_FALSE(w.FullPath);
  EXPECT_TRUE(w.pref_no_column_names);
  EXPECT_EQ(w.alternating_rows, 0);
  EXPECT_EQ(w.row_dividers, 2);
  EXPECT_EQ(w.table_font_size, -2);
  EXPECT_EQ(w.pref_code_page, 65001);
  for (CSV_TableControl* t : {&first, &second}) {
    // Column 0 is the index column that the first check box hides.
    EXPECT_TRUE(t->is_column_user_hidden(0));
    EXPECT_EQ(t->alt_rows_mode, 0);
    EXPECT_EQ(t->row_divider_mode, 2);
    EXPECT_EQ(t->font_step, -2);
  }
  // The settings went to the program data file; the dialog kept its state.
  std::string data = ScratchFolder::read(folder.file(L"tabrellex.dat"));
  EXPECT_NE(data.find("TableFSA"), std::string::npos);
  EXPECT_NE(data.find("-2"), std::string::npos);
  EXPECT_TRUE(exists(L"preferences.xml"));
}

TEST_F(CsvPreferencesTest, CancelChangesNothing) {
  CSV_TableControl& t = table_with(2, 3);
  preferences_run = [&](CSV_PreferencesDialog& d) {
    // Changed first, so that Cancel has something to discard.
    check(d, pref_hide_index_column)->check_set(true, 0);
    combo(d, pref_font_size)->select_by_id(-2);
    d.command_post(form_command_cancel);
  };
  EXPECT_FALSE(w.run_preferences());
  EXPECT_FALSE(w.hide_index_column);
  EXPECT_EQ(w.table_font_size, 0);
  EXPECT_FALSE(t.is_column_user_hidden(0));
  EXPECT_EQ(t.font_step, 0);
  // No program data file: the window's settings are written on OK, not on Cancel.
  EXPECT_FALSE(exists(L"tabrellex.dat"));
  // The dialog's own state is kept all the same, and read on the next run.
  EXPECT_TRUE(exists(L"preferences.xml"));
  std::string state = ScratchFolder::read(folder.file(L"preferences.xml"));
  EXPECT_NE(state.find("WindowPosition"), std::string::npos) << state;
}

// The laid-out dialog: the drawer's folder tabs and the OK, Cancel and Help
// buttons below it all lie inside the client area, the buttons at their
// own height and clear of the drawer.
TEST_F(CsvPreferencesTest, DrawerAndButtonsFitTheClientArea) {
  // A floor in pixels, low enough to hold for any usual font.
  constexpr int button_line_least = 8;
  w.help_file_set(String("tabrellex.nqfc"), String("contents"));
  // The checks sit inside the function below; without this flag the test would pass if the dialog
  // did not start.
  bool ran = false;
  preferences_run = [&](CSV_PreferencesDialog& d) {
    ran = true;
    // Lays the dialog out before any rectangle is read.
    d.arrange();
    RECT client{};
    ASSERT_TRUE(GetClientRect(d.hwnd, &client));
    Rect bar = d.bar->rect;
    auto inside = [&](const Rect& r) {
      // The client's right and bottom lie one past its last pixel, while a control's Rect includes
      // its last one, hence the strict comparison: in a client 300 high, the lowest bottom allowed
      // is 299.
      return r.left >= client.left && r.top >= client.top && r.right < client.right && r.bottom < client.bottom;
    };
    EXPECT_TRUE(inside(bar)) << bar.left << "," << bar.top << " " << bar.right << "," << bar.bottom << " in "
                             << client.right << "x" << client.bottom;
    // The tab strip: the drawer's inner area holds more than a line.
    Rect drawer_inner = d.bar->inner_rect;
    // Both edges are included, so the height is the difference plus 1; it must exceed 16.
    EXPECT_GT(drawer_inner.bottom - drawer_inner.top + 1, 2 * button_line_least);
    EXPECT_TRUE(inside(drawer_inner));
    std::vector<std::string> captions;
    for (int i = 0; i < d.form.count(); ++i) {
      auto* b = dynamic_cast<ButtonControl*>(d.form.control_at(i));
      // The form holds other controls too; only its buttons are measured.
      if (!b) continue;
      captions.push_back(narrow(b->caption));
      Rect r = b->rect;
      int height = r.bottom - r.top + 1;
      // A caption's line is at least a small font's height; the button
      // holds the line with its margins.
      EXPECT_GE(b->line_height_get(), button_line_least) << captions.back();
      EXPECT_GT(height, b->line_height_get()) << captions.back();
      Rect in = b->inner_rect;
      EXPECT_GE(in.bottom - in.top + 1, b->line_height_get()) << captions.back();
      EXPECT_TRUE(inside(r)) << captions.back() << " " << r.top << ".." << r.bottom << " of " << client.bottom;
      // With edges included, a top beyond the drawer's bottom means that they share no pixel row.
      EXPECT_GT(r.top, bar.bottom) << captions.back();
    }
    // Also proves that the loop found the buttons, as its checks would pass unseen on a form
    // without them.
    EXPECT_EQ(captions, (std::vector<std::string>{"OK", "Cancel", "Help"}));
    d.command_post(form_command_cancel);
  };
  w.on_command(command_preferences, 0);
  EXPECT_TRUE(ran);
}
