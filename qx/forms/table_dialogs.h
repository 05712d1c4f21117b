// The dialogs of the table's column tools, reached by the standard controls
// through DialogHooks: "Set Entire Column" (fill with a text, sequential
// numbers or GUIDs over a scope of cells) and "Trim Whitespace" (the column,
// the leading and trailing modes and "Reduce spaces").
// Main thread only.
#pragma once

#include "qx/forms/dialog.h"

class ComboboxControl;
class CheckboxControl;
class EditboxControl;
class RadioControl;
class TableControl;
struct TableFillChoice;
struct TableTrimChoice;

class TableFillDialog : public Dialog {
 public:
  // Builds the dialog for the choice's column, runs it and fills the
  // choice; false when cancelled.
  bool run_fill(TableControl& table, TableFillChoice& choice);

  RadioControl* text_radio = nullptr;
  RadioControl* numbers_radio = nullptr;
  RadioControl* guids_radio = nullptr;
  ComboboxControl* text_box = nullptr;
  EditboxControl* number_box = nullptr;
  ComboboxControl* scope_box = nullptr;

 private:
  void content_add(TableFillChoice& choice);
  void text_entries_take(TableFillChoice& choice);
};

class TableTrimDialog : public Dialog {
 public:
  // Builds the dialog with the choice's column and modes, runs it and fills
  // the choice; false when cancelled.
  bool run_trim(TableControl& table, TableTrimChoice& choice);
  // Refuses to close without a column.
  bool on_ok() override;

  ComboboxControl* column_box = nullptr;
  ComboboxControl* leading_box = nullptr;
  ComboboxControl* trailing_box = nullptr;
  CheckboxControl* reduce_box = nullptr;
};

bool table_fill_column_ask(TableControl& table, TableFillChoice& choice);
bool table_trim_column_ask(TableControl& table, TableTrimChoice& choice);

// Fills the DialogHooks entries above.
void table_column_dialogs_install();
