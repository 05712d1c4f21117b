// EditboxControl: the feature buttons: inserting them, the enabling rule,
// the standard buttons, the spin buttons' glyphs and where the layout puts
// them; a press runs the button's command in the box (editbox.h).
#include <algorithm>

#include "qx/controls/arrange_rows.h"
#include "qx/controls/button.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_commands.h"
#include "qx/window/glyphs.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/stock_pictures.h"
#include "qx/window/window_settings.h"

namespace {

constexpr int command_append = 11084;

constexpr int glyph_append = 2;
constexpr int32_t spin_repeat_ms = 180;
constexpr float spin_icon_width_scale = 0.85f;
constexpr double append_label_margin = 0.25;
constexpr double menu_label_margin = 0.2;

// The look argument of the standard buttons.
constexpr int look_caption_picture = 1;
constexpr int look_caption_glyph = 2;
// The standard buttons read these values differently: copy and reset drop their caption only for
// this one and show no glyph, while append tells all five apart.
constexpr int look_picture_only = 3;
constexpr int look_glyph_only = 4;
constexpr int look_wide_picture = 5;

// Arrangement of the button strip (placements 1 and 2).
constexpr uint32_t strip_arrange = arrange_no_attach | arrange_no_vgap;
constexpr uint32_t strip_entry = arrange_fixed | arrange_no_wrap | arrange_no_hgap;
constexpr uint32_t strip_entry_alternative = strip_entry | arrange_fixed_preferred;

// The balloon title: the caption without its hotkey marks.
String caption_plain(const char* caption) {
  // Backquotes are left out and a null caption gives an empty title: "`Copy" becomes "Copy".
  String out;
  for (const char* p = caption ? caption : ""; *p; ++p)
    if (*p != '`') out.append(p, 1);
  return out;
}

void label_margins_set(ButtonControl* b, double side) {
  b->label.margins.left = side;
  b->label.margins.right = side;
}

// Measuring and placing share this test, so a button that gets no place adds nothing to the width
// or height. It excludes buttons hidden by their record as well as those hidden themselves.
bool record_is_placed(const EditboxFeatureButton& record) {
  return record.button && !record.self_placed && !(record.flags & editbox_feature_hidden) &&
         !record.button->is_hidden();
}

}  // namespace

// ---- inserting ----

ButtonControl* EditboxControl::feature_button_insert(int index, const char* caption, int command,
                                                     const char* balloon, uint32_t button_flags, Picture* picture,
                                                     const char* key_hint) {
  // 1. the one-shot marker for the alternative arrangement
  if (options2 & editbox2_button_state) {
    // The marker is cleared on first use, so it applies to this button and not to later ones.
    options2 &= ~editbox2_button_state;
    button_flags |= editbox_feature_alternative;
  }
  // 2. the record and its button
  index = std::clamp(index, 0, feature_buttons.count);
  // An index equal to the count, which the clamp permits, appends the button.
  auto* b = new ButtonControl();
  EditboxFeatureButton record;
  record.flags = button_flags;
  record.button = b;
  // An owned button is deleted by feature_buttons_release and made again by feature_buttons_copy;
  // both pass over the others.
  record.owned = true;
  feature_buttons.insert_at(index, new EditboxFeatureButton(record));
  subcontrol_add(b);
  if (window) b->window_set(window);
  // 3. focus
  if (button_flags & editbox_feature_focusable)
    b->flags2 |= control2_outside_focus_chain | control2_own_tab_stop;
  else
    b->focusable_set(false);
  // 4. caption, command and picture (borrowed)
  b->setup(caption ? caption : "", picture, command, nullptr);
  // 5. balloon help
  if (balloon) b->balloon_help_set(caption_plain(caption).c_str(), balloon, key_hint, nullptr);
  // 6. font size and label margins
  if (button_flags & editbox_feature_font_size) b->font_size_set(font.size);
  // This runs after setup, so the margins set here are the ones that remain.
  if (button_flags & editbox_feature_no_margins) label_margins_set(b, 0.0);
  // 7. the box's state
  if (flags & control_disabled) b->enable(false);
  // The button follows the box's present state. In a shown box the client area is calculated
  // again, because the new button takes room from the text.
  if (is_hidden()) {
    b->hidden_set(true);
  } else if (is_shown()) {
    client_rect_calc();
    invalidate();
  }
  return b;
}

