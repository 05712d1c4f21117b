// The standard controls' start-up: their rows in the control factories and
// the tables through which they reach their window (EditboxWindowHooks),
// the combo box's window, the message boxes, the balloon help, the
// developer tools, the capture dialogs of controls and windows and the menu
// rename box. Plug points the program fills: the forms start-up
// (forms_hooks_install) runs it; the tests call it once the window system
// runs too. Calling it again changes nothing.
#pragma once

class FormWindow;
class String;

void stdcontrols_install();
// The text view of DialogHooks (text_view_show of text_window.h).
void dialog_text_view_run(FormWindow* owner, const String& title, const String& text);
