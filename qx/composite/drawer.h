// DrawerControl: the tabbed container. One or several rows of folder tabs
// sit above a content area that shows the controls of the open folder
// (DrawerFolder). Each folder keeps its controls in a group box of its own;
// opening a folder swaps the boxes, remembers and restores the focus inside
// it and asks the window and the owners first.
//
// Invariants:
// - `current` is 0 while there is no folder, else a valid folder index.
// - Every folder's `group` is a subcontrol of the drawer, owned by it and
//   deleted with the folder.
// - `clip_region` is null or the region built for the present layout and
//   open folder (released whenever either changes).
// Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/containers/throng.h"
#include "qx/controls/control.h"
#include "qx/controls/group_box.h"
#include "qx/window/margins.h"

// Drawer options (DrawerControl::options).
enum DrawerOption : uint32_t {
  drawer_error_sound_outside = 0x1,  // a click on the open tab or outside the tabs sounds
  drawer_one_row = 0x2,              // one row of tabs only
  drawer_hot_tracking = 0x4,         // the tab under the mouse is drawn hot
  drawer_no_frame_padding = 0x8,     // the tab row has no frame padding
  drawer_no_shrink = 0x10,           // tabs keep their widths when the row is too narrow
};

// Flags of DrawerControl::current_folder_set.
enum DrawerOpenFlag : uint32_t {
  drawer_open_keep_focus = 0x1,  // the new folder's control does not take the focus
  drawer_open_no_slide = 0x2,    // the contents switch without sliding
};

// Layout flags of a folder's control that the drawer reads.
constexpr uint32_t drawer_item_new_row = arrange_new_row;  // dropped on a folder's first control
constexpr uint32_t drawer_item_skipped = arrange_skip;     // left out when folders are compared

// Tick reasons of a drawer (Control::press_state).
constexpr uint32_t drawer_hot_ticks = 0x1;     // a hot tab waits for the mouse to leave
constexpr uint32_t drawer_repeat_ticks = 0x2;  // a held arrow repeats
constexpr uint32_t drawer_march_ticks = 0x4;   // the hot frame's dashes march

// The standard command a tab click posts to the window.
constexpr int command_drawer_tab_clicked = 11512;

// One folder: its caption, help, tab place and the box of its controls.
struct DrawerFolder {
  String name;        // caption in code page 1252 ("?" for what it lacks)
  String name_w;      // caption in UTF-16 (what is drawn)
  String help_topic;  // help topic or data text
  int32_t row = 0;
  int32_t position = 0;
  int32_t tab_width = 0;
  Rect tab_rect{0, 0, -1, -1};
  GroupboxControl* group = nullptr;  // owned by the drawer
  Control* focus = nullptr;          // borrowed

  void name_w_set(const String& text_w);
};

// The working record of one tab row while laying out.
struct FolderRowInfo {
  int32_t width = 0;
  Throng<int32_t> folders;
};

class DrawerControl : public Control {
 public:
  DrawerControl();
  DrawerControl(const DrawerControl&) = delete;
  DrawerControl& operator=(const DrawerControl&) = delete;
  ~DrawerControl() override;

  // ---- virtual operations of the drawer ----
  // Tab row height and slant from the font and border.
  virtual void metrics();
  // The content rectangle's last adjustment (the drawer insets it by its
  // border on the left, right and bottom).
  virtual void content_rect_adjust(Rect& r);
  // The folder whose tab holds the point (window coordinates), -1 none.
  virtual int tab_hit(const Point& p);
  // Scrolls so that the folder's tab is fully visible; true when the scroll
  // changed (the plain drawer never scrolls).
  virtual bool tab_reveal(int folder) { return false; }

  // ---- folders (drawer_folders.cpp) ----
  int folder_add(const char* name, const char* help, Control* focus_control);
  int folder_add_w(const wchar_t* name_w, const char* help, Control* focus_control);
  bool folder_control_add(int i, Control* control, uint32_t layout_flags);
  // (control, flags) pairs up to a null control; false as soon as one fails.
  bool folder_controls_add(int i, Control* control, ...);
  // The same from a form's list of pairs.
  bool folder_controls_add_list(int i, ArrangeList& list);
  bool folder_controls_sync(int i, const Throng<GroupboxItem>& list);
  bool folder_delete(int i);
  bool folder_focus_set(int i, Control* control);
  bool folder_help_set(int i, const char* text);
  bool folder_arrange(int i, uint32_t mode);
  int folder_count() const { return folders.count; }
  int current_folder() const { return folders.count ? current : -1; }
  DrawerFolder* folder_at(int i) { return i >= 0 && i < folders.count ? folders.at(i) : nullptr; }
  DrawerFolder* current_folder_get() { return folder_at(current); }
  int folder_of_control(const Control* control);

