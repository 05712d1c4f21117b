// TextControl: construction, preferred sizes, styles, text with a
// byte-order mark, keys and mouse (text_control.h).
#include "qx/stdcontrols/text_control.h"

#include <algorithm>
#include <climits>

#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/stdcontrols/editbox_print.h"
#include "qx/system/sound.h"
#include "qx/window/keyboard_input.h"

namespace {

// Turns an edit box into a text display: the constructor switches off the editing features, and
// the size methods then measure the layout object that drawing uses too. A measure changes that
// layout only for as long as it lasts. Keys run from key_down either to the edit box or to
// keys_display, which handles its own few and leaves the rest to scroll_key. Space and left clicks
// both end in the window's text_control_activated, told apart by their arguments.
constexpr double heading_font_scale = 1.12;
constexpr double heading_top_margin = 0.68;
constexpr double heading_bottom_margin = 0.75;
constexpr int measuring_height_limit = 10000;
constexpr int no_save_command = 2;
constexpr int hot_look_never = 0;
constexpr int element_window_text = 1;
constexpr int click_flag = 0x8;

constexpr uint32_t display_options = editbox_display_only | editbox_focus_frame | editbox_no_horizontal_bar |
                                     editbox_no_vertical_bar;
constexpr uint32_t quiet_options = editbox_no_fixed_pitch_option | editbox_fixed_pitch_not_saved |
                                   editbox_selection_locked | editbox_no_statistics | editbox_tab_types;

// The layout with its wrap width and height limit changed for a measure,
// put back when it ends.
class LayoutMeasure {
 public:
  // The old wrap width and limit are read in the initialiser list, before the body overwrites
  // them. Dropping the layout makes the next query break the lines at the new width.
  LayoutMeasure(TextBox& layout, int wrap_width, int height_limit)
      : layout_(layout), wrap_(layout.wrap_width), limit_(layout.max_height) {
    layout_.wrap_width_set(wrap_width);
    layout_.max_height = height_limit;
    layout_.layout_drop();
  }
  // Runs when the scope ends, after a return expression has been computed, so a caller can return
  // a measured value directly. The second drop keeps line breaks made for the measure from staying
  // in use.
  ~LayoutMeasure() {
    layout_.wrap_width_set(wrap_);
    layout_.max_height = limit_;
    layout_.layout_drop();
  }
  LayoutMeasure(const LayoutMeasure&) = delete;
  LayoutMeasure& operator=(const LayoutMeasure&) = delete;

 private:
  TextBox& layout_;
  int wrap_;
  int limit_;
};

}  // namespace

// The construction steps after the editbox's, in their order.
TextControl::TextControl() {
  kind = control_kind_text;
  padding_off_set(true);
  focusable_set(false);
  options |= editbox_read_only;
  multi_line_set(true);
  transparent_set(true);
  options &= ~editbox_select_on_activate;
  options |= display_options;
  layout.escape = 0;
  layout.layout_drop();
  cursor_set(nullptr);
  flags2 |= control2_centred_in_row;
  options |= quiet_options;
  options2 |= editbox2_no_search;
  // While this flag is set, height_preferred_get skips its measuring branch and a wrapped text
  // reports height 0.
  flags &= ~control_fills_row_height;
  flags |= control_never_disabled;
  hot_mode = hot_look_never;
  save_mode = no_save_command;
  // Below 2 the height comes from this class's own measuring; from 2 up the edit box's calculation
  // is used.
  preferred_lines = 1;
  // A virtual call inside a constructor reaches the version of the class being built, so this sets
  // single spacing whatever a derived class overrides.
  line_spacing_update();
  options |= editbox_no_print;
  options2 |= editbox2_no_speech;
  layout.margins = Margins{0, 0, 0, 0};
  layout.scrollable = false;
  text_element = element_window_text;
  focus_text_element = element_window_text;
}

Control* text_control_make() { return new TextControl(); }

void TextControl::line_spacing_update() {
  layout.line_spacing_set(1.0);
  // No real line height is negative, so -1 marks the cached one as out of date.
  layout.cached_line_height = -1;
}

// ---- preferred sizes ----

int TextControl::height_preferred_get(int available_width) {
  int height = 0;
  // A derived class that answers here has the last word: height_query_done is not called for its
  // height.
  if (height_query(available_width, height)) return height;
  if (preferred_lines >= 2) {
    height = EditboxControl::height_preferred_get(available_width);
  } else if (!window) {
    height = 0;
  } else if (text_flags & text_control_one_line) {
    layout_attach();
    layout.layout_ensure(INT_MAX, INT_MAX);
    // A 16-pixel line with no margins and a padding of 2 gives 16 + 0 + 4 = 20, whatever the text
    // or the available width.
    height = layout.line_height() + layout.margins.vertical_pixels(window) + 2 * padding;
  } else if (!(flags & control_fills_row_height) && text_length() > 0 && available_width > 0) {
    layout_attach();
    int wrap = available_width - layout.margins.horizontal_pixels(window);
    // Margins wider than the available width would give a wrap of zero or less, so it is held at 1
    // or more. The measure ends with this branch, so height_query_done already sees the restored
    // layout.
    LayoutMeasure measure(layout, std::max(1, wrap), measuring_height_limit);
    height = layout.text_height() + layout.margins.vertical_pixels(window) + 2 * padding;
  }
  // Also reached with height 0, for instance for an empty text or a control without a window, so
  // an override can supply a height there.
  height_query_done(available_width, height);
  return height;
}

int TextControl::width_preferred_get() {
  if (!window) return 0;
  layout_attach();
  // With practically no wrap limit, lines end only at the text's own breaks, and the widest one
  // gives the width that needs no wrapping.
  LayoutMeasure measure(layout, INT_MAX, INT_MAX);
  return layout.max_line_width() + layout.margins.horizontal_pixels(window) + 2 * padding;
}

