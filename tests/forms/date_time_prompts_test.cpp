// The Insert Date/Time prompt with a fixed date and time and a scratch
// globals.ini (its entries, the remembered entry, "Always ask", the quick
// path, "(default)", Cancel and a double click), the edit box's
// Ctrl+Shift+D and Insert Date/Time command end to end, and the Insert
// Variable prompt through its list choice: the variable edit box's button,
// the box's text and undo, and the print options window's title text.
#include <functional>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/controls/checkbox.h"
#include "qx/forms/date_time_prompts.h"
#include "qx/forms/forms_hooks.h"
#include "qx/forms/print_dialog.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/system/ini_profile.h"
#include "qx/window/key_tables.h"
#include "qx/window/keyboard_input.h"
#include "tests/forms/window_watchdog.h"

namespace date_time_prompt_tests {
namespace {

// Runs the date/time prompt and the variable prompt with a script in place of the user. Each
// dialog class calls its static start_script, which passes the open dialog to a std::function set
// by the test. That function records or changes the dialog and then ends it, after which the test
// checks the returned format or the box's text. The remembered entry in globals.ini and the
// always-ask setting outlast a single call, so SetUp resets both before each test.
std::string narrow(const String& w) {
  std::string out;
  for (int i = 0; i < w.length_w(); ++i) out += static_cast<char>(w.c_str_w()[i]);
  return out;
}

// A null pointer is replaced by "" because std::string must not be built from null. The length is
// passed on, so an embedded NUL is kept.
std::string plain(const String& s) { return std::string(s.c_str() ? s.c_str() : "", s.length); }

// 2024-03-05 14:07:09, a Tuesday.
DateTime fixed_now() { return DateTime(Date(2024, 3, 5), TimeOfDay(14, 7, 9)); }

// The dialog keeps calling the one fixed function below, while the test can swap the lambda
// between two prompts and capture its own locals in it.
std::function<void(InsertDateTimeDialog&)> prompt_script;
void prompt_script_run(InsertDateTimeDialog& d) {
  // Calling an empty std::function would throw, so with no script set the dialog is left alone.
  if (prompt_script) prompt_script(d);
}
std::function<void(VariableChoiceDialog&)> variable_script;
void variable_script_run(VariableChoiceDialog& d) {
  if (variable_script) variable_script(d);
}

class DateTimePromptTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    key_tables_fill();
    prompt_script = nullptr;
    variable_script = nullptr;
    InsertDateTimeDialog::start_script = prompt_script_run;
    VariableChoiceDialog::start_script = variable_script_run;
    // A null key removes the whole section, so no entry is remembered when a test starts.
    WritePrivateProfileStringA(insert_date_time_section, nullptr, nullptr, globals_ini_path().c_str());
    prompt_date_format_set(true);
    watchdog_.start(8000);
  }
  void TearDown() override {
    watchdog_.stop();
    InsertDateTimeDialog::start_script = nullptr;
    VariableChoiceDialog::start_script = nullptr;
    // The scripts hold references to locals of the finished test, so they must not stay behind.
    prompt_script = nullptr;
    variable_script = nullptr;
    FormTest::TearDown();
  }
  static void remembered_set(const char* value) {
    WritePrivateProfileStringA(insert_date_time_section, insert_date_time_key, value, globals_ini_path().c_str());
  }
  static std::string remembered() {
    return plain(ini_read_string(insert_date_time_section, insert_date_time_key, "<none>", globals_ini_path()));
  }
  WindowWatchdog watchdog_;
};

// What one run of the prompt showed.
struct Seen {
  bool shown = false;
  std::vector<std::string> texts, data;
  // -2 means the script never ran; -1 means it ran and found nothing selected.
  int current = -2;
  bool has_box = false, box_checked = false;
  std::string caption, box_title;
};

// Records the dialog, then selects the entry at `pick` (-1: none), sets the
// check box and ends with `command`.
void record_and_end(Seen& seen, InsertDateTimeDialog& d, int pick, bool check, int command) {
  seen.shown = true;
  for (int i = 0; i < d.list->count(); ++i) {
    seen.texts.push_back(plain(d.list->entry_text(i)));
    seen.data.push_back(plain(d.list->entry_data(i)));
  }
  seen.current = d.list->has_current() ? d.list->current : -1;
  seen.has_box = d.always_ask != nullptr;
  // The check box is missing when the caller forces the prompt, so it may be null. Its state is
  // read before it is changed, so box_checked is what the user would have seen.
  if (d.always_ask) {
    seen.box_checked = d.always_ask->is_checked();
    seen.box_title = plain(d.always_ask->balloon_title);
    d.always_ask->check_set(check, 0);
  }
  seen.caption = plain(d.caption);
  // The position counts every line of the list, so with "(default)" on top it is one more than the
  // place in the format table.
  if (pick >= 0) d.list->current_entry_set(pick, 0);
  d.command_post(command);
}

