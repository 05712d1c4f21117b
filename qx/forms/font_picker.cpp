// FontPicker: the rows, filling from a font, the preview, the character
// map and the window's size (font_picker.h).
#include "qx/forms/font_picker.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "qx/controls/arrange_rows.h"
#include "qx/forms/character_map.h"
#include "qx/forms/qx_config.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/stock_pictures.h"
#include "qx/window/window_settings.h"

namespace {

// Lets the user edit a FontSpec through rows for face, character set, size and styles, with a live
// preview. run opens the window, fills the controls from the caller's spec and, after tool_run
// returns, writes the spec back only if Accept set the accepted flag. spec_from_controls is the
// shared way back from controls to spec, used by the preview, the character map and the final
// result. The flags given to run decide which rows are shown, and both arrange and
// spec_from_controls follow them. The client size is written to the settings on closing and read
// again when the window is placed.
void label_set(BoxTextControl& label, const char* text) {
  String s(text);
  label.text_put(s, false);
}

// The map's flags: the face row, and the character-set row when the picker
// shows one.
constexpr int map_flag_face_row = 0x2;
constexpr int map_flag_charset_row = 0x8;

}  // namespace

// ---- small parts ----

String font_picker_preview_text() {
  String text;
  // The counter is an int because a byte counter would wrap after 255 and the loop would not end.
  for (int c = font_picker_preview_first; c <= 255; ++c) {
    char ch = static_cast<char>(c);
    text.append(&ch, 1);
    // No break follows character 255, which would leave an empty last line when the count fills
    // the line exactly.
    if ((c - font_picker_preview_first + 1) % font_picker_preview_line == 0 && c < 255) text.append("\n");
  }
  return text;
}

// The preview uses this size when the size row is hidden; the clamp keeps the scaled setting
// within the permitted font sizes.
double font_picker_default_size() {
  double control_size = window_setting_double(setting_control_font_size);
  return font_size_clamp(control_size * font_picker_size_factor);
}

