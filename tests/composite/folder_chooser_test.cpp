// The folder chooser: its defaults, the folder text, the two browsers and
// their prompt, the context menu and keys, the climb to the nearest
// existing folder for drops and pasted lists, and the Browse text button.
#include <windows.h>

#include "chooser_fixture.h"
#include "qx/composite/folder_chooser.h"
#include "qx/system/clipboard.h"
#include "qx/system/path_text.h"
#include "qx/window/keyboard_input.h"

namespace {

// The fixture puts one chooser into the window that ChooserTest provides, and the tests drive it
// by its public calls: text, keys, menu, drops and paste. What the browser or picker answers is
// set in ChooserScript before a call, and what the chooser asked of them is read there afterwards.
// The chooser's text is the result that the tests compare.
class FolderChooserTest : public ChooserTest {
 protected:
  void SetUp() override {
    ChooserTest::SetUp();
    place(chooser_, window_, Rect(10, 10, 400, 40));
  }
  void TearDown() override {
    // The chooser is a member and outlives this function, so it is detached here, before the base
    // class takes its own things down.
    chooser_.window_set(nullptr);
    ChooserTest::TearDown();
  }
  std::wstring text_now() { return wide_std(chooser_.text_w()); }
  std::string own_menu() {
    // This count marks where the chooser's entries begin. They are removed from the end until the
    // count is back, so a second call in the same test does not meet the entries of the first.
    int before = chooser_.menu.count();
    chooser_.context_menu_entries_add(&chooser_, 0, 0);
    std::string out;
    bool first = true;
    for (int i = before; i < chooser_.menu.count(); ++i) {
      const MenuOption* o = chooser_.menu.option_at(i);
      // The first separator opens the section and the second one ends it, so entries added after
      // that are not reported.
      if (o->is_separator()) {
        if (!first) break;
        first = false;
        continue;
      }
      // An entry ahead of the opening separator ends the scan, which gives an empty string.
      if (first) break;
      out += (out.empty() ? "" : ";") + narrow_std(o->text) + "=" + std::to_string(o->command);
    }
    while (chooser_.menu.count() > before) chooser_.menu.option_remove(chooser_.menu.count() - 1);
    return out;
  }