  // ---- opening (drawer_folders.cpp) ----
  bool current_folder_set(int i, uint32_t open_flags);
  bool first_folder_open() { return current_folder_set(0, 0); }
  bool last_folder_open() { return current_folder_set(folders.count - 1, 0); }
  bool folder_step(int direction);

  // ---- layout (drawer_layout.cpp) ----
  // Lays out the tabs and the content; false when it did not run (hidden,
  // no window or no folders).
  bool calcs();
  Rect tab_row_rect() const;
  void invalidate_tab_row();
  void tab_invalidate(int i);
  bool tab_row_contains(const Point& p);
  void folder_groups_show(bool show);
  void clip_region_release();
  void layout_invalidate();

  // ---- operations ----
  void padding_update() override;
  int height_preferred_get(int available_width) override;
  void metrics_update(int options) override;
  void client_rect_calc() override;
  bool context_menu_entries_add(Control* requester, int x, int y) override;
  void debug_info_append(String& out) override;
  void tick() override;
  bool drag_accept(IDataObject* data) override;
  void draw(Canvas& canvas) override;
  bool help_topic_resolve(String& file, String& topic) override;
  void help_keywords_add(String& writer) override;
  void hide_before(bool hiding) override;
  void hide_after(bool hiding) override;
  void show_after(bool showing) override;
  void window_set_children() override;
  bool key_down(int key, int modifiers) override;
  bool mouse_left_click(int x, int y, int keys) override;
  bool cursor_update(const Point& p) override;
  bool point_hit(int x, int y) override;
  void mouse_leave() override;
  bool subcontrol_key(ControlArg key, ControlArg modifiers, ControlArg source) override;
  void opaque_region_add(HRGN region) override;
  void subcontrols_register() override;
  bool is_page_container() override { return true; }
  bool focus_take(Control* control) override;

  // ---- fields ----
  Margins margins;
  uint32_t options = 0;
  int32_t current = 0;
  bool layout_valid = false;
  Rect content_rect{0, 0, -1, -1};
  Deque<DrawerFolder> folders;
  int32_t rows = 0;
  int32_t current_row = 0;
  int32_t last_row = 0;
  int32_t tab_row_height = 0;
  int32_t menu_tab = -1;
  int32_t hot_tab = -1;
  Rect hot_tab_rect{0, 0, -1, -1};
  double tab_padding[2] = {0.0, 0.0};
  int32_t scroll = 0;
  int32_t drawer_gap = 0;
  HRGN clip_region = nullptr;

 protected:
  // Where the tabs must end (a bar keeps room for its icons); INT_MAX: the
  // control's inner right edge.
  int32_t tabs_right = INT_MAX;
  // Steps of current_folder_set a derived drawer may extend.
  virtual bool folder_change_vetoed(int from, int to, uint32_t open_flags);
  virtual void folder_swap(int from, int to, uint32_t open_flags);
  void folder_changed_notify(int from, int to, uint32_t open_flags);
  void hot_tab_set(int i);
  // The pointer in the control's coordinates; false when it is unknown.
  bool pointer_point(Point& p) const;
  // Captions measured into tab_width; the sum.
  int tab_widths_measure(int inner_width);
  int tab_text_width(const DrawerFolder& folder);
  void tab_shape_draw(Canvas& canvas, const DrawerFolder& folder, bool open, bool hot, Color fill, Color light,
                      Color dark);
  void caption_draw(Canvas& canvas, const DrawerFolder& folder, const Rect& r, Color color, bool focus_frame);
  void clip_region_build();

 private:
  int rows_assign(int inner_width, int total);
  void tabs_shrink(int inner_width, int total);
  void rows_place(const Rect& inner);
  void group_release(DrawerFolder& folder);
};
