// TreeControl: the menu commands, branch help and the statistics report
// (tree_control.h).
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/control_print.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/system/busy_state.h"
#include "qx/system/sound.h"
#include "qx/system/vendor_info.h"
#include "qx/window/error_box.h"
#include "qx/window/print_job.h"
#include "qx/window/stock_pictures.h"

namespace {

// Menu commands enter at menu_command, which tries the editing switch, then the viewing switch,
// and hands what neither takes to Control. The two switches do little themselves: they call the
// tree's own operations, usually on the current branch, and report whether the command was
// consumed. The statistics command collects counts into a TreeStatistics that lives only while the
// text is built, formats them between two hook calls, and shows the finished text in a message
// box. Printing names a job and passes the tree to the general control printing.
constexpr uint32_t tree_statistics_box_style = 0x1001010;
// The caption of the print options window of a tree.
constexpr const char* tree_print_caption = "Print Tree";
// The statistics box's text area, in average character widths and lines.
constexpr double tree_statistics_area_width = 93.6;
constexpr double tree_statistics_area_height = 19.0;

// Counts everything below the branch, not the branch itself, which must not be null. Child tables
// wait on an explicit stack, so a deep tree uses no call depth. Two children, one of them with
// three of its own, give 2 + 3 = 5.
int tree_descendants(const TreeControlBranch* branch) {
  int n = 0;
  Throng<const TreeBranchTable*> stack;
  if (branch->children.get()) stack.add(branch->children.get());
  while (stack.count > 0) {
    const TreeBranchTable* t = *stack.at(stack.count - 1);
    stack.remove_last();
    for (const TreeBranchTable::Entry* e = t->oldest; e; e = e->next) {
      ++n;
      if (e->value.children.get()) stack.add(e->value.children.get());
    }
  }
  return n;
}

void tree_statistics_text(const TreeStatistics& s, String& text) {
  text.append_format("Number of branches:\t%d\r\n", s.branches);
  // A negative count means visibility does not apply, as statistics_collect sets it for a tree
  // that cannot collapse; the line is then left out.
  if (s.visible >= 0) text.append_format("Number of visible branches:\t%d\r\n", s.visible);
  text.append_format("Greatest depth:\t%d\r\n", s.depth);
  text.append_format("Childless branches:\t%d\r\n", s.childless);
  if (s.children > 0) {
    text.append_format("Focus branch's children:\t%d\r\n", s.children);
    // Equal counts mean that no child has children, so a second line would only repeat the number.
    if (s.descendants != s.children) text.append_format("Focus branch's descendents:\t%d\r\n", s.descendants);
  }
}

}  // namespace

bool TreeControl::branch_help() {
  if (!current || !window) return false;
  // The branch's own topic wins; the tree's topic serves branches that have none.
  String topic = current->help_topic.is_empty() ? help_topic : current->help_topic;
  if (topic.is_empty()) return false;
  String file;
  help_file_get(file);
  return window->help_show(file, topic);
}

// ---- commands ----

namespace {

enum TreeCommand : int {
  tree_cmd_apply_rename = 11080,
  tree_cmd_go_to_parent = 11110,
  tree_cmd_delete = 11153,
  tree_cmd_insert_child = 11165,
  tree_cmd_insert_main = 11167,
  tree_cmd_collapse_all = 11187,
  tree_cmd_expand_all = 11189,
  tree_cmd_move_up = 11190,
  tree_cmd_move_down = 11192,
  tree_cmd_rename = 11193,
  tree_cmd_paste_empty = 11194,
  tree_cmd_alphabetize = 11245,
  tree_cmd_alphabetize_main = 11255,
  tree_cmd_collapsable = 11273,
  tree_cmd_branch_help = 11301,
  tree_cmd_statistics = 11308,
  tree_cmd_print = 11309,
  tree_cmd_insert_sibling = 11352,
  tree_cmd_collapse_children = 11396,
  tree_cmd_expand_children = 11397,
  tree_cmd_copy_name = 11404,
  tree_cmd_toggle = 11405,
  tree_cmd_copy = 11429,
  tree_cmd_cut = 11430,
  tree_cmd_paste = 11431,
  // menu_command tests the range from this value to tree_cmd_drag_mode, so these two must remain
  // its ends.
  tree_cmd_auto_collapse = 11432,
  tree_cmd_drag_mode = 11435,
};

}  // namespace

// Commands that change the branches: rename, delete, insert, move, the
// clipboard. False for any other command (and for a refused one, which the
// base then sees).
bool TreeControl::branch_edit_command(int command) {
  bool clipboard = (tree_flags & tree_clipboard_offered) != 0;
  switch (command) {
    case tree_cmd_apply_rename:
      rename_finish(false);
      return true;
    case tree_cmd_delete:
      current_branch_delete_asking();
      return true;
    case tree_cmd_insert_child:
      insert_child();
      return true;
    case tree_cmd_insert_main:
      insert_main();
      return true;
    case tree_cmd_insert_sibling:
      insert_sibling();
      return true;
    case tree_cmd_move_up:
      move_up(current);
      return true;
    case tree_cmd_move_down:
      move_down(current);
      return true;
    case tree_cmd_rename:
      // A refusal answers false, so the command travels on through the view switch to the base.
      // Delete, insert and move instead count as handled whatever their outcome.
      if (!current || !may_rename(current)) return false;
      current_rename();
      return true;
    case tree_cmd_paste_empty:
      if (!clipboard) return false;
      clipboard_paste(true);
      return true;
    case tree_cmd_copy:
    case tree_cmd_cut:
      if (!clipboard) return false;
      copy_branch(current, command == tree_cmd_cut);
      return true;
    case tree_cmd_paste:
      if (!clipboard) return false;
      clipboard_paste(false);
      return true;
    default:
      return false;
  }
}

