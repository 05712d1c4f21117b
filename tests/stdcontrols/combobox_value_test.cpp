// ComboboxControl: the value by list mode, its default test and reset, the
// menus and commands, the debug lines, and the form window's dependencies,
// history walk and skin-change step through the combo hooks.
#include "combobox_fixture.h"
#include "qx/controls/combo_window_hooks.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/stdcontrols/table_list_editor.h"

namespace {

// mode, is_static and set prepare a box and feed it; result, current and value are the answer of
// value_set, the list's index and the text read back.
struct ModeCase {
  const char* name;
  int mode;
  // Turns editing off before the list mode is set. It decides what happens to unknown text:
  // "delta" is refused by the static box and leaves an empty value, while the editable box keeps
  // it as free text with no current entry.
  bool is_static;
  const char* set;
  bool result;
  int current;
  const char* value;
};

// Entries: "alpha" (10, data "A"), "beta" (20, "B"), "gamma" (30, "G").
const ModeCase mode_cases[] = {
    {"index", combo_mode_index, false, "1", true, 1, "1"},
    {"index outside clears", combo_mode_index, false, "7", false, -1, "-1"},
    {"number", combo_mode_number, true, "30", true, 2, "30"},
    {"unknown number empties", combo_mode_number, true, "31", false, -1, "-1"},
    {"static text selects the entry", combo_mode_text, true, "beta", true, 1, "beta"},
    {"static unknown text refused", combo_mode_text, true, "delta", false, -1, ""},
    {"editable text is free", combo_mode_text, false, "delta", true, -1, "delta"},
    {"data", combo_mode_data, false, "G", true, 2, "G"},
    {"unknown data clears", combo_mode_data, false, "Q", false, -1, ""},
    {"other mode clears", 4, false, "x", false, -1, "x"},
};

}  // namespace

// A new box per row keeps a selection from leaking into the next. For the row "number", "30"
// equals gamma's ID, so value_set answers true, index 2 becomes current and "30" reads back; "31"
// equals no ID, so the answer is false and the value reads -1.
TEST_F(ComboboxTest, ValueByListMode) {
  for (const ModeCase& c : mode_cases) {
    ComboboxControl box;
    box.entry_add("alpha", 10, "A");
    box.entry_add("beta", 20, "B");
    box.entry_add("gamma", 30, "G");
    if (c.is_static) box.editable_set(false);
    box.list_mode_set(c.mode);
    if (c.mode == 4) box.text_set("x");
    EXPECT_EQ(box.value_set(Var(String(c.set))), c.result) << c.name;
    EXPECT_EQ(box.list.current, c.current) << c.name;
    if (c.mode != 4) {
      EXPECT_EQ(value_text(box), c.value) << c.name;
    }
  }
}

TEST_F(ComboboxTest, ListModeSixIsTheListsOwnValue) {
  ComboboxControl box;
  box.entry_add("alpha", 10);
  box.entry_add("beta", 20);
  box.list_mode_set(combo_mode_list);
  EXPECT_EQ(box.list.value_kind, list_value_selection);
  Var v;
  box.value_get(v);
  Var list_value;
  box.list.value_get(list_value);
  EXPECT_TRUE(v.text_equals(list_value));
}

// The flag works in both directions: the wide "10" has to be converted before it can match the ID
// 10, and the value read back has to be wide again, which is why it is compared through wide().
TEST_F(ComboboxTest, WideValuesConvertFromTheSystemCodePage) {
  ComboboxControl box;
  box.entry_add("alpha", 10, "A");
  box.options2 |= editbox2_wide_value;
  box.list_mode_set(combo_mode_number);
  String wide_text;
  wide_text.assign_w(L"10");
  Var v;
  v.string_set(wide_text);
  EXPECT_TRUE(box.value_set(v));
  Var out;
  box.value_get(out);
  EXPECT_EQ(wide(out.to_string()), L"10");
}

