// The table dialog: its message, checkbox, buttons and button-row modes,
// creation, the endings of a run (button, close box, real double click),
// the initial focus, the layout with the derived rows, the settings round
// trip through a scratch INI file and the teardown.
#include <memory>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/divider.h"
#include "qx/forms/table_dialog.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/stdcontrols/text_control.h"
#include "qx/system/ini_profile.h"
#include "qx/system/path_text.h"
#include "qx/window/stock_pictures.h"
#include "table_dialog_test_support.h"

namespace {

using table_dialog_test::ScriptScope;

// Exercises the dialog mainly from inside its own run: a test fills the table, adds buttons, puts
// a script in place, calls create and then run, which returns once the script has posted something
// that ends it. Values seen while the window lives are copied to locals by the script and checked
// after run returns, because by then hwnd is null. The test of the separate parts opens no window,
// and the last test never runs the dialog but destroys it while it is still open.
class TableDialogTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    stdcontrols_install();
  }
};

// A null control reads as (none), so a comparison fails with a text instead of crashing.
std::string dialog_text_of(Control* c) { return c ? std::string(c->text_get().c_str()) : "(none)"; }

TEST_F(TableDialogTest, MessageCheckboxButtonsAndModes) {
  TableDialog d;
  TextControl* m = d.message_set("first");
  // The second call returns the same control with its text replaced, so a pointer from the first
  // call stays usable.
  EXPECT_EQ(d.message_set("second"), m);
  EXPECT_EQ(dialog_text_of(m), "second");
  // Mode 1 makes the divider; a heading puts the row back to plain.
  d.button_row_mode_set(table_dialog_buttons_divided);
  ASSERT_NE(d.divider, nullptr);
  // The raw pointer outlives the control: heading_set below destroys the divider, and from then on
  // the pointer is just handed to control_is_alive, never dereferenced.
  DividerControl* divider = d.divider.get();
  d.button_row_mode_set(table_dialog_buttons_divided);
  EXPECT_EQ(d.divider.get(), divider);
  EXPECT_DOUBLE_EQ(m->font_scale, 1.0);
  // heading_set works on the message control itself, enlarging it from 1.0 to 1.12 and centring
  // it.
  EXPECT_EQ(d.heading_set("head"), m);
  EXPECT_DOUBLE_EQ(m->font_scale, 1.12);
  EXPECT_EQ(m->justification, justification_centre);
  EXPECT_EQ(d.button_row_mode, table_dialog_buttons_plain);
  EXPECT_EQ(d.divider, nullptr);
  EXPECT_FALSE(control_is_alive(divider));
  d.button_row_mode_set(table_dialog_buttons_no_default);
  EXPECT_EQ(d.divider, nullptr);
  // A second checkbox replaces the first.
  CheckboxControl* first = d.checkbox_add("one", true);
  CheckboxControl* second = d.checkbox_add("two", false);
  EXPECT_FALSE(control_is_alive(first));
  EXPECT_EQ(d.checkbox.get(), second);
  EXPECT_FALSE(second->is_checked());
  EXPECT_EQ(dialog_text_of(second), "two");
  // Buttons: caption, command, balloon titled by the caption, size, icon.
  ButtonControl* go = d.add_button("Go", 4711, "Start it.", stock_picture_named("Find"));
  EXPECT_EQ(go->command_plain, 4711);
  EXPECT_EQ(std::string(go->balloon_title.c_str()), "Go");
  EXPECT_EQ(std::string(go->balloon_text.c_str()), "Start it.");
  EXPECT_DOUBLE_EQ(go->font_scale, table_dialog_button_scale);
  EXPECT_EQ(go->picture.get(), stock_picture_named("Find"));
  struct Standard {
    ButtonControl* button;
    const char* caption;
    int command;
    Picture* picture;
  };
  // The braces evaluate their rows in order, so OK, Cancel and Help are added one after another
  // behind Go, which gives the four buttons counted at the end.
  const Standard standards[] = {
      {d.add_ok_button(), "OK", 11021, stock_picture_named("OK")},
      {d.add_cancel_button(), "Cancel", 11022, stock_picture_named("Cancel")},
      {d.add_help_button(), "", 11377, stock_picture_named("Help")},
  };
  for (const Standard& s : standards) {
    EXPECT_EQ(dialog_text_of(s.button), s.caption);
    EXPECT_EQ(s.button->command_plain, s.command) << s.caption;
    EXPECT_EQ(s.button->picture.get(), s.picture) << s.caption;
  }
  EXPECT_TRUE(standards[2].button->button_state & button_help);
  EXPECT_EQ(d.buttons.size(), 4u);
}