// The returned button belongs to the box, so the caller may adjust it but must not delete it.
ButtonControl* EditboxControl::feature_button_append(const char* caption, int command, const char* balloon,
                                                     uint32_t button_flags, Picture* picture, const char* key_hint) {
  return feature_button_insert(feature_buttons.count, caption, command, balloon, button_flags, picture, key_hint);
}

ButtonControl* EditboxControl::feature_button_get(int index) {
  // An index out of range gives null, and so does a record without a button; callers have to test
  // the result.
  if (index < 0 || index >= feature_buttons.count) return nullptr;
  return feature_buttons.get(index)->button;
}

void EditboxControl::feature_button_pressed_set(bool pressed, int index) {
  if (ButtonControl* b = feature_button_get(index)) b->pressed_set(pressed, 0);
}

void EditboxControl::feature_buttons_release() {
  for (EditboxFeatureButton& record : feature_buttons) {
    if (!record.owned || !record.button) continue;
    // The button is taken off its owner and window before it is deleted, while both are still
    // there to be told. Buttons that are not owned just lose their record.
    record.button->owner_detach();
    record.button->detach_window();
    delete record.button;
    record.button = nullptr;
  }
  feature_buttons.clear();
}

// A clone's own buttons: each button the source made, made again alike.
void EditboxControl::feature_buttons_copy(const EditboxControl& other) {
  // The copied flags already say which button takes the other arrangement.
  uint32_t marker = options2 & editbox2_button_state;
  // The pending marker is put aside during the copying, or the first copied button would use it
  // up. It is restored at the end for the next button added to this box.
  options2 &= ~editbox2_button_state;
  for (const EditboxFeatureButton& record : other.feature_buttons) {
    if (!record.owned || !record.button) continue;
    const ButtonControl* from = record.button;
    // No balloon is passed here because its three texts are copied directly below; the title there
    // has already lost its hotkey marks.
    ButtonControl* b = feature_button_append(from->caption.c_str(), from->command_plain, nullptr, record.flags,
                                             from->picture.get(), nullptr);
    b->balloon_title = from->balloon_title;
    b->balloon_text = from->balloon_text;
    b->balloon_hint = from->balloon_hint;
    if (from->glyph) b->glyph_set(from->glyph);
    b->flags |= from->flags & control_fixed_width;
    // These values were set on the source after its creation, so the record's flags do not carry
    // them, and copying the flags alone would lose them.
    b->label.margins = from->label.margins;
    b->repeat_interval = from->repeat_interval;
    b->icon_width_scale = from->icon_width_scale;
    // The clone's spin pointers have to name its own buttons; spin_glyphs_apply would otherwise
    // change those of the source.
    if (from == other.increment_button) increment_button = b;
    if (from == other.decrement_button) decrement_button = b;
  }
  options2 |= marker;
}

// ---- enabling ----

void EditboxControl::feature_buttons_update() {
  // In a disabled box the buttons stay as they are; enabling them by text or focus would
  // contradict the box's state.
  if (flags & control_disabled) return;
  bool has_text = text_length() > 0;
  bool focused = has_focus();
  // Needing text takes precedence when a record has both flags. Buttons with neither flag are left
  // alone, so their state is up to whoever set it.
  for (EditboxFeatureButton& record : feature_buttons) {
    if (!record.button) continue;
    bool enabled;
    if (record.flags & editbox_feature_needs_text)
      enabled = has_text;
    else if (record.flags & editbox_feature_needs_focus)
      enabled = focused;
    else
      continue;
    // enable is called only when the state really changes, since this runs after each bracketed
    // change of the text.
    if (((record.button->flags & control_disabled) == 0) != enabled) record.button->enable(enabled);
  }
}

