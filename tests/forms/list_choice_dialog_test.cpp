// The list-choice dialog: when OK is enabled (check list, required count,
// a current entry), a double click pressing OK, and the caller's list kept
// to the checked entries. Each run is driven from its own start.
#include <functional>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/containers/list.h"
#include "qx/controls/button.h"
#include "qx/controls/radio.h"
#include "qx/forms/list_choice_dialog.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/window/help_launcher.h"
#include "qx/window/keyboard_input.h"

namespace {

// Runs the list-choice dialog modally and drives it by a callback that starts with the modal loop.
// A script selects entries or sends list notifications, records what it sees, and ends the run
// with OK, Cancel or a notification that acts as OK. The caller's list and index go in by
// reference and are where the result comes back, so the tests check both after run returns.
// Controls are mostly inspected after the run, through the dialog object that still holds them.
class ScriptedChoice : public ListChoiceDialog {
 public:
  std::function<void(ScriptedChoice&)> start;
  void on_modal_start() override {
    if (start) start(*this);
  }
  // Refreshes first, so the flag reflects the selection the script has just made.
  bool ok_enabled() {
    ok_refresh();
    return !(ok_button->flags & control_disabled);
  }
};

using ListChoiceTest = FormTest;

// Makes a new list for each test, as a run with choice_keep_checked_only removes entries from the
// caller's list.
List<String> entries_of(std::initializer_list<const char*> texts) {
  List<String> list;
  for (const char* t : texts) list.add(String(t));
  return list;
}

TEST_F(ListChoiceTest, ACheckListNeedsACheckedEntryAndKeepsOnlyThose) {
  List<String> entries = entries_of({"a", "b", "c"});
  ScriptedChoice d;
  std::vector<bool> enabled;
  d.start = [&](ScriptedChoice& s) {
    enabled.push_back(s.ok_enabled());
    // Checks "b", the second entry, which turns OK from disabled to enabled.
    s.list->select(1);
    enabled.push_back(s.ok_enabled());
    s.command_post(form_command_ok);
  };
  int index = -1;
  EXPECT_TRUE(d.run(nullptr, "Choose", "Which?", entries, index, choice_check_list | choice_keep_checked_only));
  EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
  // After OK the unchecked "a" and "c" are gone from the caller's own list, not just from the
  // dialog's.
  ASSERT_EQ(entries.count, 1);
  EXPECT_STREQ(entries.first()->c_str(), "b");
}

TEST_F(ListChoiceTest, ARequiredCountNeedsExactlyThatMany) {
  List<String> entries = entries_of({"a", "b", "c"});
  ScriptedChoice d;
  // Set before the run. With 2 required, one selected entry leaves OK disabled, two enable it and
  // a third disables it again: false, true, false.
  d.required_count = 2;
  std::vector<bool> enabled;
  d.start = [&](ScriptedChoice& s) {
    s.list->select(0);
    enabled.push_back(s.ok_enabled());
    s.list->select(2);
    enabled.push_back(s.ok_enabled());
    s.list->select(1);
    enabled.push_back(s.ok_enabled());
    s.command_post(form_command_cancel);
  };
  int index = -1;
  EXPECT_FALSE(d.run(nullptr, "Choose", "Two of them", entries, index, choice_several));
  EXPECT_EQ(enabled, (std::vector<bool>{false, true, false}));
  // Cancel leaves the caller's list whole, although three entries were selected.
  EXPECT_EQ(entries.count, 3);
}

TEST_F(ListChoiceTest, ADoubleClickTakesTheCurrentEntry) {
  List<String> entries = entries_of({"a", "b", "c"});
  ScriptedChoice d;
  bool enabled = false;
  d.start = [&](ScriptedChoice& s) {
    s.list->current_entry_set(2, 0);
    enabled = s.ok_enabled();
    // The script posts no OK, so the run can end with true just because the notification itself
    // pressed it.
    s.list->changed_send(list_change_double_click);
  };
  // Starts outside the list, so the 2 checked below must have been written by the run.
  int index = -1;
  EXPECT_TRUE(d.run(nullptr, "Choose", "Which?", entries, index, 0));
  EXPECT_TRUE(enabled);
  EXPECT_EQ(index, 2);
}

TEST_F(ListChoiceTest, EnterOnAnEntryTakesIt) {
  List<String> entries = entries_of({"a", "b", "c"});
  ScriptedChoice d;
  d.start = [](ScriptedChoice& s) {
    s.list->current_entry_set(1, 0);
    // Enter in the list works like the double click: it closes the dialog with the current entry,
    // and no command is posted here.
    s.list->changed_send(list_change_enter);
  };
  int index = -1;
  EXPECT_TRUE(d.run(nullptr, "Choose", "Which?", entries, index, 0));
  EXPECT_EQ(index, 1);
}

TEST_F(ListChoiceTest, TheOptionFormMarksTipsAndDisabledButtons) {
  // The markers are part of the entry text. What follows "~!~" becomes the button's balloon text,
  // and a "~~D" at the end disables the button; neither is left in the label.
  List<String> entries = entries_of({"First~!~The first one", "Second~~D", "Third"});
  ScriptedChoice d;
  d.start = [](ScriptedChoice& s) {
    (*s.radios[2])->check_set(true, 0);
    s.command_post(form_command_ok);
  };
  // Starts at the first option, so a result of 2 shows that the checked radio button was taken and
  // not the starting value.
  int index = 0;
  EXPECT_TRUE(d.run_options(nullptr, "Options", "Which one?", entries, index, 0));
  EXPECT_EQ(index, 2);
  ASSERT_EQ(d.radios.count, 3);
  EXPECT_STREQ((*d.radios[0])->balloon_text.c_str(), "The first one");
  String first = (*d.radios[0])->text_get();
  EXPECT_EQ(std::string(first.c_str(), first.length), "First");
  EXPECT_TRUE((*d.radios[1])->flags & control_disabled);
  String second = (*d.radios[1])->text_get();
  EXPECT_EQ(std::string(second.c_str(), second.length), "Second");
  EXPECT_EQ(d.creation_style & ~creation_no_restore, 27u | 0x20000u);
}

TEST_F(ListChoiceTest, ASortedListAnswersThePlaceInTheCallersList) {
  List<String> entries = entries_of({"pear", "apple", "fig"});
  ScriptedChoice d;
  std::string first_shown;
  d.start = [&](ScriptedChoice& s) {
    // Taken while the dialog runs and copied into a string outside it, so it can be compared after
    // the run.
    String t = s.list->entry_text(0);
    first_shown.assign(t.c_str(), t.length);
    s.list->current_entry_set(0, 0);
    s.command_post(form_command_ok);
  };
  int index = -1;
  EXPECT_TRUE(d.run(nullptr, "Choose", "Which?", entries, index, choice_sorted));
  EXPECT_EQ(first_shown, "apple");
  // Sorted, the rows read apple, fig, pear. Row 0 is "apple", which is entry 1 in the caller's
  // order, and that place is returned, not the row.
  EXPECT_EQ(index, 1);
}

TEST_F(ListChoiceTest, Utf16Entries) {
  List<String> entries;
  String wide;
  // The entry has to hold wide text, because choice_utf16_entries has the dialog treat the entries
  // as UTF-16.
  wide.assign_w(L"caf\x00e9");
  entries.add(wide);
  ScriptedChoice d;
  std::wstring shown;
  d.start = [&](ScriptedChoice& s) {
    String t = s.list->entry_text_w(0);
    // Uses an empty literal for an empty entry, so the assignment does not depend on what c_str_w
    // returns then.
    shown = t.length > 0 ? t.c_str_w() : L"";
    s.command_post(form_command_cancel);
  };
  int index = -1;
  EXPECT_FALSE(d.run(nullptr, "Choose", "Which?", entries, index, choice_utf16_entries));
  EXPECT_EQ(shown, L"caf\x00e9");
}

struct ChoiceFlagCase {
  uint32_t flags;
  int rows;          // the list's visible rows
  double scale;      // the message's font scale
  bool centred;
  double margin;     // the message's left margin (0: unchanged)
  uint32_t style;
};

TEST_F(ListChoiceTest, FlagsShapeTheListMessageAndWindow) {
  // The number of rows travels inside the flags: 3 shifted by choice_list_size_shift gives 3
  // visible rows, while zero there means the default of 4. The 0x8000000 bit in the last case
  // takes 0x20000 out of the window style.
  const ChoiceFlagCase cases[] = {
      {0, 4, 1.0, false, 0, 31u | 0x20000u},
      {3u << choice_list_size_shift, 3, 1.0, false, 0, 31u | 0x20000u},
      {choice_message_larger | choice_message_centred, 4, choice_message_scale, true, 0, 31u | 0x20000u},
      {choice_message_margins | 0x8000000u, 4, 1.0, false, choice_message_margin, 31u},
  };
  for (const ChoiceFlagCase& c : cases) {
    SCOPED_TRACE(c.flags);
    List<String> entries = entries_of({"a"});
    ScriptedChoice d;
    // Cancels at once; the controls are examined after the run.
    d.start = [](ScriptedChoice& s) { s.command_post(form_command_cancel); };
    int index = -1;
    d.run(nullptr, "Choose", "Which?", entries, index, c.flags);
    EXPECT_EQ(d.list->preferred_rows, c.rows);
    ASSERT_NE(d.message_control, nullptr);
    // An exact comparison of doubles, which works because the scale is expected to be stored as
    // given and not computed.
    EXPECT_EQ(d.message_control->font_scale, c.scale);
    EXPECT_EQ(d.message_control->justification == justification_centre, c.centred);
    // A margin of 0 in the table means there is nothing to check, so the message need not be an
    // edit box in those cases.
    if (c.margin > 0) {
      auto* box = dynamic_cast<EditboxControl*>(d.message_control);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->layout.margins.left, c.margin);
    }
    EXPECT_EQ(d.creation_style & ~creation_no_restore, c.style);
  }
}

