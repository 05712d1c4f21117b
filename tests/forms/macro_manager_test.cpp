// The macro manager on a scratch globals.ini holding 13 slots: its table
// and buttons, the filling, Add and Delete, the play and record results,
// Cancel and the close box, its settings section, and the edit box's
// entry end to end (Ctrl+Shift+M, a macro played into the box).
#include <functional>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/forms/forms_hooks.h"
#include "qx/forms/macro_manager.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_macros.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/system/sound.h"
#include "qx/window/key_tables.h"
#include "qx/window/keyboard_input.h"
#include "tests/forms/window_watchdog.h"

namespace macro_manager_test {

// The tests expect Delete to refuse slots up to 10 and to accept 11 and 12. Thirteen slots
// therefore leave two removable rows: one to delete and one to move up into its place.
constexpr int slots_seeded = 13;

// The list outlives a single test, so SetUp clears it, and tests that loop over cases with sound
// counts clear it again for each case.
std::vector<std::string>& sounds() {
  static std::vector<std::string> list;
  return list;
}

// A null event is kept as an empty string, because building a std::string from null is undefined
// and the sound must still be counted.
void record_sound(const char* event) { sounds().push_back(event ? event : ""); }

// Each slot gets a different text, so a moved row can be recognised: after slot 11 is deleted, row
// 11 reads "m12".
std::string seeded_text(int slot) { return "m" + std::to_string(slot); }

// Reads the macro store and not the manager's table, so a check on it sees an edit only once the
// manager has stored it.
std::string stored(int slot) {
  String text;
  editbox_macro_text(slot, text);
  return text.c_str();
}

class MacroManagerTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    key_tables_fill();
    sounds().clear();
    previous_recorder_ = sound_event_recorder_set(record_sound);
    watchdog_.start(8000);
    // The file goes before the count and texts are written, so no key from an earlier run mixes
    // with the seeded slots.
    DeleteFileW(file_w(L"globals.ini").c_str());
    editbox_macro_count_set(slots_seeded);
    for (int slot = 0; slot < slots_seeded; ++slot) editbox_macro_store(slot, String(seeded_text(slot).c_str()));
  }
  // Undoes state that lives outside the fixture. The edit box test leaves its script in
  // opened_script and slot 4 recording; without the resets both would carry over into later tests.
  void TearDown() override {
    watchdog_.stop();
    sound_event_recorder_set(previous_recorder_);
    ToolWindow::opened_script = nullptr;
    editbox_macro_recording_reset();
    FormTest::TearDown();
  }

  // The row chosen as the user's click on its "Macro" cell, without the
  // cell's editor.
  static void select(MacroManager& m, int row) {
    // A failed ASSERT returns from this helper only. The calling test goes on, so its later checks
    // may fail as well.
    ASSERT_TRUE(m.table.focus_cell_set(row, macro_column_macro, TABLE_FOCUS_NO_EDITOR)) << row;
  }

  // Returns a std::string so that EXPECT_EQ against a literal compares characters and not
  // pointers.
  static std::string cell(MacroManager& m, int row, int column) { return m.table.cell_text(row, column).c_str(); }

  std::string globals() { return bytes(L"globals.ini"); }

  SoundEventRecorder previous_recorder_ = nullptr;
  WindowWatchdog watchdog_;
};

