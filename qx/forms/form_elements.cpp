// The elements of the form-description language (form_elements.h).
#include "qx/forms/form_elements.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/divider.h"
#include "qx/controls/radio.h"
#include "qx/controls/scrollbar.h"
#include "qx/core/number_text.h"
#include "qx/forms/dynamic_interface.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/window/stock_pictures.h"

// Turns one parsed form element, a type name with its properties, into a control on the form.
// form_element_build looks the name up in element_types, works out the layout flags and lets the
// builder found there add the control through DynamicInterface; the properties shared by the
// controls are applied afterwards, once the control has its text. Names without a builder go to
// container_element, which opens and closes bars, groups and check-box dependencies. An unknown
// name gives false, which compile_form reports as an invalid type, while odd property values are
// bounded, replaced by a default or passed on without an error.
FormEditboxHooks form_editbox_hooks;

namespace {

// Factors for Control::font_scale; font_apply uses at most one of them per control.
constexpr double scale_small = 0.85;
constexpr double scale_big = 1.175;
constexpr double scale_large = 1.4;
constexpr double scale_huge = 1.8;
// The style bits are added one by one, so bold, italics and underline can be combined.
constexpr uint32_t style_bold = 1;
constexpr uint32_t style_italics = 2;
constexpr uint32_t style_underline = 4;
// Values for Control::dependency_kind, next to dependency_none and dependency_named, which are
// declared elsewhere.
constexpr int depends_on_checkbox = 2;
constexpr int depends_on_radio = 3;
constexpr int depends_on_text = 4;
constexpr int depends_on_combo = 6;
// The upper bound of a scroll bar whose element gives no "max".
constexpr int default_scroll_maximum = 100;
constexpr int color_format_default = 1;

// ---- property reading ----

int bounded_count(FormProperties& p, const char* name) {
  // An absent property counts as 0, and so does a negative one, so callers get a value from 0 to
  // form_count_limit.
  int n = form_property_int(p, name, 0);
  if (n < 0) return 0;
  return n > form_count_limit ? form_count_limit : n;
}

int scroll_bound(int v) {
  // Limits v to the range from -form_scroll_limit to form_scroll_limit; scroll_build sends both
  // ends of its range through here.
  if (v > form_scroll_limit) return form_scroll_limit;
  return v < -form_scroll_limit ? -form_scroll_limit : v;
}

// Applies a registered class's own properties.
void class_apply(int form_class, Control* c, FormProperties& p) {
  form_class_apply(form_class, c, p);
}

// ---- the properties every control takes ----

// The first dependency property that counts: kind, value and inversion.
bool dependency_read(FormProperties& p, int& kind, int& value, bool& inverted, String& name) {
  // Pairs a property whose text is a plain on, off or inverted flag with the dependency kind it
  // selects.
  struct Flagged {
    const char* property;
    int kind;
  };
  // The order decides when several are given: check box, then edit box, then radio. These come
  // before "depend_combo", and that before "depend".
  static const Flagged flagged[] = {
      {"depend_cb", depends_on_checkbox}, {"depend_eb", depends_on_text}, {"depend_rb", depends_on_radio}};
  for (const Flagged& f : flagged) {
    if (!form_property_has(p, f.property)) continue;
    String v = form_property_text(p, f.property);
    // "0" switches this property off and the search goes on: depend_cb=0 with depend_rb=2 gives an
    // inverted radio dependency. Any other text, an empty one included, counts as a dependency,
    // and just "2" inverts it.
    if (v.equals("0")) continue;
    kind = f.kind;
    inverted = v.equals("2");
    return true;
  }
  if (form_property_has(p, "depend_combo")) {
    int n = form_property_int(p, "depend_combo", 0);
    kind = depends_on_combo;
    // The sign carries the inversion: 3 gives value 3, while -3 gives value 3 inverted. INT_MIN
    // has no positive counterpart in int, so it becomes INT_MAX instead of overflowing.
    value = n < 0 ? (n == INT_MIN ? INT_MAX : -n) : n;
    inverted = n < 0;
    return true;
  }
  if (form_property_has(p, "depend")) {
    name = form_property_text(p, "depend");
    // A leading '~' inverts the named dependency: '~agree' depends on "agree", inverted.
    inverted = name.length > 0 && name.data[0] == '~';
    if (inverted) name = name.substr(1, name.length - 1);
    // An empty name, also what a lone '~' leaves, gives dependency_none. The result is still true,
    // so dependency_apply writes that over the control's earlier dependency.
    kind = name.is_empty() ? dependency_none : dependency_named;
    return true;
  }
  return false;
}

void dependency_apply(Control* c, FormProperties& p) {
  // INT_MIN stays as the value for the kinds that carry none; of the properties read here, just
  // "depend_combo" sets a value.
  int kind = dependency_none, value = INT_MIN;
  bool inverted = false;
  String name;
  // Without a dependency property the control keeps whatever dependency it already had.
  if (!dependency_read(p, kind, value, inverted, name)) return;
  c->dependency_kind = kind;
  c->dependency_value = value;
  c->dependency_name = name;
  if (inverted) c->flags2 |= control2_dependency_inverted;
  else c->flags2 &= ~control2_dependency_inverted;
}

void font_apply(Control* c, FormProperties& p) {
  // Presence alone counts here, so bold=0 makes the font bold as well.
  if (form_property_has(p, "bold")) c->font_style_add(style_bold);
  if (form_property_has(p, "italics")) c->font_style_add(style_italics);
  if (form_property_has(p, "underline")) c->font_style_add(style_underline);
  // The sizes exclude one another; if several are given, the first in this order wins.
  if (form_property_has(p, "small")) c->font_scale = scale_small;
  else if (form_property_has(p, "big")) c->font_scale = scale_big;
  else if (form_property_has(p, "large")) c->font_scale = scale_large;
  else if (form_property_has(p, "huge")) c->font_scale = scale_huge;
}

// "~*~": the control's own text, trimmed, without a trailing ':'.
String help_topic_of(Control* c, const String& value) {
  // Any other value is the topic itself. With the marker, a control reading " Name: " gets the
  // topic "Name": the blanks go first so that the colon is last and can be cut. One colon at most
  // is removed.
  if (!value.equals("~*~")) return value;
  String own = c->text_get();
  own.trim_left_whitespace();
  own.trim_right_whitespace();
  if (own.length > 0 && own.data[own.length - 1] == ':') own = own.substr(0, own.length - 1);
  return own;
}

void common_apply(DynamicInterface& form, Control* c, FormProperties& p) {
  // Without a control there is nothing to apply the shared properties to.
  if (!c) return;
  dependency_apply(c, p);
  if (form_property_has(p, "depend_ignore")) c->flags2 |= control2_no_dependency_source;
  font_apply(c, p);
  // The last element with "focus" wins, as each one replaces the form's earlier choice.
  if (form_property_has(p, "focus")) form.focus_control = c;
  if (form_property_has(p, "tips")) {
    c->balloon_text = form_property_text(p, "tips");
    // "title" has an effect only together with "tips".
    if (form_property_has(p, "title")) c->balloon_title = form_property_text(p, "title");
  }
  // Runs after the builder, so "~*~" finds the control's text in place, and a "help" property
  // replaces the topic that a button took from "showhelp".
  if (form_property_has(p, "help")) c->help_topic = help_topic_of(c, form_property_text(p, "help"));
  if (form_property_has(p, "name")) c->name_set(form_property_text(p, "name").c_str());
}

// ---- text ----

Control* text_build(DynamicInterface& form, uint32_t flags, FormProperties& p) {
  // Text gets its natural width whatever "widthgroup" says, because this bit is added to the
  // layout flags.
  flags |= form_natural_width;
  String text = form_property_text(p, "text");
  // "center" wins over "right" when both are given; left is the default.
  int justification = form_property_has(p, "center")  ? justification_centre
                      : form_property_has(p, "right") ? justification_right
                                                      : justification_left;
  // "fancy" is tested first, so a fancy text ignores "style". It has one add call for all
  // justifications, hence the field set below, before the class applies its own properties.
  if (form_property_has(p, "fancy")) {
    Control* c = form.add_fancy_text(flags, text.c_str());
    c->justification = justification;
    class_apply(form_class_fancy_text, c, p);
    return c;
  }
  // Style 1 is a heading and is centred, even if "right" is given.
  if (form_property_int(p, "style", 0) == 1) {
    Control* c = form.add_text_centre(flags, text.c_str());
    form_heading_style_set(c);
    return c;
  }
  if (justification == justification_centre) return form.add_text_centre(flags, text.c_str());
  if (justification == justification_right) return form.add_text_right(flags, text.c_str());
  return form.add_text(flags, text.c_str());
}

// ---- edit ----

// The values of incdec: one number sets the stepping mode, two the bounds,
// three the bounds and the step.
void incdec_apply(EditboxControl* e, const String& value) {
  // Reads up to three comma-separated numbers; "0,100,5" gives the minimum 0, the maximum 100 and
  // the step 5. Anything after the third is ignored.
  double numbers[3] = {0, 0, 0};
  int n = 0;
  const char* p = value.c_str();
  while (*p && n < 3) {
    char* end = nullptr;
    double v = std::strtod(p, &end);
    // strtod accepts "inf" and "nan" and overflows to infinity, so values that are not finite are
    // stored as 0. A part without a number also reads as 0.
    numbers[n++] = std::isfinite(v) ? v : 0;
    const char* comma = std::strchr(p, ',');
    if (!comma) break;
    p = comma + 1;
  }
  // This mode holds for an empty value and for two or three numbers; a single number replaces it.
  int mode = form_step_number;
  if (!value.is_empty() && n == 1) {
    // Adding or subtracting a half before the cast cuts the fraction rounds halves away from zero:
    // 1.5 becomes 2 and -1.5 becomes -2.
    double rounded = numbers[0] < 0 ? numbers[0] - 0.5 : numbers[0] + 0.5;
    // Casting a double beyond int's range is undefined in C++, so such a mode turns into
    // form_step_none before the cast.
    mode = rounded > INT_MAX || rounded < INT_MIN ? form_step_none : static_cast<int>(rounded);
  } else if (n >= 2) {
    e->number_min = numbers[0];
    e->number_max = numbers[1];
    if (n == 3) e->number_step = numbers[2];
  }
  // The hook is optional; without it the bounds and the step stay set, but the mode is dropped.
  if (form_editbox_hooks.spin_buttons_set) form_editbox_hooks.spin_buttons_set(e, mode);
}

void edit_options_apply(EditboxControl* e, FormProperties& p) {
  int lines = bounded_count(p, "multiline");
  // A "multiline" count of 0 leaves the preferred number of lines as it was.
  if (lines > 0) e->preferred_lines = lines;
  if (form_property_has(p, "fixed")) e->fixed_pitch_set(true);
  if (form_property_has(p, "password")) {
    // The hook's style takes precedence; the fixed pitch and the length limit stand in for it when
    // no hook is installed.
    if (form_editbox_hooks.compact_style_set) {
      form_editbox_hooks.compact_style_set(e);
    } else {
      e->fixed_pitch_set(true);
      e->max_length_set(editbox_password_max_length);
    }
  }
  if (form_property_has(p, "incdec")) incdec_apply(e, form_property_text(p, "incdec"));
  if (form_property_has(p, "label")) e->label = form_property_text(p, "label");
  // Comes after "password", so an explicit limit replaces the password length set above. A
  // negative limit is passed on as 0.
  if (form_property_has(p, "limit")) {
    int limit = form_property_int(p, "limit", 0);
    e->max_length_set(limit < 0 ? 0 : limit);
  }
  // The text goes in last, after the pitch, the stepping and the length limit are settled.
  if (!form_property_has(p, "text")) return;
  String text = form_property_text(p, "text");
  String wide;
  // The box switches to Unicode only if the conversion succeeds, and does so before it receives
  // the converted text; otherwise the plain text is used.
  if (form_property_has(p, "wide") && e->to_wide(text, wide)) {
    e->unicode_set();
    e->text_set(wide);
  } else {
    e->text_set(text);
  }
}

Control* edit_build(DynamicInterface& form, uint32_t flags, FormProperties& p) {
  bool multiline = form_property_has(p, "multiline");
  Control* c = nullptr;
  int form_class = -1;
  // "dirspec" wins over "filespec", and "multiline" turns a file chooser into a file list. Only
  // the plain edit box is switched with multi_line_set.
  if (form_property_has(p, "dirspec")) {
    c = form.add_edit_dir(flags);
    form_class = form_class_folder_chooser;
  } else if (form_property_has(p, "filespec") && multiline) {
    c = form.add_file_list(flags);
    form_class = form_class_file_list;
  } else if (form_property_has(p, "filespec")) {
    c = form.add_file_chooser(flags);
    form_class = form_class_file_chooser;
  } else {
    EditboxControl* e = form.add_edit(flags);
    if (multiline) e->multi_line_set(true);
    c = e;
  }
  // The edit options apply only if the control answers with an edit box; the choosers' own class
  // properties follow, so they have the last word.
  if (EditboxControl* e = static_cast<EditboxControl*>(c->as_editbox())) edit_options_apply(e, p);
  if (form_class >= 0) class_apply(form_class, c, p);
  return c;
}

// ---- check boxes, buttons, radios ----

void check_options_apply(CheckboxControl* c, FormProperties& p) {
  // Serves check boxes and radios alike; "checked" counts by its presence, whatever its value.
  if (form_property_has(p, "checked")) c->check_set(true, 0);
  if (form_property_has(p, "advance")) c->check_state |= check_link_next;
}

Control* checkbox_build(DynamicInterface& form, uint32_t flags, FormProperties& p) {
  CheckboxControl* c = form.add_checkbox(flags, form_property_text(p, "text").c_str());
  check_options_apply(c, p);
  if (form_property_has(p, "right")) c->text_element_98_set();
  return c;
}

// The stock pictures of icon=-1 .. -4.
// The pictures of icon=-2 .. -4; icon=-1 is the OK glyph (no stock picture
// is named "OK").
Picture* stock_button_picture(int n) {
  static const char* const names[] = {nullptr, "No", "Cancel", "Abort"};
  // -n - 1 maps -2, -3 and -4 to the indexes 1, 2 and 3. The range test keeps the index inside the
  // table, and any other n gives null.
  return n <= -2 && n >= -4 ? stock_picture_named(names[-n - 1]) : nullptr;
}

Control* button_build(DynamicInterface& form, uint32_t flags, FormProperties& p) {
  // Both bits must be in the flags before add_button, which is where they are handed over.
  if (form_property_has(p, "brab")) flags |= form_button_row;
  if (form_property_has(p, "center")) flags |= form_centred_button;
  ButtonControl* b = form.add_button(flags, form_property_text(p, "text").c_str());
  if (form_property_has(p, "default")) b->default_set(true);
  if (form_property_has(p, "showhelp")) {
    b->button_state |= button_help;
    b->help_topic = form_property_text(p, "showhelp");
    b->picture.assign_borrowed(stock_picture_named("Help"));
  }
  // Handled after "showhelp", so an icon of -2 to -4 replaces the Help picture. Numbers outside -4
  // to -1 are passed on unchanged as glyph numbers.
  if (form_property_has(p, "icon")) {
    int n = form_property_int(p, "icon", 0);
    if (n == -1) b->glyph_set(button_glyph_ok);
    else if (n <= -2 && n >= -4) b->picture.assign_borrowed(stock_button_picture(n));
    else b->glyph_set(n);
  }
  return b;
}

Control* radio_build(DynamicInterface& form, uint32_t flags, FormProperties& p) {
  RadioControl* r = form.add_radio(flags, form_property_text(p, "text").c_str());
  // The group is assigned before the options, so the radio already carries it when "checked"
  // checks it.
  if (form_property_has(p, "group")) r->group = form_property_int(p, "group", 0);
  check_options_apply(r, p);
  return r;
}

// ---- combo boxes and lists ----

// The storage word: id 1, index 0, alias 3, text 2 (all 4 for lists); -1
// for none of these.
int storage_of(const String& word, bool lists) {
  // The callers treat -1 as "keep the current mode", so a misspelt word causes no error.
  if (word.equals("id")) return form_storage_id;
  if (word.equals("index")) return form_storage_index;
  if (word.equals("alias")) return form_storage_alias;
  if (word.equals("text")) return form_storage_text;
  if (lists && word.equals("all")) return list_value_lines;
  return -1;
}

void combo_options_apply(FormComboStandIn* c, FormProperties& p, int default_storage) {
  int storage = default_storage;
  if (form_property_has(p, "storage")) {
    int s = storage_of(form_property_text(p, "storage"), false);
    if (s >= 0) storage = s;
  }
  c->storage = storage;
  // Storage other than text makes the box static, while text storage keeps the box's earlier
  // setting. An explicit "editable" on the next line overrides either result.
  c->editable = storage == form_storage_text && c->editable;
  if (form_property_has(p, "editable")) c->editable = parse_bool(form_property_text(p, "editable"));
  if (form_property_has(p, "sorted")) c->sorted = parse_bool(form_property_text(p, "sorted"));
  if (form_property_has(p, "label")) c->label = form_property_text(p, "label");
  // Entries are added after the storage mode and sorting are set, and the text follows once the
  // entries are there.
  if (form_property_has(p, "entries")) c->entries_set(form_property_text(p, "entries"));
  if (form_property_has(p, "text")) c->text_set(form_property_text(p, "text"));
  // Set last, because "storage" and "editable" both have a say in whether the box is static.
  if (!c->editable) c->options |= editbox_read_only;
}

Control* combo_build(DynamicInterface& form, uint32_t flags, FormProperties& p) {
  Control* c = nullptr;
  int form_class = form_class_combo;
  int default_storage = form_storage_text;
  // "fontspec" wins over "charsetspec". A character-set box stores ids unless "storage" says
  // otherwise; the other two default to text.
  if (form_property_has(p, "fontspec")) {
    c = form.add_font_combo(flags);
    form_class = form_class_font_combo;
  } else if (form_property_has(p, "charsetspec")) {
    c = form.add_code_page_combo(flags);
    form_class = form_class_code_page_combo;
    default_storage = form_storage_id;
  } else {
    c = form.add_combo(flags);
  }
  if (FormComboStandIn* s = dynamic_cast<FormComboStandIn*>(c)) combo_options_apply(s, p, default_storage);
  else class_apply(form_class, c, p);
  return c;
}

void list_entries_add(ListboxControl* l, const String& list) {
  Deque<String> entries;
  form_entries_split(list, entries);
  for (int i = 0; i < entries.count; ++i) {
    String shown, alias;
    int id = 0;
    form_entry_parse(*entries.at(i), shown, alias, id);
    // The alias is passed even when it is empty, unlike in combo_entries_add, which passes null
    // then.
    l->entry_add(shown, id, alias, 0);
  }
}

void list_buttons_add(ListboxControl* l, const String& words) {
  Deque<String> names;
  form_entries_split(words, names);
  // The words are collected first, so a repeated word adds its button once and the buttons come in
  // a fixed order: "move" before "add" still puts add first.
  bool add = false, remove = false, move = false, rename = false;
  for (int i = 0; i < names.count; ++i) {
    const String& w = *names.at(i);
    add |= w.equals("add");
    remove |= w.equals("delete");
    move |= w.equals("move");
    rename |= w.equals("rename");
  }
  if (add) l->feature_button_add_add(0);
  if (remove) l->feature_button_delete_add(0);
  if (move) l->feature_buttons_move_add(0);
  if (rename) l->feature_button_rename_add(0);
}

Control* list_build(DynamicInterface& form, uint32_t flags, FormProperties& p) {
  ListboxControl* l = form.add_list(flags);
  if (form_property_has(p, "caption")) l->watermark = form_property_text(p, "caption");
  if (form_property_has(p, "entries")) list_entries_add(l, form_property_text(p, "entries"));
  if (form_property_has(p, "dclick")) l->list_flags |= form_list_double_click_acts;
  if (form_property_has(p, "storage")) {
    int s = storage_of(form_property_text(p, "storage"), true);
    // An unknown storage word leaves the list's value kind alone.
    if (s >= 0) l->value_kind = s;
  }
  if (form_property_has(p, "fb")) list_buttons_add(l, form_property_text(p, "fb"));
  // The selection is set after the entries and the value kind, so the list is filled and knows how
  // to read the value.
  if (form_property_has(p, "selection")) {
    Var v;
    v.string_set(form_property_text(p, "selection"));
    l->value_set(v);
  }
  return l;
}

// ---- scroll bars ----

Control* scroll_build(DynamicInterface& form, uint32_t flags, FormProperties& p) {
  ScrollbarControl* s = form.add_scroll(flags);
  if (form_property_has(p, "vertical")) s->vertical_set(true);
  int low = scroll_bound(form_property_int(p, "min", 0));
  int high = scroll_bound(form_property_int(p, "max", default_scroll_maximum));
  // A maximum below the minimum is raised to it: min=200 without a "max" gives 200 to 200, not 200
  // to 100.
  if (high < low) high = low;
  // The range must be set before the page size, whose upper limit is read back from s->range().
  s->range_set(low, high);
  // Clamped to the range like every other size, a negative one too.
  if (form_property_has(p, "bsize"))
    s->page_size_set(std::clamp(form_property_int(p, "bsize", 1), 1, s->range()), true);
  if (form_property_has(p, "notches")) s->steps_set(bounded_count(p, "notches"));
  // Without this property the bar keeps its own tracking setting; a false value clears the bit.
  if (form_property_has(p, "leaptoclick")) {
    if (parse_bool(form_property_text(p, "leaptoclick"))) s->scroll_flags |= scroll_track_jumps;
    else s->scroll_flags &= ~scroll_track_jumps;
  }
  // Without a "value" the bar starts at its lower bound; this comes after the range is set.
  s->value_set(form_property_int(p, "value", low), true);
  return s;
}

// ---- the rest ----

Control* color_build(DynamicInterface& form, uint32_t flags, FormProperties& p) {
  Control* c = form.add_color(flags);
  if (form_class_registered(form_class_color_chooser)) {
    // The default is written into the element's own properties, so the class finds a "format"
    // whether or not the form text gave one.
    if (!form_property_has(p, "format")) p.set(String("format"), String::from_int(color_format_default));
    class_apply(form_class_color_chooser, c, p);
  } else if (form_property_has(p, "color")) {
    c->text_set(form_property_text(p, "color").c_str());
  }
  return c;
}

Control* glyph_build(DynamicInterface& form, uint32_t flags, FormProperties& p) {
  // Reads no properties of its own; the layout flags and the shared properties are all that apply.
  return form.add_glyph_combo(flags);
}
Control* divider_build(DynamicInterface& form, uint32_t flags, FormProperties& p) { return form.add_divider(flags); }
Control* texture_build(DynamicInterface& form, uint32_t flags, FormProperties& p) {
  Control* c = form.add_texture(flags);
  class_apply(form_class_texture, c, p);
  return c;
}
Control* bar_build(DynamicInterface& form, uint32_t flags, FormProperties& p) {
  // The bar starts a new row in every case: the layout flags are ignored, so "samerow", "indent"
  // and "widthgroup" have no effect on it.
  Control* c = form.add_bar(form_new_row);
  class_apply(form_class_drawer_bar, c, p);
  return c;
}

// Elements that make no control of their own.
bool container_element(DynamicInterface& form, const String& type, FormProperties& p) {
  // These elements get neither layout flags nor the shared properties. "folder-start" and
  // "group-start" read their text; the others read nothing.
  if (type.equals("folder-start")) {
    form.add_bar_folder(form_property_text(p, "text").c_str());
  } else if (type.equals("bar-stop")) {
    form.end_bar();
  } else if (type.equals("cb-start")) {
    form.push_checkbox_dependency();
  } else if (type.equals("cb-stop") || type.equals("group-stop")) {
    // Both stop words close the innermost container, without checking that it was opened by the
    // matching start word.
    form.pop_container();
  } else if (type.equals("group-start")) {
    form.add_group(form_new_row, form_property_text(p, "text").c_str(), nullptr, 0);
  } else {
    // Tells form_element_build that the type is unknown.
    return false;
  }
  return true;
}

using ElementBuilder = Control* (*)(DynamicInterface& form, uint32_t flags, FormProperties& p);
// Ties a type name, as written in the form text, to the function that builds its control.
struct ElementType {
  const char* name;
  ElementBuilder build;
};

// In the order in which they are recognised.
const ElementType element_types[] = {
    {"text", text_build},     {"edit", edit_build},     {"checkbox", checkbox_build}, {"button", button_build},
    {"radio", radio_build},   {"divider", divider_build}, {"combo", combo_build},     {"list", list_build},
    {"scroll", scroll_build}, {"glyph", glyph_build},   {"color", color_build},       {"bar-start", bar_build},
    {"texture", texture_build},
};

}  // namespace

