// Toolbar: the thin child window along the top of an owner window's content
// that shows the toolbar engine's items and posts their commands to the
// owner. An owner creates it (`create`), adds its items, activates it once
// and calls `arrange` from its layout, which registers the toolbar's band
// as an area of the owner and returns its height.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/composite/toolbar_core.h"
#include "qx/controls/form_window.h"

class CheckboxControl;
class ComboboxControl;
class HistoryComboboxControl;
class SettingsStore;

// The toolbar's window class and window name.
constexpr const char* toolbar_class_name = "Quillox Toolbar";

// Flags of Toolbar::settings_exchange.
constexpr uint32_t toolbar_exchange_no_controls = 0x1;
constexpr uint32_t toolbar_exchange_controls_here = 0x2;

class Toolbar;

// The Customize Toolbar dialog, installed by the module that offers it:
// true when the user accepted the changes.
using ToolbarCustomizeDialog = bool (*)(Toolbar& toolbar, WindowBase* top);
// Installs the dialog (null: none); returns the one installed before.
ToolbarCustomizeDialog toolbar_customize_dialog_set(ToolbarCustomizeDialog dialog);

class Toolbar : public FormWindow, public ToolbarCore {
 public:
  Toolbar();
  ~Toolbar() override;

  // ---- construction and placement ----
  bool create(WindowBase* owner_window, int top_y);
  Toolbar* activate();
  int arrange(int width);
  void hide();
  void close();

  // ---- items ----
  ToolItem* button_add(Picture* image, int32_t command, int32_t group, const char* description, const char* name,
                       uint32_t flags = 0, const char* caption = nullptr, const char* shortcut = nullptr);
  ToolItem* button_add_glyph(int32_t glyph, int32_t command, int32_t group, const char* description,
                             const char* name, uint32_t flags = 0, const char* caption = nullptr,
                             const char* shortcut = nullptr);
  ToolItem* help_button_add(uint32_t flags = 0, const char* description = nullptr);
  ToolItem* label_add(const char* text, uint32_t flags = 0);
  CheckboxControl* checkbox_add(const char* caption, int32_t command, const char* description, const char* name,
                                uint32_t flags = 0);
  // A combo box width_chars characters wide that remembers entered texts;
  // the plain one's entries are sorted with tool_alphabetised.
  HistoryComboboxControl* combobox_add(int32_t width_chars, int32_t command, const char* description,
                                       const char* name, uint32_t flags = 0);
  ComboboxControl* combobox_add_plain(int32_t width_chars, int32_t command, const char* description,
                                      const char* name, uint32_t flags = 0);
  void end_group();
  bool item_down_set(int32_t command, bool down);
  bool item_enabled_set(int32_t command, bool enabled);
  bool item_description_set(int32_t command, const char* text);
  ToolItem* find_item_by_control(Control* control);
  bool combobox_enter(Control* control, int key, int modifiers);
  // Enter in a combo box whose item runs on Enter posts the item's command.
  bool control_key_hook(Control* control, int key, int modifiers) override;
  bool customize();
  void settings_exchange(SettingsStore& store, const char* prefix, uint32_t exchange_flags);

  // ---- the engine's window side ----
  void timer_start() override;
  void timer_stop() override;
  bool is_active() override { return active; }
  void redraw_request() override;
  void command_run(int32_t command) override;
  WindowBase* command_window() override { return owner; }

  // ---- window events ----
  void paint_content(Canvas& canvas) override;
  bool on_mouse_button(int button, int kind, const Point& p, int flags) override;
  void on_mouse_move(const Point& p, int flags) override;
  void on_mouse_leave() override;
  int on_set_cursor(const Point& screen_point) override;
  bool on_mouse_wheel(const Point& screen_point, double steps, int flags) override;
  bool on_right_click(const Point& p, int flags) override;
  void window_menu_extend(Menu* menu) override;
  void on_timer(UINT_PTR id) override;
  bool on_command(int id, LPARAM source) override;
  bool key_unhandled(int key, int flags) override;
  // Alt with a character that the toolbar and its controls do not take
  // (Alt+O in the filter box) goes to the owner, whose menu bar answers it.
  bool key_first(int key, int flags) override;
  void on_resized(const Size& client) override;
  void on_settings_notify(WPARAM code, LPARAM argument) override;
  void check_changed_hook(Control* control, bool checked) override;
  void selection_changed_hook(Control* control, int code) override;
  void change_hook(Control* control, int code) override;
  void closing_hook() override;
  // The capture lost after a press: the held button is released.
  bool on_message(UINT message, WPARAM wparam, LPARAM lparam) override;

  bool active = false;
};
