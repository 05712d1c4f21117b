// The popup menu's rename editor: Ctrl+R opens it over the hot option with
// the option's text ("&&" shown as one '&'); Enter commits through the menu
// window (the owner offered the text with '&' doubled), Escape cancels and
// keeps the text, Up and Down move to the neighbouring option.
#include <string>

#include "editbox_fixture.h"
#include "qx/controls/menu_window.h"
#include "qx/stdcontrols/editbox_menu_rename.h"
#include "qx/window/key_tables.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/menu.h"

namespace {

// An owner recording the renames it is offered; it leaves the option's
// text to the menu.
class RenamingOwner : public FormWindow {
 public:
  std::string offered;
  int renamed = 0;
  bool menu_rename_text(Menu*, int, const String& text) override {
    offered.assign(text.c_str(), text.length);
    return false;
  }
  void menu_renamed(Menu*, int) override { ++renamed; }
};

class MenuRenameTest : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    key_tables_fill();
    previous_maker_ = menu_rename_editor_maker_set(menu_rename_editbox_make);
  }
  void TearDown() override {
    menu_rename_editor_maker_set(previous_maker_);
    EditboxTest::TearDown();
  }

  // Options "Plain", "Fish && Chips" (renamable), "Last" (renamable).
  static void fill(Menu& m) {
    m.item_add("Plain", 100);
    m.item_add("Fish && Chips", 101, nullptr, menu_option_renamable);
    m.item_add("Last", 102, nullptr, menu_option_renamable);
  }

  static void key(MenuWindow& mw, int k, uint32_t mods = 0) {
    mw.key_dispatch(k, mods);
    pump();
  }

 private:
  MenuRenameEditorMaker previous_maker_ = nullptr;
};

}  // namespace

TEST_F(MenuRenameTest, TheShownTextHasSingleAmpersands) {
  const std::pair<const char*, const char*> cases[] = {
      {"Fish && Chips", "Fish & Chips"}, {"&Open", "Open"}, {"A&&&B", "A&B"}, {"plain", "plain"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(menu_rename_shown_text(String(c.first)), String(c.second)) << c.first;
}

TEST_F(MenuRenameTest, EnterCommitsEscapeCancels) {
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "escape" : "enter");
    RenamingOwner owner;
    open(owner);
    Menu m;
    fill(m);
    MenuWindow mw;
    ASSERT_TRUE(mw.open(&owner, &m, menu_from_run));
    mw.hot_set(1);
    key(mw, 'R', input_ctrl);
    ASSERT_NE(mw.rename_editor, nullptr);
    auto* editor = static_cast<EditboxControl*>(mw.rename_editor);
    EXPECT_EQ(editor->text(), String("Fish & Chips"));
    EXPECT_TRUE(editor->has_selection()) << "the text comes selected";
    editor->text_set("Salt & Vinegar");
    key(mw, cancel ? key_escape : key_enter);
    EXPECT_EQ(mw.rename_editor, nullptr);
    EXPECT_EQ(m.option_at(1)->text, String(cancel ? "Fish && Chips" : "Salt && Vinegar"));
    EXPECT_EQ(owner.offered, cancel ? "" : "Salt && Vinegar");
    EXPECT_EQ(owner.renamed, cancel ? 0 : 1);
    mw.close();
  }
}

TEST_F(MenuRenameTest, UpAndDownMoveToTheNeighbour) {
  RenamingOwner owner;
  open(owner);
  Menu m;
  fill(m);
  MenuWindow mw;
  ASSERT_TRUE(mw.open(&owner, &m, menu_from_run));
  mw.hot_set(1);
  key(mw, 'R', input_ctrl);
  ASSERT_NE(mw.rename_editor, nullptr);
  key(mw, key_arrow_down);
  EXPECT_EQ(mw.rename_editor, nullptr);
  EXPECT_EQ(mw.hot_option, 2);
  key(mw, 'R', input_ctrl);
  ASSERT_NE(mw.rename_editor, nullptr);
  key(mw, key_arrow_up);
  EXPECT_EQ(mw.rename_editor, nullptr);
  EXPECT_EQ(mw.hot_option, 1);
  // With a modifier the arrow is the edit box's.
  key(mw, 'R', input_ctrl);
  ASSERT_NE(mw.rename_editor, nullptr);
  key(mw, key_arrow_left, input_shift);
  EXPECT_NE(mw.rename_editor, nullptr);
  key(mw, key_escape);
  mw.close();
}
