// TreeControl: the framework's tree of named branches.
//
// A tree (kind 15) shows branches in levels, each with its own children,
// drawn with indentation, optional collapse and expand boxes (furlers) and
// connecting lines (the linkage). Owners add branches by name or by path,
// find, select and navigate them, move, delete, collapse and expand them;
// each change is announced to the tree itself, its owners and its window.
// The tree lays its branches out, places its scroll bars and feature
// buttons, scrolls and paints.
//
// Invariants:
// - Every branch lives in the table of its parent (the main table for a
//   main branch) under its name key; its `parent` is that parent; nodes are
//   never copied, so branch addresses stay valid until the branch goes.
// - current, hot, pressed, second_click and pending_rename are null or
//   point into the tree; deleting a branch clears each one in its subtree.
// - The chain links (visible, all, siblings) are valid only while the
//   layout bit tree_layout_valid is set.
// Main thread only.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "qx/containers/deque.h"
#include "qx/containers/hashtable.h"
#include "qx/containers/owned_ptr.h"
#include "qx/controls/button.h"
#include "qx/controls/control.h"
#include "qx/controls/scrollbar.h"
#include "qx/core/geometry.h"
#include "qx/window/brush.h"
#include "qx/window/margins.h"
#include "qx/window/picture.h"

struct TreeControlBranch;

// The code page of the tree's 8-bit branch names and paths (also of the
// names in the stored form's older records).
constexpr int tree_code_page = 1252;

// The caption band's margin around its text, in character units (the
// layout sizes the band with it, the drawing places the text with it).
constexpr double tree_band_margin_units = 0.1;

// A branch's name key: its name, lowered unless the tree is case-sensitive.
struct TreeNameKey : String {
  TreeNameKey() = default;
  TreeNameKey(const String& text) : String(text) {}
};

// Names that differ only in a few digits (item1 .. item99999) must spread
// over the buckets, which a sum of the text's words does not do: the key's
// hash mixes every byte.
template <>
struct HashKey<TreeNameKey> {
  static uint32_t hash(const TreeNameKey& key);
  static bool equal(const TreeNameKey& a, const TreeNameKey& b) { return a.equals(b); }
};
using TreeBranchTable = HashTable<TreeControlBranch, TreeNameKey>;

// ---- tree flags (TreeControl::tree_flags) ----
enum TreeFlag : uint32_t {
  tree_unloaded_children = 0x1,
  tree_main_insertable = 0x2,
  tree_children_insertable = 0x4,
  tree_main_renamable = 0x8,
  tree_renamable = 0x10,
  tree_main_deletable = 0x20,
  tree_deletable = 0x40,
  tree_no_branch_options = 0x100,
  tree_click_keeps_focus = 0x200,
  tree_double_click_no_toggle = 0x400,
  tree_layout_valid = 0x800,
  tree_names_enciphered = 0x2000,
  tree_slow_click_renames = 0x4000,
  tree_drop_on_empty = 0x8000,
  tree_case_sensitive = 0x100000,
  tree_clipboard_offered = 0x200000,
  tree_main_movable = 0x400000,
  tree_movable = 0x800000,
  tree_print_offered = 0x2000000,
  tree_drag_option_offered = 0x4000000,
  tree_collapsable_offered = 0x8000000,
  tree_no_alphabetize_key = 0x10000000,
  tree_no_tools_submenu = 0x20000000,
  tree_bars_always = 0x80000000,
};

// ---- branch flags (TreeControlBranch::flags) ----
enum TreeBranchFlag : uint32_t {
  branch_fixed = 0x80,
  branch_not_printed = 0x1000,
  branch_loaded = 0x10000,
  branch_unfurled = 0x20000,
  branch_shown = 0x40000,
  branch_alphabetized = 0x80000,
};

// The deepest level a branch may have (main branches are level 0): adding,
// pasting and dropping stop there, and the branch stream reads as deep.
constexpr int tree_level_limit = 1000;

