// InterfaceEditor: setting values into the bound controls and back, with
// the scale and thousandths conversions, the clamping of typed numbers,
// and the spell-checker window-position box (interface_editor.h).
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "qx/forms/qx_config.h"
#include "qx/ifedit/interface_editor.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/ini_profile.h"
#include "qx/system/path_text.h"
#include "qx/system/speller.h"

namespace {

// A scroll control of a setting without SETTING_ABSOLUTE shows the value
// times this.
constexpr double ifedit_scroll_factor = 100.0;
// A SETTING_SECONDS setting is stored in thousandths and shown in units.
constexpr double ifedit_seconds_factor = 1000.0;
constexpr const char* ifedit_speller_section = "Window";
constexpr const char* ifedit_speller_key = "AutoPos";
// The caret-width setting: an edit box with the focus rebuilds its caret.
constexpr int ifedit_caret_width_setting = 101;

bool ifedit_is_number_type(VarType type) {
  return type != VAR_NULL && type != VAR_BOOL && type != VAR_STRING && type < VAR_DATE;
}

bool ifedit_is_integer_type(VarType type) { return ifedit_is_number_type(type) && type != VAR_FLOAT && type != VAR_DOUBLE; }

bool ifedit_is_scaled_scroll(const Control* control, const Quillox_Setting* s) {
  return control->kind == control_kind_scrollbar && !(s->flags & SETTING_ABSOLUTE);
}

// The whole text as a number; false for an empty or non-numeric text.
bool ifedit_parse_number(const String& text, double& out) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  if (!*p) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(p, &end);
  if (end == p || errno == ERANGE || !std::isfinite(v)) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end) return false;
  out = v;
  return true;
}

}  // namespace

Control* InterfaceEditor::setting_control(int index) const {
  if (index < 0 || index >= interface_editor_settings) return nullptr;
  return setting_controls[index];
}

String InterfaceEditor::setting_control_text(int index) const {
  Control* c = setting_control(index);
  return c ? c->text_get() : String();
}

void InterfaceEditor::setting_control_text_set(int index, const char* text) {
  Control* c = setting_control(index);
  if (!c) return;
  c->text_set(text ? text : "");
  control_changed(c);
}

bool InterfaceEditor::stored_value_of(int index, Control* control, Var& out, bool typing) const {
  const Quillox_Setting* s = setting_at(index);
  if (!s || !control) return false;
  Var shown;
  control->value_get(shown);
  VarType type = s->default_value.type;
  if (!ifedit_is_number_type(type)) {
    out = shown;
    if (type != VAR_NULL && out.type != type) out.convert(type);
    return true;
  }
  double v = 0.0;
  if (shown.type == VAR_STRING) {
    if (!ifedit_parse_number(shown.to_string(), v)) return false;
  } else {
    v = shown.to_double();
  }
  // The control's own range first (an edit box's incdec limits), in the
  // units it shows.
  if (control->kind == control_kind_editbox || control->kind == control_kind_combobox) {
    auto* box = static_cast<const EditboxControl*>(control);
    // "1" on the way to "12" in a box of 3-50: not an entry yet.
    if (typing && v < box->number_min) return false;
    if (v < box->number_min) v = box->number_min;
    if (v > box->number_max) v = box->number_max;
  }
  if (ifedit_is_scaled_scroll(control, s)) v /= ifedit_scroll_factor;
  if (s->flags & SETTING_SECONDS) v *= ifedit_seconds_factor;
  // A ranged setting's own limits, in stored units.
  if (s->minimum.type != VAR_NULL && v < s->minimum.to_double()) v = s->minimum.to_double();
  if (s->maximum.type != VAR_NULL && v > s->maximum.to_double()) v = s->maximum.to_double();
  if (ifedit_is_integer_type(type)) {
    double r = std::round(v);
    if (r > INT_MAX) r = INT_MAX;
    if (r < INT_MIN) r = INT_MIN;
    out.int_set(static_cast<int32_t>(r));
    if (type != VAR_INT) out.convert(type);
  } else {
    out.double_set(v);
    if (type != VAR_DOUBLE) out.convert(type);
  }
  return true;
}

void InterfaceEditor::control_changed(Control* control, bool typing) {
  if (loading || !control) return;
  int index = control->id - interface_editor_id_base;
  if (index < 0 || index >= interface_editor_settings || !setting_at(index)) return;
  if (setting_controls[index] != control) return;
  Var value;
  if (!stored_value_of(index, control, value, typing)) return;
  setting_set(index, value, 0);
  // Settings with SETTING_EDITOR_REFRESH change which skin elements exist:
  // the element page rebuilds its list when it is there.
  if (setting_flags(index) & SETTING_EDITOR_REFRESH) element_list_fill();
  if (index == preview_separate_focus_setting) preview_focus_elements_update();
  if (index == ifedit_caret_width_setting && focus_control && focus_control->kind == control_kind_editbox)
    static_cast<EditboxControl*>(focus_control)->caret_update(false);
}

void InterfaceEditor::setting_load(int index) {
  Quillox_Setting* s = setting_at(index);
  Control* c = setting_control(index);
  if (!s || !c) return;
  loading = true;
  c->id = index + interface_editor_id_base;
  Var current = s->value;
  Var fallback = s->default_value;
  if (s->flags & SETTING_SECONDS) current.double_set(current.to_double() / ifedit_seconds_factor);
  if (ifedit_is_scaled_scroll(c, s)) {
    Var position;
    position.int_set(static_cast<int32_t>(std::lround(current.to_double() * ifedit_scroll_factor)));
    Var position_default;
    position_default.int_set(static_cast<int32_t>(std::lround(fallback.to_double() * ifedit_scroll_factor)));
    c->value_set(position);
    c->value_default_set(position_default);
  } else {
    c->value_set(current);
    c->value_default_set(fallback);
  }
  loading = false;
}

void InterfaceEditor::settings_reload() {
  int cursor = 0;
  for (Quillox_Setting* s = settings_iterate_first(&cursor); s; s = settings_iterate_next(&cursor))
    setting_load(cursor);
  loading = true;
  speller_position_box.select_by_id(speller_position_stored());
  loading = false;
}

int InterfaceEditor::speller_position_stored() const {
  int stored = ini_read_int(ifedit_speller_section, ifedit_speller_key, 0, path_from_wide(speller_ini_path()));
  // A value the box does not offer reads as the default: the box shows it,
  // and it is no change of the user's.
  return stored == ifedit_speller_adjacent ? stored : ifedit_speller_remember;
}

int InterfaceEditor::speller_position_shown() const {
  return const_cast<ComboboxControl&>(speller_position_box).selected_value();
}

void InterfaceEditor::speller_position_save() {
  ini_write_int(ifedit_speller_section, ifedit_speller_key, speller_position_shown(),
                path_from_wide(speller_ini_path()));
}
