// FormWindow: the framework window that hosts controls.
//
// It keeps its controls in one doubly linked list (the controls' own
// window_next / window_prev links), which is their tab, hit-test and paint
// order, and offers the walks over that list. This module holds what a
// control needs of its window: construction, the list, the window's reaction
// to a newly attached control, marking every control's metrics stale, and
// the references (focus, capture, tick list) that a control leaving the
// window must clear.
//
// Invariant: a control is in the list exactly while its `window` is this
// window; the focus control, when set, is in the list.
#pragma once

#include <cstdint>

#include "qx/containers/list.h"
#include "qx/containers/throng.h"
#include "qx/containers/owned_ptr.h"
#include "qx/controls/arrange_rows.h"
#include "qx/containers/vector.h"
#include "qx/controls/control.h"
#include "qx/controls/scrollbar.h"
#include "qx/window/window_base.h"

class Picture;
class RadioControl;
class StatusBar;

// Window state bits the hosting code reads (WindowBase::state).
constexpr uint64_t form_state_no_focus_take = 0x4000;
constexpr uint64_t form_state_no_set_focus = 0x10000;

// The period of the control tick timer (timer_control_ticks).
constexpr uint32_t control_tick_period_ms = 75;

// A window of this kind paints (its background picture) even without
// controls.
constexpr int32_t form_window_kind_always_paints = 2;
// The state-load group that every control belongs to.
constexpr uint32_t state_mask_all = 0x80000000;
// Flags of FormWindow::state_exchange.
constexpr uint32_t state_skip_options = 0x1;
constexpr uint32_t state_skip_position = 0x2;
constexpr uint32_t state_skip_controls = 0x4;
// The store is used as it is, without its sections.
constexpr uint32_t state_store_as_is = 0x8;
constexpr uint32_t state_values = 0x20;
// Paint-pass flag: the focus control gives up the focus before the pass.
constexpr int paint_flag_no_focus = 0x8;

// Runs every listed control's tick; the handler of timer_control_ticks
// (installed by form_window_handlers_install).
void form_window_tick_timer(WindowBase* window);
// Enters the form window's timer handler in the window system's table.
void form_window_handlers_install();
// Fills the tables through which buttons and scroll bars reach their window
// (form_window_buttons.cpp); part of form_window_handlers_install.
void controls_window_hooks_install();

// Binds a keystroke (key, modifier bits) to a command of the control.
void control_accelerator_add(Control* control, int key, int modifiers, int command);

class FormWindow : public WindowBase {
 public:
  FormWindow();
  ~FormWindow() override;

  // Every control pointer null, no command running, the mnemonic modifiers
  // Ctrl (the constructor's last step).
  void fields_init();

  // ---- the control list ----
  void control_link(Control* control);
  void control_unlink(Control* control);
  bool control_is_hosted(const Control* control) const;
  // Takes every control off screen and out of the window.
  void controls_detach();
  void controls_metrics_invalidate();
  void controls_font_update();
  void controls_restyle();

  // Walks: each first stores the start in the caller's cursor, each next
  // advances it; null at the end.
  Control* control_first(Control*& cursor) const;
  Control* control_next(Control*& cursor) const;
  Control* visible_control_first(Control*& cursor) const;
  Control* visible_control_next(Control*& cursor) const;
  Control* enabled_control_first(Control*& cursor) const;
  Control* enabled_control_next(Control*& cursor) const;
  Control* shown_control_first(Control*& cursor) const;
  Control* shown_control_next(Control*& cursor) const;
  Control* button_first(Control*& cursor) const;
  Control* button_next(Control*& cursor) const;
  Control* editbox_first(Control*& cursor) const;
  Control* editbox_next(Control*& cursor) const;
  Control* radio_first(Control*& cursor) const;
  Control* radio_next(Control*& cursor) const;
  Control* tree_first(Control*& cursor) const;
  Control* tree_next(Control*& cursor) const;