// Accepts one number with blanks around it: " 12.5 " gives 12.5, while "12pt" fails at the "p". On
// failure size is left untouched, which lets spec_from_controls keep its earlier value.
bool font_picker_size_parse(const String& text, double& size) {
  const char* s = text.c_str();
  if (!s) return false;
  while (*s == ' ' || *s == '\t') ++s;
  // Without this test a blank text would pass as 0, because strtod converts nothing and leaves end
  // on the terminator.
  if (!*s) return false;
  char* end = nullptr;
  double v = std::strtod(s, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  // The comparison of v with itself rejects NaN, which strtod reads from the text "nan" and which
  // a clamp cannot order.
  if (!end || *end || v != v) return false;
  size = font_size_clamp(v);
  return true;
}

bool FontPreviewText::height_query(int, int& height) {
  // A quarter of the primary screen's height, so 1080 pixels give 270; the lower bound of 1 covers
  // a metric that comes back as 0.
  height = std::max(GetSystemMetrics(SM_CYSCREEN) / 4, 1);
  return true;
}

// ---- the window ----

FontPicker::FontPicker() : ToolWindow(font_picker_caption, font_picker_help_topic, font_picker_section) {
  icon_set(stock_picture_named("Font Face"));
  // The one control held by pointer; the destructor deletes it.
  face_box = new FontFaceCombo();
  label_set(face_label, "Font face:");
  face_box->list.sorted_set(true);
  face_box->balloon_help_set("Font Face", "The font face that text is drawn with.", nullptr, nullptr);
  label_set(charset_label, "Character set:");
  label_set(size_label, "Point size:");
  size_box.input_type_set(editbox_input_decimal);
  size_box.incdec_set(font_size_min, font_size_max);
  size_box.balloon_help_set("Point Size", "The height of the font, in points.  A point is 1/72 of an inch.", nullptr,
                            nullptr);
  bold_box.text_set("Bold");
  bold_box.balloon_help_set("Bold", "If checked, the font will have thicker strokes.", nullptr, nullptr);
  underline_box.text_set("Underline");
  underline_box.balloon_help_set("Underline", "If checked, the font will be underlined.", nullptr, nullptr);
  italics_box.text_set("Italics");
  italics_box.balloon_help_set("Italics", "If checked, the font will be in italics.", nullptr, nullptr);
  map_button.setup("`View character map", stock_picture_named("Character Map (ASCII)"),
                   font_picker_command_character_map, nullptr);
  map_button.balloon_help_set("View Character Map", "Display all characters in the font.", nullptr, nullptr);
  preview_group.text_set("Preview");
  preview.multi_line_set(true);
  preview.options |= editbox_read_only;
  String sample = font_picker_preview_text();
  preview.text_set(sample.c_str());
  preview.justification = justification_centre;
  preview.layout.justification_set(justification_centre);
  preview_group.item_add(&preview, arrange_fills_height);
  // Accept sends command_button_ok, which on_command turns into the accepted flag; Cancel only
  // closes.
  accept_button.setup("Accept", stock_picture_named("Accept"), command_button_ok, nullptr);
  accept_button.default_set(true);
  cancel_button.setup("Cancel", stock_picture_named("Cancel"), command_button_cancel, nullptr);
  help_button.setup("Help", stock_picture_named("Help"), command_help, nullptr);
}

// A null text counts as empty, and arrange hides an empty description. The text takes up space
// only from the next arrange.
void FontPicker::description_set(const char* text) { description.text_set(text ? text : ""); }

FontPicker::~FontPicker() {
  // Closed here, while the picker's controls and overrides still exist; in the base destructor,
  // virtual calls would no longer reach this class. The controls are then detached before face_box
  // is deleted, so the window does not refer to a dead control.
  if (hwnd) close(close_no_ask | close_no_animation);
  controls_detach();
  delete face_box;
}

bool FontPicker::run(WindowBase* parent, FontSpec& spec, int flags_given) {
  // The active bit stays off until controls_fill is done, so change hooks do not draw a preview
  // from half-filled controls. A caller's own setting of that bit is ignored.
  flags = flags_given & ~font_picker_preview_active;
  accepted = false;
  // Kept as the base of the result, so whatever has no visible row mostly comes back as it was
  // given.
  start = spec;
  maximizable_set(false);
  size_chars_set(font_picker_width_units, font_picker_height_units);
  if (!tool_open(parent, 131131)) return false;
  controls_fill(spec);
  flags |= font_picker_preview_active;
  preview_refresh();
  arrange();
  if (opened_script) opened_script(*this);
  tool_run();
  // Cancelling or closing the window any other way leaves the caller's spec unchanged.
  if (!accepted) return false;
  // Read after the window has closed, which works because the controls belong to the picker and
  // not to the native window.
  spec = spec_from_controls();
  return true;
}

void FontPicker::on_after_create() {
  FormWindow::on_after_create();
  // preview is not listed, since it is an item of preview_group.
  Control* members[] = {&description, &face_label, face_box,      &charset_label, &charset_box, &size_label, &size_box,
                        &bold_box,   &underline_box, &italics_box,   &map_button,  &preview_group,
                        &accept_button, &cancel_button, &help_button};
  for (Control* c : members) c->window_set(this);
  settings_load_save(true);
}

void FontPicker::controls_fill(const FontSpec& spec) {
  face_box->faces_fill();
  // A face missing from the list is put in as plain text, so accepting without a change returns
  // the same name.
  if (!face_box->select_text(spec.face.c_str())) face_box->text_set(spec.face.c_str());
  charset_box.select_by_id(spec.charset);
  // The format drops needless zeros: 12.0 shows as "12" and 12.5 as "12.5".
  String size = String::from_format("%g", spec.size);
  size_box.text_set(size.c_str());
  bold_box.check_set((spec.style & font_style_bold) != 0, check_set_silent);
  underline_box.check_set((spec.style & font_style_underline) != 0, check_set_silent);
  italics_box.check_set((spec.style & font_style_italic) != 0, check_set_silent);
}

FontSpec FontPicker::spec_from_controls() {
  FontSpec spec = start;
  spec.face = face_box->text();
  // A hidden character-set row does not keep the starting value: the control font's character set
  // from the window settings is used instead.
  if (row_shown(font_picker_no_charset))
    spec.charset = charset_box.selected_charset();
  else
    spec.charset = window_settings_store().control_font_charset();
  if (row_shown(font_picker_no_size)) {
    double size = spec.size;
    // While the text is empty or not a number, the starting size stands, so the preview keeps
    // working during typing.
    if (font_picker_size_parse(size_box.text(), size)) spec.size = size;
  }
  struct StyleRow {
    int flag;
    CheckboxControl& box;
    uint32_t bit;
  } rows[] = {{font_picker_no_bold, bold_box, font_style_bold},
              {font_picker_no_underline, underline_box, font_style_underline},
              {font_picker_no_italics, italics_box, font_style_italic}};
  for (StyleRow& r : rows) {
    if (!row_shown(r.flag)) continue;
    // Only this row's bit changes; bits of hidden rows, and others in the style, pass through from
    // the starting spec.
    spec.style = r.box.is_checked() ? (spec.style | r.bit) : (spec.style & ~r.bit);
  }
  return spec;
}

void FontPicker::preview_refresh() {
  if (!(flags & font_picker_preview_active)) return;
  FontSpec spec = spec_from_controls();
  // This affects the preview alone; the spec that run returns keeps its starting size.
  if (!row_shown(font_picker_no_size)) spec.size = font_picker_default_size();
  preview.font_spec_apply(spec);
  preview.invalidate();
}

void FontPicker::character_map_view() {
  // The map over the picker, on the current face (with its character-set
  // row when the picker shows one, which it selects first); the face and
  // the character set chosen there come back.
  const bool charset_row = row_shown(font_picker_no_charset);
  FontSpec current = spec_from_controls();
  CharacterMap map;
  map.opener_rect_set(window_rect_get());
  const int map_flags = character_map_flag_face_row | (charset_row ? character_map_flag_charset_row : 0);
  if (!map.setup(this, map_flags, -1, &current.face)) return;
  if (charset_row) map.select_codepage(current.charset);
  map.tool_run();
  // The picker may have been destroyed while the map was running, so no member may be touched
  // before this test. The map itself is a local and can still be read.
  if (!is_alive(this)) return;
  const String chosen = map.face_box.text();
  if (!chosen.is_empty() && !face_box->select_text(chosen.c_str())) face_box->text_set(chosen.c_str());
  // Without a current row in the map there is no value to take over, and the picker's character
  // set stays.
  if (charset_row && map.charset_box.list.has_current()) charset_box.select_by_id(map.charset_box.selected_value());
  preview_refresh();
}

int FontPicker::arrange() {
  if (!hwnd) return 0;
  const uint32_t label = arrange_centre_vertical;
  ArrangeList list;
  description.hidden_set(description.text().is_empty());
  if (!description.text().is_empty()) list.add(&description, arrange_new_row);
  list.add(&face_label, arrange_new_row | label);
  list.add(face_box, 0);
  struct Row {
    int flag;
    Control* label;
    Control* box;
  } rows[] = {{font_picker_no_charset, &charset_label, &charset_box}, {font_picker_no_size, &size_label, &size_box}};
  for (Row& r : rows) {
    bool shown = row_shown(r.flag);
    // A hidden row is also left out of the list, so it leaves no gap in the window.
    r.label->hidden_set(!shown);
    r.box->hidden_set(!shown);
    if (!shown) continue;
    list.add(r.label, arrange_new_row | label);
    list.add(r.box, 0);
  }
  // The first visible checkbox starts the row and the rest join it. With Bold hidden, Underline
  // gets arrange_new_row and Italics gets 0.
  uint32_t row = arrange_new_row;
  for (auto [box, flag] : {std::pair<CheckboxControl*, int>{&bold_box, font_picker_no_bold},
                           {&underline_box, font_picker_no_underline},
                           {&italics_box, font_picker_no_italics}}) {
    box->hidden_set(!row_shown(flag));
    if (!row_shown(flag)) continue;
    list.add(box, row);
    row = 0;
  }
  list.add(&map_button, arrange_new_row);
  list.add(&preview_group, arrange_new_row | arrange_fills_height);
  list.add(&accept_button, arrange_button_row | arrange_new_row | arrange_fixed);
  list.add(&cancel_button, arrange_fixed);
  list.add(&help_button, arrange_fixed);
  // The window grows to take every row and the preview.
  return controls_arrange_list(arrange_window_grow, list);
}

void FontPicker::client_size_restore() {
  int x = globals_ini_read_int(font_picker_section, font_picker_key_client_x, 0);
  int y = globals_ini_read_int(font_picker_section, font_picker_key_client_y, 0);
  // Zero is the default for a missing entry, so without a stored width the window keeps its size.
  if (x <= 0) return;
  // The stored size comes from a file the user may edit: inside the work
  // area.
  Rect area = work_area_get();
  // The minimum is applied first and the work area last, so the area wins if it is smaller than
  // the minimum. On an area 800 wide, a stored 5000 becomes 800.
  int width = std::max(x, font_picker_min_client_x);
  int height = std::max(y, font_picker_min_client_y);
  if (area.right > area.left) width = std::min(width, area.right - area.left);
  if (area.bottom > area.top) height = std::min(height, area.bottom - area.top);
  client_size_set(Size(width, height));
}

void FontPicker::position_restore() {
  ToolWindow::position_restore();
  // The base call may close or destroy the picker, so this is tested before its members are used.
  if (!is_alive(this) || !hwnd) return;
  client_size_restore();
  // Centred only after the size is restored, as the right position depends on it.
  centre();
  keep_inside_desktop();
}

void FontPicker::closing_hook() {
  ToolWindow::closing_hook();
  // A minimized window has an empty client area, and saving that would lose the size last used.
  if (!hwnd || is_minimized()) return;
  // Zeroed first, so a failed call stores 0, which client_size_restore ignores.
  RECT r{};
  GetClientRect(hwnd, &r);
  globals_ini_write_int(font_picker_section, font_picker_key_client_x, r.right - r.left);
  globals_ini_write_int(font_picker_section, font_picker_key_client_y, r.bottom - r.top);
}

bool FontPicker::on_command(int id, LPARAM source) {
  switch (id) {
    case command_button_ok:
      // Set before closing, because run reads it as soon as tool_run returns.
      accepted = true;
      close(close_no_ask);
      return true;
    case command_button_cancel: close(close_no_ask); return true;
    case font_picker_command_character_map: character_map_view(); return true;
    default: return ToolWindow::on_command(id, source);
  }
}

// These hooks may also run while controls_fill sets the values; preview_refresh then returns at
// once because its active bit is off.
void FontPicker::check_changed_hook(Control*, bool) { preview_refresh(); }
void FontPicker::dropdown_changed_hook(Control*, int) { preview_refresh(); }
void FontPicker::selection_changed_hook(Control*, int) { preview_refresh(); }
void FontPicker::edit_changed_hook(Control*, int) { preview_refresh(); }