TEST_F(DateTimePromptTest, TheListShowsEachFormatOfNow) {
  Seen seen;
  prompt_script = [&](InsertDateTimeDialog& d) { record_and_end(seen, d, 24, true, form_command_ok); };
  String format;
  ASSERT_TRUE(insert_date_time(nullptr, format, fixed_now(), nullptr, nullptr, 0));
  ASSERT_EQ(seen.texts.size(), 26u);
  for (int i = 0; i < 26; ++i) {
    // Each entry carries its format string as data and shows the fixed time in that format.
    EXPECT_EQ(seen.data[i], date_time_formats[i]);
    EXPECT_EQ(seen.texts[i], plain(fixed_now().format(date_time_formats[i])));
  }
  EXPECT_STREQ(date_time_formats[0], "m/d/y");
  EXPECT_STREQ(date_time_formats[21], "MM D, yy");
  EXPECT_STREQ(date_time_formats[25], "yy-mm-dd");
  // The literal T between date and time.
  EXPECT_EQ(seen.texts[24], "2024-03-05T14:07:09");
  // SetUp removed the section, so there is nothing to preselect.
  EXPECT_EQ(seen.current, -1);
  EXPECT_TRUE(seen.has_box);
  EXPECT_TRUE(seen.box_checked);
  EXPECT_EQ(seen.box_title, "Always Ask For The Format");
  EXPECT_EQ(seen.caption, "Insert Date/Time");
  // In these formats yy is the four-digit year and ii the minutes, as the text of entry 24 above
  // shows.
  EXPECT_EQ(plain(format), "yy-mm-ddTHH:ii:ss");
  // The file keeps the place in the table as a decimal number, not the format itself.
  EXPECT_EQ(remembered(), "24");
  EXPECT_TRUE(prompt_date_format());
}

TEST_F(DateTimePromptTest, ClearingAlwaysAskMakesTheNextInsertQuick) {
  Seen seen;
  prompt_script = [&](InsertDateTimeDialog& d) { record_and_end(seen, d, 4, false, form_command_ok); };
  String format;
  ASSERT_TRUE(insert_date_time(nullptr, format, fixed_now(), nullptr, nullptr, 0));
  EXPECT_EQ(plain(format), "m/d/yy h:iiap");
  EXPECT_EQ(remembered(), "4");
  EXPECT_FALSE(prompt_date_format());
  // No dialog now.
  prompt_script = [&](InsertDateTimeDialog& d) {
    ADD_FAILURE() << "the prompt opened";
    d.command_post(form_command_cancel);
  };
  String again;
  ASSERT_TRUE(insert_date_time(nullptr, again, fixed_now(), nullptr, nullptr, 0));
  EXPECT_EQ(plain(again), "m/d/yy h:iiap");
  // Flag 1 always asks, without the check box, and opens on the entry.
  Seen forced;
  prompt_script = [&](InsertDateTimeDialog& d) { record_and_end(forced, d, -1, false, form_command_ok); };
  // The flag overrides the cleared setting. With no check box to read, that setting must come
  // through the OK unchanged, which the last line of the test checks.
  ASSERT_TRUE(insert_date_time(nullptr, again, fixed_now(), "Pick one", "Stamp", insert_date_time_always_ask));
  EXPECT_TRUE(forced.shown);
  EXPECT_FALSE(forced.has_box);
  EXPECT_EQ(forced.current, 4);
  EXPECT_EQ(forced.caption, "Stamp");
  EXPECT_FALSE(prompt_date_format());
}

TEST_F(DateTimePromptTest, ARememberedValueOutsideTheTableAsksAndSelectsNothing) {
  // 26 is the first number past the table, whose last place is 25. "3x" must be refused as a
  // whole, not read as 3. 2147483647 is the largest int, so adding one for the "(default)" line
  // would overflow, and the last value does not fit in 64 bits.
  for (const char* stored : {"26", "99", "-5", "x", "3x", "2147483647", "99999999999999999999"}) {
    SCOPED_TRACE(stored);
    remembered_set(stored);
    // The setting says not to ask, yet without a usable entry the prompt has to open.
    prompt_date_format_set(false);
    Seen seen;
    prompt_script = [&](InsertDateTimeDialog& d) { record_and_end(seen, d, -1, true, form_command_cancel); };
    String format("unchanged");
    EXPECT_FALSE(insert_date_time(nullptr, format, fixed_now(), nullptr, nullptr, insert_date_time_offer_default));
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.current, -1);
    EXPECT_EQ(plain(format), "unchanged");
    EXPECT_EQ(remembered(), stored);
    // The script ticked the box, but Cancel drops that too.
    EXPECT_FALSE(prompt_date_format());
  }
}

