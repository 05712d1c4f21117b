// EditboxControl: construction, clones and teardown, the memory releaser,
// the Control operations that are neither editing nor layout, the state
// exchange and the maker for the control factory (editbox.h).
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"

#include "qx/controls/form_window.h"
#include "qx/system/settings_store.h"
#include "qx/window/window_seams.h"

// Builds, clones and tears down the edit box, and ties its two scrollbars and feature buttons into
// showing, focus and window changes. Both constructors go through construct, which sets an 8-bit,
// single-line box; a clone then lays the other box's settings over those defaults. The releaser
// registered there can drop the undo data at any later time, until the destructor unregisters it.
// State exchange stores settings under keys built from the control's name, so a box without a name
// takes no part in it.
EditboxWindowHooks editbox_window_hooks;
EditboxToolHooks editbox_tool_hooks;

namespace {

// Wheel mode of the vertical bar (the bar's own default is 2).
constexpr int32_t editbox_vertical_wheel_mode = 1;

}  // namespace

// Gives memory back in stages, one per call: the first call drops only undo_base and keeps the
// undo list, and a later call that finds undo_base empty drops the list. False means there was
// nothing left to free.
bool EditboxReleaser::release() {
  if (!owner) return false;
  if (owner->undo_base.data) {
    owner->undo_base.clear();
    return true;
  }
  if (owner->undo_list.count == 0) return false;
  owner->undo_clear();
  owner->undo_base.clear();
  return true;
}

EditboxControl::EditboxControl() { construct(); }

EditboxControl::EditboxControl(const EditboxControl& other) : Control(other) {
  // Must run before the copies below: it sets encoding, single_line and margins itself and would
  // otherwise overwrite the copied values. The caret starts at 0 and the undo list is not taken
  // over.
  construct();
  options = other.options;
  options2 = other.options2;
  layout.encoding = other.layout.encoding;
  layout.text = other.layout.text;
  layout.wrap = other.layout.wrap;
  layout.single_line = other.layout.single_line;
  layout.scrollable = other.layout.scrollable;
  layout.margins = other.layout.margins;
  layout.line_spacing = other.layout.line_spacing;
  layout.password = other.layout.password;
  label = other.label;
  label_justification = other.label_justification;
  max_length = other.max_length;
  number_min = other.number_min;
  number_max = other.number_max;
  number_step = other.number_step;
  preferred_lines = other.preferred_lines;
  input_type = other.input_type;
  placeholder = other.placeholder;
  placeholder_is_wide = other.placeholder_is_wide;
  button_placement = other.button_placement;
  auto_vertical_scrollbar = other.auto_vertical_scrollbar;
  mask = other.mask;
  header.text = other.header.text;
  header.top_margin = other.header.top_margin;
  header.bottom_margin = other.header.bottom_margin;
  header.picture = other.header.picture;
  number_mode = other.number_mode;
  feature_buttons_copy(other);
}

// The construction steps after the base, in their order.
void EditboxControl::construct() {
  MemoryReleaser::register_object(&releaser);
  // The open and save dialogs' filter: caption and pattern pairs, each
  // ended by a zero (the text's own zero ends the list).
  static const wchar_t default_filter[] = L"Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0";
  // The length is passed because the text has zeros inside it. The array has 46 elements; taking
  // off the compiler's own closing zero leaves 45, including the zero after the last pattern.
  file_filter.assign_w(default_filter, static_cast<int>(sizeof default_filter / sizeof default_filter[0]) - 1);
  file_extension.assign_w(L"txt");
  kind = control_kind_editbox;
  cursor_set(window_cursor_load(reinterpret_cast<const char*>(IDC_IBEAM)));
  caret = 0;
  anchor = -1;
  caret_line = -1;
  layout.encoding = editbox_mode_8bit;
  layout.single_line = true;
  line_spacing_update();
  layout.margins = Margins{editbox_margin_side, editbox_margin_single, editbox_margin_side, editbox_margin_single};
  background_element = element_editbox_background;
  text_element = element_editbox_text;
  subcontrol_add(&vertical_scrollbar);
  subcontrol_add(&horizontal_scrollbar);
  vertical_scrollbar.vertical_set(true);
  horizontal_scrollbar.vertical_set(false);
  vertical_scrollbar.wheel_mode = editbox_vertical_wheel_mode;
}

EditboxControl::~EditboxControl() {
  caret_hide();
  feature_buttons_release();
  vertical_scrollbar.owner_detach();
  horizontal_scrollbar.owner_detach();
  vertical_scrollbar.detach_window();
  horizontal_scrollbar.detach_window();
  placeholder = String();
  copy_text = String();
  undo_list.clear();
  label = String();
  // The pen is a GDI object that this control has to delete itself.
  if (border_pen) DeleteObject(border_pen);
  border_pen = nullptr;
  // From here on a memory request can no longer reach this object through its releaser.
  MemoryReleaser::unregister(&releaser);
  layout.canvas_set(nullptr);
}

Control* editbox_control_make() { return new EditboxControl(); }