  // ---- the window's side of a control ----
  // A control was attached: by default it updates its font.
  virtual void control_attached(Control* control);
  // Takes the focus off the focus control.
  void control_focus_clear(bool notify);
  // Takes the focus from a control being disabled.
  void control_focus_drop(Control* control);

  // ---- focus (form_window_focus.cpp) ----
  // Gives the control the window's focus; a request that re-enters for the
  // same control is refused.
  bool focus_to(Control* control, bool notify);
  bool focus_control_set(Control* control, bool notify);
  // Tab order: forward or backward over the focusable tab stops.
  void focus_cycle(bool forward);
  void focus_restore();
  // Native window, enabled and visible.
  bool is_interactive() const;
  void popups_cancel_all();
  void hot_clear_all();
  bool focus_take() override;
  bool focus_move(bool gained, HWND other) override;
  void focus_clear() override;
  void activate_if_top() override;
  virtual bool control_focus(Control* control) { return control ? control->focus_set(true) : false; }
  virtual void control_focus_changing(Control* control, bool gaining) {}
  virtual void control_focus_changed(Control* control, bool gaining) {}

  // ---- mouse routing (form_window_mouse.cpp) ----
  // A logical point in the control's space: scaled, or unscaled client
  // space for a view-fixed control.
  void control_point(const Control* control, Point& p) const;
  bool mouse_button_dispatch(int x, int y, int flags);
  bool mouse_button_to_control(Control* control, const Point& p, int flags);
  bool exclusive_button(const Point& logical, int flags);
  bool mouse_move_to_controls(int x, int y, int flags);
  void mouse_leave_all();
  bool cursor_update_at(int x, int y);
  bool on_mouse_button(int button, int kind, const Point& p, int flags) override;
  bool on_mouse_move_hook(const Point& p, int flags) override;
  void on_mouse_move(const Point& p, int flags) override;
  void on_mouse_leave() override;
  bool on_mouse_wheel(const Point& screen_point, double steps, int flags) override;
  bool on_mouse_hwheel(const Point& screen_point, double steps, int flags) override;
  virtual bool left_down_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool left_up_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool left_click_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool left_double_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool middle_down_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool middle_up_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool middle_click_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool middle_double_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool right_down_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool right_up_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool right_click_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool right_double_hook(Control* control, int x, int y, int flags) { return false; }

  // ---- keys (form_window_keys.cpp) ----
  bool key_first(int key, int flags) override;
  bool key_to_control(Control* target, int key, int modifiers);
  // A letter under the mnemonic modifiers, upper-cased, offered to every
  // control's hotkey_handle in list order.
  bool mnemonic_key(int key, int flags);
  // Ctrl+Tab: the next or previous folder or page; false without one.
  bool page_step(bool backward);
  virtual bool control_key_hook(Control* control, int key, int modifiers) { return false; }
  // Clicks the default button when it is visible and enabled; false when
  // there is none (form_window_buttons.cpp).
  virtual bool default_button_press();
  // Opens the debug window (FormWindow::debug_window_show).
  virtual void debug_window_open();
  // The debug window over the window (developer_hooks.h).
  static void debug_window_show(FormWindow* window);
  // The screenshot series: the window's placement, the settings and the
  // skin are kept and restored around its two screenshot steps
  // (developer_screenshots.cpp).
  static void screenshots_take(FormWindow* window);

  // ---- the common commands (window_command_common.cpp) ----
  bool on_command(int id, LPARAM source) override;
  // Every form window takes the keys the keyboard hook routes to it.
  bool hook_keys_wanted() override;

  // ---- radio groups (form_window_radios.cpp) ----
  // Checks and focuses the next (or previous) visible, enabled radio of the
  // radio's group, wrapping around.
  void radio_step(RadioControl* radio, bool forward);
  RadioControl* radio_checked_find(int group) const;
  // The checked radio's id; INT_MIN when none of the group is checked.
  int radio_checked_value(int group) const;
  RadioControl* radio_check_by_value(int id, int group, int check_flags);