  FolderChooserControl chooser_;
};

TEST_F(FolderChooserTest, DefaultsAndTheFolderText) {
  EXPECT_EQ(chooser_.max_length, 0x7FFF);
  EXPECT_EQ(chooser_.history_limit, 25);
  EXPECT_EQ(chooser_.variety_get(), 8);
  EXPECT_EQ(chooser_.browse_style, 2);
  EXPECT_NE(chooser_.flags & control_accepts_drops, 0u);
  ButtonControl* browse = chooser_.feature_button_get(1);
  ASSERT_NE(browse, nullptr);
  EXPECT_EQ(browse->command_plain, 11350);
  EXPECT_EQ(narrow_std(browse->balloon_text), "Browse the hard drive for a folder.");
  // The variable lives only in this process and must stay set until both folder reads are done.
  SetEnvironmentVariableW(L"QXF", L"C:\\env");
  chooser_.text_set_w(L"  %QXF%\\sub \t");
  // The folder is the text with its outer spaces and tab cut off and the variable replaced; the
  // text itself keeps its raw form, as the undo below shows.
  EXPECT_EQ(wide_std(chooser_.folder_w()), L"C:\\env\\sub");
  EXPECT_EQ(narrow_std(chooser_.folder()), "C:\\env\\sub");
  SetEnvironmentVariableW(L"QXF", nullptr);
  // folder_set: one undo step, the caret at the end.
  chooser_.folder_set("C:\\new");
  EXPECT_EQ(text_now(), L"C:\\new");
  EXPECT_EQ(chooser_.caret, chooser_.text_length());
  // A single undo has to bring back the raw text, blanks and variable name included.
  EXPECT_TRUE(chooser_.undo());
  EXPECT_EQ(text_now(), L"  %QXF%\\sub \t");
}

TEST_F(FolderChooserTest, TheSystemBrowserAndThePickerShowThePrompt) {
  chooser_.text_set_w(L"C:\\start");
  // Cancelled: nothing changes.
  EXPECT_FALSE(chooser_.browse());
  EXPECT_EQ(ChooserScript::browser_title, L"Please select a folder.");
  EXPECT_EQ(text_now(), L"C:\\start");
  ChooserScript::browser_answer = true;
  ChooserScript::browser_chosen = L"C:\\chosen";
  // A caption takes the place of the default prompt; the empty caption set further down brings the
  // default back.
  chooser_.caption_set("Pick one");
  EXPECT_TRUE(chooser_.browse());
  EXPECT_EQ(ChooserScript::browser_title, L"Pick one");
  EXPECT_EQ(text_now(), L"C:\\chosen");
  // The browser's answer is one undo step, like folder_set.
  EXPECT_TRUE(chooser_.undo());
  EXPECT_EQ(text_now(), L"C:\\start");

  // Style 3 without the picker: the system browser still.
  chooser_.browse_style = 3;
  chooser_.caption_set("");
  // With the record empty, a title found below can only come from the next call.
  ChooserScript::browser_title.clear();
  // The scripted answer and folder from above still stand, so this call succeeds again.
  EXPECT_TRUE(chooser_.browse());
  EXPECT_EQ(ChooserScript::browser_title, L"Please select a folder.");
  // With the picker: its prompt and start, its answer.
  chooser_hooks.directory_picker_run = ChooserScript::picker;
  chooser_.text_set_w(L"C:\\from");
  ChooserScript::picker_answer = true;
  ChooserScript::picker_chosen = L"C:\\picked";
  EXPECT_TRUE(chooser_.browse());
  EXPECT_EQ(ChooserScript::picker_prompt, L"Please select a folder.");
  EXPECT_EQ(ChooserScript::picker_start, L"C:\\from");
  EXPECT_EQ(text_now(), L"C:\\picked");
  ChooserScript::picker_answer = false;
  EXPECT_FALSE(chooser_.browse());
  EXPECT_EQ(text_now(), L"C:\\picked");
}

TEST_F(FolderChooserTest, MenuAndKeys) {
  chooser_.text_set_w(L"");
  EXPECT_EQ(own_menu(), "Browse for folder\tCtrl+B=11350");
  chooser_.text_set_w(L"C:\\w");
  // The Explore entry joins only when there is text; with an empty text Browse stands alone.
  EXPECT_EQ(own_menu(), "Browse for folder\tCtrl+B=11350;Explore folder\tCtrl+E=11102");
  EXPECT_TRUE(chooser_.key_down('E', input_ctrl));
  ASSERT_EQ(ChooserScript::opened_folders.size(), 1u);
  EXPECT_EQ(ChooserScript::opened_folders[0], L"C:\\w");
  ChooserScript::browser_answer = true;
  ChooserScript::browser_chosen = L"C:\\k";
  EXPECT_TRUE(chooser_.key_down('B', input_ctrl));
  // The effect of Ctrl+B is checked after the message queue has been pumped, whereas that of
  // Ctrl+E is already there when key_down returns.
  pump();
  EXPECT_EQ(text_now(), L"C:\\k");
  // Disabled: none of the chooser's entries.
  chooser_.enable(false);
  // All the added entries are searched, since own_menu reads one section and would miss the
  // command in another.
  int before = chooser_.menu.count();
  chooser_.context_menu_entries_add(&chooser_, 0, 0);
  for (int i = before; i < chooser_.menu.count(); ++i)
    EXPECT_NE(chooser_.menu.option_at(i)->command, 11350) << narrow_std(chooser_.menu.option_at(i)->text);
  while (chooser_.menu.count() > before) chooser_.menu.option_remove(chooser_.menu.count() - 1);
}

TEST_F(FolderChooserTest, DropsClimbToTheNearestExistingFolder) {
  std::wstring base = scratch_.path();
  CreateDirectoryW((base + L"\\x").c_str(), nullptr);
  HANDLE h = CreateFileW((base + L"\\x\\f.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(h);
  struct Case {
    std::wstring dropped;
    std::wstring folder;  // empty: refused
  };
  // The path ending in y\z has two missing levels and climbs two steps to x. A trailing backslash
  // on an existing folder is kept, and a path with no existing part at all is refused.
  const Case cases[] = {
      {base + L"\\x", base + L"\\x"},
      {base + L"\\x\\f.txt", base + L"\\x"},
      {base + L"\\x\\y\\z", base + L"\\x"},
      {base + L"\\x\\", base + L"\\x\\"},
      {L"nowhere\\at\\all", L""},
  };
  for (const Case& c : cases) {
    String climbed = wide_of(c.dropped);
    // The climb changes its argument in place, so the result is read from the same string.
    bool found = folder_climb_w(climbed);
    EXPECT_EQ(found, !c.folder.empty()) << c.dropped.size();
    if (found) {
      EXPECT_EQ(wide_std(climbed), c.folder);
    }
    // The same through an 8-bit drop.
    chooser_.text_set_w(L"kept");
    DropRecord record;
    Deque<String> names;
    names.add(path_from_wide(wide_of(c.dropped), CP_ACP));
    EXPECT_EQ(chooser_.folders_drop(record, names), found);
    // A refused drop must leave the old text alone.
    EXPECT_EQ(text_now(), found ? c.folder : L"kept");
    if (found) {
      // A drop leaves the caret at the start, unlike folder_set, which puts it at the end.
      EXPECT_EQ(chooser_.caret, 0);
    }
  }
  // Two names: the message, the text kept.
  chooser_.text_set_w(L"kept");
  DropRecord record;
  Deque<String> two;
  two.add(path_from_wide(wide_of(base), CP_ACP));
  two.add(path_from_wide(wide_of(base), CP_ACP));
  // Two names count as handled although the text stays, while a single name without an existing
  // folder returns false.
  EXPECT_TRUE(chooser_.folders_drop(record, two));
  ASSERT_EQ(ChooserScript::errors.size(), 1u);
  EXPECT_EQ(ChooserScript::errors[0], L"Only a single folder can be dropped.");
  EXPECT_EQ(text_now(), L"kept");
  // UTF-16 drops: only in UTF-16 mode, one name.
  Deque<String> wide;
  wide.add(wide_of(base + L"\\x\\f.txt"));
  chooser_.text_mode_set(editbox_mode_8bit);
  chooser_.text_set("kept");
  // The same one-name list is refused here and accepted after unicode_set, so the mode alone
  // decides.
  EXPECT_FALSE(chooser_.files_drop(record, wide));
  chooser_.unicode_set();
  chooser_.text_set_w(L"kept");
  EXPECT_TRUE(chooser_.files_drop(record, wide));
  EXPECT_EQ(text_now(), base + L"\\x");
  wide.add(wide_of(base));
  // Here a second name gives false, not the handled result that folders_drop returns for two.
  EXPECT_FALSE(chooser_.files_drop(record, wide));
}

TEST_F(FolderChooserTest, APastedFileListGivesItsFolder) {
  std::wstring base = scratch_.path();
  Deque<String> names;
  // Neither the file nor its folder "gone" exists, so the climb passes both and ends at the
  // scratch folder.
  names.add(wide_of(base + L"\\gone\\a.txt"));
  ASSERT_TRUE(clipboard_set_file_list(names));
  EXPECT_TRUE(chooser_.paste_possible());
  chooser_.text_set_w(L"old");
  EXPECT_TRUE(chooser_.paste());
  EXPECT_EQ(text_now(), base);
}

TEST_F(FolderChooserTest, TheBrowseButtonBecomesATextButton) {
  ButtonControl* browse = chooser_.browse_button;
  chooser_.browse_button_text_set();
  EXPECT_FALSE(browse->flags2 & control2_own_tab_stop);
  // The button changes only while this flag is set, and the call uses the flag up; the call before
  // it left the tab stop off.
  chooser_.options2 |= editbox2_button_state;
  chooser_.browse_button_text_set();
  EXPECT_EQ(chooser_.options2 & editbox2_button_state, 0u);
  EXPECT_EQ(narrow_std(browse->caption), "Browse");
  EXPECT_TRUE(browse->flags2 & control2_own_tab_stop);
}

}  // namespace
