// The developer tools of form windows on the standard controls' side: the
// spell check of balloon texts, the debug window (Ctrl+Alt+G) with its
// report and its buttons. `developer_tools_install` enters them in the
// controls' developer hooks (the standard controls' start-up calls it).
// Main thread only.
#pragma once

#include "qx/controls/balloon_texts.h"
#include "qx/core/string.h"

class FormWindow;

// The (text, name) pairs of the window's controls and of its owned form
// windows, in list order.
void balloon_texts_gather(FormWindow* window, BalloonTextList& list);
// The report of the balloon spell check: per text with a misspelling a line
// break, its name, a line break and one ">word" line per misspelled word.
String balloon_spell_report(BalloonTextList& list);
// Reopens the speller, checks every balloon text and shows the report.
void balloon_spell_check_run(FormWindow* window);

// The debug window's report text: the program, system, screen and library
// lines, then the window's own (the window-lines hook below).
String debug_report_text(FormWindow* window);
// The debug information of a window of a higher layer: appends the
// window's own lines (nothing for windows it does not know). The product
// sets it when its main window is made; returns the previous one.
using DebugWindowLines = void (*)(FormWindow* window, String& out);
DebugWindowLines debug_window_lines_set(DebugWindowLines lines);
// Runs the action of the debug window's button by its index (0 to 9).
void debug_window_action(FormWindow* window, int index);
// The debug window: the input box with the report and its buttons.
void debug_window_run(FormWindow* window);

// The debug window's texts.
constexpr const char* debug_window_caption = "Quillox Debug Window";
constexpr const char* debug_window_message = "Debug Info";
constexpr uint32_t debug_window_style = 0x617010;
constexpr const char* balloon_spell_caption = "Spell Check Balloon Help";

void developer_tools_install();