  // ---- the running command and the control hooks (form_window_command.cpp) ----
  // The re-entry lock of commands: false while another command runs.
  bool command_begin(int command, uint32_t command_flags);
  void command_end(int command);
  // After command_end returned the lock to idle.
  virtual void command_ended(int command) {}
  // Asked first with every command a control runs; true takes it.
  virtual bool command_hook(Control* control, int command) { return false; }
  // Before a control's context menu is built (true: no menu) and after.
  virtual bool context_menu_begin_hook(Control* control, Menu& menu, int x, int y) { return false; }
  virtual void context_menu_end_hook(Control* control, Menu& menu) {}
  // Opens the help file at the topic for a control.
  virtual bool control_help_open(Control* control, const String& file, const String& topic);

  // ---- ticks and capture (form_window_ticks.cpp) ----
  void tick_add(Control* control);
  // Removes a control from the tick list; false when it was not there.
  bool tick_remove(Control* control);
  void tick_timer_start();
  void tick_timer_stop();
  void tick_all();
  // Restarts the ticks when the window is restored.
  void on_size_hook() override;
  void control_capture_set(Control* control);
  void control_capture_release();

  // ---- buttons and scroll bars (form_window_buttons.cpp) ----
  // The first control in the list with the default-button state; null when
  // none.
  Control* default_button_find() const;
  // A press reached the window; true ends it.
  virtual bool button_pressed_hook(Control* button) { return false; }
  // One of the two frame bars, or another scroll bar, changed its value.
  virtual void scrollbar_scrolled(bool horizontal, int amount) {}
  virtual void control_scrolled(Control* control, int amount) {}
  // The frame bar, made and attached on first use.
  ScrollbarControl* frame_bar_get(bool horizontal);
  // The bar's thickness: its current size, or the system metric; 0 without it.
  int hscroll_height(bool current) const;
  int vscroll_width(bool current) const;
  // Places the frame bars along the bottom and the right of the content.
  void content_rect_adjust(Rect& rect) override;

  // ---- arrangement (form_window_arrange.cpp) ----
  int controls_arrange_rows(uint32_t flags, const ArrangeEntry* entries, const Rect& area);
  int controls_arrange_rows_list(uint32_t flags, ArrangeList& list, const Rect& area);
  // Arranges the window's own controls in its control area below the banner,
  // then grows (arrange_window_grow) or fits (arrange_window_fit) the window.
  int controls_arrange(uint32_t flags, const ArrangeEntry* entries);
  int controls_arrange_list(uint32_t flags, ArrangeList& list);
  // (control, flags) pairs up to a null control.
  int controls_arrange_va(uint32_t flags, Control* control, ...);
  void buttons_align(int justification, const Rect& area, const Throng<Control*>& buttons);
  // ---- painting (form_window_paint.cpp) ----
  void paint_content(Canvas& canvas) override;
  // The controls in list order, clipped to the control area; only the
  // exclusive control and its subcontrols when there is one.
  void controls_paint(Canvas& canvas);
  void exclusive_paint(Canvas& canvas);
  // The content rectangle in logical coordinates.
  void control_area_get(Rect& out);
  void paint_begin(Canvas& canvas, int paint_flags);
  void paint_end(Canvas& canvas);
  void paint_region_collect(HRGN region);
  void opaque_region_collect(HRGN region);
  void background_exclude(HRGN region) override;

  // ---- drag and drop (form_window_drop.cpp) ----
  // Asks the controls under the point whether they take the dragged data;
  // the record's point becomes the scaled one.
  bool drag_accept_at(DropRecord& record);
  bool data_drop_at(DropRecord& record);
  bool folders_drop_at(DropRecord& record, Vector<String>& names);
  bool files_drop_at(DropRecord& record, Vector<String>& names_w);
  bool text_drop_at(DropRecord& record, const String& text, const String& text_w);
  bool drag_enter(DropRecord& record) override;
  bool drag_over(DropRecord& record) override;
  bool drop_generic(DropRecord& record) override;
  bool drop_files_w(DropRecord& record, Vector<String>& names_w) override;
  bool drop_files(DropRecord& record, Vector<String>& names) override;
  bool drop_text(DropRecord& record, const String& text, const String& text_w) override;
  // A detected drag: the control that armed it starts its drag.
  void drag_begin(const Point& press, int button, void* payload) override;
  bool drag_start(const Point& press, int button, void* payload);
  // Re-evaluates the controls' enabling by their dependencies.
  virtual void control_dependencies_update();

