// The windows of higher layers that an edit box's commands open: the
// character maps, the print options and preview, the prompts, the macro
// manager, the search window, the calculator, the calendar and the table
// dialog. The layer that holds each window fills its entries at start-up;
// a command whose entry is empty answers false (the box sounds the error).
#pragma once

class EditboxControl;
class String;
struct DiscardParagraphsChoice;

struct EditboxToolHooks {
  // ---- text services (speech, character maps, printing) ----

  // ---- the context menu and its commands ----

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
  // The file-drop dialog (heading: message, may be empty): shows the drop
  // mode, false on Cancel; on OK the mode is the user's.
  bool (*files_drop_dialog_run)(EditboxControl* box, const String& message, int& drop_mode) = nullptr;

  // ---- find and jump, spelling, numbers and dates, statistics ----
};
extern EditboxToolHooks editbox_tool_hooks;
