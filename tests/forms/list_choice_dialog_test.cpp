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
#include "qx/stdcontrols/listbox.h"

namespace {

class ScriptedChoice : public ListChoiceDialog {
 public:
  std::function<void(ScriptedChoice&)> start;
  void on_modal_start() override {
    if (start) start(*this);
  }
  bool ok_enabled() {
    ok_refresh();
    return !(ok_button->flags & control_disabled);
  }
};

using ListChoiceTest = FormTest;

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
    s.list->select(1);
    enabled.push_back(s.ok_enabled());
    s.command_post(form_command_ok);
  };
  int index = -1;
  EXPECT_TRUE(d.run(nullptr, "Choose", "Which?", entries, index, choice_check_list | choice_keep_checked_only));
  EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
  ASSERT_EQ(entries.count, 1);
  EXPECT_STREQ(entries.first()->c_str(), "b");
}

TEST_F(ListChoiceTest, ARequiredCountNeedsExactlyThatMany) {
  List<String> entries = entries_of({"a", "b", "c"});
  ScriptedChoice d;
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
  EXPECT_EQ(entries.count, 3);
}

TEST_F(ListChoiceTest, ADoubleClickTakesTheCurrentEntry) {
  List<String> entries = entries_of({"a", "b", "c"});
  ScriptedChoice d;
  bool enabled = false;
  d.start = [&](ScriptedChoice& s) {
    s.list->current_entry_set(2, 0);
    enabled = s.ok_enabled();
    s.list->changed_send(list_change_double_click);
  };
  int index = -1;
  EXPECT_TRUE(d.run(nullptr, "Choose", "Which?", entries, index, 0));
  EXPECT_TRUE(enabled);
  EXPECT_EQ(index, 2);
}

TEST_F(ListChoiceTest, TheOptionFormMarksTipsAndDisabledButtons) {
  List<String> entries = entries_of({"First~!~The first one", "Second~~D", "Third"});
  ScriptedChoice d;
  d.start = [](ScriptedChoice& s) {
    (*s.radios[2])->check_set(true, 0);
    s.command_post(form_command_ok);
  };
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

}  // namespace
