// Convert Units: the unit tables, the dialog and the calculator's command
// (convert_units.h).
#include "qx/forms/convert_units.h"

#include "qx/controls/button.h"
#include "qx/forms/calculator.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/window/stock_pictures.h"

namespace {

// Converts the calculator's number by multiplying it with the ratio of two factors. A table's
// factors say how many of each unit make up one of its base unit, the entry with factor 1, and a
// null name ends the table. The dialog fills its From and To lists from the table of the chosen
// measurement, with the factor text attached to each entry. After OK, Calculator::convert_units
// reads the two factors back from the lists and feeds the multiplication to the calculator.
constexpr ConvertUnit area_units[] = {
    {"Square Kilometers", "1"},      {"Acres", "247.1053815"},     {"Square Miles", "0.3861021585"},
    {"Square Meters", "1000000"},    {"Square Feet", "10763910.42"}, {"Hectares", "100"},
    {"Square Centimeters", "10000000000"}, {nullptr, nullptr},
};

constexpr ConvertUnit distance_units[] = {
    {"Meters", "1"},         {"Feet", "3.280839895"},       {"Inches", "39.37007874"},
    {"Yards", "1.093613298"}, {"Miles", "0.0006213711922"}, {"Kilometers", "0.001"},
    {"Nautical Miles", "0.0005399568035"}, {"Centimeters", "100"}, {"Millimeters", "1000"},
    {nullptr, nullptr},
};

constexpr ConvertUnit mass_units[] = {
    {"Kilograms", "1"},
    {"Pounds", "2.204622622"},
    {"Grams", "1000"},
    {"Ounces", "35.27396195"},
    {"Stones", "0.1574730444"},
    {"Tons/Short (2000 lbs)", "0.001102311311"},
    {"Metric Tons/Long/Tonnes", "0.001"},
    {nullptr, nullptr},
};

constexpr ConvertUnit velocity_units[] = {
    {"Meters per second", "1"},
    {"Feet per second", "3.280839895"},
    {"Inches per second", "39.37007874"},
    {"Miles per second", "0.0006213711922"},
    {"Kilometers per second", "0.001"},
    {"Miles per hour", "2.23693629192"},
    {"Kilometers per hour", "3.6"},
    {"Nautical Miles per hour", "1.9438444926"},
    {nullptr, nullptr},
};

constexpr ConvertUnit volume_units[] = {
    {"Liters", "1"},
    {"Cubic Meters", "0.001"},
    {"Cubic Feet", "0.03531466672"},
    {"Fluid Ounces", "33.8140227"},
    {"Milliliters", "1000"},
    {"Cubic Centimeters", "1000"},
    {"Gallons (liquid)", "0.2641720524"},
    {"Quarts (liquid)", "1.0566882096"},
    {"Pints (liquid)", "2.113376419"},
    {"Cups", "4.226752838"},
    {"Cups (metric)", "4"},
    {"Gallons (dry)", "0.2270207446"},
    {"Quarts (dry)", "0.9080829783"},
    {"Pints (dry)", "1.816165957"},
    {"Tablespoons", "67.6280454"},
    {"Teaspoons", "202.8841362"},
    {"Gallons (imperial)", "0.2199692483"},
    {"Quarts (imperial)", "0.8798769932"},
    {"Pints (imperial)", "1.7597539864"},
    {nullptr, nullptr},
};

// The order must match convert_kind_names: the dialog uses one index for the name and for the
// table.
constexpr const ConvertUnit* unit_tables[convert_kind_count] = {area_units, distance_units, mass_units,
                                                                 velocity_units, volume_units};

}  // namespace

const ConvertUnit* convert_units_table(int kind) {
  // Null for an unknown kind, including the -1 that kind_selected gives without a selection.
  return kind >= 0 && kind < convert_kind_count ? unit_tables[kind] : nullptr;
}