// ---- add flags (branch_add_w) ----
enum TreeAddFlag : uint32_t {
  tree_add_number = 0x1,
  tree_add_path = 0x2,
  tree_add_from_top = 0x4,
  tree_add_new_only = 0x8,
  tree_add_unfurled = 0x10,
  tree_add_first = 0x20,
};

// ---- select flags (select_branch, select_path_w, navigate) ----
enum TreeSelectFlag : uint32_t {
  tree_select_expand = 0x1,
  tree_select_climb = 0x2,  // navigation: at the end of the siblings, climb
  tree_select_not_parent = 0x4,
  tree_select_deselect_on_miss = 0x20,
  tree_select_silent = 0x40,
  tree_select_each_notifies = 0x200,
  tree_select_relative = 0x400,
  tree_select_expand_final = 0x800,
  tree_select_scroll_left = 0x1000,
  tree_select_current_true = 0x2000,
  tree_select_one_step = 0x4000,
  tree_scroll_minimal = 0,
  tree_scroll_centre_offspring = 0x100000,
  tree_scroll_none = 0x200000,
  tree_scroll_centre = 0x300000,
  tree_scroll_mask = 0x300000,
};
// Path finding: start at the current branch when the path has no leading
// separator.
constexpr uint32_t tree_find_relative = 0x400;
// Layout: leave the scroll bars and the current branch's view alone.
constexpr uint32_t tree_layout_no_scroll = 0x200000;

// ---- change codes of the change query and notification ----
enum TreeChange : int {
  tree_change_plain = 0,
  tree_change_keyboard = 1,
  tree_change_mouse = 2,
  tree_change_double_click = 3,
  tree_change_deselect = 4,
  tree_change_before_copy = 5,
  tree_change_before_rename = 6,
  tree_change_renamed = 7,
  tree_change_inserted = 8,
  tree_change_go_to_parent = 9,
};

// ---- rename options (rename_begin, rename_options) ----
enum TreeRenameOption : uint32_t {
  tree_rename_new_branch = 0x1,  // cancelling deletes the branch
  tree_rename_announce = 0x2,    // the branch-renamed event follows
};

// ---- statistics options (statistics_options) ----
enum TreeStatisticsOption : uint32_t {
  tree_statistics_no_key = 0x1,   // Ctrl+S does nothing, no shortcut shown
  tree_statistics_in_menu = 0x2,  // in the menu itself, not among the tools
};

// ---- drag modes (drag_mode) ----
enum TreeDragMode : int32_t {
  tree_drag_off = 0,
  tree_drag_move = 1,
  tree_drag_copy = 2,
};

// The statistics record (statistics_begin ... statistics_text_begin).
struct TreeStatistics {
  int32_t branches = 0;
  int32_t visible = -1;  // -1: not shown
  int32_t childless = 0;
  int32_t depth = 0;
  int32_t children = 0;     // of the current branch
  int32_t descendants = 0;  // of the current branch
};

// ---- navigation codes (navigate) ----
enum TreeNavigation : int {
  tree_nav_first = 0,
  tree_nav_first_sibling = 1,
  tree_nav_page_up = 2,
  tree_nav_main = 3,
  tree_nav_parent = 4,
  tree_nav_previous = 5,
  tree_nav_next = 6,
  tree_nav_first_child = 7,
  tree_nav_page_down = 8,
  tree_nav_last_sibling = 9,
  tree_nav_last = 10,
  tree_nav_previous_sibling = 11,
  tree_nav_next_sibling = 12,
};

// ---- path types (branch_path) ----
enum TreePathType : int {
  tree_path_plain = 0,
  tree_path_one_separator = 1,
  tree_path_two_separators = 2,
};

// ---- scroll-into-view flags (branch_scroll_into_view) ----
enum TreeViewFlag : uint32_t {
  tree_view_keep_x = 0x1,
  tree_view_keep_y = 0x2,
  tree_view_quiet = 0x4,
};
enum TreeViewMode : int {
  tree_view_minimal = 0,
  tree_view_centred = 1,
};

