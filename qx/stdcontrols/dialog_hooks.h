// DialogHooks: the framework dialogs the standard controls ask for, which
// live in a higher layer (the forms); that layer fills the table at its
// start. Unset entries use this layer's own windows: the input box and the
// text window (a plain message box while a hook answers every box); the
// number dialog unset answers as cancelled.
// Main thread only.
#pragma once

#include "qx/core/string.h"

class FormWindow;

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
};

extern DialogHooks dialog_hooks;

bool dialog_input_ask(FormWindow* owner, const String& title, const String& prompt, int max_length, String& text);
bool dialog_number_ask(FormWindow* owner, const NumberAskRequest& request, int& value);
void dialog_text_view_show(FormWindow* owner, const String& title, const String& text);
