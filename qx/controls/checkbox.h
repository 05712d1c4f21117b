// CheckboxControl: a two-state control, a box with a check mark (or no box
// at all) beside or above its caption; its value is the checked state. A
// check box may carry dependent controls, which it frames under its caption
// like a group box whose title is the check box. RadioControl (radio.h)
// derives from it.
//
// Invariant: every entry of `dependents` holds a control that was made a
// subcontrol of this box when it was added (or null when it died since).
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/containers/throng.h"
#include "qx/controls/control.h"
#include "qx/window/text_box.h"
#include "qx/window/window_frame.h"

// Bits of CheckboxControl::check_state.
enum CheckState : uint32_t {
  check_checked = 0x1,
  check_no_box = 0x2,            // highlighted while checked instead
  check_round = 0x4,             // radio look
  check_disabled_unchecked = 0x8,
  check_disabled_checked = 0x10,
  check_shows_state_text = 0x20,
  check_state_text_and_caption = 0x40,
  check_no_uncheck_click = 0x80,
  check_link_next = 0x100,       // linked activation goes to the next focusable control
  check_caption_wide = 0x200,
  check_no_self_activate = 0x400,
};

// Flags of CheckboxControl::check_set.
enum CheckSetFlag : int {
  check_set_silent = 0x1,
  check_set_no_repaint = 0x2,
  check_set_activate = 0x4,
  check_set_refuse_disabled = 0x8,
};

// Box styles.
enum CheckboxStyle : int32_t {
  box_style_from_setting = -1,
  box_style_bordered = 0,
  box_style_borderless = 1,
  box_style_transparent = 2,
};

// Box alignments and label modes.
constexpr int32_t box_align_left = 0;
constexpr int32_t box_align_right = 1;
constexpr int32_t box_align_centred = 2;
constexpr int32_t label_mode_beside = 1;

// The value of box_gap that means "not set" (exactly this literal).
constexpr double box_gap_unset = -1.7e308;

// Framework settings a check box and a group box read.
enum CheckboxSetting : int {
  setting_borderless_checkboxes = 31,
  setting_borderless_radios = 32,
  setting_control_box_thickness = 60,
  setting_box_text_shadow = 89,
  setting_box_text_hilite = 90,
};
// (The icon quality, setting_control_icon_quality, is the frame's.)

// Skin elements of check boxes and radio buttons.
enum CheckboxElement : int32_t {
  element_control_box = 20,
  element_checkbox_background = 40,
  element_checkbox_text = 41,
  element_radio_background = 42,
  element_radio_text = 43,
  element_checkmark_background = 56,
  element_checkmark = 57,
  element_radio_interior = 73,
  element_radio_checkmark = 74,
  element_disabled_checkbox_text = 76,
};

// A test seam: stand-ins for the window's side of a change. Empty (the
// program leaves it so) the window's own check_changed_hook /
// radio_checked_hook run; a filled entry is called instead.
struct CheckboxWindowHooks {
  void (*check_changed_hook)(FormWindow* window, Control* box, bool checked) = nullptr;
  void (*radio_checked_hook)(FormWindow* window, Control* radio, bool checked) = nullptr;
};
extern CheckboxWindowHooks checkbox_window_hooks;

// A dependent control and its arrangement flags.
struct CheckboxDependent {
  Control* control;
  uint32_t flags;
};

// The frame thickness of boxed groups: floor(control font pixels x
// "ControlBoxThickness" x 0.62), 2 without a window.
int control_box_thickness(const Control& control);

class CheckboxControl : public Control {
 public:
  CheckboxControl();
  // A detached copy: no dependents, not laid out.
  CheckboxControl(const CheckboxControl& other);
  CheckboxControl& operator=(const CheckboxControl& other);