  // ---- the window's operations for its controls (form_window_operations.cpp) ----
  // Hooks a derived window overrides; the defaults answer false or do
  // nothing unless said otherwise.
  // The first control whose name equals the text exactly; null for "".
  Control* control_find(const char* name);
  // The activation of a window that embeds one main control: the window
  // is activated as a top-level window, then the control takes the focus.
  void activate_embedded_focus(Control* embedded);
  virtual bool spare_window_query_a(ControlArg a, ControlArg b) { return false; }
  virtual void button_down_hook(Control* button) {}
  virtual void button_up_hook(Control* button) {}
  virtual bool spare_window_query_b(ControlArg a, ControlArg b, ControlArg c) { return false; }
  virtual void spare_window_hook_a(ControlArg a, ControlArg b, ControlArg c) {}
  virtual void check_changed_hook(Control* control, bool checked) {}
  virtual void spare_window_hook_b(ControlArg a) {}
  virtual bool combo_entry_delete_query(Control* combobox, int code) { return false; }
  virtual void combo_entry_deleted(Control* combobox, int code) {}
  virtual void dropdown_changed_hook(Control* control, int code) {}
  virtual void selection_changed_hook(Control* control, int code) {}
  virtual void edit_changed_hook(Control* control, int code) {}
  virtual void spare_window_hook_d(ControlArg a, ControlArg b) {}
  // The 8-bit texts are in code page 1252; passed on as UTF-16.
  virtual void control_error_show_for(Control* control, const char* message, const char* detail, Picture* picture);
  // Shows an error pointing at the control: focus and blinking highlight,
  // the box bound to it, the highlight off afterwards.
  virtual void control_error_show_for_w(Control* control, const String& message_w, const String& detail_w,
                                        Picture* picture);
  virtual bool drag_accept_hook(Control* control, DropRecord& record) { return false; }
  virtual bool data_drop_before(Control* control, DropRecord& record) { return false; }
  virtual bool data_drop_after(Control* control, DropRecord& record) { return false; }
  virtual bool folders_drop_before(Control* control, DropRecord& record, Vector<String>& names) { return false; }
  virtual bool files_drop_before(Control* control, DropRecord& record, Vector<String>& names_w) { return false; }
  virtual bool folders_drop_after(Control* control, DropRecord& record, Vector<String>& names) { return false; }
  virtual bool files_drop_after(Control* control, DropRecord& record, Vector<String>& names_w) { return false; }
  virtual bool text_drop_before(Control* control, DropRecord& record, const String& text, const String& text_w) {
    return false;
  }
  virtual bool text_drop_after(Control* control, DropRecord& record, const String& text, const String& text_w) {
    return false;
  }
  virtual bool spare_window_query_d(ControlArg a, ControlArg b, ControlArg c) { return false; }
  // True keeps a drawer from changing folder.
  virtual bool folder_change_hook(Control* drawer, ControlArg a, ControlArg b, ControlArg c) { return false; }
  virtual void spare_window_hook_e(ControlArg a, ControlArg b, ControlArg c, ControlArg d) {}
  virtual void editbox_changing(Control* editbox) {}
  virtual void editbox_changed(Control* editbox) {}
  // True refuses a change of the editbox's text mode.
  virtual bool editbox_mode_query(Control* editbox) { return false; }
  // May move the position; true vetoes the caret move.
  virtual bool caret_move_query(Control* editbox, int& position) { return false; }
  virtual void caret_moved(Control* editbox) {}
  virtual void editbox_scrolled(Control* editbox) {}
  virtual void editbox_selection_changed(Control* editbox) {}
  virtual void help_keywords_written(const String& file) {}
  virtual void menu_hook_first(Control* control) {}
  virtual void menu_hook_middle(Control* control) {}
  virtual void menu_hook_last(Control* control) {}
  // True: the window refuses the deletion.
  virtual bool entries_delete_query(Control* control, int code) { return false; }
  virtual void entries_deleted(Control* control, int code) {}
  virtual bool entry_rename_query(Control* list, int index) { return false; }
  virtual void entry_rename_started(Control* list, int index) {}
  virtual bool entry_rename_end_query(Control* list, int index, const String& text, bool text_is_wide, bool& cancel) {
    return false;
  }
  virtual void entry_renamed(Control* list, int index, int flag) {}
  virtual bool entry_insert_query(Control* list, int index) { return false; }
  virtual bool entry_move_query(Control* list, int from, int to) { return false; }
  virtual void entry_inserted(Control* list, int index) {}
  virtual void change_hook(Control* control, int code) {}
  virtual bool list_changed_hook(Control* list, int code) { return false; }
  virtual void spare_window_hook_f() {}
  // A file list of the window is about to browse, copy, edit, preview or
  // expand its files, or a file list was pasted into it.
  virtual void file_list_hook(Control* file_list) {}
  // A radio was checked: the dependencies follow.
  virtual void radio_checked_hook(Control* radio, ControlArg argument);
  // Checks the spelling of the controls' balloon texts and shows the
  // misspelled words (developer_tools.h).
  virtual void balloon_spell_check();
  // Every control's metrics stale, and the window laid out at once.
  virtual void slider_moved(Control* slider);
  virtual bool slider_double_click_hook(Control* slider, int x, int y, int flags) { return false; }
  // The table's hooks (a true query answer refuses or takes the event).
  virtual void cell_button_hook(Control* table, Control* button, int column, int row) {}
  virtual bool cell_click_query(Control* table, int row, int column, const Point& p) { return false; }
  virtual void cell_edited(Control* table, int row, int column, const String& old_text) {}
  virtual bool cell_edit_query(Control* table, int row, int column, bool entering) { return false; }
  virtual void focus_cell_changed(Control* table, int row, int column, bool entering) {}
  virtual void cell_changed(Control* table, Control* control, int row, int column) {}
  virtual void header_click_hook(Control* table, Control* button, int column) {}
  virtual void table_selection_hook(Control* table, Control* source, int code) {}
  virtual void table_edit_hook(Control* table, Control* control, ControlArg argument) {}
  virtual void table_dropdown_hook(Control* table, Control* control, ControlArg argument, int row, int column) {}
  virtual void table_menu_hook_begin(Control* table) {}
  virtual void table_menu_hook_rows(Control* table) {}
  virtual void table_menu_hook_tools(Control* table) {}
  virtual void table_menu_hook_end(Control* table) {}
  // True: the window wrote the file itself.
  virtual bool csv_export_hook(Control* table, uint32_t& field_flags, int& encoding, int separator,
                               const String& line_end) {
    return false;
  }
  virtual bool rows_delete_query(Control* table, int first, int last) { return false; }
  virtual bool row_duplicate_query(Control* table, int row) { return false; }
  virtual void row_duplicated(Control* table, int source_row, int new_row) {}
  virtual void rows_deleted(Control* table, int first, int last) {}
  virtual bool cell_double_click_hook(Control* table, int row, int column) { return false; }
  virtual void table_changing_hook(Control* table, ControlArg argument) {}
  virtual void table_changed_hook(Control* table, ControlArg argument) {}
  virtual bool hotspot_click(Control* table, int row, int column) { return false; }
  virtual void cell_radio_hook(Control* table, Control* control, int row, int column) {}
  virtual bool row_add_query(Control* table) { return false; }
  virtual void row_added(Control* table, int row) {}
  virtual bool import_command_hook(Control* table) { return false; }
  virtual bool import_hook(Control* table, const String& path_w, int64_t file_size, uint32_t& import_flags,
                           int& code_page) {
    return false;
  }
  virtual bool import_begin_hook(Control* table) { return false; }
  virtual void import_done_hook(Control* table) {}
  virtual bool row_selection_changed(Control* table, int row, int column, int state) { return false; }
  virtual bool range_select_query(int& first, int& last) { return false; }
  virtual void range_selected(int first, int last) {}
  virtual bool row_count_query(Control* table, int count) { return false; }
  virtual void row_count_changed(Control* table, int old_count) {}
  virtual void sort_changed(Control* table) {}
  virtual bool columns_swap_query(Control* table, int a, int b) { return false; }
  virtual void columns_swapped(Control* table, int a, int b) {}
  virtual bool row_move_query(Control* table, int from, int to) { return false; }
  virtual void row_moved(Control* table, int from, int to) {}
  // Flags with 0x8 from a click; the point (-1, -1) from the Space key.
  virtual void text_control_activated(Control* text, int x, int y, int flags) {}
  // True: the window took the balloon request.
  virtual bool balloon_request_hook(ControlArg request) { return false; }
  virtual void branch_menu_hook(Control* tree, ControlArg branch, Menu& menu) {}
  virtual bool branch_delete_query(Control* tree, ControlArg branch) { return false; }
  virtual void branch_deleted(Control* tree, ControlArg branch) {}
  virtual bool branch_drag_query(Control* tree, ControlArg branch) { return false; }
  virtual bool branch_drop_query(Control* tree, IDataObject* data, uint32_t effect, const String& source_path,
                                 const String& target_path) {
    return false;
  }
  virtual void branch_dropped(Control* tree, IDataObject* data, uint32_t effect, const String& source_path,
                              const String& target_path) {}
  virtual bool branch_rename_query(ControlArg branch, const String& new_name) { return false; }
  virtual void branch_rename_done(ControlArg branch, const String& old_name) {}
  virtual void branch_rename_started(Control* tree, ControlArg branch) {}
  virtual void branch_added(Control* tree, ControlArg branch) {}
  virtual void branch_renamed(Control* tree, ControlArg branch) {}
  virtual void branch_options_hook(Control* tree, Menu& menu) {}
  virtual void tree_options_hook(Control* tree, Menu& menu) {}
  virtual void branch_tools_hook(Control* tree, Menu& branch_options, Menu& tools) {}
  virtual void tree_tools_hook(Control* tree, Menu& menu) {}
  virtual bool tree_menu_hook(Control* tree) { return false; }
  virtual bool tree_menu_end_hook(Control* tree) { return false; }
  virtual bool spare_window_query_e(ControlArg a, ControlArg b, ControlArg c) { return true; }
  virtual void spare_window_hook_g(ControlArg a, ControlArg b, ControlArg c) {}
  virtual void branch_loaded(Control* tree, ControlArg branch) {}
  virtual bool branch_middle_click_hook(Control* tree, int x, int y, int flags, ControlArg branch) { return false; }
  virtual void print_font_applied(Control* control) {}
  // False refuses making the branch current; the flags may change.
  virtual bool branch_select_query(Control* tree, ControlArg branch, uint32_t& select_flags) { return true; }
  // False refuses a change of the tree's current branch.
  virtual bool branch_change_query_hook(Control* tree, int code, ControlArg branch, uint32_t select_flags) {
    return true;
  }
  virtual bool branch_change_notify_hook(Control* tree, int code, ControlArg branch, uint32_t select_flags) {
    return false;
  }

