// The combo box as the form window sees it (static or not, its selected
// value, remembering its text) and as a table's list editor: the hooks a table column uses to
// make its editor, switch it to a drop-down list, measure its button, read
// its entries and select in a combo box held in a cell (combobox.h,
// table_list_editor.h).
#include "qx/controls/combo_window_hooks.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/table_list_editor.h"

namespace {

// A combo box's entries as the table reads them.
class ComboTableEntries : public TableEntryList {
 public:
  // The pointer is borrowed: the box keeps this object in table_entries, and
  // combobox_table_entries_free deletes it, so neither side counts references.
  explicit ComboTableEntries(ComboboxControl* box) : box_(box) {}
  int count() override { return box_->list.count(); }
  int storage_mode() override { return box_->list_mode; }
  int find_text(const String& text) override { return box_->list.find_text(text.c_str()); }
  int find_text_w(const String& text) override { return box_->list.find_text_w(text.c_str_w()); }
  int find_value(int value) override { return box_->list.find_value(value); }
  int find_data(const String& data) override { return box_->list.find_data(data.c_str()); }
  bool has_text(int index) override {
    ListboxEntry* e = box_->list.entry_get(index);
    // An entry with neither text counts as having narrow text, so a blank entry answers true here
    // and false in has_text_w. An entry with nothing but UTF-16 text answers the other way round,
    // and one with both texts answers true twice. An index without an entry gives false in both.
    return e && (e->text.length > 0 || e->text_w.length == 0);
  }
  bool has_text_w(int index) override {
    ListboxEntry* e = box_->list.entry_get(index);
    return e && e->text_w.length > 0;
  }
  String text(int index) override { return box_->list.entry_text(index); }
  String text_w(int index) override {
    ListboxEntry* e = box_->list.entry_get(index);
    return e ? e->text_w : String();
  }
  int value(int index) override { return box_->list.entry_value(index); }
  String data(int index) override { return box_->list.entry_data(index); }

 private:
  ComboboxControl* box_;
};

// Gives null for a null control, for another kind and for an object that fails the cast. The hooks
// below that take a control go through it, so on a control that is no combo box they do nothing or
// answer false, 0, -1 or null.
ComboboxControl* as_combo(Control* c) {
  if (!c || (c->kind != control_kind_combobox && c->kind != control_kind_glyph_combobox)) return nullptr;
  return dynamic_cast<ComboboxControl*>(c);
}

// The option bits are added to those the constructor set, not put in their place.
Control* editor_create(uint32_t option2) {
  auto* box = new ComboboxControl();
  box->options2 |= option2;
  return box;
}

void editor_list_only_set(Control* editor, bool on) {
  ComboboxControl* box = as_combo(editor);
  if (!box) return;
  if (on)
    box->list_only_set();
  else
    box->editable_set(true);
}

int editor_buttons_width(Control* editor) {
  ComboboxControl* box = as_combo(editor);
  return box ? box->buttons_width() : 0;
}

TableEntryList* editor_list(Control* editor) {
  ComboboxControl* box = as_combo(editor);
  if (!box) return nullptr;
  // The entry view is made at the first request and kept in the box, so later calls answer the
  // same object. The pointer is good until combobox_table_entries_free runs for this box.
  if (!box->table_entries) box->table_entries = new ComboTableEntries(box);
  return box->table_entries;
}

int cell_combo_selected_value(Control* c) {
  ComboboxControl* box = as_combo(c);
  // A control that is no combo box gives -1, which a caller can't tell from a box whose selected
  // value is -1.
  return box ? box->selected_value() : -1;
}

bool combo_select_by_value(Control* c, int value) {
  ComboboxControl* box = as_combo(c);
  return box && box->select_by_id(value);
}

bool combo_select_by_text_w(Control* c, const String& text) {
  ComboboxControl* box = as_combo(c);
  return box && box->select_text_w(text.c_str_w());
}

bool editor_dropped(Control* editor) {
  ComboboxControl* box = as_combo(editor);
  return box && box->is_dropped();
}

bool window_combo_is_static(Control* c) {
  ComboboxControl* box = as_combo(c);
  return box && box->is_static();
}

int32_t window_combo_selected_value(Control* c) {
  ComboboxControl* box = as_combo(c);
  return box ? box->selected_value() : -1;
}

void window_combo_remember(Control* c) {
  ComboboxControl* box = as_combo(c);
  if (box) box->remember_text();
}

}  // namespace

void combobox_window_hooks_install() {
  // The three functions are set in one structure and installed together, so the form window
  // reaches combo boxes without naming their class.
  ComboWindowHooks hooks;
  hooks.is_static = window_combo_is_static;
  hooks.selected_value = window_combo_selected_value;
  hooks.remember_text = window_combo_remember;
  combo_window_hooks_set(hooks);
}

void combobox_table_hooks_install() {
  TableListEditorHooks hooks;
  hooks.create = editor_create;
  hooks.list_only_set = editor_list_only_set;
  hooks.buttons_width = editor_buttons_width;
  hooks.list_get = editor_list;
  hooks.selected_value = cell_combo_selected_value;
  hooks.select_by_value = combo_select_by_value;
  hooks.select_by_text_w = combo_select_by_text_w;
  hooks.dropdown_open = editor_dropped;
  table_list_editor_hooks_set(hooks);
}

void combobox_table_entries_free(ComboboxControl* box) {
  // Deleting null does nothing and the pointer is cleared afterwards, so a second call is harmless
  // and a later editor_list would make a new view.
  delete box->table_entries;
  box->table_entries = nullptr;
}
