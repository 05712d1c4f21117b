// DialogHooks: the framework dialogs the standard controls ask for, which
// live in a higher layer (the forms); that layer fills the table at its
// start. Unset entries answer as a cancelled dialog (input) or show the text
// in a plain message box (text view).
// Main thread only.
#pragma once

#include "qx/core/string.h"

class FormWindow;

struct DialogHooks {
  // The input dialog: title, prompt, at most max_length characters, the
  // text as default and answer; false when cancelled.
  bool (*input_ask)(FormWindow* owner, const String& title, const String& prompt, int max_length,
                    String& text) = nullptr;
  // The framework's text view window showing a report.
  void (*text_view_show)(FormWindow* owner, const String& title, const String& text) = nullptr;
};

extern DialogHooks dialog_hooks;

bool dialog_input_ask(FormWindow* owner, const String& title, const String& prompt, int max_length, String& text);
void dialog_text_view_show(FormWindow* owner, const String& title, const String& text);
