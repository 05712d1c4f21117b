// The Customize Toolbar dialog over a toolbar of buttons, a label, a combo
// box, a check box and a slider: what it lists and offers, the live apply
// of checks, row moves and boxes, and what OK, Cancel, Reset and a closing
// owner leave on the toolbar. The dialog is driven from its start hook
// (before its loop), its settings go to a scratch INI file.
#include <algorithm>
#include <functional>
#include <string>

#include "qx/composite/customize_toolbar.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/slider.h"
#include "qx/system/ini_settings_store.h"
#include "qx/window/keyboard_input.h"
#include "tests/support/scratch_folder.h"
#include "toolbar_fixture.h"

namespace {

// What a test does while the dialog runs; then the dialog ends by the
// command given (0 or below: left open, the test ends it itself).
struct Script {
  static inline std::function<void(CustomizeToolbarDialog&)> step;
  static inline int end_command = command_button_cancel;
  static inline int runs = 0;
  static void started(CustomizeToolbarDialog& d) {
    ++runs;
    if (step) step(d);
    if (end_command > 0 && WindowBase::is_alive(&d) && d.hwnd) d.on_command(end_command, 0);
  }
};

class CustomizeToolbarTest : public ToolbarTest {
 protected:
  void SetUp() override {
    ToolbarTest::SetUp();
    previous_ini_ = ini_settings_default_file();
    ini_settings_default_file_set(String(folder_.file_ansi("globals.ini").c_str()));
    previous_started_ = customize_toolbar_started_set(Script::started);
    Script::step = nullptr;
    Script::end_command = command_button_cancel;
    Script::runs = 0;
  }
  void TearDown() override {
    customize_toolbar_started_set(previous_started_);
    ini_settings_default_file_set(previous_ini_);
    ToolbarTest::TearDown();
  }

  // Buttons 0 and 1, a label, a combo box, a check box without a name and
  // a slider; the toolbar laid out over the owner.
  void open_items() {
    open_owner();
    add_button(701)->name = String("First");
    add_button(702)->name = String("Second");
    toolbar_.label_add("Find:");
    toolbar_.combobox_add_plain(8, 703, "Finds.", "");
    toolbar_.checkbox_add("Wrap", 704, "Wraps.", "");
    slider_ = new SliderControl();
    toolbar_.control_item_add(tool_kind_control, slider_, 705, "Zooms.", "", 0);
    toolbar_.activate();
    toolbar_.arrange(owner_.client_width());
    toolbar_.layout_items();
    pump();
    owner_.commands.clear();
  }

  bool run_dialog(const std::function<void(CustomizeToolbarDialog&)>& step, int end_command) {
    Script::step = step;
    Script::end_command = end_command;
    CustomizeToolbarDialog dialog;
    bool accepted = dialog.run(&owner_, &toolbar_);
    pump();
    return accepted;
  }

  std::string stored(const char* section, const char* key) {
    wchar_t buffer[512] = {};
    std::wstring s(section, section + strlen(section)), k(key, key + strlen(key));
    GetPrivateProfileStringW(s.c_str(), k.c_str(), L"<none>", buffer, 512, folder_.file(L"globals.ini").c_str());
    std::wstring w(buffer);
    return std::string(w.begin(), w.end());
  }

  std::vector<uint32_t> flags_now() {
    std::vector<uint32_t> out;
    for (int i = 0; i < toolbar_.items.count; ++i) out.push_back(toolbar_.item_flags_get(i));
    return out;
  }
  std::vector<int> order_now() {
    std::vector<int> out;
    for (int32_t i : toolbar_.order) out.push_back(i);
    return out;
  }

  ScratchFolder folder_;
  SliderControl* slider_ = nullptr;

