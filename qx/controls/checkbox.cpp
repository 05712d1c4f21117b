// CheckboxControl: checking and its notices, styles, the caption text,
// dependents, keys and the mouse (checkbox.h). Sizes, layout and drawing are
// in checkbox_layout.cpp.
#include "qx/controls/checkbox.h"

#include <cstdarg>

#include "qx/controls/arrange_rows.h"
#include "qx/controls/caption_markup.h"
#include "qx/controls/form_window.h"
#include "qx/controls/key_modifiers.h"
#include "qx/window/keyboard_input.h"
#include "qx/system/sound.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/window_seams.h"
#include "qx/window/window_settings.h"
#include "qx/window/window_system.h"

// Turns clicks, keys and value calls into changes of one checked bit, and rebuilds the label text
// that goes with it. User input passes through toggle to check_set, which flips the bit and, while
// the box is shown, sends notices, refreshes the text, repaints and moves the focus, in that
// order. The label's text is derived: caption_refresh builds it from caption, state_text and
// check_state, so it has to run after these are changed. Dependents change the effective box
// style, so padding_update has to follow when they are added.
CheckboxWindowHooks checkbox_window_hooks;

namespace {

// Label margins in interface units.
constexpr double label_margin_side = 0.175;
constexpr double label_margin_end = 0.09;

}  // namespace

CheckboxControl::CheckboxControl() {
  kind = control_kind_checkbox;
  default_value.bool_set(false);
  HCURSOR hand = stock_cursor(cursor_hand);
  cursor = hand ? hand : window_cursor_load(reinterpret_cast<const char*>(IDC_HAND));
  flags2 |= control2_centred_in_row | control2_whole_rect_hits | control2_step_not_to_subcontrols;
  background_element = element_checkbox_background;
  text_element = element_checkbox_text;
  label_setup();
}

CheckboxControl::CheckboxControl(const CheckboxControl& other) : Control(other) {
  // The base copy does not reach the label, so margins and escape are set before own_fields_copy
  // fills in the text. Assignment needs no such step, since its target was set up when
  // constructed.
  label_setup();
  own_fields_copy(other);
}

CheckboxControl& CheckboxControl::operator=(const CheckboxControl& other) {
  if (this == &other) return *this;
  assign(other);
  own_fields_copy(other);
  return *this;
}

void CheckboxControl::own_fields_copy(const CheckboxControl& o) {
  caption = o.caption;
  check_state = o.check_state;
  box_align = o.box_align;
  state_text = o.state_text;
  hotkey = o.hotkey;
  command_id = o.command_id;
  label_mode = o.label_mode;
  box_style = o.box_style;
  box_gap = o.box_gap;
  box_margin = o.box_margin;
  box_face = o.box_face;
  frame_style = o.frame_style;
  label.justification = o.label.justification;
  // The copy has no dependents, no links and no drawn state of its own.
  dependents.clear();
  linked = nullptr;
  face_drawn = false;
  // The label's text is rebuilt, not copied, so this comes after the caption, state bits, state
  // text and alignment it reads.
  caption_refresh();
}

void CheckboxControl::label_setup() {
  label.margins.left = label_margin_side;
  label.margins.top = label_margin_end;
  label.margins.right = label_margin_side;
  label.margins.bottom = label_margin_end;
  label.escape = '\\';
  label.single_line = false;
}

int CheckboxControl::units_to_pixels_of(double units) { return units_to_pixels_int(units, window); }

Rect CheckboxControl::label_margins_pixels() { return label.margins.to_pixels(window); }

// ---- checking ----

bool CheckboxControl::drawn_checked() const {
  // The override bits count only while disabled and leave the real state alone: with check_state
  // 0x9 a disabled box is drawn empty although is_checked() is true. If both override bits are
  // set, checked wins.
  if (flags & control_disabled) {
    if (check_state & check_disabled_checked) return true;
    if (check_state & check_disabled_unchecked) return false;
  }
  return is_checked();
}

void CheckboxControl::toggle(int set_flags) {
  // This bars only the user's way of unchecking; check_set(false, ...) called directly still
  // clears the bit.
  if (is_checked() && (check_state & check_no_uncheck_click)) return;
  check_set(!is_checked(), set_flags);
}

void CheckboxControl::change_notify_all(bool checked) {
  // The box hears of the change first, then its owners from the inside out, then the window.
  check_changed(reinterpret_cast<ControlArg>(this), checked);
  for (Control* o = owner(); o; o = o->owner()) o->check_changed(reinterpret_cast<ControlArg>(this), checked);
  if (window) {
    if (checkbox_window_hooks.check_changed_hook)
      checkbox_window_hooks.check_changed_hook(window, this, checked);
    else
      window->check_changed_hook(this, checked);
  }
  // Posting queues the command, so its receiver runs when the message loop fetches it and not
  // inside this call. A command_id of 0 means no command.
  if (window && command_id > 0) PostMessageW(window->hwnd, WM_COMMAND, static_cast<WPARAM>(command_id), 0);
}

