// Control: the base of every control of the framework.
//
// A control is no window of the system: it lives inside a FormWindow, which
// keeps it in its control list, paints it and routes events to it. A control
// may own subcontrols (two-ended Mutuality links on both sides), carries two
// flag words (control_flags.h), a kind number, rectangles with padding, the
// clip rectangles its containers impose, skin colour elements, a font built
// from the framework settings, and its table of virtual operations, whose
// base behaviour lives in control_operations.cpp.
//
// Invariants:
// - `live_mark` is control_live_mark, and the live-object registry holds the
//   address under live_kind_control, exactly from construction to
//   destruction; `control_is_alive` asks the registry before it reads the
//   mark, so a freed control is never read.
// - `window` is non-null exactly while the control is in that window's
//   control list.
// - Each entry of `subcontrols` is empty or linked to the `owner_link` of a
//   control whose owner is this control.
// Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/containers/hashtable.h"
#include "qx/containers/mutuality.h"
#include "qx/containers/throng.h"
#include "qx/containers/vector.h"
#include "qx/core/geometry.h"
#include "qx/core/string.h"
#include "qx/core/var.h"
#include "qx/system/clipboard.h"
#include "qx/controls/control_flags.h"
#include "qx/window/color.h"
#include "qx/window/font_spec.h"
#include "qx/window/menu.h"

class Canvas;
class FontData;
class Control;
class DataObject;
class FormWindow;
class Picture;
class PrintJob;
class SettingsStore;
class Surface;
class WindowBase;
struct BalloonTextCollector;

// An argument of a hook whose meaning belongs to the class that uses it.
using ControlArg = intptr_t;

// The record of a subcontrol link. The owner counts its records (see
// Control::subcontrol_records); a record going away takes itself off the
// count.
struct SubcontrolMutuality {
  Control* owner = nullptr;
  Control* subcontrol = nullptr;
  SubcontrolMutuality() = default;
  SubcontrolMutuality(const SubcontrolMutuality&) = delete;
  SubcontrolMutuality& operator=(const SubcontrolMutuality&) = delete;
  ~SubcontrolMutuality();
};

// The record of a registration in the window's list of controls under the
// mouse.
struct ControlMutuality {
  FormWindow* window = nullptr;
  Control* control = nullptr;
};

// The visible-rectangle cache and the clip rectangles imposed on a control,
// each under its clipping party's key.
struct ControlClip {
  Rect visible;
  HashTable<Rect, const void*> clips;
  bool visible_stale = true;
};

// The rectangle of a control that cannot be seen.
inline Rect control_rect_empty() { return Rect(INT_MAX, INT_MAX, INT_MIN, INT_MIN); }
// A clip rectangle that removes its key instead of being stored.
inline Rect control_clip_unlimited() { return Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX); }

class Control {
 public:
  Control();
  // Builds a fresh control, then copy_base_fields (the copy never shares
  // containers with its source and belongs to no window).
  Control(const Control& other);
  Control& operator=(const Control& other) {
    if (this != &other) assign(other);
    return *this;
  }

