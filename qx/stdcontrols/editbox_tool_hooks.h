// The windows of higher layers that an edit box's commands open: the
// character maps, the print options and preview, the prompts, the macro
// manager, the search window, the calculator, the calendar and the table
// dialog. The layer that holds each window fills its entries at start-up;
// a command whose entry is empty answers false (the box sounds the error).
#pragma once

class EditboxControl;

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

  // ---- find and jump, spelling, numbers and dates, statistics ----
};
extern EditboxToolHooks editbox_tool_hooks;