bool form_property_has(FormProperties& properties, const char* name) {
  // Tests presence, not value: element_read stores a property written without '=' with an empty
  // text, and that counts as present.
  return properties.value_find(String(name)) != nullptr;
}

String form_property_text(FormProperties& properties, const char* name) {
  String* v = properties.value_find(String(name));
  // Absent and empty properties look the same here; a caller that must tell them apart asks
  // form_property_has first.
  return v ? *v : String();
}

int form_property_int(FormProperties& properties, const char* name, int absent) {
  String* v = properties.value_find(String(name));
  if (!v) return absent;
  // Beyond int the value reads as 0: count the digits before converting.
  int i = 0;
  while (i < v->length && (v->data[i] == ' ' || v->data[i] == '\t')) ++i;
  // One sign and the leading zeros are stepped over, so that "-0000000000012" counts as two digits
  // rather than thirteen.
  if (i < v->length && (v->data[i] == '-' || v->data[i] == '+')) ++i;
  while (i < v->length && v->data[i] == '0') ++i;
  int digits = 0;
  while (i + digits < v->length && v->data[i + digits] >= '0' && v->data[i + digits] <= '9') ++digits;
  // INT_MAX has ten digits, so a longer number cannot fit. Ten digits fit int64_t, and the check
  // after the conversion settles them: 2147483647 is kept, 2147483648 gives 0.
  if (digits > 10) return 0;
  int64_t n = v->to_int64();
  return n > INT_MAX || n < INT_MIN ? 0 : static_cast<int>(n);
}

