// TreeControl keys through real key messages: moves, jumping to an
// initial, plus and minus, the Alt moves, refused keys and their sound;
// renaming in place from the keyboard.
#include <string>
#include <vector>

#include "qx/system/sound.h"
#include "qx/window/keyboard_input.h"
#include "tree_fixture.h"

namespace {

struct TreeSounds {
  static inline std::vector<std::string> sounds;
  static int errors() {
    int n = 0;
    for (const std::string& s : sounds) n += s == "SystemHand";
    return n;
  }
};

class TreeKeys : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    TreeSounds::sounds.clear();
    key_tables_fill();
    previous_recorder_ = sound_event_recorder_set([](const char* e) { TreeSounds::sounds.push_back(e); });
  }
  void TearDown() override {
    sound_event_recorder_set(previous_recorder_);
    keys_release();
    TreeTest::TearDown();
  }

  // alpha (a1, a2), beta, bravo, charlie.
  void build(TreeControl& t) {
    TreeControlBranch* alpha = t.branch_add("alpha", nullptr, 0, nullptr);
    t.branch_add("a1", alpha, 0, nullptr);
    t.branch_add("a2", alpha, 0, nullptr);
    t.branch_add("beta", nullptr, 0, nullptr);
    t.branch_add("bravo", nullptr, 0, nullptr);
    t.branch_add("charlie", nullptr, 0, nullptr);
  }

  static void keys_hold(uint32_t mods) {
    BYTE state[256] = {};
    if (mods & modifier_shift) state[VK_SHIFT] = 0x80;
    if (mods & modifier_ctrl) state[VK_CONTROL] = 0x80;
    if (mods & modifier_alt) state[VK_MENU] = 0x80;
    SetKeyboardState(state);
  }
  static void keys_release() { keys_hold(0); }

  // The key as the window gets it: Alt combinations come as system keys.
  static void press(HWND hwnd, UINT vk, uint32_t mods) {
    keys_hold(mods);
    SendMessageW(hwnd, (mods & modifier_alt) ? WM_SYSKEYDOWN : WM_KEYDOWN, vk,
                 (mods & modifier_alt) ? (1 << 29) : 0);
    keys_release();
  }

  SoundEventRecorder previous_recorder_ = nullptr;
};

struct KeyCase {
  const char* from;
  UINT vk;  // a virtual key, or a character sent as WM_CHAR when chr is set
  wchar_t chr;
  uint32_t mods;
  const char* to;  // the current branch afterwards
  int errors;
  const char* order;  // the main branches afterwards, when given
};