  // ---- virtual operations, in their fixed order ----
  virtual ~Control();
  virtual void value_default_set(const Var& value);
  virtual void name_set(const char* text);
  virtual void padding_update();
  virtual void padding_off_set(bool off);
  virtual void clip_rect_get(Rect& out);
  virtual void color_highlight_background_get(Color& out);
  virtual void color_background_get(Color& out);
  virtual void color_disabled_text_get(Color& out);
  virtual void color_focus_text_get(Color& out);
  virtual void color_highlight_text_get(Color& out);
  virtual void color_text_get(Color& out);
  virtual void context_menu_open();
  virtual double focus_brightness_get();
  virtual void* as_editbox() { return nullptr; }
  virtual int inner_height_get();
  virtual void font_update();
  virtual HWND native_window_get() { return nullptr; }
  virtual void value_get(Var& out);
  virtual bool value_is_default();
  virtual bool value_reset(int unused);
  virtual bool value_set(const Var& value);
  virtual bool value_exchange(Var& value, bool to_control);
  virtual bool spare_query_a() { return false; }
  virtual bool spare_query_b() { return false; }
  virtual bool history_kept() { return false; }
  virtual Surface* background_element_get();
  virtual void text_color_get(Color& out);
  virtual void text_color_element_get(Color& out);
  virtual int height_preferred_get(int available_width);
  virtual int width_maximum_get();
  virtual int width_preferred_get() { return 0; }
  virtual void window_release();
  virtual bool focus_colors_use();
  virtual bool focus_set(bool on);
  virtual void event_notify(int code);
  virtual bool help_open(const String& topic);
  virtual bool help_open_default();
  virtual const char* help_topic_get();
  virtual bool highlight_set(bool on, int options);
  virtual bool hit_test(const Point& p) { return rect_contains(p); }
  virtual void hot_set(int8_t value);
  virtual void hotkey_set(int character) {}
  virtual bool hwheel_dispatch(const Point& p, double delta, int keys);
  virtual bool hwheel_to_subcontrols(const Point& p, double delta, int keys);
  virtual bool wheel_dispatch(const Point& p, double delta);
  virtual bool hooked_key_wanted(ControlArg key) { return false; }
  virtual bool rect_contains(const Point& p);
  virtual void show_before(bool showing);
  virtual void show_after(bool showing);
  virtual void inactive_look_changed() {}
  virtual bool button_pressed(Control* button) { return false; }
  virtual bool page_change_query(ControlArg a, ControlArg b, ControlArg c) { return false; }
  virtual void page_changed(ControlArg a, ControlArg b, ControlArg c) {}
  virtual void subcontrol_event(ControlArg a) {}
  virtual void spare_hook_a(ControlArg a) {}
  virtual void cursor_changed() {}
  virtual void metrics_update(int options);
  virtual void control_font_size_changed() {}
  virtual void client_rect_calc();
  virtual bool hotkey_handle(int key) { return false; }
  virtual void check_changed(ControlArg a, ControlArg b) {}
  virtual void popups_close(ControlArg a, ControlArg b);
  virtual void dropdown_changed(ControlArg a, ControlArg b) {}
  virtual void selection_changed(Control* source, int code) {}
  virtual void edit_changed(Control* source, int code) {}
  virtual bool context_menu_entries_add(Control* requester, int x, int y) { return false; }
  virtual bool menu_command(int command);
  virtual void debug_info_append(String& out) {}
  virtual void balloon_texts_collect(BalloonTextCollector* collector);
  virtual void image_grab_before() {}
  virtual void image_grab_after(Picture* picture) {}
  virtual void tick() {}
  virtual void focus_debug_append(String& out) {}
  virtual void system_settings_changed() {}
  // Dragged data from any program: the drop target's data object.
  virtual bool drag_accept(IDataObject* data);
  virtual bool drag_over(int press_x, int press_y, int button) { return false; }
  virtual void drag_keys(uint32_t effect) {}
  virtual void draw(Canvas& canvas) {}
  virtual void window_paint_after(Canvas& canvas) {}
  virtual bool folder_change_query(ControlArg a, ControlArg b, ControlArg c, ControlArg d) { return false; }
  virtual void folder_changed(ControlArg a, ControlArg b, ControlArg c, ControlArg d) {}
  // Drops; the record's point is the window's scaled point meanwhile.
  virtual bool data_drop(DropRecord& record) { return false; }
  virtual bool folders_drop(DropRecord& record, Vector<String>& names) { return false; }
  virtual bool files_drop(DropRecord& record, Vector<String>& names_w) { return false; }
  virtual bool text_drop(DropRecord& record, const String& text, const String& text_w) { return false; }
  virtual void table_notify(ControlArg a) {}
  virtual void table_change_notify(ControlArg a) {}
  virtual void subcontrol_left_click(ControlArg a, ControlArg b, ControlArg c) {}
  virtual void enable_changed(bool enabled);
  virtual bool state_save(SettingsStore& store);
  virtual bool state_load(SettingsStore& store);
  virtual void activate() {}
  virtual void focus_changed(bool gained) {}
  virtual bool help_topic_resolve(String& file, String& topic);
  virtual void help_menu_add(Menu& menu, int reason, const Point& p, bool pictures);
  // Writes the help topic and CR LF (nothing without a topic).
  virtual void help_keywords_add(String& writer);
  virtual void hide_before(bool hiding);
  virtual void hide_after(bool hiding) {}
  virtual void window_set_children() {}
  virtual void window_set_after() {}
  virtual void text_style_refresh() {}
  virtual bool key_down(int key, int modifiers) { return false; }
  virtual bool mouse_left_down(int x, int y, int keys) { return false; }
  virtual bool mouse_left_up(int x, int y, int keys) { return false; }
  virtual bool mouse_left_click(int x, int y, int keys) { return false; }
  virtual bool mouse_left_double(int x, int y, int keys) { return false; }
  virtual void mouse_outside_button(ControlArg a, ControlArg b) {}
  virtual void menu_hook_first(Menu& menu);
  virtual void menu_hook_middle(Menu& menu);
  virtual void menu_hook_last(Menu& menu);
  virtual bool entry_delete_notify(ControlArg a, ControlArg b) { return false; }
  virtual void entry_deleted(ControlArg a, ControlArg b) {}
  virtual void change_notify(Control* source, int code) {}
  virtual bool subcontrol_message(ControlArg a, ControlArg b) { return false; }
  virtual bool spare_query_d(ControlArg a, ControlArg b) { return false; }
  virtual bool menu_value_chosen(int value, int command) { return false; }
  virtual bool mouse_middle_down(int x, int y, int keys) { return false; }
  virtual bool mouse_middle_up(int x, int y, int keys) { return false; }
  virtual bool mouse_middle_click(int x, int y, int keys) { return false; }
  virtual bool mouse_middle_double(int x, int y, int keys) { return false; }
  virtual bool cursor_update(const Point& p);
  virtual bool cursor_dispatch(const Point& p);
  virtual bool point_hit_forward(int x, int y) { return point_hit(x, y); }
  virtual void mouse_enter(int x, int y, int keys) {}
  virtual bool point_hit(int x, int y);
  virtual void mouse_leave() {}
  virtual bool mouse_move(int x, int y, int keys) { return false; }
  virtual bool hwheel(int x, int y, double delta, int keys) { return false; }
  virtual bool wheel(int x, int y, double delta) { return false; }
  virtual bool focus_no_activate() { return false; }
  virtual void window_notify() {}
  virtual void state_load_prepare() {}
  virtual void window_shown(ControlArg a, ControlArg b) {}
  virtual void popup_cancel() {}
  virtual void radio_checked(ControlArg a) {}
  virtual bool mouse_right_down(int x, int y, int keys) { return false; }
  virtual bool mouse_right_up(int x, int y, int keys) { return false; }
  virtual bool mouse_right_click(int x, int y, int keys) { return false; }
  virtual bool mouse_right_double(int x, int y, int keys) { return false; }
  virtual bool native_notify(ControlArg a, ControlArg b, ControlArg c) { return false; }
  virtual bool scroll_query(ControlArg a, ControlArg b) { return false; }
  virtual void scroll_notify(ControlArg a, ControlArg b) {}
  virtual void slide_step() {}
  virtual bool slider_double_click(ControlArg a, ControlArg b, ControlArg c, ControlArg d) { return false; }
  virtual void subcontrol_focus_changed(Control* sub, bool gained) {}
  virtual bool subcontrol_key(ControlArg a, ControlArg b, ControlArg c) { return false; }
  virtual bool subcontrol_middle_click(ControlArg a, ControlArg b, ControlArg c, ControlArg d) { return false; }
  virtual bool subcontrol_right_click(ControlArg a, ControlArg b, ControlArg c) { return false; }
  virtual void paint_region_add(HRGN region) {}
  virtual void opaque_region_add(HRGN region);
  virtual void setting_changing(ControlArg a, ControlArg b) {}
  virtual void setting_changed(ControlArg a, ControlArg b) {}
  virtual void activate_select() {}
  virtual bool cell_focus_query(ControlArg a, ControlArg b, ControlArg c, ControlArg d) { return false; }
  virtual void cell_focus_changed(ControlArg a, ControlArg b, ControlArg c, ControlArg d) {}
  virtual bool cell_changed(ControlArg a, ControlArg b, ControlArg c, ControlArg d) { return false; }
  virtual void column_event(ControlArg a, ControlArg b) {}
  virtual void table_menu_hook_begin(Menu& menu);
  virtual void table_menu_hook_rows(Menu& menu);
  virtual void table_menu_hook_tools(Menu& menu);
  virtual void table_menu_hook_end(Menu& menu);
  virtual bool table_rows_delete_query(ControlArg a, ControlArg b, ControlArg c) { return false; }
  virtual void table_rows_deleted(ControlArg a, ControlArg b, ControlArg c) {}
  virtual bool table_cell_double_click(ControlArg a, ControlArg b, ControlArg c) { return false; }
  virtual bool table_cell_hotspot_click(ControlArg a, ControlArg b, ControlArg c) { return false; }
  virtual bool table_selection_changed(ControlArg a, ControlArg b, ControlArg c, ControlArg d) { return false; }
  virtual bool table_range_select_query(ControlArg a, ControlArg b, ControlArg c) { return false; }
  virtual void table_range_selected(ControlArg a, ControlArg b, ControlArg c) {}
  virtual bool table_columns_swap_query(ControlArg a, ControlArg b, ControlArg c) { return false; }
  virtual void table_columns_swapped(ControlArg a, ControlArg b, ControlArg c) {}
  virtual bool table_row_move_query(ControlArg a, ControlArg b, ControlArg c) { return false; }
  virtual void table_row_moved(ControlArg a, ControlArg b, ControlArg c) {}
  virtual bool appearance_query(ControlArg a) { return false; }
  virtual void balloon_hidden() {}
  virtual void spare_hook_b(ControlArg a) {}
  virtual void spare_hook_c(ControlArg a) {}
  virtual void tree_menu_add(ControlArg a, ControlArg b, ControlArg c) {}
  virtual bool tree_branch_delete_query(ControlArg a, ControlArg b) { return false; }
  virtual void tree_branch_deleted(ControlArg a, ControlArg b) {}
  virtual bool tree_drop_target_query(ControlArg a, ControlArg b) { return false; }
  virtual bool tree_drop_query(ControlArg a, ControlArg b, ControlArg c, ControlArg d, ControlArg e) {
    return false;
  }
  virtual void tree_dropped(ControlArg a, ControlArg b, ControlArg c, ControlArg d, ControlArg e) {}
  virtual bool tree_branch_added(ControlArg a, ControlArg b) { return false; }
  virtual bool tree_branch_renamed(ControlArg a, ControlArg b) { return false; }
  virtual bool owner_query_185(Control* source, ControlArg value, ControlArg other, int flags);
  virtual bool owner_query_186(Control* source, ControlArg value, ControlArg other, int flags);
  virtual int padding_edge1_get() { return padding; }
  virtual int padding_edge2_get() { return padding; }
  virtual int padding_edge3_get() { return padding; }
  virtual int padding_edge4_get() { return padding; }
  virtual void subcontrols_register() {}
  virtual void window_rect_get(Rect& out) { window_rect(out); }
  virtual void window_rect_outer_get(Rect& out);
  virtual void entries_clear() {}
  virtual int scrollbar_size_get();
  virtual int scrollbar_width_get() { return scrollbar_size_get(); }
  virtual int scrollbar_height_get() { return scrollbar_size_get(); }
  virtual int focus_mark_set(int mark) { return focus_mark = mark; }
  virtual bool is_page_container() { return false; }
  virtual bool focus_take(Control* control) { return control ? control->focus_set(true) : false; }
  virtual Surface* highlight_element_get();
  virtual bool text_is_empty();
  virtual bool text_is_blank();
  virtual String text_get() { return String(); }
  virtual bool text_equals_nocase(const char* text);
  virtual bool text_equals(const char* text);
  virtual int text_length_get();
  virtual bool text_set(const char* text) { return false; }
  virtual bool text_set_w(const wchar_t* text) { return false; }
  virtual Rect& window_rect_get_to(Rect& out) {
    window_rect_get(out);
    return out;
  }
  virtual String balloon_text_get() { return balloon_text; }
  // Lays the control out on pages into the job's printer or preview
  // (trees); false when it prints nothing.
  virtual bool print_pages(PrintJob& job) { return false; }

