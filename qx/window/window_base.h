// WindowBase: the base of every framework window.
//
// A window object is a drawing context (it derives from Canvas, so a window
// paints on itself), owns the Windows window that represents it, carries an
// OLE drop target, and declares the window system's family of virtual
// operations: one per event that the shared window procedure and the
// message-handler table deliver, plus the queries with which the frame, the
// menus and the layout ask the concrete window what it wants. The
// operations are listed below in slot order (slots 0 to 3 are Canvas's);
// "hook" and "query" slots are extension points without a caller here.
//
// Invariants:
// - `live_tag` is window_live_tag exactly from construction to destruction,
//   and the live-object registry holds the address for the same time;
//   `WindowBase::is_alive` asks the registry before it reads anything.
// - `hwnd` is null while the Windows window does not exist; an object may
//   be created and closed several times.
// - Every cached rectangle starts (and is reset) in the empty form
//   {INT_MAX, INT_MAX, INT_MIN, INT_MIN}.
// Main thread only.
#pragma once

#include <windows.h>

#include <climits>
#include <cstdarg>
#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/containers/hashtable.h"
#include "qx/containers/list.h"
#include "qx/containers/throng.h"
#include "qx/core/geometry.h"
#include "qx/core/string.h"
#include "qx/window/canvas.h"
#include "qx/window/drop_target.h"
#include "qx/window/menu.h"
#include "qx/window/picture.h"
#include "qx/window/surface.h"
#include "qx/window/tray_icon.h"
#include "qx/window/window_placement.h"

class Animation;
class DataObject;
struct FontSpec;
class RegistryKey;
class SettingsStore;

class WindowBase;

// Click and double-click detection of one mouse button.
struct ClickRecord {
  uint32_t press_time = 0;
  uint32_t click_time = 0;
  Point press_point{INT_MIN, INT_MIN};
  Point click_point{INT_MIN, INT_MIN};
};

// The static tray icon record.
struct TrayIconRecord {
  HICON icon = nullptr;
  uint32_t flags = 0;
};

// The low and high 32 bits of the state-flag word.
enum WindowState : uint64_t {
  state_owned_popup = 0x1,
  state_keeps_caret = 0x2,
  state_caret_shown = 0x4,
  state_menu_mode = 0x8,
  state_closing = 0x10,
  state_fixed = 0x20,
  state_close_disabled_80 = 0x80,
  state_close_disabled = 0x100,
  state_no_minimize = 0x200,
  state_no_maximize = 0x400,
  state_no_maximize_800 = 0x800,
  state_no_maximize_1000 = 0x1000,
  state_no_clip_children = 0x8000,
  state_minimized_to_tray = 0x20000,
  state_maximized = 0x40000,
  state_mouse_inside = 0x80000,
  state_icon_flip = 0x200000,
  state_no_recent_files = 0x800000,
  state_whole_close_button = 0x1000000,
  state_own_dc = 0x2000000,
  state_window_menu_shown = 0x40000000,
  state_relayout_pending = 0x80000000,
  state_high_repaint_pending = 0x1ull << 32,
  state_high_close_static = 0x4ull << 32,
  state_high_right_click_menu = 0x40ull << 32,
  state_high_paint_buffer_timer = 0x400ull << 32,
  state_high_creating = 0x800ull << 32,
  state_high_frame_refresh = 0x1000ull << 32,
  state_high_composited = 0x4000ull << 32,
};

// Creation-style flags (the default is creation_default).
enum CreationStyle : uint32_t {
  creation_caption = 0x1,
  creation_sysmenu = 0x2,
  creation_maximize_box = 0x4,
  creation_minimize_box = 0x8,
  creation_sizable = 0x10,
  creation_owned_popup = 0x20,
  creation_child = 0x100,
  creation_disabled = 0x400,
  creation_overlapped = 0x800,
  creation_popup = 0x1000,
  creation_border = 0x2000,
  creation_show = 0x4000,
  creation_show_activate = 0x8000,
  creation_no_maximize = 0x10000,
  creation_close_static = 0x20000,
  creation_no_placement = 0x40000,
  creation_unicode = 0x80000,
  creation_no_restore = 0x100000,
  creation_default = 0x803F,
};

// Frame hit codes.
enum FrameHit : int32_t {
  hit_nowhere = 0,
  hit_client = 1,
  hit_caption = 2,
  hit_system_icon = 3,
  hit_close = 4,
  hit_maximize = 5,
  hit_minimize = 6,
  hit_enlarge = 7,
  hit_shrink = 8,
  hit_menu_bar = 9,
  hit_menu_left = 10,
  hit_menu_right = 11,
  hit_top = 12,
  hit_top_left = 13,
  hit_top_right = 14,
  hit_bottom = 15,
  hit_bottom_left = 16,
  hit_bottom_right = 17,
  hit_left = 18,
  hit_right = 19,
  hit_transparent = 20,
};

// Broadcast codes of the settings-notification message.
enum SettingsBroadcast : uint32_t {
  broadcast_skin_changed_full = 0x46053172,
  broadcast_skin_changed = 0x46053173,
  broadcast_setting_reload = 0x46053174,
  broadcast_setting_changed = 0x46053175,
};

// Standard command numbers posted by the window base.
enum WindowCommand : int {
  command_focus_child = 11457,
  command_restore_owner = 11188,
  command_exit = 11140,
  command_owner_after_close = 11512,
  command_unmaximized = 11541,
  command_moved = 11542,
  command_unmaximized_narrow = 11552,
};

constexpr int window_base_operation_count = 167;

// Flags of WindowBase::close.
enum CloseFlags : int {
  close_no_ask = 0x1,
  close_post_exit = 0x2,
  close_no_animation = 0x4,
  close_query_closing = 0x8,  // added to the flags given to close_query
};

class WindowBase : public Canvas {
 public:
  static constexpr uint32_t window_live_tag = 0xBEEEC001;
  static constexpr int32_t point_unset = INT_MIN;  // 0x80000000
  static constexpr int32_t exit_code_none = INT_MIN;

  WindowBase();
  ~WindowBase() override;
  WindowBase(const WindowBase&) = delete;
  WindowBase& operator=(const WindowBase&) = delete;

  // Sets the scalar fields to their defaults (the constructor's last step).
  void init();
  static bool is_alive(const WindowBase* window);
  static Rect rect_empty() { return Rect(INT_MAX, INT_MAX, INT_MIN, INT_MIN); }