  // ---- the status bar (form_window_status.cpp) ----
  // With a status bar, the hot menu option's command goes to its
  // command_help (0: an option without one; -1: none hot).
  void menu_hot_changed(WindowBase* menu_window, MenuOption* option) override;
  // A chosen option (or none) empties the status bar's text before the
  // base carries the choice out.
  bool on_menu_select(Menu* menu, MenuOption* option, int flags) override;

  // ---- saved states (control_state_save.cpp) ----
  // state_save of every control not marked control2_state_not_saved; when
  // reading, the controls are restyled and laid out again afterwards.
  void control_states_save(SettingsStore& store);
  // state_load_prepare of every control, then state_load of each control
  // that is loaded and in the group given (state_mask_all: every one).
  void control_states_load(SettingsStore& store, uint32_t mask);
  static bool control_matches_state_mask(Control* control, uint32_t mask);
  // Saves or restores the whole window (state_skip_... and state_values
  // flags): "Window" with its options and "WindowPosition", "Controls"
  // with the controls' options, "States" with their values.
  bool state_exchange(SettingsStore& store, uint32_t exchange_flags);
  // The window's state in an XML file of its own (path text): reading
  // loads and exchanges; writing creates the folder and replaces the file
  // only once the whole document is written beside it. False when nothing
  // was read or written (form_window_state_file.cpp).
  bool state_exchange_file(const String& path, bool reading, uint32_t exchange_flags);