// After select_index(1) beta stays current through the mode changes, so each default is held
// against another side of the same entry: its ID 20, its index 1, its data "B" and its text.
TEST_F(ComboboxTest, DefaultTestsByMode) {
  ComboboxControl box;
  box.entry_add("alpha", 10, "A");
  box.entry_add("beta", 20, "B");
  box.list_mode_set(combo_mode_number);
  box.value_default_set(Var(String("")));
  EXPECT_TRUE(box.value_is_default());
  box.select_index(1);
  EXPECT_FALSE(box.value_is_default());
  box.value_default_set(Var(20));
  EXPECT_TRUE(box.value_is_default());
  box.list_mode_set(combo_mode_index);
  box.value_default_set(Var(1));
  EXPECT_TRUE(box.value_is_default());
  box.list_mode_set(combo_mode_data);
  box.value_default_set(Var(String("B")));
  EXPECT_TRUE(box.value_is_default());
  // Data is compared with case, so "b" does not match "B". Text ignores case until
  // list_text_case_sensitive is set, so "BETA" matches beta at first and fails after the flag.
  box.value_default_set(Var(String("b")));
  EXPECT_FALSE(box.value_is_default());
  box.list_mode_set(combo_mode_text);
  box.value_default_set(Var(String("BETA")));
  EXPECT_TRUE(box.value_is_default());
  box.list.list_flags |= list_text_case_sensitive;
  EXPECT_FALSE(box.value_is_default());
}

// A reset takes two routes. The static box selects the entry for its default, here 20, the ID at
// index 1, and reports a text change with reason 5. The editable box replaces its text so that one
// undo brings the old text back.
TEST_F(ComboboxTest, ResetStaticSendsReasonFiveEditableIsOneUndoStep) {
  ComboWindow w;
  open(w);
  ComboboxControl box;
  host(w, box, Rect(10, 10, 200, 35));
  box.entry_add("alpha", 10);
  box.entry_add("beta", 20);
  box.editable_set(false);
  box.value_default_set(Var(20));
  ComboEvents::log.clear();
  EXPECT_TRUE(box.value_reset(0));
  EXPECT_EQ(box.list.current, 1);
  EXPECT_EQ(events(), "text 5");
  box.editable_set(true);
  box.value_default_set(Var(String("typed")));
  box.text_set("before");
  box.undo_clear();
  EXPECT_TRUE(box.value_reset(0));
  EXPECT_EQ(narrow(box.text()), "typed");
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(narrow(box.text()), "before");
  box.list_mode_set(combo_mode_number);
  // 99 is no entry's ID, so the reset is refused. A refused reset must leave undo_position alone,
  // or undo would meet a step that changed nothing.
  box.value_default_set(Var(99));
  int undo_before = box.undo_position;
  EXPECT_FALSE(box.value_reset(0));
  EXPECT_EQ(box.undo_position, undo_before);
  box.shown_set(false);
}

TEST_F(ComboboxTest, ClearSelectionOfferedAndRun) {
  ComboWindow w;
  open(w);
  ComboboxControl box;
  host(w, box, Rect(10, 10, 200, 35));
  fill(box, {"alpha", "beta"});
  box.editable_set(false);
  // The flag alone does not bring the menu entry: with nothing selected context_menu_entries_add
  // answers false, and it answers true once alpha is selected.
  box.combo_flags |= combo_clear_offered;
  box.menu.reset();
  EXPECT_FALSE(box.context_menu_entries_add(&box, 0, 0));
  box.select_index(0);
  EXPECT_TRUE(box.context_menu_entries_add(&box, 0, 0));
  ASSERT_GE(box.menu.command_index(combo_command_clear_selection), 0);
  ComboEvents::log.clear();
  EXPECT_TRUE(box.menu_command(combo_command_clear_selection));
  EXPECT_EQ(box.list.current, -1);
  EXPECT_EQ(events(), "selection 4; text 4");
  EXPECT_TRUE(box.menu_command(combo_command_open));
  EXPECT_TRUE(box.is_dropped());
  box.menu.reset();
  EXPECT_FALSE(box.context_menu_entries_add(&box, 0, 0));  // nothing while open
  box.dropdown_hide();
  EXPECT_TRUE(box.menu_command(combo_command_open_append));
  EXPECT_EQ(box.append_mode, 1);
  box.shown_set(false);
}

namespace {

// Takes the place of the question box. The hook is a plain function, so its record and its answer
// are static and outlive a test; the test clears the list before use.
struct Asked {
  static inline std::vector<std::string> questions;
  static inline bool answer = false;
  static bool ask(const char* title, const char* text, WindowBase*) {
    questions.push_back(std::string(title) + ": " + text);
    return answer;
  }
};

}  // namespace