  // ---- interface metrics (interface_metrics.cpp) ----
  // The interface gap with this window's pixels per point, at least 1.
  int gap_pixels_font() const;
  Size gap_size_font() const { return Size(gap_pixels_font(), gap_pixels_font()); }
  // 0.16 interface units in pixels.
  int small_gap_pixels() const;
  // The caption font selected on canvas; pair with font_restore.
  FontData* caption_font_select(Canvas& canvas) const;
  // Whether a point (window coordinates) lies in the border band.
  bool point_in_border(const Point& p) const;

  // ---- virtual operations, slot order (0 to 3 are Canvas's) ----
  void scale_set(const Size& viewport, const Size& window) override;  // 0
  int font_quality_get() override;                                    // 1
  virtual int close_glyph_get();                                      // 4
  virtual int enlarge_glyph_get();                                    // 5
  virtual int maximize_glyph_get();                                   // 6
  virtual int minimize_glyph_get();                                   // 7
  virtual int shrink_glyph_get();                                     // 8
  virtual int unmaximize_glyph_get();                                 // 9
  virtual bool maximize_button_shown();                               // 10
  virtual bool minimize_button_shown();                               // 11
  virtual bool settings_exchange(int direction, int flags);           // 12
  virtual bool options_exchange(SettingsStore& store);                // 13
  virtual int show_animation_wanted();                                // 14
  virtual int hide_animation_wanted();                                // 15
  virtual void focus_drop();                                          // 16
  virtual bool focus_take();                                          // 17
  virtual void on_foreign_process_ping();                             // 18
  virtual void help_show_default();                                   // 19
  virtual void help_file_set(const String& file, const String& topic);  // 20
  virtual void on_closing();                                          // 21
  virtual bool hook_keys_wanted();                                    // 22
  virtual int nc_hit_test(const Point& window_point);                 // 23
  virtual void background_load();                                     // 24
  // The two steps of the screenshot series (FormWindow::screenshots_take).
  virtual void screenshot_step_first() {}                             // 25
  virtual void screenshot_step_second() {}                            // 26
  virtual void activate_if_top();                                     // 27
  virtual void hook28() {}                                            // 28
  virtual void paint_hook() {}                                        // 29
  virtual void hook30() {}                                            // 30
  virtual bool enlarge_allowed();                                     // 31
  virtual void position_reset();                                      // 32
  virtual void position_restore();                                    // 33
  virtual bool shrink_allowed();                                      // 34
  virtual void on_activate(bool active);                              // 35
  virtual bool close_disabled();                                      // 36
  virtual void on_clipboard_update() {}                               // 37
  virtual void hook38() {}                                            // 38
  virtual void hook39() {}                                            // 39
  virtual void size_check();                                          // 40
  virtual void hook41() {}                                            // 41
  virtual void content_rect_adjust(Rect& rect) {}                     // 42
  virtual bool close_query(int flags);                                // 43
  virtual bool close_refused();                                       // 44
  virtual void hook45() {}                                            // 45
  virtual bool on_command(int id, LPARAM source);                     // 46
  virtual bool on_app_command(int command, int flags);                // 47
  virtual void hook48() {}                                            // 48
  virtual void hook49() {}                                            // 49
  virtual int arrange();                                              // 50
  virtual void on_before_create() {}                                  // 51
  virtual void on_after_create() {}                                   // 52
  virtual void on_created() {}                                        // 53
  virtual void hook54() {}                                            // 54
  virtual void hook55() {}                                            // 55
  virtual void on_destroyed() {}                                      // 56
  virtual bool on_device_change(WPARAM event, LPARAM data);           // 57
  virtual void on_system_settings_changed();                          // 58
  virtual bool query59() { return false; }                            // 59
  virtual void paint_content(Canvas& canvas);                         // 60
  virtual void menu_bar_paint(Canvas& canvas);                        // 61
  virtual void on_enable(bool enabled) {}                             // 62
  virtual void hook63() {}                                            // 63
  virtual bool show_begin();                                          // 64
  virtual void after_show() {}                                        // 65
  virtual bool hide_begin();                                          // 66
  virtual void animation_wait();                                      // 67
  virtual void menu_bar_menu_open(const String& command_text) {}      // 68
  virtual void on_focus_change(bool gained) {}                        // 69
  virtual bool idle();                                                // 70
  virtual bool on_key(int key, int flags);                            // 71
  virtual bool key_first(int key, int flags);                         // 72
  virtual bool key_unhandled(int key, int flags);                     // 73
  virtual bool key_hook(int key, int flags);                          // 74
  virtual void layout() {}                                            // 75
  virtual bool on_left_down(const Point& p, int flags);               // 76
  virtual bool on_left_up(const Point& p, int flags);                 // 77
  virtual bool on_left_click(const Point& p, int flags);              // 78
  virtual bool on_left_double_click(const Point& p, int flags);       // 79
  // The menu-window operations below are asked by the popup menu window
  // that this window owns; the bases take nothing and veto nothing.
  // First veto before a menu opens (true: it does not open).
  virtual bool menu_open_veto(WindowBase* menu_window, Menu* menu) { return false; }  // 80
  virtual void on_menu_open(Menu* menu);                              // 81
  virtual void on_menu_open2(WindowBase* menu_window, Menu* menu);    // 82
  virtual bool on_menu_select(Menu* menu, MenuOption* option, int flags);  // 83
  // Second veto, after the menu was rebuilt.
  virtual bool menu_open_veto2(WindowBase* menu_window, Menu* menu) { return false; }  // 84
  virtual bool menu_option_delete(Menu* menu, int index);             // 85
  // A right click on an option; true: handled instead of the own menu.
  virtual bool menu_option_context(WindowBase* menu_window, Menu* menu, int index, const Point& screen_point) {
    return false;
  }  // 86
  // Before an option is deleted in place; true: the window deleted it.
  virtual bool menu_option_delete_query(Menu* menu, int index) { return false; }  // 87
  // The hot option of a menu window changed (null: none).
  virtual void menu_hot_changed(WindowBase* menu_window, MenuOption* option) {}  // 88
  // A chosen option offered first; true: the window ran it.
  virtual bool menu_option_run_offer(WindowBase* menu_window, MenuOption* option) { return false; }  // 89
  // Before an option is renamed in place; true refuses.
  virtual bool menu_rename_query(Menu* menu, int index) { return false; }  // 90
  // The new text of a renamed option ('&' doubled); true: the window set it.
  virtual bool menu_rename_text(Menu* menu, int index, const String& text) { return false; }  // 91
  // An option was renamed in place.
  virtual void menu_renamed(Menu* menu, int index) {}  // 92
  // Before a popup runs; may change the menu window's flags.
  virtual void menu_popup_prepare(WindowBase* menu_window, Menu* menu, uint32_t* flags);  // 93
  virtual void menu_bar_hit(const Point& p);                          // 94
  virtual bool on_middle_down(const Point& p, int flags);             // 95
  virtual bool on_middle_up(const Point& p, int flags);               // 96
  virtual bool on_middle_click(const Point& p, int flags);            // 97
  virtual bool on_middle_double_click(const Point& p, int flags);     // 98
  virtual bool on_mouse_button(int button, int kind, const Point& p, int flags);  // 99
  virtual bool on_mouse_move_hook(const Point& p, int flags);         // 100
  // 0: cursor set (the system is told so), 1: not handled here but no
  // default either, anything else: the default procedure decides.
  virtual int on_set_cursor(const Point& screen_point);               // 101
  virtual void hook102() {}                                           // 102
  virtual void on_mouse_leave();                                      // 103
  virtual void on_mouse_move(const Point& p, int flags);              // 104
  virtual bool on_mouse_hwheel(const Point& screen_point, double steps, int flags);  // 105
  virtual bool on_mouse_wheel(const Point& screen_point, double steps, int flags);   // 106
  virtual void on_move();                                             // 107
  virtual bool on_nc_left_down(const Point& window_point);            // 108
  virtual bool on_nc_left_up(const Point& window_point);              // 109
  virtual bool on_nc_left_double(const Point& screen_point);          // 110
  virtual bool on_nc_mouse_move(const Point& window_point);           // 111
  virtual bool caption_button_track(int hit);                         // 112
  virtual bool on_nc_right_down(const Point& window_point);           // 113
  virtual bool on_nc_right_up(const Point& window_point);             // 114
  virtual void on_maximize_changed(bool maximized, int kind) {}       // 115
  virtual void hook116() {}                                           // 116
  virtual void on_size_hook() {}                                      // 117
  virtual bool on_power_suspend_query();                              // 118
  virtual void on_power_resume(WPARAM event) {}                       // 119
  virtual void position_save() {}                                     // 120
  virtual void on_resized(const Size& client);                        // 121
  virtual void hook122() {}                                           // 122
  virtual bool on_right_down(const Point& p, int flags);              // 123
  virtual bool on_right_up(const Point& p, int flags);                // 124
  virtual bool on_right_click(const Point& p, int flags);             // 125
  virtual bool on_right_double_click(const Point& p, int flags);      // 126
  virtual bool on_notify(HWND from, UINT_PTR id, UINT code, NMHDR* header,
                         LRESULT* result);                            // 127
  virtual bool screen_saver_block();                                  // 128
  virtual void settings_save_all();                                   // 129
  virtual void hook130() {}                                           // 130
  virtual bool on_show_window(bool shown, int reason);                // 131
  virtual void on_enter_size_move();                                  // 132
  virtual void on_exit_size_move();                                   // 133
  virtual void hook134() {}                                           // 134
  virtual LRESULT on_string_message(WPARAM wparam, const String& text);    // 135
  virtual LRESULT on_string_message_w(WPARAM wparam, const String& text);  // 136
  virtual void on_sys_color_change() {}                               // 137
  virtual bool on_query_end_session();                                // 138
  virtual void on_end_session();                                      // 139
  virtual void hook140() {}                                           // 140
  virtual void on_taskbar_created();                                  // 141
  virtual void on_taskbar_button_created();                           // 142
  virtual void on_timer(UINT_PTR id) {}                               // 143
  virtual void size_check2();                                         // 144
  virtual bool query145() { return false; }                           // 145
  virtual void on_tray_left_down(int id) {}                           // 146
  virtual void on_tray_left_up(int id);                               // 147
  virtual void on_tray_mouse_move(int id) {}                          // 148
  virtual void on_tray_right_down(int id) {}                          // 149
  virtual void on_tray_right_up(int id);                              // 150
  virtual bool on_message(UINT message, WPARAM wparam, LPARAM lparam);  // 151
  virtual void layout_invalidate();                                   // 152
  virtual bool system_menu_extend(Menu* menu);                        // 153
  virtual bool system_menu_extend2(Menu* menu);                       // 154
  virtual void window_menu_extend(Menu* menu) {}                      // 155
  virtual void refresh_all();                                         // 156
  virtual int run();                                                  // 157
  virtual bool region_get(HRGN* region);                              // 158
  virtual void hook159() {}                                           // 159
  virtual bool focus_move(bool gained, HWND other);                   // 160
  virtual void hook161() {}                                           // 161
  virtual void focus_clear();                                         // 162
  virtual void hook163() {}                                           // 163
  virtual void hook164() {}                                           // 164
  virtual void on_settings_notify(WPARAM code, LPARAM argument);      // 165
  virtual void on_activate_app() {}                                   // 166