// ---- feature-button flags (TreeFeatureButton::flags) ----
enum TreeButtonFlag : uint32_t {
  tree_button_when_focused = 0x1,
  tree_button_when_branches = 0x2,
  tree_button_when_current = 0x4,
};

// ---- linkage fade states ----
enum TreeFadeState : int32_t {
  tree_fade_hidden = 0,
  tree_fade_shown = 1,
  tree_fade_in = 2,
  tree_fade_out = 3,
};

// Skin colour elements of a tree.
enum TreeElement : int32_t {
  element_tree_background = 36,
  element_tree_text = 37,
  element_tree_caption_background = 38,
  element_tree_caption_text = 39,
  element_tree_furler_background = 75,
};

// Framework settings the tree reads.
enum TreeSetting : int {
  setting_tree_hide_linkage = 122,
  setting_tree_draw_linkage = 124,
};

struct TreeControlBranch {
  String data;  // the owner's bytes
  int32_t owner_word1 = 0;
  int32_t owner_word2 = INT_MIN;
  int32_t owner_word3 = 0;
  double owner_number1 = 1.0;
  double owner_number2 = 1.0;
  double owner_number3 = 1.0;
  double owner_number4 = 1.0;
  uint32_t flags = 0;
  double text_scale = 1.0;
  String name;         // UTF-16
  String suffix;       // 8-bit, code page 1252
  String help_topic;   // 8-bit
  OwnedPtr<TreeBranchTable> children;
  Picture* image = nullptr;  // borrowed
  float image_scale = 1.0f;
  int32_t color = -1;  // above 0xFFFFFF: the tree's text colour
  uint32_t font_style = 0;
  int32_t owner_spare = 1;
  double space_above = 0.0;
  // Layout results.
  int32_t row_height = 0;
  int32_t text_height = 0;
  int32_t level = 0;
  int32_t offspring_height = 0;
  int32_t space_above_px = 0;
  Rect rect{-1, -1, -1, -1};
  Rect label_rect{-1, -1, -1, -1};
  // The text's measured width, valid while the tree's measure epoch and the
  // key of the text, font style and scale are those it was measured with.
  int32_t measured_width = -1;
  uint32_t measured_epoch = 0;
  uint64_t measured_key = 0;
  // Where the branch lies in the tree's sibling_rows.
  int32_t sibling_slot = -1;
  // Links (borrowed).
  TreeControlBranch* next_visible = nullptr;
  TreeControlBranch* next_all = nullptr;
  TreeControlBranch* next_sibling = nullptr;
  TreeControlBranch* parent = nullptr;
  TreeControlBranch* prev_visible = nullptr;
  TreeControlBranch* prev_all = nullptr;
  TreeControlBranch* prev_sibling = nullptr;

  bool is_unfurled() const { return (flags & branch_unfurled) != 0; }
  bool is_fixed() const { return (flags & branch_fixed) != 0; }
  int child_count() const { return children.get() ? children->count : 0; }
  bool has_children() const { return child_count() > 0; }
};

// A feature button; the tree owns the button.
struct TreeFeatureButton {
  uint32_t flags = 0;
  ButtonControl* button = nullptr;
};

class TreeControl : public Control {
 public:
  TreeControl();
  TreeControl(const TreeControl&) = delete;
  TreeControl& operator=(const TreeControl&) = delete;
  ~TreeControl() override;