TEST_F(TreeKeys, TheTableOfKeys) {
  const KeyCase cases[] = {
      {"alpha", VK_DOWN, 0, 0, "a1", 0, nullptr},
      {"a1", VK_DOWN, 0, 0, "a2", 0, nullptr},
      {"beta", VK_UP, 0, 0, "a2", 0, nullptr},
      {"a2", VK_LEFT, 0, 0, "alpha", 0, nullptr},
      {"a2", VK_LEFT, 0, modifier_ctrl, "alpha", 0, nullptr},
      {"alpha", VK_RIGHT, 0, 0, "a1", 0, nullptr},
      {"charlie", VK_HOME, 0, 0, "alpha", 0, nullptr},
      {"alpha", VK_END, 0, 0, "charlie", 0, nullptr},
      {"bravo", VK_HOME, 0, modifier_ctrl, "alpha", 0, nullptr},
      {"a1", VK_END, 0, modifier_shift, "charlie", 0, nullptr},
      {"beta", VK_PRIOR, 0, modifier_ctrl, "alpha", 0, nullptr},
      {"beta", VK_NEXT, 0, modifier_ctrl, "charlie", 0, nullptr},
      {"charlie", VK_UP, 0, modifier_shift | modifier_alt, "charlie", 1, nullptr},
      {"beta", VK_DOWN, 0, modifier_alt, "beta", 0, "alpha,bravo,beta,charlie"},
      {"beta", VK_UP, 0, modifier_alt, "beta", 0, "beta,alpha,bravo,charlie"},
      // Initials: the next sibling, wrapping; none plays the error sound.
      {"alpha", 0, L'b', 0, "beta", 0, nullptr},
      {"beta", 0, L'B', 0, "bravo", 0, nullptr},
      {"bravo", 0, L'b', 0, "beta", 0, nullptr},
      {"charlie", 0, L'a', 0, "alpha", 0, nullptr},
      {"a1", 0, L'a', 0, "a2", 0, nullptr},
      {"alpha", 0, L'z', 0, "alpha", 1, nullptr},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " key " + std::to_string(c.vk) + "/" + std::to_string(c.chr) + " mods " +
                 std::to_string(c.mods));
    TreeWindow w;
    open(w);
    TreeControl t;
    t.tree_flags |= tree_main_movable | tree_movable;
    build(t);
    host_tree(w, t, Rect(10, 10, 300, 280));
    ASSERT_TRUE(w.focus_to(&t, true));
    TreeControlBranch* from = t.child_find(c.from, nullptr);
    if (!from) from = t.child_find(c.from, t.child_find("alpha", nullptr));
    ASSERT_TRUE(t.select_branch(from, 0, tree_change_plain));
    TreeSounds::sounds.clear();
    if (c.chr)
      SendMessageW(w.hwnd, WM_CHAR, c.chr, 0);
    else
      press(w.hwnd, c.vk, c.mods);
    EXPECT_EQ(tree_name(reinterpret_cast<ControlArg>(t.current)), c.to);
    EXPECT_EQ(TreeSounds::errors(), c.errors);
    if (c.order) {
      EXPECT_EQ(chain_names(&t.main_branches), c.order);
    }
    t.window_set(nullptr);
  }
}

TEST_F(TreeKeys, PlusAndMinusOnlyWhenCollapsable) {
  TreeControl t;
  build(t);
  TreeControlBranch* alpha = t.child_find("alpha", nullptr);
  ASSERT_TRUE(t.select_branch(alpha, 0, tree_change_plain));
  EXPECT_FALSE(t.key_down('+', 0));
  EXPECT_FALSE(t.key_down('-', 0));
  t.collapsable = 1;
  EXPECT_TRUE(t.key_down('-', 0));
  EXPECT_FALSE(alpha->is_unfurled());
  EXPECT_TRUE(t.key_down('-', 0));  // already collapsed
  EXPECT_EQ(TreeSounds::errors(), 1);
  EXPECT_TRUE(t.key_down(key_keypad_plus, 0));
  EXPECT_TRUE(alpha->is_unfurled());
  EXPECT_TRUE(t.key_down('+', 0));
  EXPECT_EQ(TreeSounds::errors(), 2);
}

TEST_F(TreeKeys, CtrlKeysNeedTheirFlags) {
  TreeControl t;
  build(t);
  ASSERT_TRUE(t.select_branch(t.child_find("alpha", nullptr), 0, tree_change_plain));
  // Ctrl+A alphabetises the current branch's children unless refused.
  EXPECT_TRUE(t.key_down('A', modifier_ctrl));
  EXPECT_TRUE(t.current->flags & branch_alphabetized);
  t.tree_flags |= tree_no_alphabetize_key;
  EXPECT_FALSE(t.key_down('A', modifier_ctrl));
  EXPECT_TRUE(t.current->flags & branch_alphabetized);
  // The clipboard keys need the clipboard flag.
  EXPECT_FALSE(t.key_down('C', modifier_ctrl));
  EXPECT_FALSE(t.key_down('V', modifier_ctrl | modifier_shift));
  // Ctrl+R refused without rename permission: the error sound.
  EXPECT_TRUE(t.key_down('R', modifier_ctrl));
  EXPECT_EQ(TreeSounds::errors(), 1);
  // Ctrl+S is inert with the statistics option 0x1.
  t.statistics_options = tree_statistics_no_key;
  EXPECT_FALSE(t.key_down('S', modifier_ctrl));
  EXPECT_FALSE(t.key_down(key_f1 + 1, 0));
}

