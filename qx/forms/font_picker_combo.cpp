// FontFaceCombo: the font-face combo box with its Browse button, and its
// form-class row (font_picker.h).
#include <cstring>
#include <memory>

#include "qx/forms/font_picker.h"
#include "qx/forms/form_classes.h"
#include "qx/forms/form_elements.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/menu.h"
#include "qx/window/stock_pictures.h"

namespace {

// Offers font faces in an editable combo box and lets a modal picker supply one as well. The list
// is filled on demand: key, mouse, drop-down, activation and menu handlers call faces_fill before
// passing the event to the base class, which then works on a full list. browse runs the picker and
// gives an accepted face to face_take, which extends a comma-separated text or replaces a single
// name. The form applier sets the filter before anything fills the list, because a list with
// entries is not filled again.
constexpr const char* browse_tip = "Browse for a font.";
// The part after the tab only names the shortcut; key_down handles the key through is_ctrl_b, so
// the two must change together.
constexpr const char* browse_menu_text = "Browse for font\tCtrl+B";
constexpr const char* face_picture_name = "Font Face";
// Feature-button flags of the browse button (picture only, no margins).
constexpr uint32_t browse_button_flags = 514;

String bytes_of(const char* p, int n) {
  String s;
  if (n > 0) s.append(p, n);
  return s;
}

bool is_blank_or_quote(char c) { return c == ' ' || c == '\t' || c == '\'' || c == '"'; }

// The piece [begin, end) of text without blanks and quotes around it.
String piece_trimmed(const char* begin, const char* end) {
  while (begin < end && is_blank_or_quote(*begin)) ++begin;
  while (end > begin && is_blank_or_quote(end[-1])) --end;
  return bytes_of(begin, static_cast<int>(end - begin));
}

// The masked modifiers must equal Ctrl exactly, so Ctrl+Shift+B does not count. Key 2 is the
// control character that Ctrl+B produces.
bool is_ctrl_b(int key, int modifiers) {
  int mods = modifiers & static_cast<int>(input_modifier_mask);
  return mods == input_ctrl && (key == 'B' || key == 'b' || key == 2);
}

}  // namespace

Control* font_face_combo_make() { return new FontFaceCombo(); }

// The filter from the "fontspec" words, then what a plain combo box takes
// from the element (label, entries, text ...).
void font_face_combo_properties_apply(Control* control, FormProperties& p) {
  FontFaceCombo* combo = dynamic_cast<FontFaceCombo*>(control);
  if (!combo) return;
  combo->font_filter = form_font_filter(form_property_text(p, "fontspec"));
  // The combo row may have no applier yet; then only the filter is taken from the element.
  const FormClassRow* plain = form_class_row(form_class_combo);
  if (plain && plain->applier) plain->applier(control, p);
}

bool font_face_list_names(const String& list, const String& face) {
  String wanted = piece_trimmed(face.c_str(), face.c_str() + face.length);
  // An empty name is refused here, so the empty pieces of a list such as "Arial,,Tahoma" can never
  // match below.
  if (wanted.is_empty()) return false;
  const char* p = list.c_str();
  const char* end = p + list.length;
  // p may equal end after a trailing comma; that last piece is empty and the loop then stops. With
  // the list "Arial, 'Courier New'" and the face "courier new", the second piece is trimmed to
  // Courier New and matches.
  while (p <= end) {
    const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(end - p)));
    const char* stop = comma ? comma : end;
    if (piece_trimmed(p, stop).equals_nocase_str(wanted)) return true;
    if (!comma) break;
    p = comma + 1;
  }
  return false;
}

String font_face_caption_strip(const char* caption) {
  String text(caption ? caption : "");
  const char* found = std::strstr(text.c_str(), "Browse");
  if (!found) return text;
  int at = static_cast<int>(found - text.c_str());
  // 6 is the length of "Browse". For "Browse fonts" at is 0 and stop moves from 6 to 7 over the
  // blank, leaving "fonts".
  int stop = at + 6;
  if (stop < text.length && text.data[stop] == ' ') ++stop;
  String out = bytes_of(text.c_str(), at);
  out.append(text.c_str() + stop);
  return out;
}