// ---- styles and text ----

void TextControl::heading_style_set() {
  font_scale = heading_font_scale;
  // Has to follow the new font_scale, which it reads to make the font.
  font_update();
  justification = justification_centre;
  // The control and its layout each hold a justification, so both are set to keep them in step.
  layout.justification_set(justification_centre);
  layout.margins.top = heading_top_margin;
  layout.margins.bottom = heading_bottom_margin;
  layout.layout_drop();
}

void TextControl::label_set(const char* text) {
  justification = justification_right;
  layout.justification_set(justification_right);
  text_set(text);
}

void TextControl::text_with_bom_set(const String& bytes) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data);
  int n = bytes.length;
  // The length test comes first, so the two mark bytes are read only when they exist.
  bool little = n >= 2 && b[0] == 0xFF && b[1] == 0xFE;
  bool big = n >= 2 && b[0] == 0xFE && b[1] == 0xFF;
  if (little || big) {
    // An odd last byte is no whole unit: it is left out.
    int units = (n - 2) / 2;
    String wide;
    wchar_t* out = reinterpret_cast<wchar_t*>(wide.try_set_length_w(units));
    // When the buffer cannot be had, the control keeps its previous text. With no units a null
    // buffer does no harm, because the loop does not run.
    if (!out && units > 0) return;
    for (int i = 0; i < units; ++i) {
      unsigned first = b[2 + 2 * i], second = b[3 + 2 * i];
      // Bytes 41 00 after a little-endian mark and 00 41 after a big-endian one both give 0x0041.
      out[i] = static_cast<wchar_t>(little ? first | (second << 8) : (first << 8) | second);
    }
    text_set_w(units > 0 ? wide.c_str_w() : L"");
    return;
  }
  if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    String wide;
    // A mark with nothing after it and a failed conversion both end in an empty text rather than
    // the old one.
    if (n == 3 || !multibyte_to_wide(bytes.data + 3, n - 3, wide, CODEPAGE_UTF8)) {
      text_set_w(L"");
      return;
    }
    text_set_w(wide.c_str_w());
    return;
  }
  text_set(n > 0 ? bytes.c_str() : "");
}

// ---- keys ----

// Scrolls by a key; the error sound when the first line stayed.
bool TextControl::scroll_key(int key, uint32_t mods) {
  int before = top_line();
  // Shift or Ctrl turns a step into a jump to the first or last line.
  bool to_edge = (mods & (input_shift | input_ctrl)) != 0;
  // Without a canvas no line count can be asked for, so a page is one line; it is also never less
  // than one, so the key still moves.
  int page = std::max(1, layout.canvas ? layout.fit_line_count() : 1);
  switch (key) {
    case ::key_page_up: scroll_lines(to_edge ? -before : -page); break;
    case key_arrow_up: scroll_lines(to_edge ? -before : -1); break;
    // The full line count is at least the distance to the end from any top line, so it serves as a
    // jump to the bottom.
    case ::key_page_down: scroll_lines(to_edge ? layout.line_count() : page); break;
    case key_arrow_down: scroll_lines(to_edge ? layout.line_count() : 1); break;
    default: return false;
  }
  if (top_line() == before) sound_play_error();
  return true;
}

// The keys of a display.
bool TextControl::keys_display(int key, uint32_t mods) {
  if (mods & input_alt) return false;
  // Position -1, -1 and flags 0 tell the window that a key was used; a click always carries
  // click_flag.
  if (key == key_space && mods == 0) {
    if (window) window->text_control_activated(this, -1, -1, 0);
    return true;
  }
  if (mods == input_ctrl && (key == 'C' || key == key_insert)) {
    clipboard_copy(0);
    return true;
  }
  if (mods == input_ctrl && key == 'M') {
    if (options & editbox_no_character_map) return false;
    character_map_open();
    return true;
  }
  if (mods == input_ctrl && key == 'S') {
    statistics_run();
    return true;
  }
  if (mods == (input_ctrl | input_shift) && key == 'P') {
    print(editbox_print_with_preview_option, 0, nullptr);
    return true;
  }
  return scroll_key(key, mods);
}

bool TextControl::key_down(int key, int modifiers) {
  uint32_t mods = static_cast<uint32_t>(modifiers) & input_modifier_mask;
  bool movement = key == ::key_home || key == ::key_end || key == ::key_page_up || key == ::key_page_down ||
                  key == key_arrow_up || key == key_arrow_down || key == key_arrow_left ||
                  key == key_arrow_right;
  // The constructor sets editbox_display_only, so movement keys scroll by default. Once that
  // option is cleared they go to the edit box, while the other keys of a read-only control still
  // come to keys_display.
  if (!is_read_only() || (movement && !(options & editbox_display_only)))
    return EditboxControl::key_down(key, modifiers);
  return keys_display(key, mods);
}

// ---- mouse ----

bool TextControl::mouse_left_click(int x, int y, int keys) {
  if (window) window->text_control_activated(this, x, y, keys | click_flag);
  return true;
}

bool TextControl::point_hit(int x, int y) {
  if (!(text_flags & text_control_text_hits)) return EditboxControl::point_hit(x, y);
  if (!layout.canvas) return false;
  // Right edges are inclusive, hence the -1: text 50 pixels wide starting at 10 covers 10 to 59.
  Rect area(text_rect.left, text_rect.top, text_rect.left + layout.max_visible_line_width() - 1, text_rect.bottom);
  Rect clip;
  clip_rect_get(clip);
  // Text scrolled or cut out of view must not answer, so only the part inside the clip rectangle
  // counts.
  area.intersect(clip);
  return area.contains(Point(x, y));
}