  // ---- Control operations ----
  bool value_is_default() override;
  int height_preferred_get(int available_width) override;
  void show_before(bool showing) override;
  void show_after(bool showing) override;
  void metrics_update(int options) override;
  void client_rect_calc() override;
  void tick() override;
  void draw(Canvas& canvas) override;
  void help_keywords_add(String& writer) override;
  void hide_before(bool hiding) override;
  void window_set_after() override;
  void mouse_enter(int x, int y, int keys) override;
  void mouse_leave() override;
  bool mouse_move(int x, int y, int keys) override;
  void scroll_notify(ControlArg bar, ControlArg value) override;
  bool appearance_query(ControlArg request) override;
  void setting_changed(ControlArg code, ControlArg index) override;
  void subcontrols_register() override;
  void entries_clear() override;
  bool menu_command(int command) override;
  // The two halves of menu_command (tree_menu.cpp).
  bool branch_edit_command(int command);
  bool branch_view_command(int command);
  // The mouse (tree_mouse.cpp).
  bool mouse_left_down(int x, int y, int keys) override;
  bool mouse_left_click(int x, int y, int keys) override;
  bool mouse_left_double(int x, int y, int keys) override;
  bool mouse_right_click(int x, int y, int keys) override;
  bool mouse_middle_click(int x, int y, int keys) override;
  bool wheel(int x, int y, double delta) override;
  bool mouse_right_down(int x, int y, int keys) override;
  bool cursor_update(const Point& p) override;
  // Dragging (tree_drag.cpp): the start the window detected, data dragged
  // over the tree, the drop.
  bool drag_over(int press_x, int press_y, int button) override;
  bool drag_accept(IDataObject* data) override;
  bool data_drop(DropRecord& record) override;
  // The menu and the debug lines (tree_context_menu.cpp).
  bool context_menu_entries_add(Control* requester, int x, int y) override;
  void debug_info_append(String& out) override;
  // The options (tree_state.cpp), then the base state.
  bool state_save(SettingsStore& store) override;
  // The branch structure under the tree's name (tree_state.cpp).
  bool state_load(SettingsStore& store) override;

  // ---- own operations, in slot order (the clipboard, drag and statistics
  // ones are filled in by the tree's input and tools) ----
  // The branch in the tree's clipboard format on the clipboard; with cut
  // it is deleted once the clipboard took it (tree_clipboard.cpp).
  virtual bool copy_branch(TreeControlBranch* branch, bool cut);
  // Reads a clipboard-form stream under the target (null: the top level);
  // true once the stream's header is sound, even when the read stopped part
  // way (what was read stays). *out receives the branch read.
  virtual bool paste_branch(TreeControlBranch* target, const String& stream, uint32_t paste_flags,
                            TreeControlBranch** out);
  virtual bool reserved_query() { return false; }
  // Puts the branch in the tree's clipboard format into the drag's data
  // object (a DataObject) (tree_clipboard.cpp).
  virtual bool drag_data_fill(ControlArg drag, ControlArg data, TreeControlBranch* branch);
  virtual void drag_started(ControlArg drag) {}
  virtual void branch_toggling(TreeControlBranch* branch) {}
  virtual bool branch_change_query(int code) { return true; }
  virtual bool branch_change_notify(int code) { return false; }
  virtual void view_changed();
  virtual void statistics_begin(ControlArg stats) {}
  virtual void statistics_text_begin(ControlArg stats, String& text) {}
  virtual void statistics_text_end(String& text) {}
  virtual void statistics_collect(ControlArg stats);
  virtual void statistics_show();
  virtual void statistics_box(const String& text);

