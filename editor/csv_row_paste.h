// Pasting rows of CSV text: the request that drives the paste core
// (CSV_MainWindow::paste_records), the clipboard text it reads, and the two
// dialogs of the paste commands: the column mapping of Paste Row(s) and the
// preview of Destructive Paste, with the choice of where inserted rows go.
//
// Tests drive the dialogs from their start through
// csv_row_dialog_start_set.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "qx/core/string.h"
#include "qx/core/string_stream.h"
#include "qx/forms/dialog.h"
#include "qx/forms/list_choice_dialog.h"

class CheckboxControl;
class CSV_MainWindow;
class TableControl;

// Encodings of pasted text.
enum : int32_t {
  paste_encoding_ansi = 0,
  paste_encoding_utf8 = 1,
  paste_encoding_utf16 = 2,
};
// Paste modes.
enum : int32_t {
  paste_mode_insert = 0,
  paste_mode_overwrite = 1,
};
// "PasteRowsLocation" and the places of the where-question's choices.
enum : int32_t {
  paste_before_current = 0,
  paste_after_current = 1,
  paste_beginning = 2,
  paste_end = 3,
};
// A clipboard column that is not pasted.
constexpr int paste_not_mapped = -1;
// Commands of the mapping table's buttons.
constexpr int command_paste_mapping_reset = 16212;
constexpr int command_paste_mapping_same_order = 16213;

constexpr const wchar_t* paste_rows_title = L"Paste Row(s)";
constexpr const wchar_t* destructive_paste_title = L"Destructive Paste";

// The clipboard's CSV text: its bytes, encoding and separator, and the
// first record's fields (UTF-16).
struct CSV_PasteText {
  String bytes;
  int32_t encoding = paste_encoding_ansi;
  char separator = ',';
  std::vector<String> first_fields;  // UTF-16
  int32_t records = 0;               // records in the whole text
  // The text format of the reader for the encoding.
  int format() const;
  // A stream over the text at its start (after a byte-order mark).
  void stream_open(StringStream& stream) const;
};

// Reads CF_UNICODETEXT, else CF_TEXT; detects the separator on the first
// record. False when the clipboard holds no CSV record.
bool paste_text_read(CSV_PasteText& out);
// The same for a text given (tests, the preview).
bool paste_text_parse(const String& bytes, int encoding, CSV_PasteText& out);

struct CSV_PasteRequest {
  TableControl* table = nullptr;
  int32_t mode = paste_mode_insert;
  StringStream* stream = nullptr;  // at the first record to paste
  int32_t encoding = paste_encoding_ansi;
  char separator = ',';
  // One per clipboard column: the 0-based data column, paste_not_mapped.
  std::vector<int> mapping;
  int32_t position = 0;  // the first display position
  bool record_undo = true;
  bool preview = false;
  // Set by the core: the display positions pasted.
  int32_t first_row = -1;
  int32_t last_row = -1;
};

// The paste-mapping dialog of Paste Row(s).
class CSV_PasteMappingDialog : public Dialog {
 public:
  // Builds the form for the document's table; names_checked: the
  // checkbox's start; one_line: the clipboard has one line only.
  void build(CSV_MainWindow& w, const CSV_PasteText& text, bool names_checked, bool one_line);
  // The clipboard column list for the checkbox's state.
  void clipboard_column_refill();
  // Row i of the mapping table to data column `column` (1-based; 0 none).
  void mapping_row_set(int row, int column);
  // The mapping read from the table: one data column (0-based) per
  // clipboard column, paste_not_mapped when none. False (and the message
  // shown) when it does not hold.
  bool mapping_read(std::vector<int>& mapping, bool show_errors);
  bool on_ok() override;
  void on_modal_start() override;
  void check_changed_hook(Control* control, bool checked) override;
  bool on_command(int id, LPARAM source) override;

  CheckboxControl* names_box = nullptr;
  TableControl* table = nullptr;
  std::vector<String> fields;  // the first line's fields (UTF-16)
  std::vector<String> column_names;  // the document's data columns (UTF-16)
  std::vector<int> mapping;
  bool names_checked = false;
};

// The Destructive Paste dialog with its preview table.
class CSV_DestructivePasteDialog : public Dialog {
 public:
  void build(CSV_MainWindow& w, const CSV_PasteText& text, bool names_checked, const std::vector<int>& mapping);
  // Fills the preview from the document and pastes the clipboard into it
  // (marking the cells to change).
  void preview_refresh();
  void on_modal_start() override;
  void check_changed_hook(Control* control, bool checked) override;
  bool on_ok() override;

  CSV_MainWindow* window_of = nullptr;
  const CSV_PasteText* text = nullptr;
  std::vector<int> mapping;
  CheckboxControl* names_box = nullptr;
  TableControl* preview = nullptr;
  // The preview's row of the focused row.
  int32_t focus_preview_row = 0;
  bool names_checked = false;
};

// The question where Paste Row(s) inserts the rows.
class CSV_PasteWhereDialog : public ListChoiceDialog {
 public:
  void on_modal_start() override;
};

// A function run at the start of each of these dialogs (null: none);
// answers the one it replaces.
using CSV_RowDialogStart = void (*)(FormDialog& dialog);
CSV_RowDialogStart csv_row_dialog_start_set(CSV_RowDialogStart start);
void csv_row_dialog_started(FormDialog& dialog);