// Walks through three outcomes: an empty list answers false with no question, a No keeps both
// entries, a Yes removes them. That is why two questions are counted for three attempts.
TEST_F(ComboboxTest, ClearListAsksFirst) {
  ComboQuestion before = combobox_question_set(Asked::ask);
  Asked::questions.clear();
  ComboboxControl box;
  box.combo_flags |= combo_clear_list_offered;
  EXPECT_FALSE(box.list_clear_asked());
  EXPECT_TRUE(Asked::questions.empty());
  fill(box, {"a", "b"});
  Menu tools;
  box.tools_menu_end(tools);
  EXPECT_GE(tools.command_index(combo_command_clear_list), 0);
  Asked::answer = false;
  box.menu_command(combo_command_clear_list);
  EXPECT_EQ(box.list.count(), 2);
  Asked::answer = true;
  box.menu_command(combo_command_clear_list);
  EXPECT_EQ(box.list.count(), 0);
  ASSERT_EQ(Asked::questions.size(), 2u);
  EXPECT_EQ(Asked::questions[0], "Clear List: This will delete all entries in the drop-down list.");
  combobox_question_set(before);
}

TEST_F(ComboboxTest, AutoCompleteOptionAndItsState) {
  ComboboxControl box;
  Menu options;
  box.options_menu_begin(options);
  EXPECT_EQ(options.count(), 0);
  box.combo_flags |= combo_auto_complete_offered;
  box.options_menu_begin(options);
  String t;
  ASSERT_EQ(options.count(), 1);
  options.option_at(0)->text_get(t);
  EXPECT_EQ(narrow(t), "Auto-complete");
}

TEST_F(ComboboxTest, DebugLines) {
  ComboboxControl box;
  box.entry_add("alpha", 10, "A");
  box.select_index(0);
  String out;
  box.debug_info_append(out);
  EXPECT_EQ(narrow(out), "List selection index: 0\r\nList selection ID: 10\r\nList selection alias: A\r\nList sorted: 0\r\n");
}

// entry_choose copies beta into the text and keeps index 1 current. Typing x at the end gives
// "betax", which is no longer the chosen entry, so the current index drops to -1.
TEST_F(ComboboxTest, EditingClearsTheCurrentEntryChoosingKeepsIt) {
  ComboboxControl box;
  fill(box, {"alpha", "beta"});
  box.list.current_entry_set(1, list_change_plain);
  box.entry_choose(combo_reason_none);
  EXPECT_EQ(box.list.current, 1);
  box.caret_to_end(0);
  box.type_char('x');
  EXPECT_EQ(narrow(box.text()), "betax");
  EXPECT_EQ(box.list.current, -1);
}

TEST_F(ComboboxTest, MultiLineDropsTheButton) {
  ComboboxControl box;
  box.multi_line_set(true);
  EXPECT_EQ(box.feature_buttons.count, 0);
  EXPECT_TRUE(box.dropdown_button.is_hidden());
}

TEST_F(ComboboxTest, WindowDependenciesOnTheSelectedValue) {
  TableListEditorHooks table_before = table_list_editor_hooks();
  ComboWindowHooks before = combo_window_hooks();
  stdcontrols_install();
  table_list_editor_hooks_set(table_before);
  ComboWindow w;
  open(w);
  ComboboxControl box;
  host(w, box, Rect(10, 10, 200, 35));
  box.name_set("Choice");
  fill(box, {"alpha", "beta"});
  EditboxControl follower, named;
  host(w, follower, Rect(10, 40, 200, 60));
  host(w, named, Rect(10, 70, 200, 90));
  follower.dependency_kind = 6;
  follower.dependency_value = 20;
  // Finds the box by the name "Choice" and wants ID 10, while the follower wants 20 and names no
  // control. Selecting index 1 therefore enables the follower and disables this one, and index 0
  // does the reverse.
  named.dependency_kind = dependency_named;
  named.dependency_name_set(String("Choice"));
  named.dependency_value = 10;
  box.select_index(1);
  w.control_dependencies_update();
  EXPECT_FALSE(follower.flags & control_disabled);
  EXPECT_TRUE(named.flags & control_disabled);
  box.select_index(0);
  w.control_dependencies_update();
  EXPECT_TRUE(follower.flags & control_disabled);
  EXPECT_FALSE(named.flags & control_disabled);
  box.enable(false);
  w.control_dependencies_update();
  EXPECT_TRUE(named.flags & control_disabled);
  follower.shown_set(false);
  named.shown_set(false);
  box.shown_set(false);
  combo_window_hooks_set(before);
}

