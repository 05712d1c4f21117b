// PathBarControl (control kind 30): a folder path as a row of buttons, an
// arrow before each segment. Pressing a segment navigates to the path up to
// it; pressing an arrow opens a drop-down list of the entries one level
// below the segment before it, and choosing one navigates there. Navigation
// selects the path in a linked tree.
//
// Invariants:
// - Buttons alternate: arrows at even positions, segments at odd ones; the
//   arrow at position 2k opens level k.
// - open_position is -1 or an arrow's position, and the list is shown only
//   while it is not -1.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/containers/throng.h"
#include "qx/controls/button.h"
#include "qx/controls/control.h"
#include "qx/controls/control_flags.h"
#include "qx/core/string.h"
#include "qx/stdcontrols/listbox.h"

class TreeControl;

constexpr int control_kind_path_bar = control_kind_tool;
// The arrow's stock glyph.
constexpr int path_bar_arrow_glyph = 23;
// The button state bit every bar button gets.
constexpr uint32_t path_bar_button_state = 0x400;
// Colour elements: the bar's own, and a segment under the mouse.
constexpr int32_t path_bar_element = 82;
constexpr int32_t path_bar_hot_element = 24;
constexpr uint32_t path_bar_hot_flag = 0x1000000;
// The drop-down's entries' add flags, its most rows and the wait after a
// list message.
constexpr uint32_t path_bar_entry_flags = 16448;
constexpr int path_bar_rows_most = 10;
constexpr int path_bar_list_wait_ms = 100;
// The tree selection flags of a navigation.
constexpr uint32_t path_bar_tree_select_flags = 0x300000;

// A bar button: its text in the bar's colour, or the hot colour while the
// mouse is over it.
class PathBarButton : public ButtonControl {
 public:
  void color_text_get(Color& out) override;
  void text_color_get(Color& out) override;
};

class PathBarControl : public Control {
 public:
  PathBarControl();
  ~PathBarControl() override;
  PathBarControl(const PathBarControl&) = delete;
  PathBarControl& operator=(const PathBarControl&) = delete;

  // ---- filling ----
  ButtonControl* button_add();
  ButtonControl* arrow_add();
  ButtonControl* segment_add(const char* text);
  ButtonControl* segment_add_w(const String& text_w);
  // One arrow and segment per part of the path ("C:" first), each level's
  // entries the sub-folders there.
  void path_set(const String& path_w);
  // The entries of a level (created as needed).
  Deque<String>& level_entries(int level);

  // ---- its own operations ----
  virtual void dropdown_chosen();
  virtual void arrow_pressed(int position, const String& path_w);
  virtual void navigate(const String& path_w);

  bool dropdown_open();
  bool dropdown_close();
  bool is_open() const { return open_position >= 0; }
  // The path of the segments before the position (UTF-16, one backslash
  // between segments).
  String path_before(int position);

  // ---- Control operations ----
  bool button_pressed(Control* button) override;
  bool subcontrol_message(ControlArg source, ControlArg code) override;
  void hide_before(bool hiding) override;
  void enable_changed(bool enabled) override;
  void popups_close(ControlArg a, ControlArg b) override;
  void popup_cancel() override;
  void entries_clear() override;
  void client_rect_calc() override;
  void window_set_children() override;
  void subcontrols_register() override;
  int height_preferred_get(int available_width) override;
  int width_preferred_get() override;

  // ---- fields ----
  Throng<Deque<String>*> levels;
  Throng<ButtonControl*> buttons;
  TreeControl* tree = nullptr;
  ListboxControl list;
  int32_t list_rows = 0;
  int32_t open_position = -1;
  int32_t open_level = -1;
  uint8_t popup_busy = 0;

 private:
  void buttons_place();
};

// The control factory's maker of kind 30.
Control* path_bar_make();