// A press on one of the box's own buttons runs its command here.
bool EditboxControl::button_pressed(Control* button) {
  // False means that the press was not handled here: the button is not in the list, places itself,
  // or has no command to run.
  for (EditboxFeatureButton& record : feature_buttons) {
    if (record.button != button || record.self_placed) continue;
    int command = record.button->command_plain;
    if (command == command_not_running) return false;
    // The command was read beforehand and the loop ends right after it, so nothing relies on the
    // record still being there once the command has run.
    menu_command(command);
    return true;
  }
  return false;
}

// ---- the standard buttons ----

ButtonControl* EditboxControl::feature_button_copy_add(int type) {
  // A glyph look has no effect here: it gives the caption without a picture. The needs-text flag
  // lets feature_buttons_update switch the button off in an empty box.
  bool pictured = type == look_caption_picture || type == look_picture_only;
  return feature_button_append(type == look_picture_only ? "" : "Copy", command_copy_text,
                               "Copy the text to the clipboard.", editbox_feature_needs_text,
                               pictured ? stock_picture_named("Copy") : nullptr, nullptr);
}

ButtonControl* EditboxControl::feature_button_paste_add() {
  // Pasting makes sense in an empty box too, so the button has neither enabling flag and
  // feature_buttons_update leaves it alone.
  return feature_button_append("Paste", editbox_command_paste, "Paste the clipboard into the editbox.", 0,
                               stock_picture_named("Paste"), nullptr);
}

ButtonControl* EditboxControl::feature_button_reset_add(int type) {
  bool pictured = type == look_caption_picture || type == look_picture_only;
  return feature_button_append(type == look_picture_only ? "" : "Reset", editbox_command_clear, "Delete all text.",
                               editbox_feature_needs_text, pictured ? stock_picture_named("Delete") : nullptr,
                               nullptr);
}

ButtonControl* EditboxControl::feature_button_help_add(int type) {
  return feature_button_append("Help", command_help, "Display the help file.", 0,
                               type == look_caption_picture ? stock_picture_named("Help") : nullptr, nullptr);
}

ButtonControl* EditboxControl::feature_button_append_add(int type) {
  // Looks 1 and 2 have the caption, looks 1, 3 and 5 the picture, looks 2 and 4 the glyph. Look 5
  // alone is created without the no-margins flag and gets its own side margins below.
  bool captioned = type == look_caption_picture || type == look_caption_glyph;
  bool pictured = type == look_caption_picture || type == look_picture_only || type == look_wide_picture;
  uint32_t button_flags = type == look_wide_picture ? 0 : editbox_feature_no_margins;
  ButtonControl* b = feature_button_append(captioned ? "Append" : "", command_append,
                                           "Append a selection from the drop-down list.", button_flags,
                                           pictured ? stock_picture_named("Insert") : nullptr, nullptr);
  if (type == look_caption_glyph || type == look_glyph_only) b->glyph_set(glyph_append);
  if (type == look_wide_picture) label_margins_set(b, append_label_margin);
  return b;
}

ButtonControl* EditboxControl::feature_button_menu_add() {
  ButtonControl* b = feature_button_append("", command_context_menu_open, nullptr, 0, nullptr, nullptr);
  b->glyph_set(glyph_menu);
  // The fixed-width flag is set on the button itself, not on its record, which is why
  // feature_buttons_copy transfers it separately.
  b->flags |= control_fixed_width;
  label_margins_set(b, menu_label_margin);
  return b;
}

