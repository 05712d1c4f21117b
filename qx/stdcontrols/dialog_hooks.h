// DialogHooks: the framework dialogs the standard controls ask for, which
// live in a higher layer (the forms); that layer fills the table at its
// start. Unset entries use this layer's own windows: the input box and the
// text window (a plain message box while a hook answers every box); the
// number dialog unset answers as cancelled.
//
// Kinds of entries. Plug points the program fills (all through
// forms_hooks_install): input_ask and number_ask (input_dialogs_install),
// text_view_show (dialog_text_view_run, in stdcontrols_install), the
// export and import asks, two_choice_ask and export_result_report
// (table_export_dialogs_install), the progress and spinner entries
// (progress_dialogs_install), fill_column_ask and trim_column_ask
// (table_column_dialogs_install), the search entries (search_dialogs_install),
// import_mapping_ask (table_dialog_hooks_install),
// control_print_options_run and control_print_preview_run (the print
// options window and the print preview, print_forms_install).
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

class Control;
class FormWindow;
class PrintJob;
class TableControl;
struct TableCsvExportChoice;
struct TableImportMapping;
// The forms layer's progress window and busy spinner, seen from here only
// through the hooks below.
class DialogProgress;
class DialogSpinner;

// What the number input dialog shows and accepts.
struct NumberAskRequest {
  String title;
  String message;
  String label;
  int minimum = 0;
  int maximum = 0;
  int max_length = 0;       // characters the field takes
  uint32_t flags = 0;       // the dialog's flags
  int width_chars = 0;      // size in character units (0: the dialog's own)
  int height_chars = 0;
};
// The jump dialogs' request (the table's row, the edit box's line): its
// flags and its size in character units.
constexpr uint32_t number_ask_jump_flags = 0xF000008;
constexpr int number_ask_jump_width = 70;
constexpr int number_ask_jump_height = 19;

// "Set Entire Column": what the dialog offers and what was confirmed.
enum TableFillContent : int32_t {
  table_fill_text = 0,
  table_fill_numbers = 1,
  table_fill_guids = 2,
};
enum TableFillScope : int32_t {
  table_fill_all_cells = 0,
  table_fill_blank_cells = 1,
  table_fill_non_blank_cells = 2,
};
struct TableFillChoice {
  // Offered by the table.
  int column = -1;
  bool utf16 = false;         // the text box takes UTF-16 text
  int max_length = 4096;      // characters of the text
  Control* editor = nullptr;  // the column's editor: its entries go into the text box
  bool list_only = false;     // that editor takes only its entries
  // Confirmed by the dialog.
  int32_t content = table_fill_text;
  String text;                // UTF-16 when utf16
  String number_text;         // the number box; the fill starts at its whole number
  int32_t scope = table_fill_all_cells;
};

// "Trim Whitespace": the column (in: preselected) and the choices (in: the
// saved ones).
struct TableTrimChoice {
  int column = -1;
  const char* help_topic = nullptr;
  int32_t leading = 1;   // 0 ignore, 1 the cell, 2 each line
  int32_t trailing = 1;
  bool reduce = false;
};

// The program's one search-and-replace engine of the column searches, as
// the table sees it.
struct TableSearchState {
  bool has_text = false;     // a search text exists
  bool replace = false;      // the replace switch (the window's Replace choice)
  bool prompt = false;       // prompt on each replacement
  bool replace_all = false;
  int replaced = 0;          // after a run: replacements made
  int skipped = 0;           // and occurrences skipped
};
// Options of the search window.
enum : uint32_t {
  TABLE_SEARCH_NOT_EDITABLE = 0x2,
  TABLE_SEARCH_FORWARD_ONLY = 0x20,
  TABLE_SEARCH_UTF16 = 0x80,
};
// Stop codes of the engine's prompting run in an editor.
enum : int {
  TABLE_SEARCH_USER_STOPPED = 3,
  TABLE_SEARCH_STOP = 4,
  TABLE_SEARCH_UNDO_ALL = 5,
};