  // ---- broadcasts, dependencies, errors and height (form_window_broadcasts.cpp) ----
  void on_settings_notify(WPARAM code, LPARAM argument) override;
  void on_closing() override;
  void on_system_settings_changed() override;
  bool on_show_window(bool shown, int reason) override;
  bool on_notify(HWND from, UINT_PTR id, UINT code, NMHDR* header, LRESULT* result) override;
  void refresh_all() override;
  void on_move() override;
  void position_restore() override;
  bool on_power_suspend_query() override;
  // The window's own closing hook, after the controls were told.
  virtual void closing_hook() {}
  // Run on every live top-level window once the interface editor has
  // restored all interface defaults (nothing by default).
  virtual void interface_defaults_restored() {}
  void control_error_show(Picture* picture, Control* control, const char* message, const char* detail);
  void control_error_show_w(Picture* picture, Control* control, const String& message_w, const String& detail_w);
  void control_error_show_default(Control* control, const char* message, const char* detail);
  void control_error_show_fmt(Picture* picture, Control* control, const char* format, ...);
  // Resizes the window so that the client holds the content height.
  void client_height_fit(int content_height);
  // Writes every control's help keywords to a temporary file (deleted at
  // exit) and starts the help viewer on the window's help file with it.
  bool help_keywords_show();