  // ---- the model (tree_control.cpp) ----
  TreeNameKey name_key(const String& name_w) const;
  String branch_path(const TreeControlBranch* branch, int type) const;
  String branch_path_8bit(const TreeControlBranch* branch, int type) const;
  String current_branch_path(int type) const { return branch_path(current, type); }
  String current_path(int type) const { return branch_path_8bit(current, type); }
  int child_count(const TreeControlBranch* branch) const;
  bool has_children(const TreeControlBranch* branch) const { return child_count(branch) > 0; }
  // The table of a branch's children (the main table for null); made on
  // demand.
  TreeBranchTable* table_of(TreeControlBranch* branch);
  // The table that holds a branch (the main table for a main branch).
  TreeBranchTable* parent_table(const TreeControlBranch* branch);
  static TreeControlBranch* root_of(TreeControlBranch* branch);
  bool is_first(const TreeControlBranch* branch);
  bool is_last(const TreeControlBranch* branch);
  static bool is_ancestor(const TreeControlBranch* ancestor, const TreeControlBranch* branch);
  static int visible_order(const TreeControlBranch* a, const TreeControlBranch* b);
  static String display_text(const TreeControlBranch* branch);
  bool may_insert(const TreeControlBranch* parent) const;
  bool may_rename(const TreeControlBranch* branch) const;
  bool may_delete(const TreeControlBranch* branch) const;
  bool may_move(const TreeControlBranch* branch) const;
  bool may_move_up(const TreeControlBranch* branch);
  bool may_move_down(const TreeControlBranch* branch);
  bool is_alphabetized(const TreeControlBranch* parent) const;
  // Feature buttons.
  ButtonControl* feature_button_add(const char* caption, int command, const char* balloon, uint32_t button_flags,
                                    Picture* picture);
  bool feature_button_remove(int index);
  void feature_buttons_update();

  // ---- adding and finding (tree_branches.cpp) ----
  TreeControlBranch* branch_add_w(const String& name_w, TreeControlBranch* parent, uint32_t add_flags,
                                  TreeControlBranch* position);
  TreeControlBranch* branch_add(const char* name, TreeControlBranch* parent, uint32_t add_flags,
                                TreeControlBranch* position);
  TreeControlBranch* branch_find_or_add(const char* name, TreeControlBranch* parent);
  TreeControlBranch* child_find_w(const String& name_w, TreeControlBranch* parent);
  TreeControlBranch* child_find(const char* name, TreeControlBranch* parent);
  TreeControlBranch* sibling_find_w(const String& name_w, TreeControlBranch* branch);
  TreeControlBranch* find_path_w(const String& path_w, uint32_t find_flags);
  TreeControlBranch* find_path(const char* path, uint32_t find_flags);
  bool help_topic_set(const char* path, const char* topic);
  TreeControlBranch* main_branch_find_exact(const String& name_w);
  bool main_branch_select(const String& name_w, uint32_t select_flags, int code);
  // The branch-added event: the tree and its owners, then the window; the
  // first that answers true ends it.
  void added_send(TreeControlBranch* branch);

  // ---- selecting and navigating (tree_selection.cpp) ----
  bool select_branch(TreeControlBranch* branch, uint32_t select_flags, int code);
  bool deselect();
  bool select_path_w(const String& path_w, uint32_t select_flags, int code);
  bool select_path(const char* path, uint32_t select_flags, int code);
  bool navigate(int code, uint32_t select_flags, int code_of_change);
  TreeControlBranch* navigation_target(int code, uint32_t select_flags);
  TreeControlBranch* step_shown(TreeControlBranch* from, int steps);
  TreeControlBranch* step_pixels(TreeControlBranch* from, int pixels);
  bool change_query_send(int code, TreeControlBranch* branch, uint32_t select_flags);
  bool change_notify_send(int code, TreeControlBranch* previous, uint32_t select_flags);

  // ---- changing (tree_changes.cpp) ----
  bool branch_delete(TreeControlBranch* branch);
  bool current_branch_delete();
  bool current_branch_delete_asking();
  bool move_up(TreeControlBranch* branch);
  bool move_down(TreeControlBranch* branch);
  void alphabetize_toggle(TreeControlBranch* branch);
  bool branch_toggle(TreeControlBranch* branch);
  bool branch_collapse(TreeControlBranch* branch);
  bool expand_with_ancestors(TreeControlBranch* branch);
  bool children_all_set(TreeControlBranch* branch, bool expand);
  bool branches_all_set(bool expand);
  bool current_name_copy();
  // Pages of the shown branches into the job (tree_print.cpp).
  bool print_pages(PrintJob& job) override;
  // A rename is finished by the tree's input; without a rename box there is
  // nothing to finish.
  bool rename_finish(bool cancel);