// ---- Control operations ----

int EditboxControl::inner_height_get() {
  return Control::inner_height_get() - layout.margins.vertical_pixels(window);
}

void EditboxControl::window_release() {
  layout.layout_drop();
  layout.canvas_set(nullptr);
  Control::window_release();
}

// The base shows first, then each scrollbar not wanted is hidden again. Hiding resets both wanted
// flags, so the next show starts without scrollbars unless something sets a flag in between.
void EditboxControl::show_after(bool showing) {
  if (showing) {
    Control::show_after(true);
    if (!vertical_scrollbar_wanted) vertical_scrollbar.shown_set(false);
    if (!horizontal_scrollbar_wanted) horizontal_scrollbar.shown_set(false);
    tab_stops_update();
    feature_buttons_update();
  } else {
    vertical_scrollbar_wanted = horizontal_scrollbar_wanted = false;
    Control::show_after(false);
  }
  dragging_out = false;
}

// Events of the scrollbars and buttons are passed up to this control's owner; without an owner
// they are dropped.
void EditboxControl::subcontrol_event(ControlArg a) {
  if (Control* o = owner()) o->subcontrol_event(a);
}

void EditboxControl::metrics_update(int update_options) {
  Control::metrics_update(update_options);
  label_width = -1;
  layout_attach();
  // A hidden box stops here; show_after updates the tab stops when it appears.
  if (!is_shown()) return;
  if (flags2 & control2_fixed_pitch) tab_stops_update();
  client_rect_calc();
}

void EditboxControl::enable_changed(bool enabled) {
  Control::enable_changed(enabled);
  feature_buttons_update();
}

void EditboxControl::focus_changed(bool gained) {
  if (!gained) mouse_select_end();
  feature_buttons_update();
  // A caret left out of range (the text changed meanwhile) is put back.
  if (gained && is_shown() && caret_revalidate()) scroll_to_caret();
  caret_update(false);
  // A selection is repainted on gaining as well as on losing the focus.
  if (has_selection()) invalidate();
}

void EditboxControl::window_set_children() {
  vertical_scrollbar.window_set(window);
  horizontal_scrollbar.window_set(window);
  // Slots without a button are skipped. The cast does not adjust the pointer, so Control must lie
  // at the very start of the button object.
  for (EditboxFeatureButton& b : feature_buttons)
    if (b.button) reinterpret_cast<Control*>(b.button)->window_set(window);
}

void EditboxControl::subcontrols_register() {
  subcontrol_add(&vertical_scrollbar);
  subcontrol_add(&horizontal_scrollbar);
  for (EditboxFeatureButton& b : feature_buttons)
    if (b.button) subcontrol_add(reinterpret_cast<Control*>(b.button));
}

// Grows the rectangle by padding on each side: 10, 20, 110, 40 with padding 3 becomes 7, 17, 113,
// 43.
void EditboxControl::window_rect_get(Rect& out) {
  window_rect(out);
  out = Rect(out.left - padding, out.top - padding, out.right + padding, out.bottom + padding);
}

void EditboxControl::entries_clear() {
  if (text_mode() == editbox_mode_utf16)
    text_clear_w();
  else
    text_clear();
}

bool EditboxControl::cursor_update(const Point& p) {
  // The right and bottom edges count as inside: with rect.right at 50, x = 50 passes and 51 does
  // not.
  if (p.x < rect.left || p.x > rect.right || p.y < rect.top || p.y > rect.bottom) return false;
  return Control::cursor_update(p);
}

void EditboxControl::activate_select() {
  // A mask takes precedence: its stops are selected even when editbox_select_on_activate is not
  // set.
  if (has_mask()) {
    // From the last stop back to the first.
    selection_set(mask.last_stop(layout.text), mask.first_stop(layout.text));
    return;
  }
  if (options & editbox_select_on_activate) select_all(true);
}

// ---- state exchange ----

bool EditboxControl::state_save(SettingsStore& store) {
  if (name.is_empty()) return false;
  if (options & editbox_word_wrap_saved) {
    String key = String::from_concat2(name.c_str(), String("WordBreak"));
    bool on = layout.wrap;
    store.exchange_bool(key.c_str(), &on);
    if (!store.writing) word_wrap_set(on);
  }
  if (!(options & editbox_fixed_pitch_not_saved)) {
    String key = String::from_concat2(name.c_str(), String("FixedPitch"));
    bool on = (flags2 & control2_fixed_pitch) != 0;
    store.exchange_bool(key.c_str(), &on);
    if (!store.writing) fixed_pitch_set(on);
  }
  return Control::state_save(store);
}

bool EditboxControl::state_load(SettingsStore& store) {
  if (name.is_empty()) return false;
  Var value;
  bool read = store.exchange(name.c_str(), value);
  if (read) value_set(value);
  // Caret and undo are reset after the value is set, since undo steps of the earlier text would
  // not fit the new one. This happens even when the store had no value.
  caret_reset();
  undo_clear();
  return read;
}
