// MessageBoxWindow: the framework's message box, a form window with an
// optional picture, an optional heading, the message in a read-only text
// box and a row of push buttons, run as a nested modal loop; its result is
// the index of the pressed button (-1 when closed otherwise, -2 when the
// run was cancelled). InputBoxWindow adds an edit box for a typed answer;
// ControlBoundBoxWindow (the error at a control) blinks the highlight of
// the control it points at while it is open.
//
// The box path of the window system (error_box.h) reaches these boxes
// through `message_box_windows_install`, which the standard controls'
// start-up calls.
// Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/divider.h"
#include "qx/controls/form_window.h"
#include "qx/controls/group_box.h"
#include "qx/controls/plain_control.h"
#include "qx/stdcontrols/box_text_control.h"
#include "qx/stdcontrols/image_control.h"
#include "qx/window/error_box.h"

// Style word of a run.
enum MessageBoxStyle : uint32_t {
  box_buttons_column = 0x1,
  box_backslash_escapes = 0x2,
  box_first_default = 0x4,
  box_escape_closes = 0x10,
  box_heading_line = 0x20,
  box_buttons_delayed = 0x80,
  box_auto_close_0 = 0x100,
  box_auto_close_1 = 0x200,
  box_no_sound = 0x400,
  box_buttons_copy_menu = 0x800,
  box_close_kept = 0x1000,
  box_centred_text = 0x2000,
  box_show_activate = 0x4000,
  box_show_only = 0x8000,
  box_button_font_kept = 0x10000,
  box_no_divider = 0x20000,
  box_buttons_grouped = 0x40000,
  box_table_mode = 0x80000,
  box_width_class_mask = 0x600000,
  box_width_narrow = 0x200000,
  box_width_wide = 0x400000,
  box_width_widest = 0x600000,
  box_icon_mask = 0x3800000,
  box_icon_error = 0x800000,
  box_icon_information = 0x1000000,
  box_icon_warning = 0x1800000,
  box_icon_question = 0x2000000,
  box_icon_question2 = 0x2800000,
  box_icon_warning2 = 0x3000000,
  box_icon_information2 = 0x3800000,
  box_wrap_divisor_mask = 0xC000000,
  box_wrap_shorter = 0x20000000,
  box_wrap_longer = 0x40000000,
};

// Commands of the box.
constexpr int box_command_first_result = 11287;
constexpr int box_command_last_result = 11296;
constexpr int box_command_focus_next = 11128;
constexpr int box_command_focus_previous = 11129;
constexpr int box_command_default_button = 11195;
constexpr int box_command_ignored = 11229;
constexpr int box_command_focus_restore = 11533;
constexpr int box_command_balloons_off = 11550;
constexpr int box_command_mute = 14104;
// Timers of the box.
constexpr UINT_PTR box_timer = 11117;
constexpr UINT box_timer_period_ms = 500;
constexpr uint32_t box_buttons_delay_ms = 3000;
constexpr uint32_t box_auto_close_ms = 30000;
constexpr UINT_PTR box_blink_timer = 11065;
constexpr UINT box_blink_period_ms = 400;
// The setting that mutes the boxes' sounds ("SoundDisableMW").
constexpr int setting_sound_disable_mw = 104;
// Icon selectors of the button adders.
constexpr int box_icon_picture = 1;
constexpr int box_icon_glyph = 2;
// Splits a button caption from its balloon text.
constexpr const char* box_balloon_marker = "~!~";
constexpr const wchar_t* box_balloon_marker_w = L"~!~";
// The detail area under the message is at most this many lines high; a
// longer text scrolls.
constexpr int box_detail_max_lines = 10;

class MessageBoxWindow : public FormWindow {
 public:
  MessageBoxWindow();
  ~MessageBoxWindow() override;

  // ---- buttons (the index of a button is its place in the list) ----
  ButtonControl* button_add(const char* caption, const char* balloon = nullptr);
  ButtonControl* button_add_w(const wchar_t* caption, const wchar_t* balloon = nullptr);
  ButtonControl* button_ok_add(int icon = 0);
  ButtonControl* button_cancel_add(int icon = 0);
  ButtonControl* button_yes_add(int icon = 0);
  ButtonControl* button_no_add(int icon = 0);
  ButtonControl* button_continue_add(int icon = 0);
  ButtonControl* button_ignore_add(int icon = 0);
  ButtonControl* button_help_add(int icon, const char* topic);
  void buttons_yes_no_add(int icon = 0);
  void buttons_add(std::initializer_list<const char*> captions);
  void buttons_add(const std::vector<String>& captions);
  int button_count() const { return static_cast<int>(buttons.size()); }
  ButtonControl* button_at(int index) const;
  void buttons_enable(bool enabled);
  // A check box under the text; with a variable it starts with its value,
  // and the closing writes the first extra control's state into it.
  CheckboxControl* checkbox_add(const char* caption, bool* variable, const char* balloon);
  // The detail area: a read-only, scrolling text under the message (up to
  // box_detail_max_lines high); set before the texts. Empty: none.
  void detail_set_w(const String& text_w);