  // ---- life, window and links (control.cpp) ----
  void assign(const Control& other);
  void copy_base_fields(const Control& other);
  void window_set(FormWindow* new_window);
  void detach_window();
  SubcontrolMutuality* subcontrol_add(Control* sub);
  Control* owner() const { return owner_link.object ? owner_link.object->owner : nullptr; }
  void owner_detach();
  // Walks the subcontrols in the order they were added (the cursor is the
  // caller's); entries of dead or moved subcontrols are dropped on the way.
  Control* subcontrol_first(int& cursor);
  Control* subcontrol_next(int& cursor);
  bool is_subcontrol(const Control* control);
  bool contains_control(const Control* control) { return control == this || is_subcontrol(control); }
  bool is_owned_by(const void* control) const;
  void dependency_name_set(const String& name);
  void subcontrols_register_all();

  // ---- presence, enabling, focus, ticks and capture (control_state.cpp) ----
  bool is_shown() const { return (flags & control_shown) != 0; }
  bool is_hidden() const { return (flags & control_hidden) != 0; }
  bool is_visible() const { return is_shown() && !is_hidden(); }
  bool is_visible_enabled() const { return is_visible() && !(flags & control_disabled); }
  bool has_focus() const { return (flags & control_has_focus) != 0; }
  bool can_take_focus() const { return is_visible_enabled() && !(flags & control_unfocusable); }
  bool in_focus() const;
  // Puts the control on screen in its window or takes it off; taking it off
  // releases its capture, ticks, focus and unclipped window.
  void shown_set(bool on);
  void subcontrols_show(bool on);
  bool hidden_set(bool hidden);
  void hidden_apply(bool hidden);
  void enable(bool enabled);
  void focusable_set(bool focusable);
  void click_focus_set(bool allow, bool recursive);
  // Focus bookkeeping the window drives: sets or clears control_has_focus
  // and keeps the owners' active-child chain.
  void focus_state_set(bool gaining, bool notify);
  void focus_release(bool notify);
  void focus_through_owners(Control* control);
  // The control itself or the owner that takes the window's focus for it.
  Control* focus_owner();
  void active_child_set(Control* child, bool gaining);
  void active_child_drop(bool notify);
  Control* active_child_find();
  // The deepest control along the active-child links.
  Control* active_leaf();
  void inactive_look_update(bool on);
  void inactive_look_set(bool on);
  bool hot_test(const Point& p);
  void hot_update(const Point& p) { hot_set(hot_test(p) ? 1 : 0); }
  void press_state_set(uint32_t bits);
  void press_state_clear(uint32_t bits);
  void tick_join();
  void tick_leave();
  bool window_capture_take();
  bool window_capture_release();
  Control* window_capture_holder();
  Control* window_capture_find();
  bool caret_show(const Rect& r);
  bool caret_hide();

