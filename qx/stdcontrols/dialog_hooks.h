// DialogHooks: the framework dialogs the standard controls ask for, which
// live in a higher layer (the forms); that layer fills the table at its
// start. Unset entries use this layer's own windows: the input box and the
// text window (a plain message box while a hook answers every box); the
// number dialog unset answers as cancelled.
// Main thread only.
#pragma once

#include "qx/core/string.h"

class FormWindow;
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
  // The export result report for a written file (UTF-16 path and caption).
  void (*export_result_report)(FormWindow* owner, const String& path_w, const String& caption_w) = nullptr;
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