  // ---- operations ----
  void padding_update() override;
  void value_get(Var& out) override { out.bool_set(is_checked()); }
  bool value_is_default() override { return default_value.to_bool() == is_checked(); }
  bool value_reset(int unused) override;
  bool value_set(const Var& value) override;
  int height_preferred_get(int available_width) override;
  int width_preferred_get() override;
  bool hit_test(const Point& p) override;
  void hotkey_set(int character) override { hotkey = character; }
  void inactive_look_changed() override;
  void metrics_update(int options) override;
  void client_rect_calc() override;
  bool hotkey_handle(int key) override;
  void debug_info_append(String& out) override;
  void draw(Canvas& canvas) override;
  void focus_changed(bool gained) override;
  void window_set_children() override;
  bool key_down(int key, int modifiers) override;
  bool mouse_left_down(int x, int y, int keys) override { return true; }
  bool mouse_left_up(int x, int y, int keys) override { return true; }
  bool mouse_left_click(int x, int y, int keys) override;
  bool cursor_update(const Point& p) override;
  bool point_hit(int x, int y) override;
  void subcontrols_register() override;
  void window_rect_get(Rect& out) override;
  void entries_clear() override { check_set(false, 0); }
  String text_get() override { return caption; }
  bool text_set(const char* text) override;
  bool text_set_w(const wchar_t* text) override;
  Rect& window_rect_get_to(Rect& out) override;

  // ---- its own virtual operations ----
  virtual int box_style_get();
  virtual Color mark_background_get();
  virtual Color mark_color_get();
  virtual void check_set(bool checked, int set_flags);

  // ---- checking ----
  bool is_checked() const { return (check_state & check_checked) != 0; }
  void toggle(int set_flags);
  bool drawn_checked() const;
  void linked_activate();

  // ---- styles, caption and dependents ----
  void box_style_set(int style);
  void text_element_98_set();
  void caption_refresh();
  // (control, flags) pairs up to a null control.
  void dependents_add(Control* control, uint32_t flags, ...);
  void dependent_add(Control* control, uint32_t flags);
  bool has_dependents() const { return dependents.count > 0; }

  // ---- sizes ----
  int box_size() const { return (check_state & check_no_box) ? 0 : line_height; }
  int mark_size() const;
  int box_gap_pixels();
  int box_margin_pixels() { return units_to_pixels_of(box_margin); }
  int box_part() { return box_size() + box_gap_pixels() + box_margin_pixels(); }
  Rect label_margins_pixels();
  int frame_gap();
  void title_rect_get(Rect& out);

  // ---- fields ----
  String caption;
  TextBox label;
  uint32_t check_state = 0;
  int32_t box_align = box_align_left;
  String state_text;
  int32_t hotkey = 0;
  int32_t command_id = 0;
  int32_t label_mode = label_mode_beside;
  Throng<CheckboxDependent> dependents;
  Rect content_rect{0, 0, 0, 0};
  Rect label_rect{0, 0, 0, 0};
  Rect box_rect{0, 0, 0, 0};
  int32_t box_style = box_style_from_setting;
  double box_gap = box_gap_unset;
  double box_margin = 0.2;
  bool box_face = true;
  bool face_drawn = false;
  int32_t title_indent = 0;
  int32_t frame_style = 0;
  Control* linked = nullptr;

 protected:
  // The setting that gives the style when box_style is -1.
  virtual int style_setting() const { return setting_borderless_checkboxes; }
  // The change notices of Checking (a radio tells only its owners).
  virtual void change_notify_all(bool checked);
  // Whether the caption text follows the checked state.
  virtual bool caption_follows_check() const { return (check_state & check_shows_state_text) != 0; }
  int units_to_pixels_of(double units);
  bool is_wide_mode() const { return label_mode == 2 || label_mode == 4; }

 private:
  void own_fields_copy(const CheckboxControl& o);
  void label_setup();
  void dependents_arrange();
  int dependents_height(int width);
  void frame_draw(Canvas& canvas, Rect& r);
  void box_place(Canvas& canvas, Rect& content);
  void caption_draw(Canvas& canvas, Rect& content, const Color& text);
  void focus_frame_draw(Canvas& canvas, const Color& text);
};