// One walk over the window stores the entered text in the history box's own list and passes over
// the plain combo box, whose list stays empty.
TEST_F(ComboboxTest, RememberingHistoryTextsAndTheSkinStep) {
  ComboWindowHooks before = combo_window_hooks();
  combobox_window_hooks_install();
  ComboWindow w;
  open(w);
  HistoryComboboxControl history;
  ComboboxControl plain;
  host(w, history, Rect(10, 10, 200, 35));
  host(w, plain, Rect(10, 40, 200, 65));
  history.text_set("entered");
  plain.text_set("not kept");
  form_window_remember_history_texts(w);
  EXPECT_EQ(texts(history.list), "entered");
  EXPECT_EQ(plain.list.count(), 0);
  plain.editable_set(false);
  plain.background_element = element_focus_background;
  plain.focus_set(true);
  ASSERT_TRUE(plain.has_focus());
  EXPECT_TRUE(plain.flags & control_highlighted);
  plain.flags |= control_highlighted;
  form_window_combo_skin_step(w);
  EXPECT_TRUE(plain.flags & control_highlighted);
  // With this setting on, the same step takes the highlight off the focused static box; before it
  // was set, the step left the highlight alone.
  EditboxSettings::values[setting_separate_focus] = 1;
  form_window_combo_skin_step(w);
  EXPECT_FALSE(plain.flags & control_highlighted);
  history.shown_set(false);
  plain.shown_set(false);
  combo_window_hooks_set(before);
}

namespace {

// A window that destroys the box from the first notification it gets.
class DestroyingWindow : public ComboWindow {
 public:
  // The box is deleted while one of its own methods is still running, so that method must not
  // touch its members afterwards. victim is cleared first: a further notification sent while the
  // box is being hidden would otherwise delete it twice.
  void selection_changed_hook(Control* c, int code) override {
    ComboEvents::add("selection " + std::to_string(code));
    if (victim) {
      ComboboxControl* box = victim;
      victim = nullptr;
      box->shown_set(false);
      delete box;
    }
  }
  // Not owned until the first notification arrives. Null after a step means that the notification
  // came and the box is gone.
  ComboboxControl* victim = nullptr;
};

}  // namespace

TEST_F(ComboboxTest, NotificationsThatDestroyTheBoxEndItsWork) {
  DestroyingWindow w;
  open(w);
  struct Step {
    const char* name;
    void (*run)(ComboboxControl* box);
  };
  const Step steps[] = {
      {"notified select", [](ComboboxControl* box) { box->select_index_notify(1, 3); }},
      {"choice cleared", [](ComboboxControl* box) { box->choice_clear(4); }},
      {"wheel", [](ComboboxControl* box) { box->wheel(box->rect.left + 2, box->rect.top + 2, 1); }},
      {"list chooses",
       [](ComboboxControl* box) {
         box->dropdown_open();
         box->list.current_entry_set(1, list_change_keyboard);
         box->subcontrol_message(reinterpret_cast<ControlArg>(&box->list), list_change_enter);
       }},
  };
  for (const Step& s : steps) {
    auto* box = new ComboboxControl();
    host(w, *box, Rect(10, 10, 200, 35));
    box->entry_add("alpha");
    box->entry_add("beta");
    box->select_index(0);
    // Gives the box a command to send after a change. With the box deleted in the selection hook,
    // a "command" in the log would show that its method went on working.
    box->command = 11500;
    ComboEvents::log.clear();
    // Armed only after the first entry is selected, so the setup cannot trigger the deletion.
    w.victim = box;
    s.run(box);
    EXPECT_EQ(w.victim, nullptr) << s.name;
    EXPECT_EQ(events().find("command"), std::string::npos) << s.name;
  }
}

TEST_F(ComboboxTest, StaticActivateOpensAndStateByListMode) {
  ComboWindow w;
  open(w);
  ComboboxControl box;
  host(w, box, Rect(10, 10, 200, 35));
  fill(box, {"alpha", "beta"});
  box.activate();
  EXPECT_FALSE(box.is_dropped());
  box.editable_set(false);
  box.activate();
  EXPECT_TRUE(box.is_dropped());
  box.dropdown_hide();
  EditboxSettings::values[setting_ba_dropdown_static] = 31;
  // The call carries the setting's number and not its value, so the value has to be stored first
  // for the button to pick up glyph 31.
  box.setting_changed(broadcast_setting_reload, setting_ba_dropdown_static);
  EXPECT_EQ(box.dropdown_button.glyph, 31);
  box.shown_set(false);
}