// Kept outside the test because the hook lambdas capture nothing and still have to count.
int choice_help_starts = 0;

TEST_F(ListChoiceTest, HelpOpensTheDialogsHelpAndEndsNothing) {
  HelpLaunchHooks hooks;
  // Both ways of starting help count and report success, so the test starts no real help program
  // and accepts either route.
  hooks.process_start = [](const String&, const String&) {
    ++choice_help_starts;
    return true;
  };
  hooks.win_help = [](HWND, const char*, UINT, ULONG_PTR) -> BOOL {
    ++choice_help_starts;
    return TRUE;
  };
  // Replaces the hooks beyond this test, so the old ones are kept and must be put back at the end.
  HelpLaunchHooks old = help_launch_hooks_set(&hooks);
  choice_help_starts = 0;
  List<String> entries = entries_of({"a", "b"});
  ScriptedChoice d;
  // Given before the run, so that the dialog can include its Help button when it is built.
  d.help_file_set(String("choices.nqfc"), String("choosing"));
  bool open_after = false;
  int help_buttons = 0;
  d.start = [&](ScriptedChoice& s) {
    for (int i = 0; i < s.form.count(); ++i)
      if (auto* b = dynamic_cast<ButtonControl*>(s.form.control_at(i)); b && (b->button_state & button_help))
        ++help_buttons;
    s.on_command(command_help, 0);
    // A window that has begun to close can still have its handle, so the closing state is checked
    // as well.
    open_after = s.hwnd != nullptr && !s.state_has(state_closing);
    s.command_post(form_command_cancel);
  };
  int index = -1;
  EXPECT_FALSE(d.run(nullptr, "Choose", "Which?", entries, index, 0));
  EXPECT_TRUE(open_after);
  EXPECT_EQ(choice_help_starts, 1);
  EXPECT_EQ(help_buttons, 1);
  help_launch_hooks_set(&old);
}

}  // namespace
