// The control factories (control_factory.h).
#include "qx/controls/control_factory.h"

#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/radio.h"
#include "qx/controls/scrollbar.h"

namespace {

// Keeps one fixed table from kind numbers to maker and copier functions, through which controls
// are created and cloned. A kind can be known and still have null functions, in which case
// creating or cloning it gives null until control_factory_set fills the row.
struct ControlFactoryRow {
  int kind;
  ControlMaker maker;
  ControlCopier copier;
};

// The kinds the factories know, with the framework's own rows filled.
ControlFactoryRow factory_rows[] = {
    {control_kind_button, control_maker<ButtonControl>, control_copier<ButtonControl>},
    {control_kind_checkbox, control_maker<CheckboxControl>, control_copier<CheckboxControl>},
    {control_kind_radio, control_maker<RadioControl>, control_copier<RadioControl>},
    {control_kind_editbox, nullptr, nullptr},
    {control_kind_listbox, nullptr, nullptr},
    {control_kind_combobox, nullptr, nullptr},
    {control_kind_scrollbar, control_maker<ScrollbarControl>, control_copier<ScrollbarControl>},
    {control_kind_text, nullptr, nullptr},
    {control_kind_table, nullptr, nullptr},
    {control_kind_glyph_combobox, nullptr, nullptr},
    {control_kind_tool, nullptr, nullptr},  // the path bar (composite)
};

// Returns a pointer into the table itself, so control_factory_set changes the stored row.
ControlFactoryRow* row_find(int kind) {
  for (ControlFactoryRow& row : factory_rows)
    if (row.kind == kind) return &row;
  return nullptr;
}

}  // namespace

bool control_factory_kind_known(int kind) { return row_find(kind) != nullptr; }

// Both functions are overwritten together, so passing null for one clears it. Kind 10 has no row
// and gives false.
bool control_factory_set(int kind, ControlMaker maker, ControlCopier copier) {
  ControlFactoryRow* row = row_find(kind);
  if (!row) return false;
  row->maker = maker;
  row->copier = copier;
  return true;
}

Control* control_create(int kind) {
  ControlFactoryRow* row = row_find(kind);
  if (!row || !row->maker) return nullptr;
  return row->maker();
}

Control* control_clone(const Control* control) {
  if (!control) return nullptr;
  ControlFactoryRow* row = row_find(control->kind);
  // The kind only picks the row; the control_copier functions then check the real class.
  if (!row || !row->copier) return nullptr;
  return row->copier(*control);
}