void EditboxControl::spin_buttons_add(int mode) {
  // The mode is taken over on every call, but the buttons are added once; a second call just
  // changes the mode.
  number_mode = mode;
  if (options2 & editbox2_spin_buttons_added) return;
  options2 |= editbox2_spin_buttons_added;
  increment_button =
      feature_button_append("", editbox_command_step_up, nullptr, editbox_feature_no_margins, nullptr, nullptr);
  decrement_button =
      feature_button_append("", editbox_command_step_down, nullptr, editbox_feature_no_margins, nullptr, nullptr);
  for (ButtonControl* b : {increment_button, decrement_button}) {
    // Both buttons repeat their command at this interval, in milliseconds, while they are held
    // down.
    b->repeat_interval = spin_repeat_ms;
    b->icon_width_scale = spin_icon_width_scale;
  }
  spin_glyphs_apply();
}

void EditboxControl::spin_glyphs_apply() {
  // The glyphs are read from the window settings on each call, so a changed setting shows after
  // calling this again. A box without spin buttons is left alone.
  if (increment_button) {
    increment_button->glyph_set(window_setting_int(setting_spin_up_glyph));
    increment_button->invalidate();
  }
  if (decrement_button) {
    decrement_button->glyph_set(window_setting_int(setting_spin_down_glyph));
    decrement_button->invalidate();
  }
}

// ---- the layout's step ----

// Placements 0 (right) and 3 (left): a column of buttons beside the text,
// or with the corner option the last button alone in the corner.
void EditboxControl::feature_buttons_place_column(Rect& r, int v, int h, int& corner_left, int& corner_up) {
  // The loop runs backwards because the last button takes the outer edge. On the right side the
  // buttons therefore read in list order; on the left side the last one stands leftmost.
  for (int i = feature_buttons.count - 1; i >= 0; --i) {
    EditboxFeatureButton& record = *feature_buttons.get(i);
    if (!record_is_placed(record)) continue;
    ButtonControl* b = record.button;
    // With the corner option the method ends after the last placed button: the others get no
    // rectangle here, and r keeps its full width for the text.
    if (options & editbox_corner_button) {
      // The corner grows in one direction: to the left when h is above 0, upwards otherwise. The
      // caller gets the amount through corner_left or corner_up.
      if (h > 0)
        corner_left = scrollbar_width_get();
      else
        corner_up = scrollbar_height_get();
      corner_rect.left -= corner_left;
      corner_rect.top -= corner_up;
      b->rect_set(corner_rect);
      if (is_shown()) b->shown_set(true);
      return;
    }
    // The metrics are brought up to date before the preferred width is asked for, so that the
    // width fits the current font.
    if (font_fits_height() && (record.flags & editbox_feature_font_size)) b->metrics_update(0);
    int w = b->width_preferred_get();
    if (button_placement == editbox_buttons_left) {
      // Rectangles include their right and bottom edges, hence the - 1 here and the + 1 on the
      // other side. With r from 0 to 99 and w = 20, a right-hand button covers 80 to 99 and the
      // text ends at 79.
      b->rect_set(Rect(r.left, r.top, r.left + w - 1, r.bottom));
      r.left += w;
    } else {
      b->rect_set(Rect(r.right - w + 1, r.top, r.right, r.bottom));
      r.right -= w;
    }
    if (is_shown()) b->shown_set(true);
  }
  // The buttons have moved the right edge of r, so the corner follows it with width v: for r.right
  // = 79 and v = 17 it covers 63 to 79.
  corner_rect.left = r.right - v + 1;
  corner_rect.right = r.right;
}

// The strip's height (placements 1 and 2): the first button's preferred
// height (the second's with the corner option) times the rows.
int EditboxControl::feature_strip_height() {
  // Without the corner option the first placed button is measured at once; with it, that one is
  // skipped because it does not stand in the strip.
  bool corner_passed = !(options & editbox_corner_button);
  for (EditboxFeatureButton& record : feature_buttons) {
    if (!record_is_placed(record)) continue;
    // A row count of 0 is treated as one row, so the strip can't vanish while it has a button.
    if (corner_passed) return record.button->height_preferred_get(0) * std::max(1, static_cast<int>(button_rows));
    corner_passed = true;
  }
  // Zero tells feature_buttons_place_row that there is no strip, for example when the corner
  // button is the only one.
  return 0;
}

