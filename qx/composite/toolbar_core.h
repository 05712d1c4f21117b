// The toolbar engine: the items of a toolbar (buttons, labels, check boxes,
// combo boxes and other embedded controls in groups), their metrics and
// layout over up to five rows, their painting, the mouse and timer
// behaviour (hot item, presses, auto-repeat, balloons), the context menu,
// the size steps and the saved customisation. It knows its window only as
// a WindowBase; the Toolbar window (toolbar.h) supplies the operations the
// engine leaves abstract.
//
// Invariants: `order` is empty or a list of exactly as many entries as
// there are items; `pressed` and `mouse_down_item` are null or items of
// the list; `hot_index` is -1 or an index into the list. Main thread only.
#pragma once

#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/containers/throng.h"
#include "qx/containers/vector.h"
#include "qx/core/geometry.h"
#include "qx/core/string.h"

class Canvas;
class Control;
class FontData;
class Menu;
class Picture;
class SettingsStore;
class WindowBase;

// ToolItem::flags.
enum ToolItemFlag : uint32_t {
  tool_group_end = 0x1,
  tool_disabled = 0x2,
  tool_down = 0x4,
  tool_hidden = 0x8,
  tool_hidden_default = 0x10,
  tool_group_end_default = 0x20,
  tool_enter_runs = 0x40,
  tool_alphabetised = 0x80,
  tool_dropdown_arrow = 0x100,
  tool_small = 0x200,
};

// ToolItem::kind.
enum ToolItemKind : int32_t {
  tool_kind_button = 1,
  tool_kind_combobox = 2,
  tool_kind_label = 3,
  tool_kind_checkbox = 4,
  tool_kind_control = 5,
};

// ToolItem::group: 0 push button, -1 toggle, above 0 a radio group.
constexpr int32_t tool_group_push = 0;
constexpr int32_t tool_group_toggle = -1;
// Given to button_add: a toggle that starts down.
constexpr int32_t tool_group_toggle_down = -2;

// ToolbarCore::appearance.
constexpr int32_t toolbar_icons_only = 0;
constexpr int32_t toolbar_icons_and_label = 1;

// Commands and the timer of the toolbar.
enum ToolbarCommand : int32_t {
  toolbar_command_none = 11000,
  toolbar_command_repaint = 11113,
  toolbar_timer_id = 11305,
  toolbar_command_customize = 11367,
  toolbar_command_help = 11377,
  toolbar_command_no_tips = 11417,
  toolbar_command_size_changed = 11517,
  toolbar_command_display = 11529,
  toolbar_command_size_first = 12920,
  toolbar_command_size_last = 12928,
};

// Framework settings the toolbar reads.
enum ToolbarSetting : int {
  setting_toolbar_height = 52,
  setting_black_toolbar_edge = 53,
  setting_toolbar_gap = 61,
  setting_toolbar_border = 62,
};

// Skin elements the toolbar paints with.
// (The down-button fill is element_highlight_background, control_flags.h;
// the icon quality is setting_control_icon_quality, window_frame.h.)
enum ToolbarElement : int {
  element_toolbar_background = 30,
  element_toolbar_text = 31,
};

// Stock glyphs of the toolbar.
constexpr int toolbar_glyph_dropdown = 25;

// The auto-repeat delay of a new item and the hover timer's period.
constexpr int32_t tool_repeat_delay_default = 400;
constexpr uint32_t toolbar_timer_period_ms = 150;

constexpr int toolbar_size_count = 9;
constexpr int toolbar_size_normal = 4;
constexpr int toolbar_rows_max = 5;

struct ToolbarSizeEntry {
  int32_t index;
  double factor;
  const char* name;
};
// The entry of size index 0 to 8; null otherwise.
const ToolbarSizeEntry* toolbar_size_entry(int index);

class ToolItem {
 public:
  ToolItem() = default;
  ~ToolItem();
  ToolItem(const ToolItem&) = delete;
  ToolItem& operator=(const ToolItem&) = delete;

  bool is_hidden() const { return (flags & tool_hidden) != 0; }
  bool is_enabled() const { return (flags & tool_disabled) == 0; }
  bool is_down() const { return (flags & tool_down) != 0; }

  String description;
  String name;
  String caption;
  String shortcut;
  uint32_t flags = 0;
  int32_t kind = tool_kind_button;
  int32_t command = 0;
  int32_t group = tool_group_push;
  Rect rect{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  Picture* image = nullptr;    // borrowed
  String label_text;
  Control* control = nullptr;  // owned
  Menu* dropdown_menu = nullptr;  // owned
  int32_t width_chars = 0;
  int32_t glyph = 0;
  int32_t repeat_delay = tool_repeat_delay_default;
  int32_t repeat_interval = 0;
  int32_t separator_x = -1;
  int32_t row = 0;
};

class ToolbarCore {
 public:
  explicit ToolbarCore(WindowBase* own_window);
  virtual ~ToolbarCore();
  ToolbarCore(const ToolbarCore&) = delete;
  ToolbarCore& operator=(const ToolbarCore&) = delete;

