// Convert Units: the calculator's dialog that multiplies its value by the
// ratio between two units of one measurement kind (area, distance, mass,
// velocity, volume). Each kind's table lists its units with the number of
// that unit in one base unit (the first row), kept as text. The dialog
// lists the kinds, then the kind's units twice (From, To) sorted by name;
// OK needs a current entry in each list. The kind last converted is the
// calculator's "Measurement" setting. Main thread only.
#pragma once

#include <cstdint>

#include "qx/forms/dialog.h"

class Calculator;
class ListboxControl;

// One unit: its name and its factor text; a table ends with a null name.
struct ConvertUnit {
  const char* name;
  const char* factor;
};

constexpr int convert_kind_count = 5;
constexpr const char* convert_kind_names[convert_kind_count] = {"Area", "Distance", "Mass", "Velocity", "Volume"};
// The unit table of a kind (0-4; null outside).
const ConvertUnit* convert_units_table(int kind);

constexpr const char* convert_units_caption = "Convert Units";
constexpr const char* convert_units_zero_message = "You should first enter the value that you want to convert.";
constexpr uint32_t convert_units_box_style = 0xA00000;
constexpr double convert_units_width_chars = 104;
constexpr double convert_units_height_chars = 31;
// add_standard_buttons' flags of the dialog.
constexpr uint32_t convert_units_buttons = 2;

class ConvertUnitsDialog : public Dialog {
 public:
  // The lists, the kind given selected (else the first), its units.
  explicit ConvertUnitsDialog(int measurement);

  // Empties From and To and fills both with the selected kind's units,
  // sorted by name.
  void units_fill();
  // The factor of a list's current entry (0 without one).
  double factor_of(ListboxControl* list);
  // The kind selected (-1: none).
  int kind_selected();

  bool list_changed_hook(Control* list, int code) override;
  void control_dependencies_update() override;
  void on_modal_start() override;
  // The modal run's start (tests drive the dialog through it); null: none.
  static inline void (*start_script)(ConvertUnitsDialog& dialog) = nullptr;

  ListboxControl* kinds = nullptr;
  ListboxControl* from = nullptr;
  ListboxControl* to = nullptr;
  ButtonControl* ok_button = nullptr;
  int32_t filled_kind = -1;
};
