// The windows of higher layers that an edit box's commands open: the
// character maps, the print options and preview, the prompts, the macro
// manager, the search window, the calculator, the calendar and the table
// dialog. The layer that holds each window fills its entries at start-up;
// a command whose entry is empty answers false (the box sounds the error).
//
// Kinds of entries. Plug points the program fills:
// discard_paragraphs_dialog_run and files_drop_dialog_run
// (editbox_dialogs_install, in forms_hooks_install) and the search entries
// (search_dialogs_install), statistics_dialog_run (the statistics window,
// table_dialog_hooks_install), print_options_run and print_preview_run
// (print_forms_install), calculator_run (calculator_install), calendar_run
// and insert_date_time (date_tools_install), the 8-bit character map
// (color_picker_install), the Unicode character map
// (unicode_map_regex_tester_install) and macro_manager_run
// (macro_speech_windows_install). Waiting for features not built yet, and
// empty until then: the status bar entries (a status bar on the box's
// window) and the "Working..." window.
#pragma once

class EditboxControl;
class String;
struct DiscardParagraphsChoice;

struct EditboxToolHooks {
  // ---- text services (speech, character maps, printing) ----
  // The 8-bit character map over place (the box's outer rectangle in its
  // window), bound to the box, starting at first_code with character shown
  // and the box's character set; runs modally.
  void (*character_map_run)(EditboxControl* box, const struct Rect& place, int first_code, int character,
                            int charset) = nullptr;
  // The Unicode map over place, its insertion bound to
  // box->character_map_insert, its grid in the font face; runs until it
  // closes.
  void (*unicode_character_map_run)(EditboxControl* box, const struct Rect& place, const class String& font_face,
                                    int character) = nullptr;
  // Closes the box's open Unicode map with result.
  void (*unicode_character_map_end)(EditboxControl* box, int result) = nullptr;
  // The print-text options dialog: fills the request's job (margins, font,
  // header, printer) and its preview choice; false when cancelled.
  bool (*print_options_run)(EditboxControl* box, struct EditboxPrintRequest& request) = nullptr;
  // The print preview of a copy of the box's layout with the job; true
  // when printing is to follow.
  bool (*print_preview_run)(EditboxControl* box, class TextBox& layout, class PrintJob& job) = nullptr;

  // ---- the context menu and its commands ----
  // The "Insert Date/Time" prompt: the format for now (empty: the default
  // format); false when cancelled.
  bool (*insert_date_time)(EditboxControl* box, class String& format, const class DateTime& now) = nullptr;

  // ---- macros, paragraph tools, opening and saving ----
  // The status bar of the box's window: whether there is one, and its text.
  bool (*status_bar_present)(EditboxControl* box) = nullptr;
  void (*status_text_set)(EditboxControl* box, const char* text) = nullptr;
  // The macro manager, run modally for the box's window: r > 0 plays slot
  // r - 1, r < 0 records slot -1 - r, 0 does nothing.
  int (*macro_manager_run)(EditboxControl* box) = nullptr;
  // The "Working..." message window over the box's window while a long
  // tool runs (title: the tool's name); the answer goes to the closing.
  void* (*working_window_open)(EditboxControl* box, const char* title) = nullptr;
  void (*working_window_close)(void* window) = nullptr;
  // The "Discard paragraphs containing..." dialog: shows the choices,
  // false on Cancel; on OK the choices are the user's.
  bool (*discard_paragraphs_dialog_run)(EditboxControl* box, DiscardParagraphsChoice& choice) = nullptr;
  // The file-drop dialog (its caption; heading: message, may be empty):
  // shows the drop mode, false on Cancel; on OK the mode is the user's.
  bool (*files_drop_dialog_run)(EditboxControl* box, const char* caption, const String& message,
                                int& drop_mode) = nullptr;

  // ---- find and jump, spelling, numbers and dates, statistics ----
  // The records these entries take are in editbox_tool_requests.h.
  // The program's one set of search settings (read and partly set here),
  // its search window (true when confirmed) and its engine (its result
  // code; 7 asks for the window again).
  struct SearchState;
  struct SearchWindowRequest;
  struct ReplaceRequest;
  void (*search_state_get)(SearchState& state) = nullptr;
  void (*search_replace_flag_set)(bool replace) = nullptr;
  // Sets the four flags that continue from the current position unasked.
  void (*search_continue_flags_set)() = nullptr;
  bool (*search_window_run)(EditboxControl* box, const SearchWindowRequest& request) = nullptr;
  int (*search_run_on_control)(EditboxControl* box, bool backwards) = nullptr;
  // One pass with a fresh record holding the request's text and option.
  int (*replace_run)(EditboxControl* box, const ReplaceRequest& request) = nullptr;
  // The table dialog showing the statistics report; true when it ended
  // with its Copy button.
  struct StatisticsDialog;
  bool (*statistics_dialog_run)(EditboxControl* box, const StatisticsDialog& dialog) = nullptr;
  // The calculator over the box: true when it ended with its insert result
  // (the request then holds the value). The calendar: true when a date was
  // chosen (the request then holds it).
  struct CalculatorRequest;
  struct CalendarRequest;
  bool (*calculator_run)(EditboxControl* box, CalculatorRequest& request) = nullptr;
  bool (*calendar_run)(EditboxControl* box, CalendarRequest& request) = nullptr;
};
extern EditboxToolHooks editbox_tool_hooks;