struct DialogHooks {
  // The input dialog: title, prompt, at most max_length characters, the
  // text as default and answer; false when cancelled.
  bool (*input_ask)(FormWindow* owner, const String& title, const String& prompt, int max_length,
                    String& text) = nullptr;
  // The framework's text view window showing a report.
  void (*text_view_show)(FormWindow* owner, const String& title, const String& text) = nullptr;
  // The number input dialog: the value as default and answer; false when
  // cancelled. The caller checks the range.
  bool (*number_ask)(FormWindow* owner, const NumberAskRequest& request, int& value) = nullptr;
  // ---- table export and import ----
  // The "Export To CSV File" dialog; false when cancelled.
  bool (*table_csv_export_ask)(TableControl& table, TableCsvExportChoice& choice) = nullptr;
  // The export result report for a written file (UTF-16 path, caption and
  // message; an empty message: the report's own).
  void (*export_result_report)(FormWindow* owner, const String& path_w, const String& caption_w,
                               const String& message_w) = nullptr;
  // The import's character-set dialog: code_page in (0: the default set)
  // and out; false when cancelled.
  bool (*import_charset_ask)(FormWindow* owner, int& code_page) = nullptr;
  // A two-choice dialog: 0 or 1, -1 when cancelled.
  int (*two_choice_ask)(FormWindow* owner, const String& title, const String& message, const String& first,
                        const String& second) = nullptr;
  // The import's column mapping dialog (runs the table's import_dialog_hook);
  // false when cancelled.
  bool (*import_mapping_ask)(TableControl& table, TableImportMapping& mapping) = nullptr;
  // The progress window over the owner (UTF-16 caption and text, the
  // progress window's flags); null when none is shown.
  DialogProgress* (*progress_show)(FormWindow* owner, const wchar_t* caption, const wchar_t* text,
                                   uint32_t flags) = nullptr;
  // The fraction done (0 to 1); true once the user aborted.
  bool (*progress_set)(DialogProgress* progress, double fraction) = nullptr;
  void (*progress_hide)(DialogProgress* progress) = nullptr;
  // Hides and deletes the window.
  void (*progress_close)(DialogProgress* progress) = nullptr;
  // The busy spinner over the window; null when none runs.
  DialogSpinner* (*busy_spinner_start)(FormWindow* window) = nullptr;
  // Stops and deletes it.
  void (*busy_spinner_stop)(DialogSpinner* spinner) = nullptr;
  // ---- column tools ----
  // "Set Entire Column"; false when cancelled.
  bool (*fill_column_ask)(TableControl& table, TableFillChoice& choice) = nullptr;
  // "Trim Whitespace"; false when cancelled.
  bool (*trim_column_ask)(TableControl& table, TableTrimChoice& choice) = nullptr;
  // The column search's engine: its state; clearing the replace switch;
  // the initial search text offered when it has none; the search window
  // (false when cancelled); preparing for 8-bit or UTF-16 text; clearing
  // the counts of a run; one search in a text from position (in: the
  // start; out: after the match or replacement), in replace mode unless
  // find_only replacing (every occurrence on with replace-all) and counting,
  // 0 when found; the prompting run in a cell's editor (its stop code).
  void (*search_state_get)(TableSearchState& state) = nullptr;
  void (*search_replace_switch_clear)() = nullptr;
  void (*search_text_offer)(const String& text, bool utf16) = nullptr;
  bool (*search_window_run)(FormWindow* owner, uint32_t options, const char* caption) = nullptr;
  void (*search_prepare)(bool utf16, int code_page) = nullptr;
  void (*search_run_clear)() = nullptr;
  int (*search_in_text)(String& text, bool utf16, bool find_only, int& position, int code_page,
                        int& match_length) = nullptr;
  int (*search_run_on_control)(Control* editor) = nullptr;
  // ---- printing a control's pages (control_print.h) ----
  // The text-print options window under its caption: fills the job
  // (margins, font, page number and title, the printer) and answers
  // whether a preview comes first; false when cancelled.
  bool (*control_print_options_run)(Control* control, const char* caption, PrintJob& job, bool& preview) = nullptr;
  // The print preview of the control's pages; true when printing all of
  // them is to follow.
  bool (*control_print_preview_run)(Control* control, PrintJob& job) = nullptr;
};

extern DialogHooks dialog_hooks;

bool dialog_input_ask(FormWindow* owner, const String& title, const String& prompt, int max_length, String& text);
bool dialog_number_ask(FormWindow* owner, const NumberAskRequest& request, int& value);
void dialog_text_view_show(FormWindow* owner, const String& title, const String& text);
// Without the hooks (or with a null window) no progress window shows:
// progress answers false and closing does nothing; the same for the spinner.
DialogProgress* dialog_progress_show(FormWindow* owner, const wchar_t* caption, const wchar_t* text, uint32_t flags);
bool dialog_progress_set(DialogProgress* progress, double fraction);
void dialog_progress_hide(DialogProgress* progress);
void dialog_progress_close(DialogProgress* progress);
DialogSpinner* dialog_busy_spinner_start(FormWindow* window);
void dialog_busy_spinner_stop(DialogSpinner* spinner);