  // ---- saved state (control_state_save.cpp) ----
  // state_save on the control and its subcontrols, unless
  // control2_state_not_saved skips it with them.
  void state_save_all(SettingsStore& store);
  // state_save / state_load under the given name, the control's own name
  // empty again afterwards.
  bool state_save_named(SettingsStore& store, const char* key);
  bool state_load_named(SettingsStore& store, const char* key);

  // ---- the mouse on the base level (control_mouse.cpp) ----
  // Points are the window's logical points; each control maps them into
  // its own space before testing its rectangle.
  bool mouse_move_dispatch(int x, int y, int keys);
  bool mouse_leave_dispatch();
  Control* subcontrol_under_point(const Point& p);
  Control* subcontrol_at_point(const Point& p);
  HCURSOR cursor_set(HCURSOR new_cursor);
  bool middle_click_default(int x, int y, int keys);
  // Gives the focus to the deepest control under the point and opens its
  // context menu when nobody else takes the click.
  bool right_click_default(int x, int y, int keys);
  // Opens the control's context menu: anchor {x, y, x2, y2} in the
  // window's logical coordinates (INT_MIN: unset), and popup flags
  // (control_menus.cpp).
  bool context_menu_popup(const Rect& anchor, int popup_flags);

  // ---- context menus, commands, help and balloon texts (control_menus.cpp,
  // control_commands.cpp) ----
  // Appends to `menu` for a command id of 1 to 18025; null otherwise.
  MenuOption* menu_option_add(const char* text, int command, Picture* picture = nullptr, uint32_t option_flags = 0);
  MenuOption* menu_option_add_value(const char* text, int command, int value, uint32_t option_flags = 0);
  MenuOption* menu_option_add_w(const wchar_t* text, int command, Picture* picture = nullptr,
                                uint32_t option_flags = 0);
  // A separator unless the last option is one already.
  void menu_separator_add();
  Menu* menu_submenu_add(const char* title, Picture* picture, int command);
  // Fills the menu from this control, its owners, the window and the
  // standard entries; true when the menu is not blank.
  bool context_menu_build(Menu& target, int reason, const Point& p);
  void menu_option_run(MenuOption* option);
  // Posts the command with its source to the window.
  bool command_send(int command, Control* source);
  void help_file_get(String& out);
  void balloon_help_set(const char* title, const char* text, const char* hint, Picture* picture);
  void balloon_help_w_set(const wchar_t* title, const wchar_t* text, const wchar_t* hint, Picture* picture);