TEST_F(DateTimePromptTest, TheDefaultEntryKeepsTheTablesPlaces) {
  // Remembered 5: with "(default)" first the list opens on position 6.
  remembered_set("5");
  Seen seen;
  // Position 8 less the "(default)" line is place 7 in the table, and that is the number to be
  // remembered.
  prompt_script = [&](InsertDateTimeDialog& d) { record_and_end(seen, d, 8, true, form_command_ok); };
  String format;
  ASSERT_TRUE(insert_date_time(nullptr, format, fixed_now(), nullptr, nullptr, insert_date_time_offer_default));
  ASSERT_EQ(seen.texts.size(), 27u);
  EXPECT_EQ(seen.texts[0], "(default)");
  EXPECT_EQ(seen.data[0], "");
  EXPECT_EQ(seen.data[1], "m/d/y");
  EXPECT_EQ(seen.current, 6);
  EXPECT_EQ(plain(format), date_time_formats[7]);
  EXPECT_EQ(remembered(), "7");
  // "(default)" chosen: an empty format, 0 remembered.
  Seen second;
  prompt_script = [&](InsertDateTimeDialog& d) { record_and_end(second, d, 0, true, form_command_ok); };
  ASSERT_TRUE(insert_date_time(nullptr, format, fixed_now(), nullptr, nullptr, insert_date_time_offer_default));
  // The 7 stored by the first run opens on position 8 here.
  EXPECT_EQ(second.current, 8);
  EXPECT_EQ(plain(format), "");
  EXPECT_EQ(remembered(), "0");
}

TEST_F(DateTimePromptTest, CancelWritesNothingAndADoubleClickIsOk) {
  remembered_set("3");
  prompt_script = [&](InsertDateTimeDialog& d) {
    // Both changes are made first so that there is something for Cancel to throw away.
    d.always_ask->check_set(false, 0);
    d.list->current_entry_set(10, 0);
    // Posted as a real key message, so the dialog's own handling of Escape is what cancels it.
    PostMessageW(d.hwnd, WM_KEYDOWN, VK_ESCAPE, 1);
  };
  String format("unchanged");
  EXPECT_FALSE(insert_date_time(nullptr, format, fixed_now(), nullptr, nullptr, 0));
  EXPECT_EQ(plain(format), "unchanged");
  EXPECT_EQ(remembered(), "3");
  EXPECT_TRUE(prompt_date_format());
  prompt_script = [&](InsertDateTimeDialog& d) {
    d.list->current_entry_set(12, 0);
    // The list's double-click notice is the only thing sent; no OK command is posted, so the
    // notice itself has to end the dialog and accept entry 12.
    d.list_changed_hook(d.list, list_change_double_click);
  };
  ASSERT_TRUE(insert_date_time(nullptr, format, fixed_now(), nullptr, nullptr, 0));
  EXPECT_EQ(plain(format), "yy/mm/dd");
  EXPECT_EQ(remembered(), "12");
}

TEST_F(DateTimePromptTest, CtrlShiftDInsertsNowInTheChosenFormat) {
  // Connects the edit box to the prompts, so that the key and the menu command below reach them.
  forms_hooks_install();
  FormWindow w;
  EditboxControl box;
  open_with_editbox(w, box, 300);
  box.text_set("at ");
  box.caret_to_end(0);
  // Drops the undo steps of the set-up, so that a later undo concerns the inserted text.
  box.undo_clear();
  box.focus_set(true);
  prompt_script = [&](InsertDateTimeDialog& d) {
    // Entry 25 holds just the date, so the result does not depend on the second at which the key
    // is handled.
    d.always_ask->check_set(false, 0);
    d.list->current_entry_set(25, 0);
    d.command_post(form_command_ok);
  };
  w.key_first('D', input_ctrl | input_shift);
  pump();
  std::string today = plain(DateTime::now().format("yy-mm-dd"));
  EXPECT_EQ(plain(box.text()), "at " + today);
  // Asked no more: the next one (here the box's menu command) inserts at
  // once.
  prompt_script = [&](InsertDateTimeDialog& d) {
    ADD_FAILURE() << "the prompt opened";
    d.command_post(form_command_cancel);
  };
  EXPECT_TRUE(box.menu_command(11448));
  EXPECT_EQ(plain(box.text()), "at " + today + today);
  // One undo takes back the whole of the second date and leaves the first.
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(plain(box.text()), "at " + today);
  close(w);
}

