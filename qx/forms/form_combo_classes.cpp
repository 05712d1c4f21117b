// The combo boxes' rows of the form-class table (form_combo_classes.h).
#include "qx/forms/form_combo_classes.h"

#include "qx/composite/code_page_combo.h"
#include "qx/containers/deque.h"
#include "qx/core/number_text.h"
#include "qx/forms/form_classes.h"
#include "qx/forms/form_elements.h"
#include "qx/stdcontrols/combobox.h"

namespace {

// The storage word as a list mode: id 1, index 0, alias 3, text 2; -1 for
// any other word.
int combo_storage_mode(const String& word) {
  if (word.equals("id")) return combo_mode_number;
  if (word.equals("index")) return combo_mode_index;
  if (word.equals("alias")) return combo_mode_data;
  if (word.equals("text")) return combo_mode_text;
  return -1;
}

void combo_entries_add(ComboboxControl* combo, const String& list) {
  Deque<String> entries;
  form_entries_split(list, entries);
  for (int i = 0; i < entries.count; ++i) {
    String shown, alias;
    int id = 0;
    form_entry_parse(*entries.at(i), shown, alias, id);
    combo->entry_add(shown.c_str(), id, alias.is_empty() ? nullptr : alias.c_str());
  }
}

// Storage first (a mode other than text makes the box static unless
// `editable` says otherwise), then the entries, then the text, which a
// static box looks up among them. Without a storage word the box keeps
// default_mode.
void combo_properties_apply_as(Control* control, FormProperties& p, int default_mode) {
  ComboboxControl* combo = dynamic_cast<ComboboxControl*>(control);
  if (!combo) return;
  int mode = default_mode;
  if (form_property_has(p, "storage")) {
    int m = combo_storage_mode(form_property_text(p, "storage"));
    if (m >= 0) mode = m;
  }
  bool editable = mode == combo_mode_text;
  if (form_property_has(p, "editable")) editable = parse_bool(form_property_text(p, "editable"));
  combo->editable_set(editable);
  combo->list_mode_set(mode);
  if (form_property_has(p, "sorted")) combo->list.sorted_set(parse_bool(form_property_text(p, "sorted")));
  if (form_property_has(p, "label")) combo->label = form_property_text(p, "label");
  if (form_property_has(p, "entries")) combo_entries_add(combo, form_property_text(p, "entries"));
  if (form_property_has(p, "text")) combo->text_set(form_property_text(p, "text").c_str());
}

void combo_properties_apply(Control* control, FormProperties& p) {
  combo_properties_apply_as(control, p, combo_mode_text);
}

// The character-set box's value is the chosen entry's font character set.
void code_page_combo_properties_apply(Control* control, FormProperties& p) {
  combo_properties_apply_as(control, p, combo_mode_number);
}

// A drop-down list only: its text is one of the entries.
Control* combo_list_make() {
  ComboboxControl* combo = new ComboboxControl(ComboboxControl::ListOnly{});
  combo->editable_set(false);
  return combo;
}
Control* history_combo_make() { return new HistoryComboboxControl(); }

// The character-set box: the offered character sets, valued by their font
// character sets, "System Default" (1) chosen.
Control* code_page_combo_make() { return new CommonCodePageComboboxControl(); }

}  // namespace

void form_combo_classes_register() {
  form_class_register(form_class_combo, nullptr, combo_properties_apply);
  form_class_register(form_class_combo_list, combo_list_make, nullptr);
  form_class_register(form_class_history_combo, history_combo_make, nullptr);
  // An edit box with a history of what was typed into it.
  form_class_register(form_class_edit_history, history_combo_make, nullptr);
  form_class_register(form_class_code_page_combo, code_page_combo_make, code_page_combo_properties_apply);
}