FontFaceCombo::FontFaceCombo() {
  // Editable, so that face_take can set a face as text when the list has no such entry.
  editable_set(true);
  list_mode_set(combo_mode_text);
  // The drop-down button shows while the list is still empty: it fills
  // when it opens.
  combo_flags |= combo_list_only;
  feature_button_append(font_face_caption_strip("").c_str(), font_face_command_browse, browse_tip,
                        browse_button_flags, stock_picture_named(face_picture_name), nullptr);
  dropdown_button_update();
}

void FontFaceCombo::faces_fill() {
  // Because of this test a later change of font_filter has no effect while the list has entries.
  if (list.count() > 0) return;
  String kept = text();
  add_fonts(font_filter);
  list.sort();
  // Filling the list must not change what the box says.
  if (!text().equals(kept)) text_set(kept.c_str());
}

void FontFaceCombo::face_take(const String& face) {
  if (face.is_empty()) return;
  String current = text();
  // A comma in the text means the box holds several faces: "Arial, Verdana" with Tahoma becomes
  // "Arial, Verdana, Tahoma", while a lone "Arial" is replaced.
  if (std::strchr(current.c_str(), ',')) {
    if (!font_face_list_names(current, face)) {
      current.append(", ");
      current.append(face.c_str());
      text_set(current.c_str());
    }
  } else if (!select_text(face.c_str())) {
    text_set(face.c_str());
  }
  // Runs even when the list already named the face and the text stayed as it was.
  change_end();
}

void FontFaceCombo::browse() {
  String face;
  bool accepted = false;
  if (picker_seam) {
    accepted = picker_seam(*this, face);
  } else {
    FontSpec spec;
    spec.face = text();
    std::unique_ptr<FontPicker> picker(new FontPicker());
    accepted = picker->run(window, spec, font_picker_face_only);
    face = spec.face;
  }
  // The box may have gone while the picker ran.
  if (!control_is_alive(this)) return;
  if (accepted) {
    // The list is filled first so that select_text in face_take can find the face among the
    // entries.
    faces_fill();
    face_take(face);
  }
  focus_set(true);
}

bool FontFaceCombo::key_down(int key, int modifiers) {
  if (is_ctrl_b(key, modifiers) && !is_dropped()) {
    browse();
    return true;
  }
  if (!is_dropped()) faces_fill();
  return ComboboxControl::key_down(key, modifiers);
}

bool FontFaceCombo::mouse_left_down(int x, int y, int keys) {
  if (!is_dropped()) faces_fill();
  return ComboboxControl::mouse_left_down(x, y, keys);
}

void FontFaceCombo::subcontrol_event(ControlArg source) {
  // The source is the address of the button that sent the event; the fill must precede the base
  // class call that handles it.
  if (source == reinterpret_cast<ControlArg>(&dropdown_button)) faces_fill();
  ComboboxControl::subcontrol_event(source);
}

void FontFaceCombo::activate() {
  if (is_static()) faces_fill();
  ComboboxControl::activate();
}

bool FontFaceCombo::context_menu_entries_add(Control* requester, int x, int y) {
  // The base entries come first, and its answer is returned unchanged when the box is dropped or
  // read-only and gets no browse entry.
  bool added = ComboboxControl::context_menu_entries_add(requester, x, y);
  if (is_dropped() || is_read_only()) return added;
  menu.item_add(browse_menu_text, font_face_command_browse, stock_picture_named(face_picture_name));
  return true;
}

bool FontFaceCombo::menu_command(int command) {
  if (command == font_face_command_browse) {
    browse();
    return true;
  }
  if (command == combo_command_open || command == combo_command_open_append) faces_fill();
  return ComboboxControl::menu_command(command);
}

// Until this has run, form_class_make answers a FormComboStandIn for the font-face row.
void font_picker_install() {
  form_class_register(form_class_font_combo, font_face_combo_make, font_face_combo_properties_apply);
}
