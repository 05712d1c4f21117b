// GraphOptionsDialog: the options of the Graph command: which columns give
// the amounts and the dates, how dates read, the division of the x axis,
// the overrides of the title and labels and the appearance. It lives for
// one run of the command: built, preset from the main window's graph
// settings, run, and on OK stored back (graph_command.cpp).
//
// Tests drive a run from its start through csv_column_dialog_start_set
// (csv_column_dialogs.h), as for the other editor dialogs.
// Main thread only.
#pragma once

#include "qx/forms/dialog.h"

class CheckboxControl;
class ComboboxControl;
class CSV_MainWindow;
class EditboxControl;

// The dialog's caption and help topic.
constexpr const char* graph_dialog_caption = "Graph";
constexpr const char* graph_help_topic = "Graph";
// The longest override text.
constexpr int graph_override_max = 256;
// Date formats (the value the graph settings keep).
enum GraphDateFormat : int32_t {
  graph_date_auto = 1,
  graph_date_month_first = 2,
  graph_date_day_first = 3,
};
// The date combo's fallback choice.
constexpr const char* graph_date_fallback_name = "date";

class GraphOptionsDialog : public Dialog {
 public:
  // The rows, the document's columns in the three combos, Help with a help
  // file; the first focus on the amount #1 combo.
  void build(CSV_MainWindow& window);
  // The controls from the window's graph settings.
  void values_load(CSV_MainWindow& window);
  // The controls into the window's graph settings (amount #2 used only
  // together with amount #1).
  void values_store(CSV_MainWindow& window);
  // The column a combo chose; -1 for none.
  static int chosen_column(ComboboxControl* box);
  void on_modal_start() override;

  CheckboxControl* amount1_check = nullptr;
  ComboboxControl* amount1_box = nullptr;
  CheckboxControl* amount2_check = nullptr;
  ComboboxControl* amount2_box = nullptr;
  ComboboxControl* date_box = nullptr;
  ComboboxControl* date_format_box = nullptr;
  ComboboxControl* division_box = nullptr;
  CheckboxControl* title_check = nullptr;
  EditboxControl* title_edit = nullptr;  // UTF-16, as the three below
  CheckboxControl* bottom_check = nullptr;
  EditboxControl* bottom_edit = nullptr;
  CheckboxControl* left_check = nullptr;
  EditboxControl* left_edit = nullptr;
  CheckboxControl* right_check = nullptr;
  EditboxControl* right_edit = nullptr;
  ComboboxControl* appearance_box = nullptr;
};