 private:
  String previous_ini_;
  CustomizeToolbarStarted previous_started_ = nullptr;
};

int row_of_item(TableControl& t, int index) {
  for (int r = 0; r < t.row_count(); ++r)
    if (t.row_data(r) == index) return r;
  return -1;
}

// The window, the table and its rows, and the boxes the toolbar offers.
TEST_F(CustomizeToolbarTest, ListsTheItemsAndOffersTheChoices) {
  open_items();
  toolbar_.item_get(1)->flags |= tool_hidden;
  toolbar_.item_get(0)->flags |= tool_group_end;
  run_dialog(
      [this](CustomizeToolbarDialog& d) {
        EXPECT_TRUE(d.caption == "Customize Toolbar");
        EXPECT_EQ(d.creation_style, 63u);
        EXPECT_EQ(d.owner, static_cast<WindowBase*>(&owner_));
        EXPECT_EQ(d.result, customize_result_none);
        EXPECT_EQ(d.focus_control, static_cast<Control*>(&d.table));
        TableControl& t = d.table;
        EXPECT_EQ(t.selection_mode, 1);
        EXPECT_DOUBLE_EQ(t.font_scale, 1.175);
        ASSERT_EQ(t.column_count(), 4);
        const char* names[] = {"Command", "Visible", "Last in Group", "Description"};
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(t.column_name(c) == names[c]) << c;
        EXPECT_EQ(t.column(1)->type, table_column_checkbox);
        EXPECT_EQ(t.column(2)->type, table_column_checkbox);
        ASSERT_GE(t.feature_button_count(), 2);
        EXPECT_EQ(t.feature_button(0)->command_plain, customize_command_reset);

        // One row per item in the natural order: list text, checks, description.
        struct Row {
          const char* text;
          bool visible;
          bool group_end;
          const char* description;
        } rows[] = {{"First", true, true, "Does a thing."}, {"Second", false, false, "Does a thing."},
                    {"Find:", true, false, ""},             {"(combobox)", true, false, "Finds."},
                    {"Wrap", true, false, "Wraps."},         {"(slider)", true, false, "Zooms."}};
        ASSERT_EQ(t.row_count(), 6);
        for (int r = 0; r < 6; ++r) {
          SCOPED_TRACE(r);
          EXPECT_EQ(t.row_data(r), r);
          EXPECT_EQ(t.cell_text(r, 0).c_str(), std::string(rows[r].text));
          EXPECT_EQ(t.is_cell_checked(r, 1), rows[r].visible);
          EXPECT_EQ(t.is_cell_checked(r, 2), rows[r].group_end);
          EXPECT_EQ(t.cell_text(r, 3).c_str(), std::string(rows[r].description));
        }
        EXPECT_EQ(t.cell(0, 0).picture(), static_cast<void*>(&picture_));

        // Size: the nine sizes at the toolbar's; no appearance choice; rows
        // 1 ... 5 showing the toolbar's rows.
        EXPECT_EQ(d.size_box.list.entries.count, 9);
        EXPECT_EQ(d.size_box.selected_value(), toolbar_.size_index);
        EXPECT_EQ(d.appearance_box.window, nullptr);
        EXPECT_EQ(d.rows_box.window, static_cast<FormWindow*>(&d));
        EXPECT_TRUE(d.rows_box.text() == "1");
      },
      command_button_cancel);
  EXPECT_EQ(Script::runs, 1);
}

// The appearance box comes with the toolbar's choice; the rows field only
// with two rows or more, and a toolbar of one row keeps its rows.
TEST_F(CustomizeToolbarTest, AppearanceAndRowsOnlyWhenOffered) {
  open_items();
  toolbar_.appearance_persisted = true;
  toolbar_.appearance = toolbar_icons_and_label;
  toolbar_.max_rows = 1;
  toolbar_.rows = 1;
  bool accepted = run_dialog(
      [](CustomizeToolbarDialog& d) {
        EXPECT_EQ(d.appearance_box.window, static_cast<FormWindow*>(&d));
        EXPECT_EQ(d.appearance_box.selected_value(), toolbar_icons_and_label);
        EXPECT_EQ(d.appearance_box.list.entries.count, 2);
        EXPECT_EQ(d.rows_box.window, nullptr);
        d.appearance_box.select_index_notify(d.appearance_box.list.find_value(toolbar_icons_only), 1);
      },
      command_button_ok);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(toolbar_.appearance, toolbar_icons_only);
  EXPECT_EQ(toolbar_.rows, 1);
}

// Unticking "Visible" hides the icon at once (the next item takes its
// place and the owner is told); Cancel brings it back.
TEST_F(CustomizeToolbarTest, UntickingVisibleHidesAtOnceAndCancelRestores) {
  open_items();
  const Rect first = toolbar_.item_get(0)->rect;
  const Rect second = toolbar_.item_get(1)->rect;
  bool accepted = run_dialog(
      [&](CustomizeToolbarDialog& d) {
        ASSERT_TRUE(d.table.cell_checked_change(0, customize_column_visible, false));
        EXPECT_TRUE(toolbar_.item_get(0)->is_hidden());
        EXPECT_EQ(toolbar_.item_get(1)->rect.left, first.left);
        ASSERT_TRUE(d.table.cell_checked_change(1, customize_column_group_end, true));
        EXPECT_TRUE(toolbar_.item_get(1)->flags & tool_group_end);
      },
      command_button_cancel);
  EXPECT_FALSE(accepted);
  EXPECT_FALSE(toolbar_.item_get(0)->is_hidden());
  EXPECT_FALSE(toolbar_.item_get(1)->flags & tool_group_end);
  EXPECT_EQ(toolbar_.item_get(1)->rect.left, second.left);
  EXPECT_TRUE(toolbar_.order.count == 0);
  // The owner was asked to re-lay out around the toolbar.
  EXPECT_NE(std::count(owner_.commands.begin(), owner_.commands.end(), 11517), 0);
}

// What each way out leaves: OK keeps the changes, Cancel and closing
// restore the state at opening, Reset then Cancel too; Reset then OK
// leaves the defaults.
TEST_F(CustomizeToolbarTest, WaysOutAsATable) {
  struct Case {
    const char* name;
    bool reset;
    int end_command;  // 0: closed by the caption's close, -1: Escape
    bool accepted;
    bool changes_kept;
  } cases[] = {{"ok", false, command_button_ok, true, true},
               {"cancel", false, command_button_cancel, false, false},
               {"closed", false, 0, false, false},
               {"escape", false, -1, false, false},
               {"reset then cancel", true, command_button_cancel, false, false},
               {"reset then ok", true, command_button_ok, true, false}};
  open_items();
  // A customised toolbar: item 2 hidden, the first two swapped.
  toolbar_.item_get(2)->flags |= tool_hidden;
  for (int i : {1, 0, 2, 3, 4, 5}) *toolbar_.order.add_new() = i;
  toolbar_.layout_items();
  const std::vector<uint32_t> flags_before = flags_now();
  const std::vector<int> order_before = order_now();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool accepted = run_dialog(
        [&](CustomizeToolbarDialog& d) {
          if (c.reset) {
            d.on_command(customize_command_reset, 0);
            EXPECT_FALSE(toolbar_.item_get(2)->is_hidden());
            EXPECT_EQ(d.table.row_data(0), 0);
          }
          d.table.cell_checked_change(row_of_item(d.table, 4), customize_column_visible, false);
          if (c.end_command == 0) d.close(close_no_ask);
          if (c.end_command == -1) {
            EXPECT_TRUE(d.on_key(key_escape, 0));
          }
        },
        c.end_command);
    EXPECT_EQ(accepted, c.accepted);
    if (c.changes_kept) {
      EXPECT_TRUE(toolbar_.item_get(4)->is_hidden());
      EXPECT_EQ(order_now(), order_before);
      // Put back for the next case.
      toolbar_.item_flags_set(4, flags_before[4]);
    } else if (!c.accepted) {
      EXPECT_EQ(flags_now(), flags_before);
      EXPECT_EQ(order_now(), order_before);
    } else {
      // Reset then OK: the defaults, item 4 as unticked after the reset.
      EXPECT_FALSE(toolbar_.item_get(2)->is_hidden());
      EXPECT_TRUE(toolbar_.item_get(4)->is_hidden());
      EXPECT_EQ(order_now(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    }
  }
}

// A toolbar whose stored order is empty lists its items in natural order;
// moving a row down and OK stores that order under "Custm" (through the
// toolbar's own customize); Reset and OK store the empty string.
TEST_F(CustomizeToolbarTest, OrderMovesAndResetAsStored) {
  open_items();
  ToolbarCustomizeDialog previous = toolbar_customize_dialog_set(customize_toolbar_dialog_run);
  auto custm = [this] {
    INI_SettingsStore store;
    store.writing = true;
    store.enter("Main");
    toolbar_.settings_exchange(store, "Toolbar", toolbar_exchange_no_controls);
    return stored("Main", "ToolbarCustm");
  };
  ASSERT_EQ(toolbar_.order.count, 0);
  Script::end_command = command_button_ok;
  Script::step = [](CustomizeToolbarDialog& d) {
    for (int r = 0; r < d.table.row_count(); ++r) EXPECT_EQ(d.table.row_data(r), r);
    ASSERT_TRUE(d.table.move_row(0, 1, 0));
  };
  EXPECT_TRUE(toolbar_.customize());
  EXPECT_EQ(order_now(), (std::vector<int>{1, 0, 2, 3, 4, 5}));
  EXPECT_EQ(custm(), "1,0;0,0;2,0;3,0;4,0;5,0");
  EXPECT_LT(toolbar_.item_get(1)->rect.left, toolbar_.item_get(0)->rect.left);

  Script::step = [](CustomizeToolbarDialog& d) { d.on_command(customize_command_reset, 0); };
  EXPECT_TRUE(toolbar_.customize());
  EXPECT_EQ(toolbar_.order.count, 0);
  EXPECT_EQ(custm(), "");
  toolbar_customize_dialog_set(previous);
}

// The rows field: a number within 1 ... max_rows sets the rows; anything
// else leaves them.
TEST_F(CustomizeToolbarTest, RowsEntriesOutsideTheRangeChangeNothing) {
  struct Case {
    const char* text;
    int rows;
  } cases[] = {{"2", 2}, {"3", 3}, {"0", 1}, {"4", 1}, {"abc", 1}, {"", 1}, {"2x", 1}, {"-1", 1}};
  open_items();
  toolbar_.max_rows = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    toolbar_.rows = 1;
    run_dialog([&](CustomizeToolbarDialog& d) { d.rows_box.text_set(c.text); d.apply(nullptr); },
               command_button_ok);
    EXPECT_EQ(toolbar_.rows, c.rows);
  }
}

// The size box applies without waiting for OK; a row naming no item is
// skipped (the others still apply, the order stays).
TEST_F(CustomizeToolbarTest, SizeAppliesAndBadRowsAreSkipped) {
  open_items();
  run_dialog(
      [&](CustomizeToolbarDialog& d) {
        d.size_box.select_index_notify(d.size_box.list.find_value(6), 1);
        EXPECT_EQ(toolbar_.size_index, 6);
        d.table.row_data_set(0, 99);
        d.table.cell_checked_change(1, customize_column_visible, false);
        EXPECT_TRUE(toolbar_.item_get(1)->is_hidden());
        EXPECT_EQ(order_now(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
      },
      command_button_cancel);
  EXPECT_EQ(toolbar_.size_index, toolbar_size_normal);
  EXPECT_FALSE(toolbar_.item_get(1)->is_hidden());
}

// The window position and the table's state go to "CustomizeToolbar".
TEST_F(CustomizeToolbarTest, SettingsAreSavedAtClose) {
  open_items();
  run_dialog(nullptr, command_button_cancel);
  EXPECT_NE(stored("CustomizeToolbar", "WindowPosition"), "<none>");
}

// A toolbar gone while the dialog ran is not touched afterwards.
TEST_F(CustomizeToolbarTest, ToolbarGoneDuringTheDialog) {
  open_owner();
  auto* bar = new Toolbar();
  ASSERT_TRUE(bar->create(&owner_, 0));
  bar->button_add(&picture_, 801, tool_group_push, "Does a thing.", "Thing");
  bar->activate();
  bar->arrange(owner_.client_width());
  Script::step = [&](CustomizeToolbarDialog& d) {
    d.table.cell_checked_change(0, customize_column_visible, false);
    delete bar;
    bar = nullptr;
  };
  Script::end_command = command_button_cancel;
  CustomizeToolbarDialog dialog;
  EXPECT_FALSE(dialog.run(&owner_, bar));
  EXPECT_EQ(bar, nullptr);
}

}  // namespace
