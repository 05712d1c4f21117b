// TreeControl context menu: the entries in order with their commands, the
// submenus and their sorting, the options bound to the tree's fields, the
// hooks that build or end the menu, "Print tree" (at once, or through the
// print options and preview hooks), the statistics box's size and busy
// state, and the debug lines.
#include <string>
#include <vector>

#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/system/busy_state.h"
#include "qx/system/clipboard.h"
#include "qx/window/print_job.h"
#include "tests/window/fake_printer.h"
#include "tree_fixture.h"

namespace {

// The menu as text: "text=command" per option, a submenu as
// "title{...}", a checked option marked with "*", "-" for a separator.
std::string menu_text(const Menu& m) {
  std::string out;
  for (int i = 0; i < m.count(); ++i) {
    const MenuOption* o = m.option_at(i);
    if (!out.empty()) out += " | ";
    if (o->is_separator()) {
      out += "-";
      continue;
    }
    out += o->text.c_str();
    if (o->submenu) {
      out += "{" + menu_text(*o->submenu) + "}";
      continue;
    }
    if (o->is_checked()) out += "*";
    out += "=" + std::to_string(o->command);
  }
  return out;
}

// A window whose menu hooks add, build or end the tree's menu.
class MenuWindow : public TreeWindow {
 public:
  bool tree_menu_hook(Control*) override { return builds; }
  bool tree_menu_end_hook(Control*) override { return ends_alone; }
  void branch_menu_hook(Control*, ControlArg, Menu& m) override { m.item_add("Window entry", 12001); }
  void tree_tools_hook(Control*, Menu& m) override {
    if (tool) m.item_add("A window tool", 12002);
  }
  bool builds = false;
  bool ends_alone = true;
  bool tool = false;
};

class TreeContextMenu : public TreeTest {
 protected:
  // a (a1, a2) with a help topic, b; every permission offered.
  static void make(MenuWindow& w, TreeControl& t) {
    host_tree(w, t, Rect(10, 10, 300, 280));
    t.tree_flags |= tree_clipboard_offered | tree_main_insertable | tree_children_insertable | tree_main_renamable |
                    tree_renamable | tree_main_deletable | tree_deletable | tree_main_movable | tree_movable |
                    tree_drag_option_offered | tree_collapsable_offered | tree_print_offered;
    t.collapsable = 1;
    TreeControlBranch* a = t.branch_add("a", nullptr, 0, nullptr);
    a->help_topic = String("topic");
    t.branch_add("a1", a, 0, nullptr);
    t.branch_add("a2", a, 0, nullptr);
    t.branch_add("b", nullptr, 0, nullptr);
    ASSERT_TRUE(t.select_branch(a, 0, tree_change_plain));
    ASSERT_TRUE(t.layout_branches());
  }
  static void menu_empty(TreeControl& t) {
    while (t.menu.count() > 0 && t.menu.option_remove(t.menu.count() - 1)) {
    }
  }
  static std::string entries(TreeControl& t, bool* alone = nullptr) {
    menu_empty(t);
    bool result = t.context_menu_entries_add(&t, 0, 0);
    if (alone) *alone = result;
    std::string out = menu_text(t.menu);
    menu_empty(t);
    return out;
  }
};

TEST_F(TreeContextMenu, EntriesInOrderWithTheirCommands) {
  MenuWindow w;
  open(w);
  TreeControl t;
  make(w, t);
  ASSERT_TRUE(clipboard_clear());  // no branch on the clipboard
  bool alone = false;
  std::string got = entries(t, &alone);
  EXPECT_TRUE(alone);
  EXPECT_EQ(got,
            "Branch help\tF1=11301 | Copy branch to clipboard\tCtrl+C=11429 | Cut branch to clipboard\tCtrl+X=11430 | "
            "Delete branch\tAlt+Del=11153 | Insert child branch\tIns=11165 | "
            "Insert sibling branch\tShift+Ins=11352 | Move branch down\tAlt+Down=11192 | "
            "Rename branch\tCtrl+R=11193 | Window entry=12001 | Branch options{Alphabetize=11245} | "
            "Branch tools{Collapse all children=11396 | Copy branch name=11404 | Expand all children=11397} | - | "
            "Insert main branch\tAlt+Ins=11167 | "
            "Tree options{Alphabetize main branches=11255 | Auto-Collapse=11432 | Auto-Expand=11433 | "
            "Auto-Switch while dragging=11434 | Drag and drop{Disabled=11435 | Move*=11435 | Copy=11435} | "
            "Collapsable*=11273} | "
            "Tree tools{Expand all branches=11189 | Print tree=11309 | Statistics\tCtrl+S=11308}");
}

TEST_F(TreeContextMenu, WhatTheFlagsAndStateChange) {
  MenuWindow w;
  open(w);
  TreeControl t;
  make(w, t);
  // The branch's children alphabetised, a branch on the clipboard, the
  // statistics in the menu itself without its key, the tools in the menu.
  t.alphabetize_toggle(t.current);
  ASSERT_TRUE(t.copy_branch(t.child_find("b", nullptr), false));
  t.statistics_options = tree_statistics_in_menu | tree_statistics_no_key;
  t.tree_flags |= tree_no_tools_submenu | tree_no_branch_options;
  t.tree_flags &= ~uint32_t{tree_collapsable_offered | tree_drag_option_offered | tree_print_offered};
  t.auto_switch_hidden = 1;
  ASSERT_TRUE(t.branch_toggle(t.current));
  w.tool = true;
  std::string got = entries(t);
  std::string tail = got.substr(got.find(" | - | ") + 7);
  EXPECT_EQ(tail,
            "Insert main branch\tAlt+Ins=11167 | Statistics=11308 | Paste clipboard onto branch\tCtrl+V=11431 | "
            "Paste empty branch structure\tCtrl+Shift+V=11194 | "
            "Tree options{Alphabetize main branches=11255 | Auto-Collapse=11432 | Auto-Expand=11433} | "
            "A window tool=12002 | Collapse all branches=11187");
  EXPECT_EQ(got.find("Branch options"), std::string::npos);
  // Without a current branch only the tree's part.
  ASSERT_TRUE(t.deselect());
  got = entries(t);
  EXPECT_EQ(got.rfind("Insert main branch\tAlt+Ins=11167", 0), 0u) << got;
}

TEST_F(TreeContextMenu, HooksAndRefusals) {
  MenuWindow w;
  open(w);
  TreeControl t;
  make(w, t);
  bool alone = true;
  // The window builds the menu itself.
  w.builds = true;
  EXPECT_EQ(entries(t, &alone), "");
  EXPECT_TRUE(alone);
  w.builds = false;
  // The end hook leaves the base entries to follow and clears the hover.
  w.ends_alone = false;
  t.hot_branch = t.current;
  EXPECT_NE(entries(t, &alone), "");
  EXPECT_FALSE(alone);
  EXPECT_EQ(t.hot_branch, nullptr);
  // A disabled tree offers nothing.
  t.flags |= control_disabled;
  EXPECT_EQ(entries(t, &alone), "");
  EXPECT_FALSE(alone);
  t.flags &= ~uint32_t{control_disabled};
  // Nor does a tree without a window.
  t.window_set(nullptr);
  EXPECT_EQ(entries(t, &alone), "");
  EXPECT_FALSE(alone);
}

TEST_F(TreeContextMenu, CheckItemsAreBoundToTheOptions) {
  MenuWindow w;
  open(w);
  TreeControl t;
  make(w, t);
  menu_empty(t);
  t.context_menu_entries_add(&t, 0, 0);
  Menu* holder = nullptr;
  MenuOption* alphabetize = MenuOption::find_by_command(&t.menu, 11255, &holder);
  MenuOption* collapsable = MenuOption::find_by_command(&t.menu, 11273, &holder);
  ASSERT_NE(alphabetize, nullptr);
  ASSERT_NE(collapsable, nullptr);
  alphabetize->check_set(true);
  EXPECT_EQ(t.alphabetize_main, 1);
  collapsable->check_set(false);
  EXPECT_EQ(t.collapsable, 0);
  menu_empty(t);
  // The command that follows the check item expands every branch.
  EXPECT_TRUE(t.menu_command(11273));
  EXPECT_TRUE(t.child_find("a", nullptr)->is_unfurled());
}

TEST_F(TreeContextMenu, DebugLines) {
  MenuWindow w;
  open(w);
  TreeControl t;
  make(w, t);
  String out;
  t.debug_info_append(out);
  TreeControlBranch* a = t.current;
  std::string text(out.c_str());
  std::string want = "Tree branch height: " + std::to_string(t.branch_height) + "\r\n" +
                     "Tree text height: " + std::to_string(t.text_height) + "\r\n" +
                     "Tree furler width: " + std::to_string(t.furler_width) + "\r\n" +
                     "Tree furler margin: " + std::to_string(t.furler_margin) + "\r\n" +
                     "Tree level width: " + std::to_string(t.level_width) + "\r\n" +
                     "Focus branch height: " + std::to_string(a->row_height) + "\r\n";
  EXPECT_NE(text.find(want), std::string::npos) << text;
  const Rect& r = a->rect;
  std::string position = "Focus branch position: " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                         std::to_string(r.right) + "," + std::to_string(r.bottom) + " (" +
                         std::to_string(r.width()) + "," + std::to_string(r.height()) + ")\r\n";
  EXPECT_NE(text.find(position), std::string::npos) << text;
  EXPECT_NE(text.find("Focus branch label: "), std::string::npos);
  // Without a current branch only the tree's lines.
  ASSERT_TRUE(t.deselect());
  out = String();
  t.debug_info_append(out);
  EXPECT_EQ(std::string(out.c_str()).find("Focus"), std::string::npos);
}

TEST_F(TreeContextMenu, PrintTreePrintsTheShownBranches) {
  FakePrinter fake;
  MenuWindow w;
  open(w);
  TreeControl t;
  make(w, t);
  EXPECT_TRUE(t.menu_command(11309));
  ASSERT_GE(fake.calls.size(), 2u);
  EXPECT_EQ(fake.calls.front().rfind("StartDocW:", 0), 0u);
  EXPECT_NE(fake.calls.front().find(" - Print Tree"), std::string::npos) << fake.calls.front();
  EXPECT_EQ(fake.calls.back(), "EndDoc");
  // Nothing to print: no job.
  fake.calls.clear();
  TreeControl empty;
  host_tree(w, empty, Rect(10, 10, 100, 100));
  ASSERT_TRUE(empty.layout_branches());
  EXPECT_FALSE(empty.tree_print());
  EXPECT_TRUE(fake.calls.empty());
  empty.window_set(nullptr);
  t.window_set(nullptr);
  EXPECT_FALSE(t.tree_print());
}

// The print options window and the preview, as the dialog hooks reach
// them: what they saw, and their answers.
struct PrintHooksSeen {
  static inline std::vector<std::string> calls;
  static inline bool confirm = true;
  static inline bool preview = false;
  static inline bool print_after_preview = true;
  static inline bool printer_in_preview = false;
  static bool options(Control*, const char* caption, PrintJob&, bool& wants_preview) {
    calls.push_back(std::string("options ") + caption);
    wants_preview = preview;
    return confirm;
  }
  static bool preview_run(Control*, PrintJob& job) {
    calls.push_back("preview");
    printer_in_preview = job.printer.hdc != nullptr;
    // The preview printed a page of its own.
    job.first_page = job.last_page = 5;
    return print_after_preview;
  }
};

TEST_F(TreeContextMenu, PrintTreeGoesThroughTheOptionsAndThePreview) {
  MenuWindow w;
  open(w);
  TreeControl t;
  make(w, t);
  struct Case {
    bool confirm, preview, preview_hook, print_after_preview;
    const char* calls;
    bool printed;
  } cases[] = {
      {false, false, true, true, "options Print Tree", false},
      {true, false, true, true, "options Print Tree", true},
      {true, true, true, false, "options Print Tree, preview", false},
      {true, true, true, true, "options Print Tree, preview", true},
      {true, true, false, true, "options Print Tree", true},  // no preview to show
  };
  DialogHooks before = dialog_hooks;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.calls) + (c.printed ? " printed" : ""));
    FakePrinter fake;
    dialog_hooks.control_print_options_run = PrintHooksSeen::options;
    dialog_hooks.control_print_preview_run = c.preview_hook ? PrintHooksSeen::preview_run : nullptr;
    PrintHooksSeen::calls.clear();
    PrintHooksSeen::confirm = c.confirm;
    PrintHooksSeen::preview = c.preview;
    PrintHooksSeen::print_after_preview = c.print_after_preview;
    PrintHooksSeen::printer_in_preview = false;
    EXPECT_EQ(t.tree_print(), c.printed);
    std::string calls;
    for (const std::string& call : PrintHooksSeen::calls) calls += (calls.empty() ? "" : ", ") + call;
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(PrintHooksSeen::printer_in_preview, c.preview && c.preview_hook) << "the preview has a printer";
    if (c.printed) {
      // Every page after a preview, not the one it printed.
      EXPECT_EQ(fake.count("StartPage"), 1);
      ASSERT_FALSE(fake.calls.empty());
      EXPECT_EQ(fake.calls.back(), "EndDoc");
    } else {
      EXPECT_TRUE(fake.calls.empty());
    }
  }
  dialog_hooks = before;
  t.window_set(nullptr);
}