TEST_F(TableDialogTest, CreateStyleOwnerAndTable) {
  struct Case {
    uint32_t dialog_flags;
    uint32_t style;
  };
  FormWindow owner;
  open(owner);
  for (const Case& c : {Case{0, table_dialog_creation_close_static}, Case{table_dialog_flag_close_live,
                                                                           table_dialog_creation}}) {
    TableDialog d;
    d.dialog_flags = c.dialog_flags;
    table_dialog_test::table_fill(d, 2);
    // A leftover result is planted, so the check below proves that create resets it.
    d.result = 5;
    ASSERT_TRUE(d.create(&owner, "Caption"));
    EXPECT_EQ(d.owner, &owner);
    // Just the low 20 bits of the style are compared, so higher bits do not matter here.
    EXPECT_EQ(d.creation_style & 0xFFFFFu, c.style);
    EXPECT_EQ(std::string(d.caption.c_str()), "Caption");
    EXPECT_EQ(d.table.window, &d);
    EXPECT_TRUE(d.table.is_shown());
    EXPECT_EQ(d.result, table_dialog_no_result);
    d.close(close_no_ask | close_no_animation);
  }
  close(owner);
  // Without a window the run answers -1 at once.
  TableDialog none;
  EXPECT_EQ(none.run(0, 0), table_dialog_no_result);
}

TEST_F(TableDialogTest, EndingsOfARun) {
  struct Case {
    const char* name;
    void (*act)(TableDialog&);
    int result;
  };
  // A button ends the run with its own command number, the close box with -1 and a double click
  // with the number of the row, here 2.
  const Case cases[] = {
      {"cancel button", [](TableDialog& d) { d.command_post(table_dialog_command_cancel); }, 11022},
      {"own button", [](TableDialog& d) { d.command_post(4711); }, 4711},
      {"close box", [](TableDialog& d) { PostMessageW(d.hwnd, WM_CLOSE, 0, 0); }, -1},
      {"double click on row 2",
       [](TableDialog& d) {
         // Pumping and arranging settle where the rows are before the double click is aimed at
         // one.
         table_dialog_test::pump();
         d.arrange();
         table_dialog_test::double_click_post(d, 2, 0);
       },
       2},
  };
  for (const Case& c : cases) {
    TableDialog d;
    table_dialog_test::table_fill(d, 4);
    d.add_ok_button();
    d.add_cancel_button();
    d.add_button("Own", 4711, "", nullptr);
    ScriptScope script([&](TableDialog& s) { c.act(s); });
    ASSERT_TRUE(d.create(nullptr, "Ends"));
    EXPECT_EQ(d.run(0, 0), c.result) << c.name;
    EXPECT_EQ(d.hwnd, nullptr) << c.name;
  }
}

TEST_F(TableDialogTest, RunFocusesOnlyARowOfTheTable) {
  struct Case {
    int row;
    int focus;
  };
  // The table has rows 0 to 3, so 2 and 0 become the focus row, while 9 and -3 leave it at -1; the
  // table control still gets the focus in all four cases.
  for (const Case& c : {Case{2, 2}, Case{0, 0}, Case{9, -1}, Case{-3, -1}}) {
    TableDialog d;
    table_dialog_test::table_fill(d, 4);
    d.add_cancel_button();
    // No case expects -5, so a script that did not run shows up as a failure.
    int focus = -5;
    bool focused = false;
    ScriptScope script([&](TableDialog& s) {
      focus = s.table.focus_row;
      focused = s.focus_control == &s.table;
      s.command_post(table_dialog_command_cancel);
    });
    ASSERT_TRUE(d.create(nullptr, "Focus"));
    d.run(c.row, 0);
    EXPECT_EQ(focus, c.focus) << c.row;
    EXPECT_TRUE(focused) << c.row;
  }
}

