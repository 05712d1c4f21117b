// TableControl: feature buttons below the rows, enabled while their
// commands make sense, and the menu button in the header corner.
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/window/glyphs.h"

namespace {

// Feature-button flags.
constexpr uint32_t FEATURE_NEEDS_ROWS = 0x2;
constexpr uint32_t FEATURE_NEEDS_ROW_TARGET = 0x4;
constexpr uint32_t FEATURE_SMALL_MARGINS_MARK = 0x20;
constexpr uint32_t FEATURE_REPEATS = 0x40;
constexpr uint32_t FEATURE_NEEDS_FOCUS_CELL = 0x80;
constexpr uint32_t FEATURE_NO_MARGINS = 0x200;
constexpr uint32_t FEATURE_SMALL_MARGINS = 0x800;
constexpr int32_t FEATURE_REPEAT_MS = 180;

constexpr int command_menu_open = 11214;
constexpr int command_move_up = 11299;
constexpr int command_move_down = 11300;
constexpr int glyph_up = 35;
constexpr int glyph_down = 39;

// The caption without its hotkey marks.
String caption_plain(const char* caption) {
  // Drops every backquote: "Move `Up" becomes "Move Up". A null caption gives an empty text.
  String out;
  for (const char* p = caption ? caption : ""; *p; ++p) {
    if (*p != '`') out.append(p, 1);
  }
  return out;
}

void margins_set(ButtonControl* b, double side) {
  b->label.margins.left = side;
  b->label.margins.right = side;
}

}  // namespace

// An index out of range gives null, and feature_button_flags gives 0 for it.
ButtonControl* TableControl::feature_button(int index) const {
  return index >= 0 && index < feature_button_count() ? feature_buttons_[index].button.get() : nullptr;
}

uint32_t TableControl::feature_button_flags(int index) const {
  return index >= 0 && index < feature_button_count() ? feature_buttons_[index].flags : 0;
}

ButtonControl* TableControl::feature_button_add(const char* caption, int command, const char* balloon,
                                                const char* help_topic, uint32_t button_flags, Picture* picture,
                                                const char* help_text) {
  FeatureButton record;
  // Small margins also set the 0x20 mark in the stored flags, so 0x800 is kept as 0x820.
  record.flags = button_flags | ((button_flags & FEATURE_SMALL_MARGINS) ? FEATURE_SMALL_MARGINS_MARK : 0);
  record.button = std::make_unique<ButtonControl>();
  // The button lives on the heap, so this pointer stays valid when the record is moved into the
  // vector and when the vector grows. The table keeps the ownership; callers only borrow the
  // pointer.
  ButtonControl* b = record.button.get();
  if (window) b->window_set(window);
  b->setup(caption ? caption : "", picture, command, nullptr);
  if (help_topic) b->help_topic = String(help_topic);
  b->flags2 |= control2_outside_focus_chain | control2_own_tab_stop;
  b->font_scale = feature_button_font_scale;
  b->font_update();
  if (button_flags & FEATURE_REPEATS) b->repeat_interval = FEATURE_REPEAT_MS;
  if (button_flags & FEATURE_NO_MARGINS) margins_set(b, 0.0);
  // Runs after the test for no margins, so with both flags given the small margins win.
  if (button_flags & FEATURE_SMALL_MARGINS) margins_set(b, 0.25);
  if (balloon) {
    String title = caption_plain(caption);
    b->balloon_help_set(title.c_str(), balloon, help_text, nullptr);
  }
  if (is_hidden()) b->hidden_set(true);
  // Takes back the tab stop given above when the table wants none on its buttons.
  if (table_flags & TABLE_BUTTONS_NO_TAB_STOP) b->flags2 &= ~control2_own_tab_stop;
  subcontrol_add(b);
  feature_buttons_.push_back(std::move(record));
  return b;
}

ButtonControl* TableControl::menu_feature_button_add() {
  // With flags of 0 the button has no condition to meet, so feature_buttons_update does not
  // disable it.
  ButtonControl* b = feature_button_add(nullptr, command_menu_open, nullptr, nullptr, 0, nullptr, nullptr);
  b->glyph_set(glyph_menu);
  b->flags |= control_fixed_width;
  margins_set(b, 0.2);
  return b;
}

void TableControl::feature_buttons_update() {
  // A disabled table leaves its buttons as they are.
  if (flags & control_disabled) return;
  bool target_known = false, target = false;
  for (FeatureButton& record : feature_buttons_) {
    bool enabled = true;
    // The row target is asked for at most once per pass, and only if some button depends on it;
    // the answer is then shared by the other buttons.
    if (record.flags & FEATURE_NEEDS_ROW_TARGET) {
      if (!target_known) {
        target = has_row_target();
        target_known = true;
      }
      enabled = enabled && target;
    }
    if (record.flags & FEATURE_NEEDS_ROWS) enabled = enabled && row_count() > 0;
    if (record.flags & FEATURE_NEEDS_FOCUS_CELL) enabled = enabled && focus_cell_is_set();
    // enable is called only when the state really changes, so frequent updates do not touch
    // buttons that are already right.
    if (((record.button->flags & control_disabled) == 0) != enabled) record.button->enable(enabled);
  }
}

ButtonControl* TableControl::menu_button_get() {
  // The corner button is made on the first call and the same one is returned later. The headers
  // are renumbered only when it is added.
  if (!corner_control_) {
    corner_control_ = std::make_unique<ButtonControl>();
    corner_control_->flags |= control_font_fits_height;
    corner_control_->flags2 |= control2_outside_focus_chain | control2_own_tab_stop;
    subcontrol_add(corner_control_.get());
    headers_renumber();
  }
  return corner_control_.get();
}

// Can be repeated: it sets up the existing corner button again and brings its hidden state, window
// and shown state in line with the table.
ButtonControl* TableControl::menu_button_setup() {
  ButtonControl* b = menu_button_get();
  if (!b) return nullptr;
  b->glyph_set(glyph_menu);
  b->command_plain = command_menu_open;
  b->hidden_set(is_hidden());
  if (window) b->window_set(window);
  b->padding = 0;
  if (is_shown()) b->shown_set(true);
  return b;
}

void TableControl::move_buttons_add(int style, uint32_t button_flags) {
  table_flags |= TABLE_MOVE_BUTTONS;
  bool bare = style >= 3 && style <= 5;
  // 612 is 0x264: row target, small-margin mark, repeat and no margins. 68 is 0x44: row target and
  // repeat only. Both buttons thus repeat while held and are disabled when there is no row to
  // move.
  uint32_t extra = bare ? 612 : 68;
  ButtonControl* up = feature_button_add(bare ? "" : "Move Up", command_move_up, "Move the current row up.", nullptr,
                                         button_flags | extra, nullptr, nullptr);
  ButtonControl* down = feature_button_add(bare ? "" : "Move Down", command_move_down, "Move the current row down.",
                                           nullptr, button_flags | extra, nullptr, nullptr);
  if (!bare) {
    up->balloon_title = String("Move Up");
    down->balloon_title = String("Move Down");
  }
  // Styles 2 and 4 show arrows: 2 along with its caption, 4 in place of one.
  if (style == 2 || style == 4) {
    up->glyph_set(glyph_up);
    down->glyph_set(glyph_down);
  }
  // Style 5 was added with no margins like the other bare styles and gets its quarter margin only
  // here, so this has to follow feature_button_add.
  if (style == 5) {
    margins_set(up, 0.25);
    margins_set(down, 0.25);
  }
}