  // ---- image capture (control_image_capture.cpp) ----
  // The control as shown into the picture (24 bits; image_* options),
  // resampled by the factor; false when the control is not visible.
  bool image_grab(Picture& picture, int options, double factor);
  bool image_clipboard_copy(int options, double factor);
  // Grabs and saves to the file (path text; the extension gives the type).
  bool image_save(const String& path, int options, int quality, double factor);
  // Grabs without ClearType and prints through the picture-print path.
  bool image_print(int print_kind, const char* document_name);
  void image_capture(const char* caption, const char* question);
  void image_capture_command();

  // ---- notifications up the owner chain (control_notify.cpp) ----
  // entry_delete_notify on the control and its owners, then the window's
  // entries_delete_query: true when the window refuses.
  bool entry_delete_query_send(int code);
  void entry_deleted_send(int code);
  // Nothing for code 0 or without a window; the owners (not the control)
  // and then the window's hook.
  void selection_changed_send(int code);
  void edit_changed_send(int code);
  // change_notify on the control and every owner, stopping at the first
  // that died, then the window's change_hook.
  void change_send(int code);

  // ---- keys (control_keys.cpp) ----
  // Runs a command through the window, the control and its owners
  // (command_run_* options; control_commands.cpp).
  bool command_run(int command, int run_flags, Control* source);
  bool key_handle(int key, int modifiers);
  // The active child first (control_active_child_keys_first), the owner
  // first (control_inplace_editor), the control, then the context-menu key.
  bool key_route(int key, int modifiers);
  void mouse_inside_set(bool inside);
  bool is_hot() const { return hot != 0; }

