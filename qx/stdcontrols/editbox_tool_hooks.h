// The windows of higher layers that an edit box's commands open: the
// character maps, the print options and preview, the prompts, the macro
// manager, the search window, the calculator, the calendar and the table
// dialog. The layer that holds each window fills its entries at start-up;
// a command whose entry is empty answers false (the box sounds the error).
#pragma once

class EditboxControl;

struct EditboxToolHooks {
  // ---- text services (speech, character maps, printing) ----

  // ---- the context menu and its commands ----

  // ---- macros, paragraph tools, opening and saving ----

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
