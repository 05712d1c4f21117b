// DynamicInterface: reading the form's values back, radio groups and the
// values list (dynamic_interface.h).
#include <climits>

#include "qx/controls/checkbox.h"
#include "qx/controls/radio.h"
#include "qx/controls/scrollbar.h"
#include "qx/forms/dynamic_interface.h"
#include "qx/forms/form_classes.h"
#include "qx/stdcontrols/editbox.h"

namespace {

// Whether a combo box takes typed text; a combo box of another module is
// taken as editable unless its edit part is read-only.
bool combo_editable(Control* c) {
  if (FormComboStandIn* s = dynamic_cast<FormComboStandIn*>(c)) return s->editable;
  EditboxControl* e = static_cast<EditboxControl*>(c->as_editbox());
  return e ? !e->is_read_only() : true;
}

bool form_box_checked(Control* c) {
  CheckboxControl* box = dynamic_cast<CheckboxControl*>(c);
  return box && box->is_checked();
}

}  // namespace

int DynamicInterface::control_int_value(int i) {
  Control* c = control_at(i);
  if (!c) return INT_MIN;
  // A combo box that takes no typed text answers with its value, not with the text it shows. Every
  // other control has its text converted to a number.
  if (c->kind == control_kind_combobox && !combo_editable(c)) {
    Var v;
    c->value_get(v);
    return v.to_int();
  }
  return c->text_get().to_int();
}

int DynamicInterface::radio_selection(int group) {
  // The position counts radios of this group alone. With a group 1 radio, a text, a group 2 radio
  // and a checked group 1 radio, n is 1 on reaching the last one, so the answer is 1 and not the
  // list index 3.
  int n = 0;
  for (int i = 0; i < controls.count; ++i) {
    Control* c = controls.get(i)->control;
    RadioControl* r = c->kind == control_kind_radio ? dynamic_cast<RadioControl*>(c) : nullptr;
    if (!r || r->group != group) continue;
    if (r->is_checked()) return n;
    ++n;
  }
  return -1;
}

void DynamicInterface::select_radio(int n, int group) {
  int seen = 0;
  RadioControl* chosen = nullptr;
  for (int i = 0; i < controls.count && !chosen; ++i) {
    Control* c = controls.get(i)->control;
    RadioControl* r = c->kind == control_kind_radio ? dynamic_cast<RadioControl*>(c) : nullptr;
    // The order of the tests matters: `seen` advances just for radios of the group, so controls in
    // between do not shift the position.
    if (r && r->group == group && seen++ == n) chosen = r;
  }
  // A negative or too large n finds no radio, and the present selection is left as it was.
  if (!chosen) return;
  chosen->check_set(true, 0);
  // Outside a window the radio cannot reach its group: the form unchecks the
  // others of the group itself.
  for (int i = 0; i < controls.count; ++i) {
    Control* c = controls.get(i)->control;
    RadioControl* r = c->kind == control_kind_radio ? dynamic_cast<RadioControl*>(c) : nullptr;
    if (r && r != chosen && r->group == group && r->is_checked()) r->check_set(false, 0);
  }
}

void DynamicInterface::value_text_set(int i, const char* text) { value_text_set(i, String(text ? text : "")); }

void DynamicInterface::value_text_set(int i, const String& text) {
  // The index is that of the control list. The values list grows on demand, with empty strings
  // filling the gap, so setting index 2 in an empty list makes three entries.
  if (i < 0 || i >= controls.count) return;
  while (values.count <= i) values.add(String());
  *values.at(i) = text;
}

// Values keep the index of their control. For an edit box, a text and a checked check box, the
// entries are the typed text, an empty string and "X". Kinds without a case are skipped and keep
// any value already stored at their index, and if they come last the list may be shorter than the
// control list.
void DynamicInterface::collect_values() {
  for (int i = 0; i < controls.count; ++i) {
    Control* c = controls.get(i)->control;
    switch (c->kind) {
      case control_kind_checkbox:
      case control_kind_radio: value_text_set(i, form_box_checked(c) ? "X" : ""); break;
      case control_kind_editbox: value_text_set(i, c->text_get()); break;
      case control_kind_listbox:
      case control_kind_combobox:
      case control_kind_color_chooser:
      case control_kind_glyph_combobox: {
        Var v;
        c->value_get(v);
        value_text_set(i, v.to_string());
        break;
      }
      case control_kind_scrollbar: {
        ScrollbarControl* s = static_cast<ScrollbarControl*>(c);
        value_text_set(i, String::from_int(s->value));
        break;
      }
      default: break;
    }
  }
}
