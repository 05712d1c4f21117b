// The dialogs of table export and import, reached by the standard
// controls through DialogHooks: "Export To CSV File" (a check list of the
// columns with the table's extra options), the import's character-set
// dialog, the two-choice dialog and the export result report.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/core/string.h"
#include "qx/forms/list_choice_dialog.h"

class CheckboxControl;
class ComboboxControl;
class ButtonControl;
class RadioControl;
class FormWindow;
class TableControl;
struct TableCsvExportChoice;

// The export dialog's size in character units and flags.
constexpr double table_export_dialog_width_chars = 76.5;
constexpr double table_export_dialog_height_chars = 24;
constexpr uint32_t table_export_dialog_flags = 0xF0000B0;

class TableCsvExportDialog : public ListChoiceDialog {
 public:
  TableCsvExportDialog();
  // Builds the dialog for the table, runs it and fills the choice; false
  // when cancelled.
  bool run_export(TableControl& table, TableCsvExportChoice& choice);

  CheckboxControl* selected_only = nullptr;  // present with a selected row in mode 2
  ComboboxControl* encoding_box = nullptr;   // absent when the encoding is fixed
  ButtonControl* encoding_help = nullptr;
  CheckboxControl* names_box = nullptr;      // present with export flag 0x20

 private:
  void extras_add(TableCsvExportChoice& choice);
  void answers_take(TableControl& table, TableCsvExportChoice& choice);
};

// The import's character-set dialog: the default set or one of the code
// pages (with "System Default" and the two UTF-16 entries).
class TableImportCharsetDialog : public Dialog {
 public:
  TableImportCharsetDialog();
  // code_page in (0: the default set) and out; false when cancelled.
  bool run_charset(FormWindow* owner, int& code_page);

  RadioControl* default_radio = nullptr;
  RadioControl* alternate_radio = nullptr;
  ComboboxControl* pages = nullptr;
};

// The entries of the encoding box, in encoding order.
extern const char* const table_export_encoding_names[4];

bool table_csv_export_ask(TableControl& table, TableCsvExportChoice& choice);
bool table_import_charset_ask(FormWindow* owner, int& code_page);
int table_two_choice_ask(FormWindow* owner, const String& title, const String& message, const String& first,
                         const String& second);
void table_export_result_report(FormWindow* owner, const String& path_w, const String& caption_w,
                                const String& message_w);

// Fills the DialogHooks entries above.
void table_export_dialogs_install();