// Commands that change what is shown or report: moving, folding, sorting,
// help, statistics, copying the name. False for any other command.
bool TreeControl::branch_view_command(int command) {
  switch (command) {
    case tree_cmd_go_to_parent:
      navigate(tree_nav_parent, 0, tree_change_go_to_parent);
      return true;
    case tree_cmd_collapse_all:
    case tree_cmd_expand_all:
      if (!branches_all_set(command == tree_cmd_expand_all)) sound_play_error();
      return true;
    case tree_cmd_alphabetize:
      alphabetize_toggle(current);
      return true;
    case tree_cmd_alphabetize_main:
      layout_invalidate();
      return true;
    case tree_cmd_collapsable:
      // Turned off: every branch is expanded first.
      if (!collapsable) {
        // The flag already holds its new value here. It is raised just for the call, so that
        // branches_all_set works as on a collapsable tree, and then goes back to 0.
        collapsable = 1;
        branches_all_set(true);
        collapsable = 0;
      }
      layout_invalidate();
      repaint();
      return true;
    case tree_cmd_branch_help:
      // The answer is dropped: the command is consumed even when there is no topic to show.
      branch_help();
      return true;
    case tree_cmd_statistics:
      statistics_show();
      return true;
    case tree_cmd_print:
      tree_print();
      return true;
    case tree_cmd_collapse_children:
    case tree_cmd_expand_children:
      children_all_set(current, command == tree_cmd_expand_children);
      return true;
    case tree_cmd_copy_name:
      current_name_copy();
      return true;
    case tree_cmd_toggle:
      branch_toggle(current);
      return true;
    default:
      return false;
  }
}

bool TreeControl::menu_command(int command) {
  if (branch_edit_command(command) || branch_view_command(command)) return true;
  // The option switches (11432 to 11435) are taken with nothing more to do.
  if (command >= tree_cmd_auto_collapse && command <= tree_cmd_drag_mode) return true;
  return Control::menu_command(command);
}

// ---- statistics ----

void TreeControl::statistics_show() {
  String text;
  {
    // The wait cursor while the report is gathered.
    BusyState busy;
    // The inner block ends before statistics_box runs, so the busy state does not last while the
    // box is open; the text is declared outside because it must outlive the block.
    busy.begin();
    TreeStatistics stats;
    // The hooks receive the address of a local as a ControlArg and must cast it back to
    // TreeStatistics; it is valid only until the block ends.
    statistics_begin(reinterpret_cast<ControlArg>(&stats));
    statistics_collect(reinterpret_cast<ControlArg>(&stats));
    statistics_text_begin(reinterpret_cast<ControlArg>(&stats), text);
    tree_statistics_text(stats, text);
    statistics_text_end(text);
  }
  statistics_box(text);
}

// Counted from the branches themselves, which a layout would count alike.
void TreeControl::statistics_collect(ControlArg arg) {
  auto& stats = *reinterpret_cast<TreeStatistics*>(arg);
  struct Level {
    const TreeBranchTable* table;
    int depth;
    bool shown;
  };
  Throng<Level> stack;
  // Main branches count as depth 1 and are always shown. A furled main branch with two childless
  // children gives 3 branches, 1 visible, depth 2 and 2 childless.
  stack.add(Level{&main_branches, 1, true});
  int visible = 0;
  while (stack.count > 0) {
    // The level is copied out because its slot is removed next and the loop below adds to the same
    // stack.
    Level level = *stack.at(stack.count - 1);
    stack.remove_last();
    for (const TreeBranchTable::Entry* e = level.table->oldest; e; e = e->next) {
      const TreeControlBranch& b = e->value;
      // The counts are added to what stats already holds, not reset here.
      ++stats.branches;
      if (level.shown) ++visible;
      if (level.depth > stats.depth) stats.depth = level.depth;
      if (b.has_children())
        stack.add(Level{b.children.get(), level.depth + 1, level.shown && b.is_unfurled()});
      else
        ++stats.childless;
    }
  }
  stats.visible = collapsable ? visible : -1;
  // Without a current branch both counts are 0, and the report then omits both focus lines.
  stats.children = current ? current->child_count() : 0;
  stats.descendants = current ? tree_descendants(current) : 0;
}

void TreeControl::statistics_box(const String& text) {
  MessageBoxRequest box;
  box.owner = window;
  box.caption.assign_w(L"Tree Statistics");
  // Each byte becomes one wide character. Going through unsigned char keeps bytes above 127 from
  // being sign-extended: 0xE9 becomes 0x00E9, not 0xFFE9.
  for (int i = 0; i < text.length; ++i) box.text.append_wchar(static_cast<wchar_t>(static_cast<unsigned char>(text.data[i])));
  box.style = tree_statistics_box_style;
  box.picture = stock_picture_named("Statistics");
  box.area_width = tree_statistics_area_width;
  box.area_height = tree_statistics_area_height;
  message_box_request_run(box);
}

// ---- printing ----

bool TreeControl::tree_print() {
  // Nothing is printed without a window, a positive branch height and at least one main branch;
  // these are checked before a job is set up.
  if (!window || branch_height <= 0 || main_branches.count == 0) return false;
  PrintJob job;
  const char* program = vendor_product_name_text();
  // A null product name is replaced by an empty string, since formatting null with %s is
  // undefined; the title then begins with the dash.
  String title = String::from_format("%s - Print Tree", program ? program : "");
  job.document_name.assign_w(L"");
  for (int i = 0; i < title.length; ++i)
    job.document_name.append_wchar(static_cast<wchar_t>(static_cast<unsigned char>(title.data[i])));
  return control_print_run(*this, job, tree_print_caption);
}
