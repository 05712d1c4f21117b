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
  // The "Insert Date/Time" prompt: the format for now (empty: the default
  // format); false when cancelled.
  bool (*insert_date_time)(EditboxControl* box, class String& format, const class DateTime& now) = nullptr;

  // ---- macros, paragraph tools, opening and saving ----

  // ---- find and jump, spelling, numbers and dates, statistics ----
};
extern EditboxToolHooks editbox_tool_hooks;