  // ---- a run ----
  void prepare(WindowBase* owner_window, uint32_t flags);
  void texts_set(const char* title, const char* text);
  void texts_set_w(const String& title_w, const String& text_w);
  // Buttons, look, native window, width, placement, showing and sound.
  void box_layout();
  // With a box hook installed (error_box.h) the hook answers instead.
  int run() override;
  int run_with_buttons(const char* title, const char* text, std::initializer_list<const char*> captions,
                       uint32_t flags, WindowBase* owner_window);

  // The message's text.
  String message_text_w();
  bool message_copy();
  // The width limit of the style's width class, in pixels.
  int width_class_limit() const;

  // ---- window operations ----
  int arrange() override;
  void on_after_create() override;
  bool on_command(int id, LPARAM source) override;
  void on_timer(UINT_PTR id) override;
  bool on_key(int key, int flags) override;
  bool control_key_hook(Control* control, int key, int modifiers) override;
  bool button_pressed_hook(Control* button) override;
  bool on_query_end_session() override;
  void on_closing() override;
  void window_menu_extend(Menu* menu) override;
  void activate_if_top() override;

  // The extra hooks of the arrangement (the input box adds its answer in
  // the fourth).
  virtual void arrange_hook(int which, ArrangeList& list) {}
  void caption_record(const std::wstring& caption_w);
  int hook_run(MessageBoxRunner hook);
  // The box's picture size (3.5 interface units).
  virtual int picture_size_get() { return picture_size; }

  // ---- fields ----
  std::vector<std::unique_ptr<ButtonControl>> buttons;
  uint32_t style = 0;
  int32_t size_mode = arrange_window_fit;
  uint32_t shown_at = 0;
  bool* checkbox_variable = nullptr;
  int32_t extras_per_row = 1;
  Rect explicit_rect{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
  int32_t picture_size = 0;
  int32_t wrap_divisor = 2;
  int32_t wrap_width = 0;
  int32_t result = -1;
  // The input box may be maximised.
  bool maximizable = false;
  int32_t cancel_value = -2;
  // The icon: a stock picture (borrowed) in a square of the picture size.
  PictureImageControl picture_control;
  bool has_picture = false;
  BoxTextControl heading;
  BoxTextControl message;
  // The buttons' captions (UTF-16, without hotkey marks), one a line.
  String button_captions_w;
  std::vector<std::unique_ptr<Control>> extras;
  std::unique_ptr<DividerControl> divider;
  std::unique_ptr<GroupboxControl> button_group;
  double margin_units = 0.4;
  String text_w;
  // The detail area and its text (UTF-16), or null.
  std::unique_ptr<EditboxControl> detail;
  String detail_w;
};

class InputBoxWindow : public MessageBoxWindow {
 public:
  InputBoxWindow();
  // Adds OK when the box has no button, puts a non-empty default answer in
  // the edit box, and runs; the answer is then in `answer`.
  int run_input(WindowBase* owner_window, const char* title, const char* text, const char* default_answer,
                uint32_t flags);
  int run_input_w(WindowBase* owner_window, const String& title_w, const String& text_w,
                  const String& default_w, uint32_t flags);
  void arrange_hook(int which, ArrangeList& list) override;
  bool control_key_hook(Control* control, int key, int modifiers) override;

  EditboxControl answer;
};

// The message box bound to a control: its highlight blinks every 400 ms
// while the box is open and is off when the box ends.
class ControlBoundBoxWindow : public InputBoxWindow {
 public:
  explicit ControlBoundBoxWindow(Control* control);
  ~ControlBoundBoxWindow() override;
  void on_after_create() override;
  void on_timer(UINT_PTR id) override;

  Control* bound = nullptr;
  bool highlight_on = false;
};

// ---- convenience functions: a local box, run and destroyed ----
int message_box(const char* title, const char* text, uint32_t flags, WindowBase* owner, Picture* picture);
int message_box_w(const String& title_w, const String& text_w, uint32_t flags, WindowBase* owner,
                  Picture* picture);
bool message_box_ok_cancel(const char* title, const char* text, uint32_t flags, WindowBase* owner);
bool message_box_ok_cancel_w(const String& title_w, const String& text_w, uint32_t flags, WindowBase* owner);
bool message_box_yes_no(const char* title, const char* text, uint32_t flags, WindowBase* owner);
// 1 Yes, 0 No, -2 when the run was cancelled, else -1.
int message_box_yes_no_cancel_w(const String& title_w, const String& text_w, uint32_t flags, WindowBase* owner);
int message_box_choice(const char* title, const char* text, std::initializer_list<const char*> captions,
                       uint32_t flags, WindowBase* owner, Picture* picture);
int message_box_run(MessageBoxWindow& box, WindowBase* owner, const char* title, const char* text, uint32_t flags);
int message_box_run_w(MessageBoxWindow& box, WindowBase* owner, const String& title_w, const String& text_w,
                      uint32_t flags);

// Registers the boxes with the window system's box path.
void message_box_windows_install();
