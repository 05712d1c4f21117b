// ComboboxControl: construction, copies and teardown, the editable and static
// modes, the list mode, the drop-down button (its glyph, when it shows and
// where it stands), the preferred width and the debug lines (combobox.h).
#include "qx/stdcontrols/combobox.h"

#include "qx/controls/form_window.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/window_seams.h"
#include "qx/window/window_settings.h"

namespace {

// The width of the text part of the preferred width, in character units.
constexpr double combo_text_units = 4.0;

}  // namespace

// All three constructors run construct() once, and it must come before any mode change because it
// creates the list and button state that editable_set and dropdown_button_update work on.
ComboboxControl::ComboboxControl() { construct(); }

ComboboxControl::ComboboxControl(ListOnly) {
  construct();
  list_only_set();
}

ComboboxControl::ComboboxControl(const ComboboxControl& other) : EditboxControl(other) {
  construct();
  // The table view belongs to a single box, whose destructor frees it, so a copy starts without
  // one.
  table_entries = nullptr;
  list.list_flags = other.list.list_flags;
  list.accept_mode = other.list.accept_mode;
  list.entries_copy_from(const_cast<ListboxControl&>(other.list));
  // An index past the end of the copied entries becomes -1, meaning no current entry.
  list.current = other.list.current < list.count() ? other.list.current : -1;
  // Must run before the flags and the list mode are copied: editable_set resets list_mode to the
  // number mode, and the copied value then replaces that.
  if (other.is_static()) editable_set(false);
  // combo_busy describes an opening or hiding under way in the other box; carried over, it would
  // make this box refuse to open its list.
  combo_flags = other.combo_flags & ~combo_busy;
  numeric_entries = other.numeric_entries;
  append_mode = other.append_mode;
  list_mode = other.list_mode;
  separator = other.separator;
  quote = other.quote;
  quote_trigger = other.quote_trigger;
  command = other.command;
  visible_rows = other.visible_rows;
  auto_complete = other.auto_complete;
  history_limit = other.history_limit;
  dont_remember = other.dont_remember;
  keep_duplicates = other.keep_duplicates;
  remember_as_special = other.remember_as_special;
  dropdown_glyph_update();
}

// The construction steps after the editbox's, in their order.
void ComboboxControl::construct() {
  kind = control_kind_combobox;
  separator.assign(", ");
  list_prepare();
  EditboxFeatureButton* b = feature_buttons.add_new();
  b->flags = feature_button_no_margins;
  b->button = &dropdown_button;
  b->self_placed = true;
  dropdown_button.icon_width_scale = combo_button_icon_scale;
  dropdown_button.flags |= control_unfocusable;
  // Hidden while the list is empty; dropdown_button_update shows it once dropdown_button_wanted
  // agrees.
  dropdown_button.hidden_set(true);
  subcontrol_add(&list);
  subcontrol_add(&dropdown_button);
  dropdown_glyph_update();
}

// The list starts off screen, out of the window's show-all, without click
// focus or double clicks, and sends Escape; its menu closes or chooses.
void ComboboxControl::list_prepare() {
  list.flags |= control_show_refused;
  list.flags2 |= control2_not_shown_with_all;
  list.click_focus_set(false, false);
  // Escape in the list arrives in list_message, which cancels the drop-down.
  list.list_flags |= list_escape_sends;
  list.flags &= ~control_wants_double_clicks;
  list.menu.item_add_key("Select entry\tEnter", MenuKeystroke{key_enter, 0});
  list.menu.item_add_key("Close list\tEscape", MenuKeystroke{key_escape, 0});
}

// Takes the list off the screen and out of its own window first, then detaches both subcontrols
// from owner and window while they still exist as members. The feature buttons are released last,
// since one of them points at dropdown_button.
ComboboxControl::~ComboboxControl() {
  combobox_table_entries_free(this);
  if (list.is_shown()) list.shown_set(false);
  list.unclipped_set(false);
  dropdown_button.owner_detach();
  dropdown_button.detach_window();
  list.owner_detach();
  list.detach_window();
  feature_buttons_release();
}

// ---- modes ----

void ComboboxControl::list_only_set() {
  editable_set(false);
  // Set explicitly because editable_set returns early, leaving the mode alone, when the box is
  // already static.
  list_mode_set(combo_mode_number);
  combo_flags |= combo_list_only;
  // Follows the flag, which makes the button wanted even with no entries.
  dropdown_button_update();
}

void ComboboxControl::editable_set(bool editable) {
  // No change of state means no reset of the list mode, so a mode chosen by the caller survives a
  // repeated call.
  if (editable == !is_static()) return;
  if (!editable) {
    options &= ~editbox_select_on_activate;
    options |= editbox_display_only | editbox_read_only;
    combo_flags |= combo_static;
    options2 |= editbox2_no_search;
    caret_update(false);
    cursor_set(window_cursor_load(reinterpret_cast<const char*>(IDC_ARROW)));
  } else {
    options &= ~(editbox_display_only | editbox_read_only);
    combo_flags &= ~combo_static;
    options2 &= ~editbox2_no_search;
    cursor_set(window_cursor_load(reinterpret_cast<const char*>(IDC_IBEAM)));
  }
  // Each real switch overwrites list_mode, so a caller that wants another mode has to set it
  // afterwards.
  list_mode_set(editable ? combo_mode_text : combo_mode_number);
  dropdown_glyph_update();
  if (background_element == element_highlight_background) {
    background_element = element_combo_static_background;
    text_element = element_combo_static_text;
  }
}