  // ---- further menu-window operations ----
  // A radio option was chosen; true: the window took the choice.
  virtual bool menu_radio_chosen(WindowBase* menu_window, MenuOption* option) { return false; }
  // Left (-1) or Right (+1) at the end of a menu-bar menu; true when the
  // neighbouring menu opened.
  virtual bool menu_bar_neighbour_step(int direction) { return menu_bar_step(direction); }
  // The mouse over the window while one of its popups is open (screen
  // point); true when the window's menu bar took it.
  virtual bool menu_bar_mouse_move(const Point& screen_point) { return false; }
  // A right click on a toolbar the window owns (toolbar point, flags, the
  // command of the item under it or 11000); true when taken. The base
  // declines.
  virtual bool toolbar_right_click(int x, int y, int flags, int command) { return false; }

  // ---- drag and drop, rendering and background operations ----
  // Virtual operations beyond the numbered slots; the bases accept nothing.
  // The drag record is the drop target's (screen point, button, effect).
  virtual bool drag_enter(DropRecord& record) { return false; }
  virtual bool drag_over(DropRecord& record) { return false; }
  virtual void drag_leave() {}
  // Asked first on a drop; true ends the drop.
  virtual bool drop_generic(DropRecord& record) { return false; }
  virtual bool drop_files_w(DropRecord& record, Vector<String>& names_w) { return false; }
  virtual bool drop_files(DropRecord& record, Vector<String>& names) { return false; }
  virtual bool drop_text(DropRecord& record, const String& text, const String& text_w) { return false; }
  // A detected drag: the press point (client), the button and the payload.
  virtual void drag_begin(const Point& press, int button, void* payload) {}
  // Before the window is rendered into another canvas.
  virtual void render_prepare() {}
  // Removes from the region (client coordinates) the areas painted
  // separately (child controls).
  virtual void background_exclude(HRGN region) {}
  // The background of a window whose background setting is no skin colour.
  virtual void background_own_paint(Canvas& canvas, const Rect& rect) {}