  // ---- geometry, clipping and repainting (control_geometry.cpp) ----
  void rect_set(const Rect& r);
  void move_by(int dx, int dy);
  void rect_store(const Rect& r) { inner_rect = r; }
  void place_auto_height(int left, int top, int right);
  bool rect_from_window_set(const Rect& r);
  void relayout();
  void metrics_stale_set(bool stale);
  bool has_rect() const { return rect.left || rect.top || rect.right || rect.bottom; }
  bool transparent_set(bool on);
  void clip_list_clear(bool recursive);
  bool clip_remove(const void* key);
  void clip_set(const Rect& r, const void* key);
  void hit_rect_get(Rect& out);
  void visible_inner_get(Rect& out);
  bool contains_point(const Point& p);
  bool inner_contains(const Point& p);
  bool border_hit(const Point& p) const;
  void map_point(Point& p) const;
  void map_point_local(Point& p) const;
  void rect_unscaled(Rect& out) const;
  void window_rect(Rect& out) const;
  void inner_rect_window(Rect& out) const;
  void inner_rect_screen(Rect& out) const;
  double window_scale_x() const;
  HWND hwnd() const;
  void invalidate();
  void invalidate_inner();
  void region_add_opaque(HRGN region);
  void region_add_rect(HRGN region, const Rect& r);
  // A bevel of the padding's width in the background element's colour
  // (divider.cpp); the guard draws nothing for a flat (transparent or
  // inactive-look) control and answers true.
  bool edge_draw(Canvas& canvas, uint32_t edge_flags);
  bool edge_draw_unless_flat(Canvas& canvas, uint32_t edge_flags);
  WindowBase* paint_window() const;
  // Draws the control in its window's paint pass, clipped to its clip
  // rectangle; nothing when it is invisible or has its own window.
  void paint_in_window(Canvas& canvas);
  // Moves the item controls of a group together out of view (slide_in
  // false: they end moved by the inner width or height) or into it (they
  // end where they were), over duration_ms along an eased path; direction
  // slide_up to slide_left, others move nothing. The listener gets
  // slide_step after each step.
  void controls_slide(Throng<Control*>& items, int direction, int duration_ms, bool slide_in,
                      Control* listener);