// The preferred widths of the buttons of a column.
int EditboxControl::feature_buttons_width() {
  int width = 0;
  for (EditboxFeatureButton& record : feature_buttons)
    if (record_is_placed(record)) width += record.button->width_preferred_get();
  return width;
}

// Placements 1 (below) and 2 (above): the buttons in one row of a strip;
// with the corner option the first one stands in the corner (above the
// strip when the strip is below).
void EditboxControl::feature_buttons_place_row(Rect& r, int v, int h, int& corner_left, int& corner_up) {
  int g = feature_strip_height();
  ArrangeList list;
  ButtonControl* corner_button = nullptr;
  for (EditboxFeatureButton& record : feature_buttons) {
    if (!record.button || record.self_placed) continue;
    // The first placed button goes to the corner and stays out of the list, matching the one that
    // feature_strip_height skips.
    if ((options & editbox_corner_button) && !corner_button && record_is_placed(record)) {
      corner_button = record.button;
      continue;
    }
    // The record's flag is carried over to the button here. A button hidden in itself, without
    // that flag, still goes into the list.
    if (record.flags & editbox_feature_hidden) {
      record.button->hidden_set(true);
      continue;
    }
    list.add(record.button, (record.flags & editbox_feature_alternative) ? strip_entry_alternative : strip_entry);
  }
  // The window does the arranging, so without one there is no strip even if buttons are waiting.
  bool strip_used = g > 0 && list.count() > 0 && window;
  if (corner_button) {
    // The corner is enlarged only where a scrollbar size is zero: upwards if h is 0, else to the
    // left if v is 0. If neither is, it keeps its size.
    if (h == 0)
      corner_up = scrollbar_height_get();
    else if (v == 0)
      corner_left = scrollbar_width_get();
    Rect corner(corner_rect.left - corner_left, corner_rect.top - corner_up, corner_rect.right, corner_rect.bottom);
    // A strip below takes the bottom g rows, so the corner moves up by the same amount: with g =
    // 24, a bottom edge at 99 becomes 75.
    if (strip_used && button_placement == editbox_buttons_below) {
      corner.top -= g;
      corner.bottom -= g;
    }
    corner_rect = corner;
    corner_button->rect_set(corner);
    if (is_shown()) corner_button->shown_set(true);
  }
  // Leaving here keeps r unchanged, so the text gets the whole area.
  if (!strip_used) return;
  Rect strip = r;
  if (button_placement == editbox_buttons_above) {
    // Strip and text area must not overlap: with r.top = 0 and g = 24 the strip covers 0 to 23 and
    // the text starts at 24. Below, with r.bottom = 99, the strip covers 76 to 99 and the text
    // ends at 75.
    strip.bottom = r.top + g - 1;
    r.top += g;
  } else {
    strip.top = r.bottom - g + 1;
    r.bottom -= g;
  }
  // A hidden box still has its buttons arranged, with arrange_hidden added; they are marked as
  // shown below only if the box is shown.
  window->controls_arrange_rows_list(is_hidden() ? strip_arrange | arrange_hidden : strip_arrange, list, strip);
  if (!is_shown()) return;
  for (int i = 0; i < list.count(); ++i) list.entries()[i].control->shown_set(true);
}

void EditboxControl::feature_buttons_place(Rect& r, int v, int h, int& corner_left, int& corner_up) {
  // Both results are zeroed first, so the caller gets valid values when there are no buttons or no
  // corner button. r comes back reduced by the space the buttons took.
  corner_left = corner_up = 0;
  if (feature_buttons.count == 0) return;
  if (button_placement == editbox_buttons_below || button_placement == editbox_buttons_above)
    feature_buttons_place_row(r, v, h, corner_left, corner_up);
  else
    feature_buttons_place_column(r, v, h, corner_left, corner_up);
}