void CheckboxControl::check_set(bool checked, int set_flags) {
  // An unchanged state ends here without notices, so a handler that sets the same state again does
  // not start another round.
  if (checked == is_checked()) return;
  if ((set_flags & check_set_refuse_disabled) && (flags & control_disabled)) return;
  if (checked)
    check_state |= check_checked;
  else
    check_state &= ~check_checked;
  // A box that is not shown changes only its bit and, without a box, its highlight; nobody is
  // notified even if check_set_silent is absent.
  if (is_shown()) {
    if (!(set_flags & check_set_silent)) change_notify_all(checked);
    if (caption_follows_check()) caption_refresh();
    if (!(set_flags & check_set_no_repaint)) invalidate();
    if (set_flags & check_set_activate) linked_activate();
  }
  if (check_state & check_no_box) highlight_set(checked, 0);
}

void CheckboxControl::linked_activate() {
  Control* target = nullptr;
  if (is_checked()) {
    target = linked;
    if (!target && (check_state & check_link_next) && window) {
      // The search runs forward in window order and does not wrap round. An explicit linked
      // control takes precedence over it, and with no match the box itself becomes the target
      // below.
      for (Control* c = window_next; c; c = c->window_next)
        if (c->can_take_focus()) {
          target = c;
          break;
        }
    }
  }
  if (!target) {
    if (check_state & check_no_self_activate) return;
    target = this;
  }
  if (window && window->control_focus(target)) target->activate();
}

bool CheckboxControl::value_reset(int) {
  // No flags are passed, so a reset sends notices and repaints, whereas value_set does neither and
  // leaves the repaint to its caller.
  check_set(default_value.to_bool(), 0);
  return true;
}

bool CheckboxControl::value_set(const Var& value) {
  check_set(value.to_bool(), check_set_silent | check_set_no_repaint);
  return true;
}

// ---- styles ----

int CheckboxControl::box_style_get() {
  // Dependents override both the stored style and the setting, because the box then serves as the
  // title of a frame.
  if (has_dependents()) return box_style_transparent;
  if (box_style != box_style_from_setting) return box_style;
  return window_setting_bool(style_setting()) ? box_style_borderless : box_style_bordered;
}

void CheckboxControl::box_style_set(int style) {
  box_style = style < 0 ? box_style_from_setting : style;
  padding_update();
}

void CheckboxControl::padding_update() {
  // The flags follow the effective style, not the stored one, so this must run again after a style
  // change or after dependents are added. dependents_add does so; dependent_add on its own does
  // not.
  int style = box_style_get();
  if (style == box_style_bordered)
    flags &= ~control_padding_off;
  else
    flags |= control_padding_off;
  if (style == box_style_transparent || has_dependents()) flags |= control_transparent;
  if (style == box_style_transparent)
    flags2 |= control2_no_focus_colors | control2_no_focus_dimming;
  else
    flags2 &= ~(control2_no_focus_colors | control2_no_focus_dimming);
  box_face = style != box_style_transparent;
  Control::padding_update();
}

int CheckboxControl::box_gap_pixels() {
  double gap = box_gap;
  // The exact comparison works because the unset value is only stored, never calculated. An unset
  // gap is 0 units for the transparent style and 0.5 otherwise.
  if (gap == box_gap_unset) gap = box_style_get() == box_style_transparent ? 0.0 : 0.5;
  return units_to_pixels_of(gap);
}

int CheckboxControl::mark_size() const {
  int box = box_size();
  // A fifth of the box is cut off, rounded down to an even number so that the mark has equal space
  // on both sides: a box of 17 gives 3, then 2, and a mark of 15 with 1 pixel around it.
  int cut = static_cast<int>(box * 0.2) & ~1;
  return box - cut;
}

Color CheckboxControl::mark_background_get() {
  return control_element_color((check_state & check_round) ? element_radio_interior : element_checkmark_background);
}

Color CheckboxControl::mark_color_get() {
  return control_element_color((check_state & check_round) ? element_radio_checkmark : element_checkmark);
}

void CheckboxControl::text_element_98_set() {
  label.justification_set(justification_right);
  relayout();
}

// ---- caption ----

bool CheckboxControl::text_set(const char* text) {
  caption = String(text ? text : "");
  check_state &= ~check_caption_wide;
  caption_refresh();
  if (is_shown()) relayout();
  return true;
}

bool CheckboxControl::text_set_w(const wchar_t* text) {
  caption = String();
  caption.append_w(text ? text : L"");
  // From here on the bytes in caption are UTF-16, and this bit is what tells caption_refresh to
  // read them so. It must be set before that call.
  check_state |= check_caption_wide;
  caption_refresh();
  if (is_shown()) relayout();
  return true;
}