// ---- Insert Variable ----

TEST_F(DateTimePromptTest, TheVariableButtonInsertsTheChosenVariable) {
  FormWindow w;
  VariableEditbox box;
  box.unicode_enable(1);
  open_with_editbox(w, box, 300);
  box.text_set_w(L"Page ");
  box.caret_to_end(0);
  box.undo_clear();
  ASSERT_EQ(box.feature_buttons.count, 1);
  ButtonControl* button = box.feature_button_get(0);
  EXPECT_EQ(button->command_plain, 11009);
  EXPECT_STREQ(button->caption.c_str(), "");
  EXPECT_EQ(plain(button->balloon_text), "Insert a variable.") << plain(button->balloon_title);
  EXPECT_EQ((*box.feature_buttons[0]).flags, 512u);
  std::vector<std::string> entries;
  std::string caption;
  uint32_t flags = 0;
  variable_script = [&](VariableChoiceDialog& d) {
    for (int i = 0; i < d.list->count(); ++i) entries.push_back(narrow(d.list->entry_text_w(i)));
    caption = plain(d.caption);
    flags = d.flags;
    // Position 4 is "{page}" in the list of six checked below.
    d.list->current_entry_set(4, 0);
    d.command_post(form_command_ok);
  };
  // A press of the button runs its command in the box.
  EXPECT_TRUE(box.button_pressed(button));
  EXPECT_EQ(entries,
            (std::vector<std::string>{"{date}", "{datetime}", "{filename}", "{filepath}", "{page}", "{time}"}));
  EXPECT_EQ(caption, "Insert Variable");
  EXPECT_EQ(flags, 0xF000080u);
  EXPECT_EQ(narrow(box.text_w()), "Page {page}");
  // The focus has to be back in the box once the dialog has closed, so that typing can go on.
  EXPECT_TRUE(box.has_focus());
  // The variable went in as one step, so one undo restores the text before it.
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(narrow(box.text_w()), "Page ");
  // Cancel changes nothing; other commands are the box's own.
  variable_script = [&](VariableChoiceDialog& d) { d.command_post(form_command_cancel); };
  // The command counts as handled even though the prompt was cancelled.
  EXPECT_TRUE(box.menu_command(11009));
  EXPECT_EQ(narrow(box.text_w()), "Page ");
  // A disabled box opens nothing.
  variable_script = [&](VariableChoiceDialog& d) {
    ADD_FAILURE() << "the prompt opened";
    d.command_post(form_command_cancel);
  };
  box.enable(false);
  EXPECT_FALSE(choose_insert_variable(box));
  close(w);
}

TEST_F(DateTimePromptTest, ThePrintWindowsTitleTextTakesVariables) {
  // Clears what an earlier run may have stored, so the window starts with its default title text.
  WritePrivateProfileStringA("TitleTest", nullptr, nullptr, globals_ini_path().c_str());
  {
    PrintDialogWindow w;
    // The rows and the section name are set before create, in both windows alike.
    w.title_position_row = w.title_text_row = 1;
    w.settings_section.assign("TitleTest");
    ASSERT_TRUE(w.create(nullptr));
    EXPECT_EQ(narrow(w.title_text_box.text_w()), "{filename}");
    ASSERT_EQ(w.title_text_box.feature_buttons.count, 1);
    EXPECT_EQ(w.title_text_box.feature_button_get(0)->command_plain, 11009);
    // With the caret at the end the variable is added after "{filename}" and does not land in
    // front of it.
    w.title_text_box.caret_to_end(0);
    variable_script = [&](VariableChoiceDialog& d) {
      d.list->current_entry_set(0, 0);
      d.command_post(form_command_ok);
    };
    EXPECT_TRUE(w.title_text_box.menu_command(11009));
    EXPECT_EQ(narrow(w.title_text_box.text_w()), "{filename}{date}");
    // True writes the window's values to the section; false, used on the second window below,
    // reads them back.
    w.section_exchange(true);
    close(w);
  }
  EXPECT_EQ(plain(ini_read_string("TitleTest", "TitleText", "<none>", globals_ini_path())), "{filename}{date}");
  // A second window shows that the text survives the way through the file, braces included.
  PrintDialogWindow again;
  again.title_position_row = again.title_text_row = 1;
  again.settings_section.assign("TitleTest");
  ASSERT_TRUE(again.create(nullptr));
  again.section_exchange(false);
  EXPECT_EQ(narrow(again.title_text_box.text_w()), "{filename}{date}");
  close(again);
}

}  // namespace
}  // namespace date_time_prompt_tests