  // ---- creation, closing and showing ----
  // Stores the creation-style flags and creates; true when the window
  // exists afterwards.
  bool create_with_style(uint32_t style);
  bool create();
  bool create_window(DWORD style, DWORD ex_style);
  // The system's default procedure for the window (0 without a window).
  LRESULT default_proc(UINT message, WPARAM wparam, LPARAM lparam);
  // True when the window is closed (or was never open); false when refused
  // or while a close of this window runs.
  bool close(int flags);
  bool close_now(int flags);
  void show(bool shown);
  void show_chain();
  bool activate();
  bool bring_to_front();
  bool foreground_bring();
  void activate_or_restore();
  bool is_disabled() const;
  void disabled_set(bool disabled);
  // Attaches the window DC of a CS_OWNDC class for the object's lifetime.
  void window_dc_attach();

  // The framework message loop (idle and blocking phases); returns the exit
  // value.
  int message_loop();
  bool loop_should_stop() const;
  int loop_end_code();

  // ---- owners and owned windows ----
  void owner_set(WindowBase* new_owner);
  void owned_remove(WindowBase* window);
  WindowBase* modal_top();
  WindowBase* owner_outermost();
  void owner_disable(bool disable);
  // (window_owners.cpp)
  void owned_add(WindowBase* window);
  HWND modal_top_handle();
  // Shows the window before its modal chain, or hides the chain first.
  void chain_show(bool shown);
  // Puts the given window right after this one in the z-order.
  bool z_place_below(HWND other);
  // The foreground window is this window or one of its owners.
  bool chain_contains_active();
  // 1 shows beside the owner (minimised with it), 2 activates, 3 brings
  // to the front.
  void show_mode_apply(int mode);
  static WindowBase* focus_window_get();
  static WindowBase* last_active_get();
  static void last_active_set(WindowBase* window);
  bool active_set();
  bool is_active_chain();

