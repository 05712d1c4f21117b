// The table's column-tool dialogs: "Set Entire Column" (its controls, the
// answers, a list-only column editor) and "Trim Whitespace" (the trimmable
// columns, the preselected choices, the refusal without a column), each run
// driven from its own start.
#include <functional>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/radio.h"
#include "qx/forms/table_dialogs.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/table_control.h"

namespace {

// A test drives the modal run from inside: it sets start first, and on_modal_start calls it once
// the controls exist. The callback notes what the controls show, changes some and posts the
// command that ends the dialog. Only then does run_fill return, and the test checks the notes and
// the filled-in choice.
class ScriptedFillDialog : public TableFillDialog {
 public:
  std::function<void(ScriptedFillDialog&)> start;
  void on_modal_start() override {
    // An unset start is skipped, because calling an empty std::function throws.
    if (start) start(*this);
  }
};

// Works like ScriptedFillDialog, but its callback gets the trim dialog's own boxes.
class ScriptedTrimDialog : public TableTrimDialog {
 public:
  std::function<void(ScriptedTrimDialog&)> start;
  void on_modal_start() override {
    if (start) start(*this);
  }
};

// A null data pointer is replaced by "" because std::string may not be built from a null pointer.
// The length is passed on, so the copy does not stop at a zero byte.
std::string dialog_text(const String& s) { return std::string(s.data ? s.data : "", s.length); }

// Takes the place of the real message box through message_box_hook_set. The hook is a plain
// function, so the texts go into a static list, which outlives a test and must be cleared before
// use.
struct TableDialogBoxes {
  static inline std::vector<std::string> seen;
  static int box(const MessageBoxRequest& r) {
    std::string text;
    // Keeps the low byte of each UTF-16 unit, which is enough for the ASCII messages compared
    // here.
    for (int i = 0; i < r.text.length_w(); ++i) text += static_cast<char>(r.text.c_str_w()[i]);
    seen.push_back(text);
    // Answers as if the first button was pressed, so the run goes on without a user.
    return box_button_first;
  }
};

using TableDialogsTest = FormTest;

TEST_F(TableDialogsTest, FillControlsAndAnswers) {
  TableControl table;
  TableFillChoice choice;
  ScriptedFillDialog d;
  std::vector<std::string> seen;
  d.start = [&](ScriptedFillDialog& s) {
    seen.push_back(s.text_radio->is_checked() ? "text checked" : "text unchecked");
    // The number box already holds "1" although the text choice is the checked one.
    seen.push_back(dialog_text(s.number_box->text_get()));
    seen.push_back(std::to_string(s.scope_box->list.entries.count) + " scopes");
    seen.push_back(std::to_string(s.scope_box->list.current));
    seen.push_back(dialog_text(s.scope_box->balloon_title));
    seen.push_back(dialog_text(s.scope_box->balloon_text));
    seen.push_back(s.form.focus_control == s.text_box ? "focus in text" : "focus elsewhere");
    // From here on the callback plays the user; the values set must come back in choice after OK.
    s.numbers_radio->check_set(true, 0);
    s.number_box->text_set("5");
    s.scope_box->select_index(1);
    s.command_post(form_command_ok);
  };
  // An assertion, since choice is only worth checking after an accepted run.
  ASSERT_TRUE(d.run_fill(table, choice));
  EXPECT_EQ(seen, (std::vector<std::string>{"text checked", "1", "3 scopes", "0", "Scope",
                                            "This determines which cells are overwritten.", "focus in text"}));
  EXPECT_EQ(choice.content, table_fill_numbers);
  EXPECT_EQ(dialog_text(choice.number_text), "5");
  // Entry 1 of the scope box, the second of three, comes back as table_fill_blank_cells.
  EXPECT_EQ(choice.scope, table_fill_blank_cells);
}

TEST_F(TableDialogsTest, FillWithAListOnlyEditor) {
  TableControl table;
  ComboboxControl editor;
  editor.entry_add("first", 1);
  editor.entry_add("second", 2);
  TableFillChoice choice;
  // choice only points at the editor, so the editor must live until run_fill has returned.
  choice.editor = &editor;
  choice.list_only = true;
  ScriptedFillDialog d;
  std::vector<std::string> seen;
  d.start = [&](ScriptedFillDialog& s) {
    // The text box has taken over the editor's two entries, shows the first and allows no free
    // typing. Numbers and GUIDs are disabled, as they could not be picked from the list.
    seen.push_back(std::to_string(s.text_box->list.entries.count));
    seen.push_back(s.text_box->is_static() ? "list only" : "editable");
    seen.push_back(dialog_text(s.text_box->text_get()));
    seen.push_back(!(s.numbers_radio->flags & control_disabled) ? "numbers on" : "numbers off");
    seen.push_back(!(s.guids_radio->flags & control_disabled) ? "guids on" : "guids off");
    s.command_post(form_command_ok);
  };
  ASSERT_TRUE(d.run_fill(table, choice));
  EXPECT_EQ(seen, (std::vector<std::string>{"2", "list only", "first", "numbers off", "guids off"}));
  EXPECT_EQ(choice.content, table_fill_text);
  // The callback changed nothing, so the answer is the preselected entry.
  EXPECT_EQ(dialog_text(choice.text), "first");
}

TEST_F(TableDialogsTest, TrimListsTrimmableColumnsAndNeedsOne) {
  TableControl table;
  table.column_add("one", 0, 1.0);
  // Column 1 is read-only and left out of the list, so the box has two entries for columns 0 and
  // 2.
  table.column_add("read only", COLUMN_READ_ONLY, 1.0);
  table.column_add("two", 0, 1.0);
  TableTrimChoice choice;
  choice.column = 2;
  choice.leading = 2;
  choice.trailing = 0;
  choice.reduce = true;
  ScriptedTrimDialog d;
  std::vector<std::string> seen;
  TableDialogBoxes::seen.clear();
  MessageBoxRunner previous = message_box_hook_set(TableDialogBoxes::box);
  d.start = [&](ScriptedTrimDialog& s) {
    seen.push_back(std::to_string(s.column_box->list.entries.count));
    // An entry's value is the table's column index, not its place in the list: column 2 is the
    // second entry and still answers 2.
    seen.push_back(std::to_string(s.column_box->selected_value()));
    seen.push_back(std::to_string(s.leading_box->list.current) + " " + std::to_string(s.trailing_box->list.current));
    seen.push_back(s.reduce_box->is_checked() ? "reduce" : "keep");
    // Without a column the dialog stays open.
    s.column_box->list.current = -1;
    // Called directly, not posted, so that the refusal and its message happen here and the
    // callback can then go on to make a valid choice.
    EXPECT_TRUE(s.on_ok());
    s.column_box->select_by_id(0);
    s.trailing_box->select_index(1);
    s.reduce_box->check_set(false, 0);
    s.command_post(form_command_ok);
  };
  ASSERT_TRUE(d.run_trim(table, choice));
  // Puts the earlier hook back, since the hook is shared by the whole process.
  message_box_hook_set(previous);
  EXPECT_EQ(seen, (std::vector<std::string>{"2", "2", "2 0", "reduce"}));
  EXPECT_EQ(TableDialogBoxes::seen, std::vector<std::string>{"You must choose the column to be trimmed."});
  EXPECT_EQ(choice.column, 0);
  EXPECT_EQ(choice.leading, 2);
  // Leading was left at its preset 2, while trailing went from 0 to 1 through its box.
  EXPECT_EQ(choice.trailing, 1);
  EXPECT_FALSE(choice.reduce);
}

TEST_F(TableDialogsTest, InstalledInTheHooks) {
  // The hooks are global, so a copy is kept and put back for the tests that follow.
  DialogHooks saved = dialog_hooks;
  table_column_dialogs_install();
  EXPECT_EQ(dialog_hooks.fill_column_ask, &table_fill_column_ask);
  EXPECT_EQ(dialog_hooks.trim_column_ask, &table_trim_column_ask);
  dialog_hooks = saved;
}

}  // namespace