// A dialog that adds a text at each of the five places.
class RowsDialog : public TableDialog {
 public:
  RowsDialog() {
    for (auto& t : texts) {
      t = std::make_unique<TextControl>();
      t->text_set("x");
    }
  }
  ~RowsDialog() override {
    // The window has to go here, while texts still exists: after this body the members are
    // destroyed, and during the base destructor virtual calls no longer reach the overrides of
    // this class.
    if (hwnd) close_now(close_no_ask);
  }
  void rows_first(ArrangeList& list) override { place(list, 0); }
  void rows_above_table(ArrangeList& list) override { place(list, 1); }
  void rows_below_table(ArrangeList& list) override { place(list, 2); }
  void rows_above_buttons(ArrangeList& list) override { place(list, 3); }
  void rows_last(ArrangeList& list) override { place(list, 4); }
  // The test calls this after create and before run; until then place leaves the texts out of the
  // layout, because their window is not this dialog.
  void attach() {
    for (auto& t : texts) {
      t->window_set(this);
      t->shown_set(true);
    }
  }
  std::unique_ptr<TextControl> texts[5];
  std::vector<int> order;

 private:
  void place(ArrangeList& list, int n) {
    // The call is recorded even when the text is not attached, so order shows each call of the
    // five functions.
    order.push_back(n);
    if (texts[n]->window == this) list.add(texts[n].get(), arrange_new_row);
  }
};