uint32_t form_font_filter(const String& words) {
  struct Word {
    const char* word;
    uint32_t bit;
  };
  // Each word is looked for anywhere in the text, in lower case and with any separator:
  // "truetype,fixed" gives 1 | 8 = 9.
  static const Word table[] = {{"truetype", 1}, {"raster", 2}, {"device", 4}, {"fixed", 8}, {"variable", 16}};
  uint32_t bits = 0;
  for (const Word& w : table)
    if (std::strstr(words.c_str(), w.word)) bits |= w.bit;
  return bits;
}

void form_file_filter(int n, String& filter, String& extension) {
  // n counts from 1; outside 1 to 4 the filter is empty. Only 4, the HTML filter, comes with a
  // default extension.
  static const char* const filters[] = {"Text Files (*.txt)", "Text Log Files (*.log;*.txt)",
                                        "Image Files (*.jpg;*.gif;*.png)", "HTML Files (*.htm;*.html)"};
  filter = n >= 1 && n <= 4 ? String(filters[n - 1]) : String();
  extension = n == 4 ? String("htm") : String();
}

uint32_t form_layout_flags(FormProperties& p) {
  // An element starts a new row unless it says "samerow".
  uint32_t flags = form_property_has(p, "samerow") ? 0u : static_cast<uint32_t>(form_new_row);
  if (form_property_has(p, "indent")) flags |= form_indent;
  if (form_property_has(p, "widthgroup")) {
    int n = form_property_int(p, "widthgroup", 0);
    // Groups 1 to 7 are shifted into their place in the flags; any other number, 0 included, asks
    // for the natural width instead.
    flags |= n >= 1 && n <= 7 ? static_cast<uint32_t>(n) << form_group_shift : static_cast<uint32_t>(form_natural_width);
  }
  return flags;
}

bool form_element_build(DynamicInterface& form, const String& type, FormProperties& properties) {
  for (const ElementType& t : element_types) {
    if (!type.equals(t.name)) continue;
    // The flags are worked out before the builder runs, because the add calls take them when the
    // control is made.
    Control* c = t.build(form, form_layout_flags(properties), properties);
    common_apply(form, c, properties);
    return true;
  }
  // Reached only when no builder has this name; the answer tells compile_form whether the type
  // exists at all.
  return container_element(form, type, properties);
}