  // ---- operations (a derived window supplies the abstract ones) ----
  virtual void timer_start() = 0;
  virtual void timer_stop() = 0;
  // Posts 11517 to the toolbar window.
  virtual void size_changed();
  virtual void item_activate(ToolItem* item);
  virtual bool is_active() { return false; }
  virtual void redraw_request() = 0;
  virtual void context_menu_add(Menu& menu);
  virtual void checkbox_toggled(Control* control);
  virtual void command_run(int32_t command) = 0;
  // True when the command was the toolbar's own.
  virtual bool command_handle(int32_t command);
  // True refuses the button's drop-down menu.
  virtual bool dropdown_veto(ToolItem* item, Menu* menu) { return false; }
  // True when the cursor was set.
  virtual bool cursor_set(const Point& p);
  virtual bool mouse_wheel(const Point& p, int amount);
  virtual bool right_click(const Point& p, int flags);
  virtual void control_event(Control* control, int code);
  virtual void setting_changed(uint32_t code, int index);
  virtual void timer_tick();
  virtual WindowBase* command_window() = 0;

  // ---- items (toolbar_items.cpp) ----
  ToolItem* item_add(int32_t kind, int32_t command, int32_t group, const char* description, const char* name,
                     uint32_t flags, const char* caption, const char* shortcut);
  ToolItem* control_item_add(int32_t kind, Control* control, int32_t command, const char* description,
                             const char* name, uint32_t flags);
  ToolItem* item_by_command(int32_t command);
  ToolItem* find_checkbox_item(Control* control);
  ToolItem* find_control_item(Control* control, int32_t kind);
  int item_index_of(const ToolItem* item);
  ToolItem* item_get(int index) { return index >= 0 && index < items.count ? *items.at(index) : nullptr; }
  uint32_t item_flags_get(int index);
  bool item_flags_set(int index, uint32_t new_flags);
  void item_redraw(const ToolItem* item);
  bool size_set(int index, bool relayout);
  bool size_step(int delta);
  // The item's rectangle on the screen.
  Rect item_screen_rect(const ToolItem* item);
  // Forgets every held item, then deletes the items.
  void items_delete();
  void held_items_forget();

  // ---- metrics and layout (toolbar_layout.cpp) ----
  int border_get() const;
  int edge_gap_get() const;
  void metrics_update();
  void layout_items();
  // The caption font of "Icons & Label" (pushed on the canvas; pair with
  // font_restore), or null.
  FontData* caption_font_get(Canvas& canvas);

  // ---- painting (toolbar_paint.cpp) ----
  void paint(Canvas& canvas);
  void item_draw(Canvas& canvas, ToolItem* item, int index, int icon_quality);

  // ---- input (toolbar_input.cpp) ----
  int item_index_at(const Point& p);
  ToolItem* item_at(const Point& p);
  // False when the event belongs to an embedded control.
  bool mouse_down(const Point& p);
  bool mouse_up(const Point& p);
  void mouse_move(const Point& p);
  void mouse_capture_lost();
  void pressed_clear();
  void hot_clear();
  void radio_select(int32_t group, int32_t command);
  bool item_command_post(ToolItem* item);
  void timer_ensure();
  void timer_release();
  uint32_t timer_period() const;

  // ---- the owner's status bar (toolbar_status.cpp) ----
  // With a status bar on the owner: the item's description becomes the
  // bar's text for its command, and the hot item's shows there (emptied
  // when no item is hot).
  void status_description_put(const ToolItem* item);
  void status_hot_show();

  // ---- customisation and settings (toolbar_settings.cpp) ----
  void order_normalize();
  void order_reset();
  void defaults_restore();
  // The custom order as text ("n,v" pairs joined by ";") and back.
  String custom_order_text();
  void custom_order_parse(const char* text);
  void debug_info_append(String& text);
  // Pairs of (name, description and caption; name).
  void command_texts_collect(Deque<String>& texts, Deque<String>& names);
  // The item of an order entry (or of the index without an order); null
  // for an entry that names no item.
  ToolItem* item_in_order(int position);

  // ---- fields ----
  Rect area{0, 0, -1, -1};
  int32_t height = 0;
  int32_t row_height = 0;
  int32_t item_height = 0;
  int32_t arrow_width = 0;
  int32_t separator_width = 0;
  int32_t top = 0;
  int32_t hot_index = -1;
  // Owned; a ToolItem lives until items_delete.
  Throng<ToolItem*> items;
  Throng<int32_t> order;
  WindowBase* window = nullptr;
  ToolItem* pressed = nullptr;
  ToolItem* mouse_down_item = nullptr;
  int32_t size_index = toolbar_size_normal;
  int32_t paint_state = 0;
  int32_t label_gap = 2;
  uint32_t repeat_due = 0;
  int32_t appearance = toolbar_icons_only;
  bool repeat_fired = false;
  bool* shown_flag = nullptr;
  bool own_no_tips = false;
  bool* no_tips_flag = &own_no_tips;
  bool has_labels = false;
  bool timer_running = false;
  bool layout_dirty = true;
  bool customize_off = false;
  bool marching_hot_frame = true;
  bool needs_label_font = false;
  bool appearance_persisted = false;
  bool separator_suppressed = false;
  int32_t rows = 1;
  int32_t default_rows = 1;
  int32_t max_rows = toolbar_rows_max;
};