  // ---- the clipboard (tree_clipboard.cpp) ----
  // The tree's clipboard format, registered on first use.
  uint32_t clipboard_format_get();
  // Pastes the clipboard's branch onto the current branch; names_only
  // leaves the data out. False without the format on the clipboard.
  bool clipboard_paste(bool names_only);

  // ---- keys (tree_input.cpp) ----
  bool key_down(int key, int modifiers) override;
  // Selects the next shown sibling of the current branch (main branches
  // without one) whose name starts with the letter, wrapping around.
  bool jump_to_initial(int key);

  // ---- dragging (tree_drag.cpp) ----
  // What a drag over the point takes (the window's logical point). The
  // drag's effect (in: the effects the source offers; null: none to set)
  // becomes copy for data of another format that the base takes.
  bool drag_accept_at(IDataObject* data, const Point& p, DWORD* effect = nullptr);
  // One branch up or down when the point rests on the first branch in view
  // or the last one wholly in view, at most every 250 ms.
  bool drag_autoscroll(const Point& p, uint32_t now);
  // The tick's part while this tree's drag runs.
  void drag_tick(uint32_t now);
  bool own_drop_refused(TreeControlBranch* target) const;

  // ---- menu, help and statistics (tree_menu.cpp) ----
  // Opens the help at the current branch's topic, else the tree's own.
  bool branch_help();
  // "Print tree": the shown branches through a print job.
  bool tree_print();
  // The parts of the context menu (tree_context_menu.cpp).
  void branch_menu_add();
  // The tree, its owners and the window add to the branch's entries; false
  // when the tree went or its current branch changed meanwhile.
  bool branch_menu_hooks(TreeControlBranch* branch);
  void branch_submenus_add(TreeControlBranch* branch);
  void tree_options_menu_add();
  void tree_tools_menu_add();

  // ---- the mouse (tree_mouse.cpp) ----
  // On empty space: the branch whose indentation column holds the point.
  TreeControlBranch* column_branch_at(int x, int y);
  // Begins a pending slow-click rename once its wait is over.
  void slow_rename_tick(uint32_t now);

  // ---- renaming and inserting for naming (tree_rename.cpp) ----
  // Opens the rename box over the branch's row; options: rename_options.
  bool rename_begin(TreeControlBranch* branch, uint32_t options);
  bool current_rename();
  // A new branch with an empty name, selected and opened for naming.
  bool insert_for_naming(TreeControlBranch* parent, TreeControlBranch* position, uint32_t add_flags);
  bool insert_child();
  bool insert_main();
  bool insert_sibling();
  // The branch-renamed event: the tree and its owners, then the window.
  void renamed_send(TreeControlBranch* branch);

  // ---- layout and scrolling (tree_layout.cpp) ----
  bool layout_branches(uint32_t layout_flags = 0);
  void layout_invalidate();
  bool layout_is_valid() const { return (tree_flags & tree_layout_valid) != 0; }
  void bars_place(uint32_t layout_flags);
  void update_scrollbars();
  bool branch_scroll_into_view(TreeControlBranch* branch, int mode, uint32_t view_flags);
  void branch_show_offspring(TreeControlBranch* branch);
  void scroll_after_select(TreeControlBranch* branch, uint32_t select_flags);
  void scroll_reset();
  bool scroll_y_set(int y);
  bool scroll_x_set(int x);
  void scroll_to_bottom();
  bool scroll_one_step(bool down);
  void bars_enable(bool on);
  int inner_height() const { return content_rect.height(); }
  int inner_width() const { return content_rect.width(); }
  int header_height();
  int button_row_height();
  int width_needed();
  TreeControlBranch* branch_at_point(int x, int y);
  // The first shown branch whose row reaches down to the content y, or the
  // last shown one; walks from the branch found last.
  TreeControlBranch* shown_branch_at_y(int content_y);
  // The tree font with the branch's style bits and scaled size.
  FontSpec branch_font(const TreeControlBranch* branch, Canvas& canvas) const;