TEST_F(TableDialogTest, LayoutTopToBottomWithTheDerivedRows) {
  RowsDialog d;
  table_dialog_test::table_fill(d, 3);
  d.message_set("Message");
  d.checkbox_add("Check", false);
  d.button_row_mode_set(table_dialog_buttons_divided);
  d.add_ok_button();
  d.add_cancel_button();
  std::vector<std::string> order;
  ScriptScope script([&](TableDialog& s) {
    table_dialog_test::pump();
    // Layouts done while the window opened may already have filled order, so it is emptied to hold
    // just the calls of the one arrange below.
    d.order.clear();
    s.arrange();
    std::vector<std::pair<std::string, Control*>> column = {
        {"first", d.texts[0].get()},    {"message", s.message.get()},  {"above table", d.texts[1].get()},
        {"table", &s.table},            {"below table", d.texts[2].get()}, {"checkbox", s.checkbox.get()},
        {"above buttons", d.texts[3].get()}, {"divider", s.divider.get()},  {"ok", s.buttons[0].get()},
        {"last", d.texts[4].get()}};
    int top = INT_MIN;
    for (auto& [name, control] : column) {
      // An equal top counts as an error too, so two controls in one row are reported; this is why
      // the second button is not in the column but checked apart.
      if (control->rect.top <= top) order.push_back(name + " not below");
      top = control->rect.top;
    }
    // The buttons share their row.
    if (s.buttons[1]->rect.top != s.buttons[0]->rect.top) order.push_back("buttons apart");
    s.command_post(table_dialog_command_cancel);
  });
  ASSERT_TRUE(d.create(nullptr, "Layout"));
  d.attach();
  d.run(0, 0);
  EXPECT_EQ(order, std::vector<std::string>{});
  EXPECT_EQ(d.order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(TableDialogTest, SettingsRoundTripThroughAScratchIni) {
  const String file = path_from_wide(folder.file_w(L"table dialog.ini"), 0);
  // Each step builds the same table here, because step 3 checks by column number what step 2
  // saved; with_settings is the one difference.
  auto make = [&](TableDialog& d, bool with_settings) {
    table_dialog_test::table_fill(d, 4);
    d.table.column_add("Third", COLUMN_READ_ONLY, 1.0);
    d.table.table_flags |= TABLE_HIDE_COLUMNS_MENU;
    d.add_cancel_button();
    if (with_settings) d.settings_file_set(file, "Stats");
  };
  // Step 1: no settings file, nothing written.
  {
    TableDialog d;
    make(d, false);
    ScriptScope script([](TableDialog& s) { s.command_post(table_dialog_command_cancel); });
    ASSERT_TRUE(d.create(nullptr, "None"));
    d.run(0, 0);
    EXPECT_TRUE(d.table.name.is_empty());
  }
  EXPECT_EQ(GetFileAttributesW(folder.file(L"table dialog.ini").c_str()), INVALID_FILE_ATTRIBUTES);
  // Step 2: widths, sort, a hidden column and the position written at the
  // close.
  {
    TableDialog d;
    make(d, true);
    EXPECT_EQ(std::string(d.table.name.c_str()), "Table");
    ScriptScope script([](TableDialog& s) {
      table_dialog_test::pump();
      s.table.column_width_set(0, 150);
      // Sorts by column 1 descending, which step 3 reads back as sort 1 and ascending 0.
      s.table.sort_set(1, false, true);
      s.table.column_hidden_set(2, true);
      // SWP_NOSIZE makes the two zeros for width and height ignored, so just the position changes,
      // to 40, 50.
      SetWindowPos(s.hwnd, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      table_dialog_test::pump();
      s.command_post(table_dialog_command_cancel);
    });
    ASSERT_TRUE(d.create(nullptr, "Write"));
    d.run(0, 0);
  }
  // The bytes are read straight from the file, so cached INI writes have to reach it first.
  ini_flush_cache(folder.file_w(L"table dialog.ini"));
  const std::string bytes = ScratchFolder::read(folder.file(L"table dialog.ini"));
  for (const char* key : {"[Stats]", "WindowPosition=", "Sort=", "Widths=", "Hide="})
    EXPECT_NE(bytes.find(key), std::string::npos) << key << " in\n" << bytes;
  // Step 3: the next run reads them back.
  {
    TableDialog d;
    make(d, true);
    // The starting values differ from the expected ones, so each check passes just when the script
    // read the saved setting.
    int width = 0, sort = -1, ascending = -1;
    bool hidden = false;
    RECT where{};
    ScriptScope script([&](TableDialog& s) {
      width = s.table.column_width(0);
      sort = s.table.sort_column;
      ascending = s.table.sort_ascending;
      hidden = s.table.is_column_user_hidden(2);
      GetWindowRect(s.hwnd, &where);
      s.command_post(table_dialog_command_cancel);
    });
    ASSERT_TRUE(d.create(nullptr, "Read"));
    d.run(0, 0);
    EXPECT_EQ(width, 150);
    EXPECT_EQ(sort, 1);
    EXPECT_EQ(ascending, 0);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(where.left, 40);
    EXPECT_EQ(where.top, 50);
  }
}

TEST_F(TableDialogTest, TeardownLeavesNoLiveControls) {
  std::vector<const Control*> controls;
  {
    auto d = std::make_unique<TableDialog>();
    table_dialog_test::table_fill(*d, 3);
    d->message_set("Message");
    d->checkbox_add("Check", true);
    d->button_row_mode_set(table_dialog_buttons_divided);
    d->add_ok_button();
    d->add_cancel_button();
    d->add_help_button();
    ASSERT_TRUE(d->create(nullptr, "Teardown"));
    ShowWindow(d->hwnd, SW_SHOWNA);
    table_dialog_test::pump();
    controls = {&d->table, d->message.get(), d->checkbox.get(), d->divider.get()};
    for (auto& b : d->buttons) controls.push_back(b.get());
    // Being alive is asserted first, so the opposite check after the block shows that destroying
    // the dialog ended them; the kept addresses are looked up there, not followed.
    for (const Control* c : controls) ASSERT_TRUE(control_is_alive(c));
  }
  for (const Control* c : controls) EXPECT_FALSE(control_is_alive(c));
}

}  // namespace