  // ---- fields ----
  Control* controls_head = nullptr;
  Control* controls_tail = nullptr;
  Control* focus_control = nullptr;
  Control* captured_control = nullptr;
  Control* remembered_focus_control = nullptr;
  Control* unclipped_control = nullptr;
  // Set only in a control's own unclipped window: the one control shown
  // there, which alone gets the events and is painted alone.
  Control* exclusive_control = nullptr;
  Control* initial_focus_control = nullptr;
  int32_t mnemonic_modifiers = 2;
  Throng<Control*> tick_controls;
  // The captured controls of the enclosing captures, innermost last.
  List<Control*> capture_stack;
  int32_t running_command = command_not_running;
  // The control that sent the last command (not owned).
  Control* command_source = nullptr;
  uint32_t running_command_flags = 0;
  // Set at construction; some dialogs clear it.
  uint8_t construction_flag = 1;
  // How the window discards its controls: non-zero detaches them, zero only
  // takes them off screen.
  uint8_t release_mode = 0;
  uint8_t height_fit_running = 0;
  // The frame bars: owned, made on demand.
  OwnedPtr<ScrollbarControl> hscrollbar;
  OwnedPtr<ScrollbarControl> vscrollbar;
  // The banner the arrangement places above the controls (borrowed), and
  // where it went.
  Picture* banner_picture = nullptr;
  // The window's status bar (borrowed; null: none). While set, it takes
  // its height off the bottom of the content.
  StatusBar* status_bar = nullptr;
  Rect banner_rect{0, 0, -1, -1};
};