TEST_F(MacroManagerTest, TableColumnsAndButtons) {
  MacroManager m;
  // After setup the window exists but its commands are not being run yet. Tests post a command and
  // then either pump once or call tool_run, which returns when the window has closed.
  ASSERT_TRUE(m.setup(nullptr));
  EXPECT_STREQ(m.tool_caption.c_str(), "Macro Manager");
  EXPECT_STREQ(m.help_topic_name.c_str(), "macro manager");
  EXPECT_STREQ(m.settings_section.c_str(), "Macros");
  EXPECT_STREQ(m.table.name.c_str(), "MacroTable");
  struct Column {
    const char* name;
    uint32_t flags;
    const char* tip;
  };
  const Column columns[] = {
      {"Slot", 0x20100, "The slot number for the macro."},
      {"Macro", 0, "The keystrokes that the macro will play out."},
      {"Hotkey-Play", 256, "The hotkey to play the macro (cannot be changed)."},
      {"Hotkey-Record", 256, "The hotkey to begin recording over the macro (cannot be changed)."},
  };
  ASSERT_EQ(m.table.column_count(), 4);
  for (int c = 0; c < 4; ++c) {
    EXPECT_STREQ(m.table.column_name(c).c_str(), columns[c].name);
    // The mask keeps the low 28 bits, so the top four do not affect the comparison. 0x20100 is
    // 0x20000 plus 256, so the Slot column has the hotkey columns' bit and one more.
    EXPECT_EQ(m.table.column(c)->flags & 0xFFFFFFF, columns[c].flags) << columns[c].name;
    EXPECT_STREQ(m.table.header_button(c)->balloon_text.c_str(), columns[c].tip) << columns[c].name;
  }
  // The relative widths (of each header's own width): the macro text four
  // times its heading's.
  const double weights[] = {1.0, 4.0, 1.0, 1.0};
  for (int c = 0; c < 4; ++c) EXPECT_DOUBLE_EQ(m.table.column(c)->width_weight, weights[c]) << c;
  // Looser than the weights of 4 to 1, because each weight multiplies its own heading's width and
  // the two headings differ.
  EXPECT_GT(m.table.column_width(1), 3 * m.table.column_width(0));

  struct Button {
    const char* caption;
    int command;
    const char* tip;
    // Whether the button is expected to be disabled while no row is selected. The OK, Cancel and
    // Help entries only fill it in; it is not read for them.
    bool needs_row;
  };
  const Button features[] = {
      {"Add", 11004, "Add a new macro.", false},
      {"Delete", 11005, "Delete the selected macro.", true},
      {"Play", 11286, "Play the selected macro.", true},
      {"Record", 11284, "Record a new macro in this slot.", true},
  };
  ASSERT_EQ(m.table.feature_button_count(), 4);
  for (int i = 0; i < 4; ++i) {
    ButtonControl* b = m.table.feature_button(i);
    EXPECT_STREQ(b->caption.c_str(), features[i].caption);
    EXPECT_EQ(b->command_plain, features[i].command);
    EXPECT_STREQ(b->balloon_text.c_str(), features[i].tip);
    // Without a selected row only Add is live.
    EXPECT_EQ((b->flags & control_disabled) != 0, features[i].needs_row) << features[i].caption;
  }
  select(m, 2);
  // No messages are pumped after the selection, so the button states are brought up to date by a
  // direct call before they are read.
  m.table.feature_buttons_update();
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(m.table.feature_button(i)->flags & control_disabled) << i;

  const Button windows[] = {
      {"OK", 11021, "Save changes and exit.", false},
      {"Cancel", 11022, "Exit without saving.", false},
      {"Help", 11377, "Display help on this window.", false},
  };
  ButtonControl* own[] = {&m.ok_button, &m.cancel_button, &m.help_button};
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(own[i]->caption.c_str(), windows[i].caption);
    EXPECT_EQ(own[i]->command_plain, windows[i].command);
    EXPECT_STREQ(own[i]->balloon_text.c_str(), windows[i].tip);
    EXPECT_DOUBLE_EQ(own[i]->font_scale, 1.175);
  }
  m.close(close_no_ask | close_no_animation);
}