  // ---- messages and commands (window_owners.cpp) ----
  void owned_post(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT message_send(UINT message, WPARAM wparam, LPARAM lparam);
  // "Quillox Broadcast Message 3" to every owned window / to this one.
  void settings_notify_forward(WPARAM code, LPARAM argument);
  bool settings_notify_post(WPARAM code, LPARAM argument);
  LRESULT command_send(int id, LPARAM parameter = 0);
  LRESULT parent_command_send(int id, LPARAM parameter = 0);
  bool clipboard_listen();

  // ---- printing (print_window.cpp) ----
  // The window's image (capture flags) printed on one page through the
  // picture-print dialog: kind 1 prints, kind 2 shows the preview first.
  // An empty document name stands for the product's name.
  bool print_window(int kind, const char* document_name, int capture_flags);

  // ---- coordinates (window_coords.cpp); conversions work in place ----
  // The client area's corner on the screen; 0,0 on failure.
  Point client_origin_screen() const;
  void point_client_to_screen(Point& p) const;
  void rect_client_to_screen(Rect& r) const;
  void point_screen_to_client(Point& p) const;
  void rect_screen_to_client(Rect& r) const;
  void point_logical_to_screen(Point& p) const;
  void rect_logical_to_screen(Rect& r) const;
  void point_screen_to_logical(Point& p) const;
  void rect_screen_to_logical(Rect& r) const;
  void point_screen_to_logical_scaled(Point& p) const;
  void rect_screen_to_logical_scaled(Rect& r) const;
  void point_unscaled_to_screen(Point& p) const;
  void rect_unscaled_to_screen(Rect& r) const;
  void point_screen_to_window(Point& p) const;
  void rect_screen_to_window(Rect& r) const;
  void point_window_to_screen(Point& p) const;
  void rect_window_to_screen(Rect& r) const;
  void point_window_to_logical(Point& p) const;
  void rect_parent_to_screen(Rect& r) const;
  void rect_parent_to_window(Rect& r) const;
  // The owner's scale, else the extents ratio of the parent's DC, else 1.
  void scale_factors_get(double* x, double* y) const;
  // Divides by scale_factors_get whether or not scaling is active (the
  // canvas's own rect_unscale divides only while it is); a factor of 0
  // leaves the rectangle.
  void rect_unscale(Rect& r) const;

  // ---- geometry (window_geometry.cpp); without a window: empty or 0 ----
  Rect client_rect_get() const;
  Rect client_rect_screen() const;
  Rect client_rect_logical() const;
  Size client_size_get() const;
  int32_t client_width() const;
  int32_t client_height() const;
  int32_t client_height_unscaled() const;
  // Not while maximised, docked or fixed.
  bool client_height_set(int32_t height);
  bool client_height_set_scaled(int32_t height);
  bool client_size_set(const Size& size);
  Rect window_rect_get() const;
  Rect window_rect_saved() const { return restore_rect; }
  // The client rectangle less every registered area, then slot 42; cached
  // until marked dirty or the client rectangle changes.
  Rect content_rect_get();
  Rect content_rect_logical();
  // True when the table changed.
  bool content_area_set(const void* key, const Rect& area);
  bool content_area_remove(const void* key);
  void content_rect_dirty() { content_rect_stale = 1; }
  bool fit_to_work_area(int margin);
  Rect work_area_of_chain() const;
  Rect monitor_rect_of_chain() const;
  void invalidate_region(HRGN region);
  void update_now();

  // ---- caret (window_caret.cpp) ----
  bool has_focus() const { return hwnd && GetFocus() == hwnd; }
  void caret_create(int width, int height);
  void caret_destroy();
  void caret_position_set(int x, int y);
  void caret_show(bool shown);
  void caret_place(const Rect& r);
  void caret_restore();
  void caret_save_destroy();

  // ---- clipping of the window's drawing (window_coords.cpp) ----
  // The region moved by minus the view origin, ANDed into the clip.
  bool clip_intersect_region(HRGN region);
  void clip_push_intersect_scaled(const Rect& r);
  void clip_push_clear();

  // ---- frame, placement and layout (base forms) ----
  bool own_frame_wanted() const;
  void nc_border_width_set(DWORD style, DWORD ex_style);
  // The control border width (see control_border_width); returns it.
  int border_width_update();
  void position_restore_once();
  void placement_apply();
  void icon_apply();
  bool minimize_set(bool minimize, int flags);
  bool maximize_set_guarded(bool maximize, int reason);
  LRESULT command_run(int id, LPARAM source);
  void size_changed(const Size& client);
  void size_hook();
  void invalidate();
  void frame_invalidate();
  // With force, or when the window is visible and not minimised, the system
  // recomputes the frame now; otherwise at the next show.
  void frame_refresh(bool force = false);
  void relayout_post();
  void layout_if_pending();
  // Frame widths (left, top, right, bottom) around the client area.
  Rect frame_widths_get();
  // The paint path of WM_PAINT: content through the paint buffer.
  void paint();
  // Registers a named message whose receipt from another process re-reads
  // the window's settings; returns the message number (0 on failure).
  UINT broadcast_register(const char* name);

  // ---- tray icon, transparency, fades and animations ----
  // The tip is UTF-16 text (at most tray_tip_max characters are shown).
  bool tray_icon_set(int id, HICON icon, const String& tip_w);
  bool tray_icon_animate(int id, Picture* picture, const String& tip_w);
  bool tray_icon_remove(int id);
  bool tray_icon_delete(int id);
  bool tray_icon_modify(int id, HICON frame);
  void tray_icon_hide();
  bool tray_icon_restore();
  void tray_static_icon_set(const TrayIconRecord& record);
  void tray_settings_copy(const WindowBase* from);
  // Sends the small icon to the window and keeps it (the one it replaces is
  // destroyed).
  void small_icon_replace(HICON icon);
  bool transparency_set(double fraction);
  bool transparency_apply(double fraction);
  bool transparency_reapply();
  bool transparency_possible() const;
  // Starts a fade (fade_in or fade_out) when the window asks for one and
  // can be transparent; false when none started.
  bool fade_start(int state_wanted);
  void fade_step();
  void fade_finish();
  int animation_add(Animation* animation);
  void animation_remove(int id);

  // ---- appearance: caption, icon, frame state, borders and shape ----
  // 0 without WS_CAPTION; the framework caption height with the own frame,
  // else SM_CYCAPTION.
  int caption_height() const;
  int caption_min_width();
  bool large_caption_icon() const;
  void caption_set(const char* text);
  void caption_set_w(const wchar_t* text);
  // "text - suffix", or the text alone when the suffix is empty.
  void caption_set_parts_w(const wchar_t* text, const wchar_t* suffix);
  // The picture stays the caller's; an empty one (or null) counts as none.
  void icon_set(Picture* picture);
  HICON class_icon_get() const;
  String class_name_get() const;
  bool no_maximize() const { return state_has(state_no_maximize); }
  bool no_minimize() const { return state_has(state_no_minimize); }
  void no_minimize_box_set(bool on) { on ? state_set(state_no_minimize) : state_clear(state_no_minimize); }
  bool no_enlarge() const { return state_has(state_no_maximize_800); }
  bool no_shrink() const { return state_has(state_no_maximize_1000); }
  bool keeps_f4() const { return state_has(state_close_disabled_80); }
  bool enlarge_button_shown();
  bool shrink_button_shown();
  int hot_element_get() const { return hot_part; }
  // True when the hit code is the hot part and a caption button (4 to 8).
  bool hot_element_is(int hit) const;
  void hot_element_clear();
  void pressed_element_clear();
  static int glyph_cursor_id(int hit);
  bool is_sizable() const;
  // Whether the frame is drawn active: the window is the active one. A
  // window shown as a sample of the active look answers true itself.
  virtual bool window_active() const;
  void frame_mode_set(int mode) { frame_mode = mode; }
  void own_frame_set(bool on);
  bool frame_refresh_pending() const { return state_has(state_high_frame_refresh); }
  // Sets or clears the no-clip bit; returns the state flags before.
  uint64_t no_clip_set(bool on);
  bool no_clip() const { return state_has(state_no_clip_children); }
  // The control border width while scaling is active, else the stored one.
  int border_pixels() const;
  // The height of a tool bar's row: two borders and 1.18 interface units.
  int toolbar_row_height() const;
  void nc_border_width_refresh();
  int shape_kind_update();
  // The shape kind, computed when still unknown.
  int shape_kind_current();
  // A copy of the window region (null without one); the caller deletes it.
  HRGN window_region_copy() const;
  void region_reset();
  // Sets the region unless it equals the current one (then the caller keeps
  // it and false comes back); the window owns a region it takes.
  bool region_set_if_changed(HRGN region);
  LONG_PTR style_get() const;
  void style_set(LONG_PTR style);
  LONG_PTR ex_style_get() const;
  void ex_style_set(LONG_PTR style);
  void unicode_mark() { creation_style |= creation_unicode; }

  // ---- own frame (window_frame.cpp, frame_paint.cpp, frame_mouse.cpp) ----
  // The frame test alone (window coordinates): menu bar, caption parts.
  int frame_part_at(const Point& window_point);
  // Lays out caption, icon, buttons, caption text and menu bar for the
  // window's current size and state (no painting).
  void caption_layout();
  void caption_layout_for(const Size& window_size);
  // The caption buttons shown, in placing order (right to left); returns
  // their number (at most 5).
  int caption_buttons_list(int* parts);
  Rect* caption_button_rect(int part);
  void caption_paint(Canvas& canvas);
  void nc_paint();
  // Paints the frame when it is still marked dirty (command 11011).
  void frame_paint_if_dirty();
  void frame_invalidate_own();
  // The border of a window that draws its own frame (flags 0x40: also when
  // maximised or docked).
  void frame_border_paint(Canvas& canvas, uint32_t flags);
  bool point_in_caption_text(const Point& window_point) const;
  bool point_in_icon(const Point& window_point) const;
  bool point_in_menu_bar(const Point& window_point) const;
  bool point_in_client(const Point& window_point) const;
  bool point_in_window(const Point& window_point) const;
  // Sizing thickness of the frame's borders (0 without sizing borders).
  int sizing_border_get();

  // ---- standard window commands (window_commands.cpp) ----
  bool standard_command(int id);
  void system_menu_build(Menu& menu, bool with_exit);
  void system_menu_show(const Point& screen_point, bool keyboard);
  void image_capture();
  void render_speed_test();
  void options_changed();

  // ---- frame parts ----
  // The action of a clicked frame part; true when the click was used.
  bool frame_part_action(int hit, const Point& p);

  // ---- popup-menu runs (popup_menu.cpp) ----
  // Shows the menu at the point or below the rectangle (screen
  // coordinates) and answers the chosen option, or null.
  MenuOption* popup_menu_run(const Point* point, const Rect* rect, Menu* menu, uint32_t flags,
                             Control* owner_control);
  MenuOption* popup_menu_at_point(const Point& screen_point, Menu* menu, uint32_t flags,
                                  Control* owner_control = nullptr);
  MenuOption* popup_menu_at_rect(const Rect& screen_rect, Menu* menu, uint32_t flags,
                                 Control* owner_control = nullptr);
  // Carries out a chosen option (a posted command or a replayed keystroke).
  void menu_option_run(MenuOption* option);
  // Offers a keystroke to the menu bar and the active popup; true when used.
  bool menu_key(int key, int flags);

  // ---- the window's own menu bar (menu_bar.cpp) ----
  void menu_bar_set(Deque<Menu>* bar);
  Menu* menu_bar_item(int index) const;
  int menu_bar_count() const { return menu_bar ? menu_bar->count : 0; }
  // The item's rectangle in window coordinates; false without the item.
  bool menu_bar_item_rect(int index, Rect* out) const;
  // The item under the point (window coordinates), or -1.
  int menu_bar_item_at(const Point& window_point) const;
  void menu_bar_hot_set(int index);
  int menu_bar_hot_get() const { return menu_bar_hot; }
  void menu_bar_hot_clear();
  void menu_bar_hot_drop();
  bool menu_bar_item_open(int index);
  bool menu_bar_mnemonic(int character);
  int menu_bar_index_by_mnemonic(int character) const;
  bool menu_bar_step(int delta);
  void menu_bar_scroll_by(int delta);
  void menu_bar_scroll_left();
  void menu_bar_scroll_right();
  void menu_scroll_release();
  int menu_bar_width();
  int menu_bar_height() const;
  Menu* menu_bar_submenu_find(int32_t command) const;
  String menu_bar_option_text(int32_t command) const;

  // ---- error boxes and message boxes (error_box.cpp) ----
  static void error_show(WindowBase* window, Picture* picture, const char* message,
                         const char* caption);
  static void error_show(WindowBase* window, const char* message, const char* caption = nullptr);
  static void error_show_w(WindowBase* window, const wchar_t* message,
                           const wchar_t* caption = nullptr);
  static void error_show_format(WindowBase* window, const char* caption, const char* format, ...)
      __attribute__((format(gnu_printf, 3, 4)));
  static void error_show_formatv(WindowBase* window, const char* caption, const char* format,
                                 va_list args);
  static void error_format(WindowBase* window, const char* format, ...)
      __attribute__((format(gnu_printf, 2, 3)));
  static void error_formatv(WindowBase* window, const char* format, va_list args);
  static void error_show_format_w(WindowBase* window, const wchar_t* caption,
                                  const wchar_t* format, ...);
  static void error_show_formatv_w(WindowBase* window, const wchar_t* caption,
                                   const wchar_t* format, va_list args);
  static void error_format_w(WindowBase* window, const wchar_t* format, ...);
  static void error_formatv_w(WindowBase* window, const wchar_t* format, va_list args);
  // The framework's boxes with this window as owner: the pressed button's
  // index; OK/Cancel and Yes/No answer true for OK or Yes; Yes/No/Cancel
  // answers 1 Yes, 0 No, -2 when the run was cancelled, else -1.
  int message_box(const char* text, const char* caption, uint32_t flags = 0);
  int message_box_w(const wchar_t* text, const wchar_t* caption, uint32_t flags = 0);
  bool message_box_ok_cancel(const char* text, const char* caption, uint32_t flags = 0);
  bool message_box_yes_no(const char* text, const char* caption, uint32_t flags = 0);
  int message_box_yes_no_cancel_w(const wchar_t* text, const wchar_t* caption,
                                  uint32_t flags = 0);

  // ---- keyboard and mouse input (key_dispatch.cpp, mouse_input.cpp) ----
  // The WM_KEYDOWN / WM_SYSKEYDOWN and WM_KEYUP paths; true when handled.
  bool key_down(uint32_t virtual_key);
  bool key_up(uint32_t virtual_key);
  // The dispatch chain of a keystroke; true when handled.
  bool key_dispatch(int32_t key, uint32_t flags);
  // Binds a keystroke to a command (ids 1 to 18025; a second binding of the
  // keystroke replaces the first); F1 to the Help command.
  void accelerator_add(int32_t key, uint32_t flags, int command);
  void accelerator_help_add();
  // The command bound to the keystroke, or 0.
  int accelerator_find(int32_t key, uint32_t flags);
  // A button message: button 0 left, 1 right, 2 middle.
  void mouse_button_event(int button, bool pressed, WPARAM wparam, LPARAM lparam);
  // The movement path with a client point.
  void mouse_move(const Point& client, int flags);
  void mouse_move_at_cursor(int flags);
  void mouse_move_refresh();
  void mouse_tracking_start();
  // The cursor lies in the window, which is visible and not minimised.
  bool mouse_inside();
  // Offers a wheel turn to the owned windows under the screen point (depth
  // first), then to the window; true when one took it.
  bool wheel_dispatch(const Point& screen_point, double steps, int flags);
  bool hwheel_dispatch(const Point& screen_point, double steps, int flags);
  void capture_set();
  // The cursor in logical coordinates; false when it lies outside the
  // client area. The _logical form is multiplied by the canvas scale.
  bool cursor_pos_client(Point* out);
  bool cursor_pos_logical(Point* out);

  // ---- repaint, regions and layout requests ----
  // False while a repaint is pending, without a window, when the window is
  // hidden, or when it or its top window is minimised.
  bool can_paint();
  void client_rect_invalidate(const Rect& client);
  void logical_rect_invalidate(const Rect& logical);
  void rect_invalidate(const Rect& window_rect);
  void layout_now();
  // The window region of the shape kind; false when none was set.
  bool region_update();
  bool is_owned_popup() const { return owner && state_has(state_owned_popup); }
  UINT_PTR timer_set(UINT elapse_ms, UINT_PTR id);
  bool timer_kill(UINT_PTR id);

  // ---- placement, saved positions and docking ----
  // The saved-position text: an optional dock word and "%d,%d,%d,%d".
  String position_text();
  bool position_apply(const String& text);
  // Writing when the store writes, else reading; an empty name means
  // "WindowPosition".
  bool exchange_position(SettingsStore& store, const char* name);
  bool save_position(SettingsStore& store, const char* name);
  bool restore_position(SettingsStore& store, const char* name);
  bool position_restore_registry(const char* key_path, const char* value_name);
  bool position_save_registry(RegistryKey& key, const char* value_name);
  bool at_default_position();
  bool maximize_set(bool maximize, int kind);
  bool maximize_toggle(int kind);
  bool maximize_allowed();
  bool minimize_allowed();
  // On: clears state bit 0x400 and high-word bit 0x10; off: sets them.
  void maximizable_set(bool on);
  bool tray_option_available() const { return tray_icon_id != 0 && !owner; }
  // A static tray icon or a tray picture is set.
  bool has_tray_icon() const { return tray_icon.icon || tray_picture; }
  // The two ways minimize_set minimises; the tray answers false when its
  // icon could not be shown and the window went to the taskbar instead.
  bool minimize_to_taskbar(int flags);
  bool minimize_to_tray_area(int flags);
  // The window or any of its owners is minimised.
  bool minimized_with_owners() const;
  bool resizable_now() const { return !is_maximized_or_docked() && !is_minimized(); }
  // The window size for a client size (plus the frame), then centred.
  void client_size_set_centred(int client_width, int client_height);
  bool maximized_plain() const;
  bool docked_left() const;
  bool docked_right() const;
  bool docked_horizontal() const;
  bool docked_vertical() const;
  // A maximised or docked window only keeps the rectangle as its restore
  // rectangle unless forced.
  void window_rect_set(const Rect& screen_rect, bool force);
  // The work area of the window's monitor, cut to a half or side by the
  // dock kind; a plain kind grows it by the system frame.
  Rect dock_rect_compute(int kind);
  void size_set_centred(int width, int height);
  void centre();
  bool centre_allowed();
  void keep_inside_desktop();
  void resize_by_fraction(double fraction);
  void min_width_set(int client_width);
  void min_height_set(int client_height);
  void placement_size_set(const Size& size) { placement.pixels_set(size); }
  void screen_fraction_set(double fraction) { placement.fraction_set(fraction); }
  void placement_rect_set(const Rect& r) { placement.rect_set(r); }
  void size_chars_set(double width, double height) {
    if (width > 1) placement.chars_set(width, height);
  }

  // ---- help (help_launcher.cpp) ----
  // The help caption is texts[2].
  bool help_show(const String& file, const String& topic);
  // "quillox.nqfc" at the topic ("introduction" when none).
  bool framework_help_open(const char* topic);
  void framework_help_file_set(const char* topic);

  // ---- recent files and feedback (recent_files.cpp) ----
  void recent_file_add(const String& path, int flags);
  int recent_file_index(const String& path) const;
  void recent_file_remove(int index);
  void recent_files_exchange(SettingsStore& store);
  // Takes the focus away and opens the feedback mail link (the maker's
  // support address when the address is null or blank).
  bool feedback_mail_open(const char* address);

  // ---- drawing services (window_drawing.cpp, window_render.cpp, window_drag.cpp) ----
  // The control font's height on the window's canvas; 20 without one.
  int control_font_height();
  int control_char_width();
  int text_height_edit(const FontSpec& spec);
  int edit_height();
  // control_char_width x factor, truncated.
  int length_scaled(double factor);
  Rect work_area_get() const;
  Rect owner_work_area(const Rect& fallback) const;
  Rect work_area_of_owner_or_self() const;
  void background_paint(Canvas& canvas, const Rect& rect);
  void background_paint_logical(Canvas& canvas, const Rect& logical);
  // Renders the window and its children with its top-left corner at (x, y)
  // (render_* flags); false when it cannot or a render already runs.
  bool render_to(Canvas& canvas, int x, int y, int flags);
  // The window's image (whole window) as a packed DIB; false on failure.
  bool image_get(String& dib, int flags);
  bool image_to_clipboard(int flags);
  bool drop_shadow_wanted() const;
  void drag_start_set(int button, const Rect& start, void* payload);
  void drag_clear();
  bool drag_detect(const Point& p);
  bool drag_image_start(DataObject* data);
  bool drop_target_register(bool on);
  // effects: in and out; true when nothing was chosen to do (cancel or no
  // choice).
  bool drop_menu_show(const Point& screen_point, DWORD& effects, bool links);
  bool drop_menu_show(DropRecord& record, bool links);

  // ---- state helpers ----
  bool state_has(uint64_t bits) const { return (state & bits) != 0; }
  void state_set(uint64_t bits) { state |= bits; }
  void state_clear(uint64_t bits) { state &= ~bits; }
  bool is_minimized() const;
  bool is_maximized_or_docked() const;
  bool is_fixed() const { return state_has(state_fixed); }
  LONG_PTR window_style() const;
  // Posts a framework command to the window (false without a window).
  bool command_post(int id, LPARAM parameter = 0) const;
  // Posts a framework command to the owner window (false without one).
  bool owner_command_post(int id, LPARAM parameter = 0) const;
  // The owner's window is missing, hidden or minimised (false without an
  // owner).
  bool owner_hidden() const;
  // The window exists, is visible and is not minimised.
  bool is_showing() const;
  // Releases the window DC attached for a CS_OWNDC class.
  void window_dc_release();

  // ---- fields ----
  WindowDropTarget drop_target{this};
  int32_t drag_button = -1;      // armed drag button, -1 none
  void* drag_payload = nullptr;  // not owned
  uint8_t render_running = 0;    // the window is being rendered
  // Below 0x1000000: a skin colour element, painted from `background`;
  // else the window's own background operation paints.
  uint32_t background_setting = 0;
  HashTable<int32_t, uint64_t> accelerators;  // (key code << 32 | flags) -> command
  uint32_t live_tag = 0;
  String caption;
  String caption_w;
  uint64_t state = 0;
  uint32_t creation_style = creation_default;
  int32_t window_kind = 0;  // 0 ordinary, 1 popup-menu window
  String class_name;        // empty: the framework class
  int32_t shape_kind = 0;   // 0 unknown, 1 system frame, 2 borderless, 3 own frame, 4 region
  int32_t icon_mode = 1;
  ClickRecord clicks[3];    // left, right, middle
  String texts[3];          // [0] help file, [1] help topic
  Surface background;
  Menu window_menu;
  int32_t exit_code = 0;
  Deque<String> recent_files;
  List<TrayAnimation> tray_animations;
  int32_t tray_icon_id = 0;  // 0 none, -1 static, -2 animated
  Picture* tray_picture = nullptr;
  TrayIconRecord tray_icon;
  String tray_tip;
  HashTable<Picture*, int32_t> picture_cache;
  uint8_t post_create = 0;
  uint8_t created = 0;
  uint8_t layout_running = 0;
  uint8_t size_move_running = 0;
  uint8_t close_running = 0;
  uint8_t show_running = 0;
  uint8_t mouse_hover = 0;
  uint8_t position_restored = 0;
  uint8_t draws_own_frame = 0;
  uint8_t maximize_on_show = 0;
  uint8_t region_set = 0;
  uint32_t creation_tick = 0;
  int32_t pending_placement_kind = 0;  // bits 0x1E: maximised or docked pending
  int32_t min_max_change = 0;          // 0 none, 1 minimise, 2 maximise
  LPARAM command_argument = 0;        // the argument of the command running
  LRESULT command_result = 0;          // set by on_command for command_run
  Size minimum_size{0, 0};             // window size, frame included
  uint8_t offers_edge_gap = 0;         // the window offers "EdgeGapDisabled"
  uint8_t edge_gap_disabled = 0;
  uint8_t offers_transparency = 0;     // the window offers "Transparency"
  uint8_t balloon_disabled = 0;
  uint8_t minimize_to_tray = 0;
  String last_position_text;           // the position text last saved
  // While set, window_rect_set hands its rectangle here instead of moving
  // the window (not owned).
  Rect* pending_rect_holder = nullptr;
  int32_t paint_suspension = 0;
  int32_t frame_mode = 0;              // 0 settings, 1 own frame, 2 system frame
  uint8_t is_unicode = 0;
  uint8_t key_text_hidden[2] = {0, 0};
  int32_t pending_exit_code = exit_code_none;
  UINT ping_message = 0;
  HashTable<uint8_t, UINT_PTR> running_timers;
  uint8_t topmost = 0;
  uint8_t post_create_show = 0;
  int32_t transparency = 0;
  WindowBase* modal_child = nullptr;
  Throng<WindowBase*> owned_windows;
  int32_t border_width = 0;
  // The caret's size and its last known position (state bits 0x2, 0x4).
  Size caret_size;
  Point caret_position;
  HWND hwnd = nullptr;
  HWND parent_hwnd = nullptr;
  WindowBase* owner = nullptr;
  int32_t child_id = 0;
  WindowPlacement placement;
  String settings_texts[4];  // [0] section, [1] position key
  int32_t cleartype_cache = 1;  // 1 not queried, 2 on, 0 off
  Rect content_rect;
  Rect areas_rect;
  Rect dock_rect;
  Rect restore_rect;
  Rect caption_rect;
  Rect icon_rect;
  Rect caption_buttons_rect;
  Rect caption_text_rect;
  Rect menu_bar_rect;
  Rect menu_bar_items_rect;
  Rect drag_start_rect;
  // Registered content areas by key (insertion order kept), and the client
  // rectangle the cached content rectangle was built from.
  HashTable<Rect, const void*> content_areas;
  Rect content_rect_source;
  uint8_t content_rect_stale = 1;
  int32_t icon_kind = 0;  // 3: a picture
  Picture icon;
  int32_t hot_part = 0;
  int32_t pressed_part = 0;
  Point last_client_mouse{point_unset, point_unset};
  Point last_nc_mouse{point_unset, point_unset};
  double icon_flip_level = 0.0;
  double icon_flip_step = 0.1;
  uint8_t icon_flip_growing = 0;
  uint8_t icon_flip_mirrored = 0;
  // The window's own menu bar (one Menu per item; not owned), or null.
  Deque<Menu>* menu_bar = nullptr;
  int32_t menu_bar_hot = -1;
  int32_t menu_bar_scroll = 0;
  int32_t menu_bar_scroll_min = 0;
  int32_t menu_bar_scroll_max = 0;
  uint32_t menu_bar_scroll_tick = 0;
  int32_t menu_bar_scroll_pressed = 0;
  HCURSOR arrow_cursor = nullptr;
  uint8_t post_close_command = 1;
  HashTable<Animation*, int32_t> animations;
  int32_t next_animation_id = 0;
  int32_t timed_animations = 0;
  String trailing_text;
  // Set while on_system_settings_changed runs (ignores re-entry).
  uint8_t settings_change_running = 0;
  // Set by closing the main window: the loop returns quit_code.
  uint8_t quit_posted = 0;
  int32_t quit_code = 0;
  // The remembered focused child (slot 160).
  WindowBase* focused_child = nullptr;
  uint8_t fade_state = 0;  // FadeState
  uint32_t fade_start_tick = 0;
  // The picture of a picture icon (icon kind 3); not owned.
  Picture* icon_picture = nullptr;
  // Control font pixels x "BorderThickness" x 0.41, rounded, at least 1.
  int32_t control_border_width = 1;
  // The small icon the window was given (destroyed when replaced or closed).
  HICON small_icon = nullptr;
  // The own frame: its paint state, the caption buttons' rectangles (empty
  // when absent), their width and corner radius, and when the pressed one
  // was pressed (message time).
  int32_t frame_state = 0;
  Rect close_rect = rect_empty();
  Rect maximize_rect = rect_empty();
  Rect enlarge_rect = rect_empty();
  Rect shrink_rect = rect_empty();
  Rect minimize_rect = rect_empty();
  int32_t button_width = 0;
  int32_t button_radius = 0;
  uint32_t pressed_time = 0;
  // Suppresses the frame painting while above 0.
  int32_t frame_paint_suppression = 0;
};

// Sleep of the base idle operation, in milliseconds.
constexpr DWORD window_idle_sleep_ms = 20;