  // ---- painting, hover and fading (tree_paint.cpp) ----
  void branches_draw(Canvas& canvas);
  int branch_draw(Canvas& canvas, TreeControlBranch* branch, int parent_line_x);
  int children_draw(Canvas& canvas, TreeControlBranch* branch, int from, int line_x, const Rect& clip);
  // The first of `count` siblings from sibling_rows[begin] whose rows and
  // offspring reach down to the drawing y `clip_top` (count when none);
  // only while rows_ascending.
  int first_sibling_reaching(int begin, int count, int clip_top) const;
  bool sibling_search_allowed(const Rect& clip) const;
  bool lines_drawn() const;
  void linkage_fade_mode_set(int mode);
  bool linkage_fades() const;
  void hot_set_branch(TreeControlBranch* branch);
  void branch_repaint(TreeControlBranch* branch);
  void repaint();

  // ---- fields ----
  String watermark;  // the header band's text; no band when empty
  Margins label_padding{0.2, 0.05, 0.25, 0.05};
  Margins content_padding{0.1, 0.1, 0.1, 0.1};
  uint32_t tree_flags = 0;
  uint32_t statistics_options = 0;
  uint32_t rename_options = 0;
  TreeBranchTable main_branches;
  TreeControlBranch* current = nullptr;
  TreeControlBranch* hot_branch = nullptr;
  TreeControlBranch* first_visible = nullptr;
  TreeControlBranch* all_first = nullptr;
  TreeControlBranch* last_visible = nullptr;
  TreeControlBranch* all_last = nullptr;
  TreeControlBranch* pressed = nullptr;
  TreeControlBranch* second_click = nullptr;
  int32_t visible_count = 0;
  int32_t scroll_x = 0;
  int32_t scroll_y = 0;
  double branch_gap = 0.0;
  String forbidden_chars;
  Point draw_origin{0, 0};
  int32_t rename_scroll_x = 0;
  char separator = '\\';
  uint8_t alphabetize_main = 0;
  uint8_t auto_furl = 0;
  uint8_t auto_unfurl = 0;
  uint8_t auto_switch = 0;
  uint8_t auto_switch_hidden = 0;
  uint8_t dragging = 0;
  uint8_t collapsable = 0;
  uint8_t printing = 0;
  // While printing: the canvas the branches are laid out for (borrowed).
  Canvas* print_canvas = nullptr;
  uint8_t show_images = 1;
  uint8_t rename_guard = 0;
  uint8_t marching_ants = 0;
  String clipboard_format_name;
  String drag_path;
  int32_t drag_mode = 1;
  uint32_t clipboard_format = 0;
  int32_t click_modifier_mask = 7;
  double image_gap_factor = 0.125;
  int32_t child_insert_mode = 0;
  int32_t sibling_insert_mode = 2;
  uint32_t last_autoscroll_tick = 0;
  int32_t linkage_fade_mode = 2;
  int32_t linkage_lines_mode = 1;
  int32_t stream_add_flags = 1;
  float main_branch_gap = 0.0f;
  float new_image_scale = 1.0f;
  Picture* rename_picture = nullptr;
  // Layout results.
  // Branch widths measured in another epoch are measured again: a new epoch
  // starts when the tree's font or its text height changes.
  uint32_t measure_epoch = 1;
  FontSpec measured_font;
  int32_t measured_text_height = -1;
  int32_t branch_height = 0;
  int32_t text_height = 0;
  int32_t image_gap = 0;
  int32_t content_height = 0;
  int32_t branch_count = 0;
  int32_t greatest_level = 0;
  int32_t furler_width = 0;
  int32_t line_width = 0;
  int32_t furler_margin = 0;
  int32_t content_width = 0;
  int32_t level_width = 0;
  Rect content_padding_px{0, 0, 0, 0};
  Rect label_padding_px{0, 0, 0, 0};
  int32_t branch_gap_px = 0;
  // Drawing state.
  uint32_t text_color = 0;
  uint32_t background_color = 0;
  uint8_t linkage_visible = 0;
  int32_t linkage_fade_state = tree_fade_shown;
  uint32_t fade_start_tick = 0;
  uint32_t linkage_color = 0;
  Brush linkage_brush;
  float fade_level = 1.0f;
  int32_t main_branch_gap_px = 0;
  // Slow-click rename.
  TreeControlBranch* pending_rename = nullptr;
  Point pending_rename_point{0, 0};
  uint32_t pending_rename_tick = 0;
  ScrollbarControl hbar;
  ScrollbarControl vbar;
  uint8_t hbar_needed = 0;
  uint8_t vbar_needed = 0;
  OwnedPtr<Control> rename_box;  // the in-place rename box, while open
  OwnedPtr<Control> rename_box_retired;  // the box closed last
  Deque<TreeFeatureButton> feature_buttons;
  // The content rectangle (below the band, inside the border, less the
  // bars and the button row).
  Rect content_rect{0, 0, -1, -1};
  uint8_t bar_updating = 0;  // the tree itself is setting the bars
  uint8_t leave_wanted = 0;  // a fade waits for the mouse to leave
  uint8_t mouse_inside = 0;
  // The branch a drag holds, cleared with its subtree.
  TreeControlBranch* drag_branch = nullptr;
  // Whether the last paste_branch read its stream to the end.
  uint8_t paste_complete = 0;
  // Where the last search by height ended; reset by each layout.
  TreeControlBranch* view_hint = nullptr;
  // Made by each layout for searches by height: the shown branches in
  // display order, and every sibling list in display order as one run
  // (a branch's children from its first child's sibling_slot on).
  std::vector<TreeControlBranch*> shown_rows;
  std::vector<TreeControlBranch*> sibling_rows;
  // Set by the layout when no gap, space or row height is negative: then
  // the rows' bottoms, and the extents of each sibling list, never go back,
  // and the searches above may halve instead of walking.
  uint8_t rows_ascending = 0;
  // Counts the branches made and removed; the sorted orders below belong to
  // one count and are dropped when it moves on.
  uint32_t structure_stamp = 0;
  uint32_t sorted_stamp = 0;
  HashTable<Throng<TreeControlBranch*>, const TreeBranchTable*> sorted_orders;