// The rows sit at the edges of the hotkey scheme: slot 0 has a pair of its own, slot 1 starts the
// digits, slot 10 takes digit 0, and slot 11 is the first with none.
TEST_F(MacroManagerTest, OneRowPerSlotWithItsHotkeys) {
  MacroManager m;
  ASSERT_TRUE(m.setup(nullptr));
  ASSERT_EQ(m.table.row_count(), slots_seeded);
  struct Row {
    int slot;
    const char* play;
    const char* record;
  };
  const Row rows[] = {
      {0, "Ctrl+Shift+P", "Ctrl+Shift+R"}, {1, "Alt+1", "Shift+Alt+1"}, {10, "Alt+0", "Shift+Alt+0"},
      {11, "", ""},                        {12, "", ""},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(cell(m, r.slot, macro_column_slot), std::to_string(r.slot));
    EXPECT_EQ(cell(m, r.slot, macro_column_macro), seeded_text(r.slot));
    EXPECT_EQ(cell(m, r.slot, macro_column_play), r.play) << r.slot;
    EXPECT_EQ(cell(m, r.slot, macro_column_record), r.record) << r.slot;
  }
  m.close(close_no_ask | close_no_animation);
}

TEST_F(MacroManagerTest, DeleteOnlyAfterSlotTenAndRenumbers) {
  struct Case {
    const char* name;
    int row;  // -1: none selected
    int rows_after;
    // A refused Delete is heard as exactly one sound; a Delete that is carried out is silent.
    int sounds;
  };
  const Case cases[] = {
      {"slot 5 is fixed", 5, 13, 1},
      {"slot 10 is fixed", 10, 13, 1},
      {"nothing selected", -1, 13, 1},
      {"slot 11 goes", 11, 12, 0},
      {"the last slot goes", 12, 12, 0},
  };
  for (const Case& c : cases) {
    sounds().clear();
    MacroManager m;
    ASSERT_TRUE(m.setup(nullptr));
    if (c.row >= 0) select(m, c.row);
    m.command_post(macro_command_delete);
    pump();
    EXPECT_EQ(m.table.row_count(), c.rows_after) << c.name;
    EXPECT_EQ(static_cast<int>(sounds().size()), c.sounds) << c.name;
    // Checked after refused deletes too: the row index and the slot number must agree whatever
    // happened.
    for (int r = 0; r < m.table.row_count(); ++r) EXPECT_EQ(cell(m, r, macro_column_slot), std::to_string(r)) << c.name;
    // This close must not store. The case before has deleted slot 11, yet the next manager has to
    // open with all 13 rows again.
    m.close(close_no_ask | close_no_animation);
  }
  // Slot 11 of 13 deleted: the last row is 11 and holds what slot 12 held;
  // OK stores the shorter list.
  MacroManager m;
  ASSERT_TRUE(m.setup(nullptr));
  select(m, 11);
  m.command_post(macro_command_delete);
  pump();
  EXPECT_EQ(cell(m, 11, macro_column_slot), "11");
  EXPECT_EQ(cell(m, 11, macro_column_macro), seeded_text(12));
  // Posted before tool_run, so the command is already waiting when the run starts and ends it.
  m.command_post(macro_command_ok);
  m.tool_run();
  EXPECT_EQ(editbox_macro_count(), 12);
  EXPECT_EQ(stored(11), seeded_text(12));
  // Slots below the deleted one keep their texts; only those after it move down by one.
  EXPECT_EQ(stored(10), seeded_text(10));
}

// Slots count from 0, so with 13 seeded the new row has index and number 13. It lies past slot 10
// and so has no play hotkey.
TEST_F(MacroManagerTest, AddAppendsANumberedRowBeingEdited) {
  MacroManager m;
  ASSERT_TRUE(m.setup(nullptr));
  m.command_post(macro_command_add);
  pump();
  ASSERT_EQ(m.table.row_count(), slots_seeded + 1);
  EXPECT_EQ(cell(m, slots_seeded, macro_column_slot), std::to_string(slots_seeded));
  EXPECT_TRUE(m.table.is_editing(slots_seeded, macro_column_macro));
  EXPECT_EQ(cell(m, slots_seeded, macro_column_play), "");
  m.close(close_no_ask | close_no_animation);
}