TEST_F(TreeKeys, RenameInPlaceFromTheKeyboard) {
  TreeWindow w;
  open(w);
  TreeControl t;
  t.tree_flags |= tree_renamable | tree_main_renamable | tree_children_insertable | tree_main_insertable;
  t.forbidden_chars = String("*");
  build(t);
  host_tree(w, t, Rect(10, 10, 300, 280));
  ASSERT_TRUE(w.focus_to(&t, true));
  TreeControlBranch* beta = t.child_find("beta", nullptr);
  ASSERT_TRUE(t.select_branch(beta, 0, tree_change_plain));
  EXPECT_TRUE(t.key_down('R', modifier_ctrl));
  ASSERT_NE(t.rename_box.get(), nullptr);
  auto* box = static_cast<EditboxControl*>(t.rename_box.get());
  EXPECT_TRUE(box->flags & control_inplace_editor);
  EXPECT_EQ(box->rect.left, t.content_rect.left);
  EXPECT_EQ(box->rect.right, t.content_rect.right);
  EXPECT_EQ(tree_text(box->text_w()), "beta");

  // A forbidden character and a sibling's name keep the box open.
  std::vector<std::string> boxes;
  static std::vector<std::string>* seen = nullptr;
  seen = &boxes;
  MessageBoxRunner before = message_box_hook_set([](const MessageBoxRequest& r) {
    seen->push_back(tree_text(r.caption) + ": " + tree_text(r.text));
    return box_button_first;
  });
  box->text_set_w(L"be*ta");
  EXPECT_TRUE(t.key_down(key_enter, 0));
  ASSERT_NE(t.rename_box.get(), nullptr);
  box->text_set_w(L"Bravo");
  EXPECT_TRUE(t.key_down(key_enter, 0));
  ASSERT_NE(t.rename_box.get(), nullptr);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "Illegal Character: A branch name cannot contain the character '*' (42).");
  EXPECT_EQ(boxes[1], "Already Exists: There is already a branch named 'Bravo'.");

  // Enter applies the new name in the same place of the chain.
  box->text_set_w(L"delta");
  EXPECT_TRUE(t.key_down(key_enter, 0));
  EXPECT_EQ(t.rename_box.get(), nullptr);
  EXPECT_EQ(chain_names(&t.main_branches), "alpha,delta,bravo,charlie");
  EXPECT_EQ(tree_name(reinterpret_cast<ControlArg>(t.current)), "delta");
  EXPECT_EQ(t.child_find("beta", nullptr), nullptr);

  // Insert makes a child for naming; Escape deletes it again.
  TreeControlBranch* alpha = t.child_find("alpha", nullptr);
  ASSERT_TRUE(t.select_branch(alpha, 0, tree_change_plain));
  EXPECT_TRUE(t.key_down(key_insert, 0));
  ASSERT_NE(t.rename_box.get(), nullptr);
  EXPECT_EQ(alpha->child_count(), 3);
  EXPECT_TRUE(t.key_down(key_escape, 0));
  EXPECT_EQ(t.rename_box.get(), nullptr);
  EXPECT_EQ(alpha->child_count(), 2);
  // Named, it stays, last among the children. (The deletion made the
  // previous sibling current.)
  EXPECT_EQ(tree_name(reinterpret_cast<ControlArg>(t.current)), "a2");
  ASSERT_TRUE(t.select_branch(alpha, 0, tree_change_plain));
  EXPECT_TRUE(t.key_down(key_insert, 0));
  ASSERT_NE(t.rename_box.get(), nullptr);
  static_cast<EditboxControl*>(t.rename_box.get())->text_set_w(L"a3");
  EXPECT_TRUE(t.key_down(key_enter, 0));
  EXPECT_EQ(chain_names(alpha->children.get()), "a1,a2,a3");
  message_box_hook_set(before);
  t.window_set(nullptr);
}

}  // namespace