 private:
  TreeControlBranch* branch_file(TreeBranchTable* table, String& name, TreeControlBranch* parent,
                                 uint32_t add_flags, TreeControlBranch* position);
  TreeControlBranch* path_add(const String& path_w, uint32_t add_flags);
  void name_clean(String& name_w) const;
  bool select_inner(TreeControlBranch* branch, uint32_t select_flags, int code);
  bool rename_apply(TreeControlBranch* branch, const String& new_name);
  void auto_furl_from(TreeControlBranch* old_branch, TreeControlBranch* new_branch);
  bool delete_query_send(TreeControlBranch* branch);
  void deleted_send(const String& path);
  bool current_move_out(TreeControlBranch* doomed);
  void borrowed_clear(TreeControlBranch* doomed);
  bool branch_remove(TreeControlBranch* branch);
  // The width of the branch's text in its font (measured once per epoch).
  int branch_text_width(TreeControlBranch* branch, Canvas& canvas);
  void children_layout(TreeBranchTable* table, TreeControlBranch* parent, int& y, int level, bool shown,
                       Canvas& canvas);
  void branch_layout(TreeControlBranch* branch, int& y, int level, bool shown, Canvas& canvas);
  const Throng<TreeControlBranch*>& display_order_cached(TreeBranchTable* table, bool alphabetized,
                                                         Throng<TreeControlBranch*>& scratch);
};

// The one re-entry flag of selection, shared by every tree.
bool& tree_selection_busy();

// Removes every branch of a table without deep recursion.
void tree_table_free(TreeBranchTable& table);

// The children of a table in display order: chain order, or sorted by name
// when alphabetised.
void tree_display_order(TreeBranchTable* table, bool alphabetized, Throng<TreeControlBranch*>& out);

// The maker for the control factory.
Control* tree_control_make();