// The result carries both action and slot: row n gives n + 1 for Play and -(n + 1) for Record, and
// 0 means nothing to do. The shift by one keeps slot 0 apart from 0: playing it gives 1, recording
// it gives -1, and recording row 12 gives -13.
TEST_F(MacroManagerTest, PlayAndRecordResults) {
  struct Case {
    const char* name;
    int row;  // -1: none selected
    int command;
    int result;
    bool closes;
  };
  const Case cases[] = {
      {"play row 3", 3, macro_command_play, 4, true},
      {"play slot 0", 0, macro_command_play, 1, true},
      {"record slot 0", 0, macro_command_record, -1, true},
      {"record row 12", 12, macro_command_record, -13, true},
      {"play without a selection", -1, macro_command_play, 0, false},
      {"record without a selection", -1, macro_command_record, 0, false},
      {"OK", 4, macro_command_ok, 0, true},
  };
  for (const Case& c : cases) {
    sounds().clear();
    MacroManager m;
    ASSERT_TRUE(m.setup(nullptr));
    if (c.row >= 0) select(m, c.row);
    m.command_post(c.command);
    // Pumped and not run with tool_run, because a refused command leaves the window open and the
    // run would have nothing to end it.
    pump();
    EXPECT_EQ(m.hwnd == nullptr, c.closes) << c.name;
    EXPECT_EQ(m.result, c.result) << c.name;
    // OK, Play and Record each store the texts once on the way out; a refused command stores
    // nothing.
    EXPECT_EQ(m.stores, c.closes ? 1 : 0) << c.name;
    EXPECT_EQ(sounds().size(), c.closes ? 0u : 1u) << c.name;
    if (m.hwnd) m.close(close_no_ask | close_no_animation);
  }
}

// A row added in this run can be played: the texts are stored first, as
// typed (the keystroke parser reads them only when played).
TEST_F(MacroManagerTest, PlayOfARowAddedInThisRun) {
  MacroManager m;
  ASSERT_TRUE(m.setup(nullptr));
  m.command_post(macro_command_add);
  pump();
  // Typed into the cell's open editor.
  auto* editor = dynamic_cast<EditboxControl*>(m.table.cell_editor());
  // The cast gives null when no editor is open or when it is another kind of control, so this also
  // checks that Add began the editing.
  ASSERT_NE(editor, nullptr);
  editor->text_set("x,Bogus+Key,y");
  // The typed text is still in the open editor here. Play has to take it into the cell before
  // storing, or the new slot would miss it.
  m.command_post(macro_command_play);
  m.tool_run();
  EXPECT_EQ(m.result, slots_seeded + 1);
  EXPECT_EQ(editbox_macro_count(), slots_seeded + 1);
  EXPECT_EQ(stored(slots_seeded), "x,Bogus+Key,y");
}