void CheckboxControl::caption_refresh() {
  if (check_state & check_shows_state_text) {
    String shown = state_text;
    if (!is_checked()) {
      shown = String();
      // Unchecked, the state text is replaced by as many spaces: with state text "On" and caption
      // "Sound", a left box shows "On Sound" when checked and three spaces before "Sound" when
      // not.
      for (int i = 0; i < state_text.length; ++i) shown.append(" ");
    }
    if (check_state & check_state_text_and_caption) {
      String markup = caption_markup(*this, caption);
      String joined;
      if (box_align == box_align_right) {
        joined = markup;
        joined.append(" ");
        joined.append(shown.c_str());
      } else {
        joined = shown;
        joined.append(" ");
        joined.append(markup.c_str());
      }
      shown = joined;
    }
    label.encoding = text_box_8bit;
    label.text_set(shown);
    // State text takes the control's own justification, while the plain caption below keeps the
    // label's.
    label.justification_set(justification);
    return;
  }
  // Saved and put back after the text is set, so that the right justification from
  // text_element_98_set outlasts a caption change.
  int kept = label.justification;
  if (check_state & check_caption_wide) {
    String markup = caption_markup_w(*this, reinterpret_cast<const wchar_t*>(caption.c_str()));
    label.encoding = text_box_utf16;
    label.text_set(markup);
  } else {
    label.encoding = text_box_8bit;
    label.text_set(caption_markup(*this, caption));
  }
  label.justification_set(kept);
}

void CheckboxControl::inactive_look_changed() {
  caption_refresh();
  relayout();
}

void CheckboxControl::focus_changed(bool gained) {
  if (!(flags & control_may_look_inactive)) return;
  caption_refresh();
  relayout();
}

void CheckboxControl::metrics_update(int options) {
  Control::metrics_update(options);
  label.font_set(font);
  label.layout_drop();
  if (is_shown()) client_rect_calc();
}

void CheckboxControl::window_set_children() {
  label.canvas_set(window);
  label.font_set(font);
  for (CheckboxDependent& d : dependents)
    if (control_is_alive(d.control)) d.control->window_set(window);
}

// ---- dependents ----

void CheckboxControl::dependent_add(Control* control, uint32_t arrange_flags) {
  if (!control) return;
  CheckboxDependent* d = dependents.add_new();
  d->control = control;
  d->flags = arrange_flags;
  // A box without a window yet passes it on later, in window_set_children.
  if (window) control->window_set(window);
  subcontrol_add(control);
  control->flags2 |= control2_own_tab_stop | control2_outside_focus_chain;
}

void CheckboxControl::dependents_add(Control* control, uint32_t arrange_flags, ...) {
  dependent_add(control, arrange_flags);
  if (control) {
    va_list args;
    va_start(args, arrange_flags);
    // The list must end in a null pointer, not a plain 0, since a whole pointer is read here. No
    // flags are read after the null: a, 1, b, 2, nullptr adds a and b.
    for (;;) {
      Control* next = va_arg(args, Control*);
      if (!next) break;
      uint32_t next_flags = va_arg(args, uint32_t);
      dependent_add(next, next_flags);
    }
    va_end(args);
  }
  padding_update();
}

void CheckboxControl::subcontrols_register() {
  for (CheckboxDependent& d : dependents)
    if (control_is_alive(d.control)) subcontrol_add(d.control);
}

// ---- keys and the mouse ----

bool CheckboxControl::hotkey_handle(int key) {
  // Zero stands for no hotkey and is tested first, or a key of 0 would match it.
  if (hotkey == 0 || key != hotkey || !is_visible_enabled()) return false;
  toggle(check_set_activate);
  return true;
}

bool CheckboxControl::key_down(int key, int modifiers) {
  if (key != ' ' || modifiers) return false;
  toggle(check_set_activate);
  return true;
}

bool CheckboxControl::mouse_left_click(int x, int y, int keys) {
  // A click with a modifier key held is refused with the error sound, just like one on a disabled
  // box.
  if (!(flags & control_disabled) && !(static_cast<uint32_t>(keys) & input_modifier_mask)) {
    toggle(check_set_activate);
    return true;
  }
  sound_play_error();
  return false;
}

bool CheckboxControl::cursor_update(const Point& p) {
  // With dependents only the title, as clipped by point_hit, shows the box's cursor; the rest of
  // the frame is left unhandled.
  if (!has_dependents()) return Control::cursor_update(p);
  if (!(flags & control_disabled) && point_hit(p.x, p.y)) {
    cursor_set(cursor);
    return true;
  }
  return false;
}

bool CheckboxControl::point_hit(int x, int y) {
  Rect title;
  title_rect_get(title);
  Rect visible;
  clip_rect_get(visible);
  title.intersect(visible);
  return title.contains(Point(x, y));
}

bool CheckboxControl::hit_test(const Point& p) {
  // face_drawn comes from the last draw, so a box painted without a face is never hit here, though
  // point_hit may still accept the point.
  if (!face_drawn) return false;
  Rect title;
  title_rect_get(title);
  return title.contains(p);
}