// The statistics box: its size and picture, and the report gathered under
// the wait cursor.
struct StatisticsSeen {
  static inline double width = 0, height = 0;
  static inline bool picture = false;
  static inline bool busy_while_collecting = false;
  static int run(const MessageBoxRequest& r) {
    width = r.area_width;
    height = r.area_height;
    picture = r.picture != nullptr;
    return box_button_first;
  }
};

class BusyCheckingTree : public TreeControl {
 public:
  void statistics_collect(ControlArg stats) override {
    StatisticsSeen::busy_while_collecting = wait_cursor_active();
    TreeControl::statistics_collect(stats);
  }
};

TEST_F(TreeContextMenu, StatisticsBoxSizeAndBusyState) {
  MessageBoxRunner before = message_box_hook_set(StatisticsSeen::run);
  BusyCheckingTree t;
  t.branch_add("a", nullptr, 0, nullptr);
  StatisticsSeen::busy_while_collecting = false;
  t.statistics_show();
  message_box_hook_set(before);
  EXPECT_DOUBLE_EQ(StatisticsSeen::width, 93.6);
  EXPECT_DOUBLE_EQ(StatisticsSeen::height, 19.0);
  EXPECT_TRUE(StatisticsSeen::busy_while_collecting);
  EXPECT_FALSE(wait_cursor_active());
}

}  // namespace