TEST_F(MacroManagerTest, CancelWritesNothingAndTheCloseBoxStores) {
  struct Case {
    const char* name;
    std::function<void(MacroManager&)> close;
    bool stores;
  };
  const Case cases[] = {
      {"Cancel", [](MacroManager& m) { m.command_post(macro_command_cancel); }, false},
      {"Escape", [](MacroManager& m) { m.on_key(key_escape, 0); }, false},
      {"close box", [](MacroManager& m) { PostMessageW(m.hwnd, WM_CLOSE, 0, 0); }, true},
  };
  for (const Case& c : cases) {
    // Seeded again for each case, so that a case which stores cannot change what the next one
    // starts from.
    DeleteFileW(file_w(L"globals.ini").c_str());
    editbox_macro_count_set(slots_seeded);
    for (int slot = 0; slot < slots_seeded; ++slot) editbox_macro_store(slot, String(seeded_text(slot).c_str()));
    MacroManager m;
    ASSERT_TRUE(m.setup(nullptr));
    // One changed text and one added row, so that both the stored texts and the stored count show
    // whether the window wrote anything.
    m.table.cell_text_set(1, macro_column_macro, "changed");
    m.command_post(macro_command_add);
    pump();
    c.close(m);
    m.tool_run();
    EXPECT_EQ(m.hwnd, nullptr) << c.name;
    // Cancel and the close box give the same result, so only the store tells them apart.
    EXPECT_EQ(m.result, 0) << c.name;
    EXPECT_EQ(stored(1), c.stores ? "changed" : seeded_text(1)) << c.name;
    EXPECT_EQ(editbox_macro_count(), c.stores ? slots_seeded + 1 : slots_seeded) << c.name;
    // The window's settings go beside the slot keys whichever way it
    // closed.
    EXPECT_EQ(m.settings_saves, 1) << c.name;
    std::string ini = globals();
    EXPECT_NE(ini.find("WindowPosition="), std::string::npos) << c.name << ini;
    EXPECT_NE(ini.find("NumMacros="), std::string::npos) << c.name << ini;
  }
}

// The owner closing takes the manager with it (stored, nothing to do).
TEST_F(MacroManagerTest, OwnerClosingClosesTheManager) {
  // Declared before the manager and therefore destroyed after it, so the owner outlives the window
  // that points to it.
  FormWindow owner;
  open(owner);
  MacroManager m;
  ASSERT_TRUE(m.setup(&owner));
  m.table.cell_text_set(2, macro_column_macro, "kept");
  // Nothing is pumped afterwards, so the manager has to be stored and closed within the owner's
  // own close call.
  EXPECT_TRUE(owner.close(close_no_animation));
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_EQ(m.result, 0);
  EXPECT_EQ(stored(2), "kept");
}

// Ctrl+Shift+M in a box opens the manager over the box's window; Play on
// row 2 plays slot 2 into the box.
TEST_F(MacroManagerTest, EditboxManagerPlaysIntoTheBox) {
  forms_hooks_install();
  ASSERT_EQ(editbox_tool_hooks.macro_manager_run, &macro_manager_editbox_run);
  editbox_macro_store(2, String("h,i"));
  // Static locals can be used in the script below without being captured, and changing them steers
  // the second opening.
  static WindowBase* owner_seen = nullptr;
  static int slot_chosen = 2;
  static int command_chosen = macro_command_play;
  // Stands in for the user whenever a tool window opens: it notes the owner, picks the row and
  // posts the command. The reference cast throws if the window is not a macro manager.
  ToolWindow::opened_script = [](ToolWindow& window) {
    auto& m = dynamic_cast<MacroManager&>(window);
    owner_seen = m.owner;
    m.table.focus_cell_set(slot_chosen, macro_column_macro, TABLE_FOCUS_NO_EDITOR);
    m.command_post(command_chosen);
  };
  FormWindow w;
  EditboxControl box;
  open_with_editbox(w, box);
  box.focus_set(true);
  EXPECT_TRUE(box.key_down('M', input_ctrl | input_shift));
  pump();
  EXPECT_EQ(owner_seen, &w);
  EXPECT_STREQ(box.text().c_str(), "hi");
  // Record on slot 4: the box records into slot 4.
  slot_chosen = 4;
  command_chosen = macro_command_record;
  static std::vector<std::wstring> boxes;
  boxes.clear();
  // Starting to record puts up one message box. This runner notes its caption and answers 0; the
  // previous runner is put back straight after the call.
  MessageBoxRunner before = message_box_hook_set([](const MessageBoxRequest& r) {
    boxes.push_back(r.caption.c_str_w());
    return 0;
  });
  box.macro_manager_open();
  message_box_hook_set(before);
  EXPECT_EQ(editbox_macro_recording_slot(), 4);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], L"Record Macro");
  box.window_set(nullptr);
  close(w);
}

}  // namespace macro_manager_test