  // ---- the own unclipped window (control_unclipped.cpp) ----
  void unclipped_set(bool on, HWND handle = nullptr);
  bool unclipped_in_chain() const;
  void unclipped_position();

  // ---- colours and fonts (control_colors.cpp, control_fonts.cpp) ----
  int background_element_index();
  int text_element_index();
  uint32_t background_edge_flags(uint32_t edge_flags) const;
  bool background_fill(Canvas& canvas, const Rect& r, uint32_t edge_flags, const Point* offset);
  bool background_fill_rect(Canvas& canvas, uint32_t edge_flags, const Point* offset) {
    return background_fill(canvas, rect, edge_flags, offset);
  }
  bool background_fill_at(Canvas& canvas, const Rect& r, uint32_t edge_flags, double brightness,
                           const Point* offset);
  void color_elements_copy(const Control* other);
  void font_build(FontSpec& out) const;
  void font_spec_apply(const FontSpec& spec);
  bool font_size_set(double points);
  void passive_set(bool on);
  void font_style_add(uint32_t bits) {
    font_style |= bits;
    font_style_mask |= bits;
  }
  bool charset_set(int32_t value);
  void heading_font_set();
  bool font_fits_height() const { return (flags & control_font_fits_height) != 0; }
  void font_fit_height(bool update);
  void line_height_update(Canvas& canvas);
  int line_height_get() const { return line_height; }
  void line_height_store(int value) { line_height = value; }
  FontData* font_select(Canvas& canvas);
  int code_page_get();
  double font_step_factor() const;
  void font_step_set(int step, bool rebuild);
  bool font_step_command(int command);
  void font_size_menu_add(Menu& menu, bool separator_before);