void ComboboxControl::list_mode_set(int mode) {
  list_mode = mode;
  if (mode == combo_mode_list) list.value_kind = list_value_selection;
}

bool ComboboxControl::fixed_text_set(const char* text) {
  editable_set(false);
  // Keeps the combo box's own text_set handling out while the editbox stores the text.
  RawTextScope raw(this);
  bool done = EditboxControl::text_set(text);
  // From now on entry_choose leaves this text in place.
  combo_flags |= combo_text_kept;
  return done;
}

// ---- the drop-down button ----

void ComboboxControl::dropdown_glyph_update() {
  int index = is_static() ? setting_ba_dropdown_static : setting_ba_dropdown_editable;
  int glyph = window_setting_int(index);
  if (glyph == dropdown_button.glyph) return;
  bool had = dropdown_button.glyph != 0;
  dropdown_button.glyph_set(glyph);
  // Only a glyph that appears or disappears needs a new layout: 0 to 25 does, 25 to 26 does not.
  if (had != (glyph != 0) && is_visible()) client_rect_calc();
}

bool ComboboxControl::dropdown_button_wanted() const {
  if (!is_visible() || is_multi_line()) return false;
  return (combo_flags & combo_list_only) || list.count() > 0;
}

void ComboboxControl::dropdown_button_update() {
  bool wanted = dropdown_button_wanted();
  if (wanted == !dropdown_button.is_hidden()) return;
  dropdown_button.hidden_set(!wanted);
  // The hidden state is already switched; a box not on screen needs no layout or repaint now.
  if (!is_shown() || !window) return;
  client_rect_calc();
  invalidate();
}

void ComboboxControl::feature_buttons_update() {
  EditboxControl::feature_buttons_update();
  dropdown_button_update();
}

int ComboboxControl::buttons_width() {
  if (dropdown_button.is_hidden() || button_placement == 1 || button_placement == 2) return 0;
  int h = inner_rect.height();
  // Before the first layout the inner height is estimated from one line of text. The button is as
  // wide as it is high, so this height is also its width.
  if (h <= 0 && window) h = height_for_lines(1) - 2 * padding - header.height(*this);
  return h > 0 ? h : 0;
}

// The editbox's layout, then the button at the inner right edge and the
// text kept left of it.
void ComboboxControl::client_rect_calc() {
  EditboxControl::client_rect_calc();
  // Runs after the editbox's layout because the placement reads the box's new rectangles.
  if (is_dropped()) dropdown_follow_layout();
  dropdown_button_place();
}

// The open drop-down after a new layout: placed again, or hidden when it
// no longer fits.
void ComboboxControl::dropdown_follow_layout() {
  // While dropdown_open or dropdown_hide is at work, a layout it causes must not place or hide the
  // list a second time.
  if (combo_flags & combo_busy) return;
  dropdown_button.pressed_set(false, 0);
  list.press_state_clear(list.press_state);
  list.list_flags |= list_no_hover;
  Rect placed;
  if (!dropdown_place(placed)) {
    dropdown_hide();
    return;
  }
  list.rect_set(placed);
  list.unclipped_position();
}

void ComboboxControl::dropdown_button_place() {
  if (!window || dropdown_button.is_hidden()) return;
  int w = buttons_width();
  if (w <= 0) return;
  // The right edge is inclusive: with inner right 199 and w 20 the button covers 180 to 199, and
  // the text then ends at 179.
  Rect b(inner_rect.right - w + 1, inner_rect.top, inner_rect.right, inner_rect.bottom);
  dropdown_button.rect_set(b);
  if (text_rect.right >= b.left) {
    text_rect.right = b.left - 1;
    // The wrap width has to follow the shortened text area, or lines would run under the button;
    // it never drops below 1.
    layout.wrap_width_set(text_rect.width() > 0 ? text_rect.width() : 1);
  }
  if (is_shown()) dropdown_button.shown_set(true);
}

int ComboboxControl::width_preferred_get() {
  if (!window) return 30;
  int margin = layout.margins.to_pixels(window).left;
  int width;
  if (combo_flags & combo_width_by_entries) {
    int buttons = buttons_width() + margin;
    // With a widest entry of 100, margin 2, button 18 and padding 3 the width is 100 + 20 + 6 =
    // 126. With the button hidden, the two margins count instead: 100 + 4 + 6 = 110.
    width = list.widest_entry_width() + (buttons > 2 * margin ? buttons : 2 * margin) + 2 * padding;
  } else {
    width = buttons_width() + units_to_pixels_int(combo_text_units, window);
  }
  // A label above the box takes no width from it.
  if (!(options & editbox_label_above)) width += label_width_get();
  return width;
}

// ---- the list and the button in the window ----

void ComboboxControl::window_set_children() {
  EditboxControl::window_set_children();
  list.window_set(window);
}

void ComboboxControl::subcontrols_register() {
  EditboxControl::subcontrols_register();
  subcontrol_add(&list);
}