ConvertUnitsDialog::ConvertUnitsDialog(int measurement) {
  size_chars_set(convert_units_width_chars, convert_units_height_chars);
  icon_set(stock_picture_named(calculator_picture_name));
  kinds = form.add_list(form_new_row);
  from = form.add_list(0);
  to = form.add_list(0);
  ok_button = add_standard_buttons(convert_units_buttons);
  if (kinds) {
    kinds->watermark.assign("Measurement");
    for (int k = 0; k < convert_kind_count; ++k) kinds->entry_add(convert_kind_names[k], k);
    int index = kinds->find_value(measurement);
    // Starts on the measurement passed in, or on the first one when the list has no such value.
    kinds->current_entry_set(index >= 0 ? index : 0, list_change_plain);
    if (!kinds->has_current()) kinds->current_entry_set(0, list_change_plain);
  }
  if (from) from->watermark.assign("From");
  if (to) to->watermark.assign("To");
  // Comes last, since it needs the lists, the selected measurement and the OK button.
  units_fill();
}

int ConvertUnitsDialog::kind_selected() {
  if (!kinds || !kinds->has_current()) return -1;
  return kinds->entry_value(kinds->selection_index_get());
}

void ConvertUnitsDialog::units_fill() {
  // Remembered so that list_changed_hook can tell a new measurement from a repeated choice.
  filled_kind = kind_selected();
  const ConvertUnit* table = convert_units_table(filled_kind);
  for (ListboxControl* list : {from, to}) {
    if (!list) continue;
    list->entries_clear();
    // The factor travels with its entry because the sort below breaks the link between list
    // position and table position.
    if (table)
      for (const ConvertUnit* u = table; u->name; ++u) list->entry_add(u->name, 0, u->factor);
    list->sort();
  }
  control_dependencies_update();
}

// 0 stands for no list, no selection or no factor text; the caller stops on it, which also
// prevents a division by zero.
double ConvertUnitsDialog::factor_of(ListboxControl* list) {
  if (!list || !list->has_current()) return 0;
  String factor = list->current_entry_data();
  return factor.length > 0 ? factor.to_double_at(0) : 0;
}

bool ConvertUnitsDialog::list_changed_hook(Control* list, int code) {
  // Refills for a different measurement alone, so choosing the same one again keeps the From and
  // To choices. units_fill updates the OK button itself.
  if (list == kinds && kind_selected() != filled_kind) {
    units_fill();
    return false;
  }
  control_dependencies_update();
  return Dialog::list_changed_hook(list, code);
}

void ConvertUnitsDialog::control_dependencies_update() {
  Dialog::control_dependencies_update();
  // OK needs a choice in all three lists.
  bool all = kinds && from && to && kinds->has_current() && from->has_current() && to->has_current();
  if (ok_button) ok_button->enable(all);
}

void ConvertUnitsDialog::on_modal_start() {
  if (start_script) start_script(*this);
}

void Calculator::convert_units() {
  if (value_get() == 0) {
    message_box(convert_units_zero_message, convert_units_caption, convert_units_box_style);
    return;
  }
  ConvertUnitsDialog dialog(measurement);
  if (dialog.run_modal(this, convert_units_caption) != dialog_result_ok) return;
  // The calculator may have been destroyed while the modal loop ran, so this comes before its
  // members are touched again.
  if (!is_alive(this)) return;
  double from_factor = dialog.factor_of(dialog.from);
  if (from_factor == 0) return;
  double to_factor = dialog.factor_of(dialog.to);
  if (to_factor == 0) return;
  // From miles to kilometers: 0.001 / 0.0006213711922 is about 1.609344, so 5 becomes about
  // 8.04672.
  double ratio = to_factor / from_factor;
  // The same unit twice, or two with equal factors such as milliliters and cubic centimeters,
  // leaves the number and the remembered measurement alone.
  if (ratio == 1) return;
  // The next dialog opens on this measurement.
  measurement = dialog.kind_selected();
  // The order matters: the operator first, then the ratio as its operand, then reduce to work out
  // the product.
  operator_press(calculator_multiply);
  constant_set(ratio);
  reduce();
  operator_highlight(0);
  display_select();
  entering = false;
  refresh();
}