  // ---- fields ----
  HashTable<int32_t, uint64_t> accelerators;
  uint32_t live_mark = control_live_mark;
  Control* window_next = nullptr;
  Control* window_prev = nullptr;
  String balloon_text;
  String balloon_title;
  String balloon_hint;
  ControlClip clip;
  int32_t dependency_kind = dependency_none;
  int32_t dependency_value = INT_MIN;
  String dependency_name;
  int32_t menu_anchor = control_menu_anchor_default;
  uint32_t menu_flags = 0;
  int32_t menu_reason = 0;
  uint32_t flags = 0;
  uint32_t flags2 = 0;
  int32_t line_height = 0;
  int32_t charset = -1;
  int32_t code_page = -1;
  int32_t repaint_pending = repaint_none;
  String font_face;
  double font_scale = 1.0;
  uint32_t font_style = 0;
  uint32_t font_style_mask = 0;
  int32_t id = control_id_none;
  Rect rect{0, 0, 0, 0};
  int32_t kind = control_kind_plain_base;
  Throng<int32_t> load_groups;
  String help_file;
  String help_topic;
  int32_t hot_mode = 1;
  Rect inner_rect{0, 0, 0, 0};
  int32_t justification = justification_left;
  Control* remembered_child = nullptr;
  Control* active_child = nullptr;
  int32_t focus_mark = -1;
  Picture* balloon_picture = nullptr;
  WindowBase* unclipped_window = nullptr;
  bool encrypted = false;
  bool painted = false;
  bool balloon_keep = false;
  bool no_image_menu = false;
  int8_t hot = 0;
  uint32_t press_state = 0;
  int8_t font_step = 0;
  Control* group_leader = nullptr;
  Throng<Control*> group_members;
  int32_t padding = 0;
  HCURSOR cursor = nullptr;
  FontSpec font;
  String name;
  Var default_value;
  Menu menu;
  int32_t serial = 0;
  int32_t background_element = element_editbox_background;
  int32_t text_element = element_editbox_text;
  int32_t disabled_background_element = element_disabled_background;
  int32_t disabled_text_element = element_disabled_text;
  int32_t focus_background_element = element_focus_background;
  int32_t focus_text_element = element_focus_text;
  int32_t hot_background_element = element_hot_background;
  int32_t hot_text_element = element_hot_text;
  int32_t highlight_background_element = element_highlight_background;
  int32_t highlight_text_element = element_highlight_text;
  // The entries of `subcontrols` that hold a record: while they are all of
  // them, no entry is empty and an added subcontrol needs no search for one.
  // Declared before the list, so that it outlives the records the list
  // deletes.
  int32_t subcontrol_records = 0;
  Deque<Mutuality<SubcontrolMutuality>> subcontrols;
  Mutuality<SubcontrolMutuality> owner_link;
  Mutuality<ControlMutuality> hover_link;
  FormWindow* window = nullptr;

 private:
  void relayout_fields();
  void font_step_apply(int step, bool rebuild);
};

// True when the pointer is a control that still lives: the live-object
// registry first (never reading freed memory), then the live mark. Code that
// pumps messages keeps the serial as well, since addresses are reused.
bool control_is_alive(const Control* control);

// The serial number the next control will take.
int32_t control_serial_peek();

// A font-size group: the leader and the members (a null-ended list) can
// change their font size; the leader lists the members, each member names
// the leader.
void control_group_make(Control* leader, ...);

// The eased share (0 to 1) of a slide at time t (0 to 1).
double slide_ease(double t);

// The colour of a skin element (the colour of its surface); none outside the
// table.
Color control_element_color(int element);
