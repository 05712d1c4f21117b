// NQFHelpWindow: the help viewer's window (class "NQF Help Window") whose
// client is an NQFHelpView, and the viewer's run (nqhelp_run): hand-over to
// a running viewer, document opening and the keyword test mode.
#pragma once

#include "qx/controls/form_window.h"
#include "qx/forms/dialog.h"
#include "qx/help/nqf_help_view.h"
#include "qx/help/nqf_print_dialog.h"
#include "qx/help/nqhelp_command_line.h"
#include "qx/help/nqhelp_pictures.h"

constexpr const char* nqhelp_window_class = "NQF Help Window";
constexpr double nqhelp_screen_share = 0.8;
constexpr const char* nqhelp_about_line = "Orvantis Help System 15.0";
constexpr double nqhelp_about_font_scale = 1.4;
// The index keyword of the topic on using the viewer, which F1 shows.
constexpr const char* nqhelp_help_topic = "help viewer";

class NQFHelpWindow : public FormWindow {
 public:
  NQFHelpWindow();
  ~NQFHelpWindow() override;
  // Creates the window at 0.8 of the screen with its panes built.
  bool open();
  void layout() override;
  // The About box: the system's line at 1.4 x the font, "OK" (default) and
  // a button with the maker's site address, which opens the address in the
  // browser when it ends the box. The dialog is given (tests script it).
  int about_show(Dialog& dialog);
  void about_show();

  // Per-document settings and search (nqf_help_settings.cpp,
  // nqf_search.cpp): section "Window" of the view's settings file (the
  // window's own options, "WindowPosition", "OpenFilepath"), then the view's
  // sections. False without a window.
  bool settings_exchange(bool load);
  // Closing saves the settings.
  void on_closing() override;
  // "Highlight occurrences" switched: the search text highlighted again.
  void check_changed_hook(Control* control, bool checked) override;

  NQFHelpView view;

  // Index box.
  // A change of the index box's text sends command 11557 to the window
  // (the view then selects the first index entry starting with the text).
  void editbox_changed(Control* editbox) override;
  // Menus and commands.
  // 11348 (contact), 11374 (open), 11378 (About) and 11467 (print) first,
  // then the view's commands, then the common window commands.
  bool on_command(int id, LPARAM source) override;
  // The menu bar: File, Clipboard, History, Topic, Options, Interface,
  // Window, Help.
  void menu_bar_build();
  // Enables the entries of a menu and its submenus (null: the whole bar) by
  // the view's state; the Options submenus show the present choices.
  void menu_enable(Menu* menu);
  void on_menu_open(Menu* menu) override;
  // Every menu that opens (the bar's menus as well) shows the present
  // states.
  void on_menu_open2(WindowBase* menu_window, Menu* menu) override;
  // Command 11374: the open dialog, then the chosen document shown at
  // topic 1. False when nothing was chosen or it did not open.
  bool document_choose();
  // The window's settings saved (nqf_help_view_settings_calls.cpp).
  void settings_save();
  // Ctrl+O, Ctrl+Shift+O, Alt+Shift+S and F1 on the window.
  void keys_bind();
  // Help (F1, command 11377): the open document's topic on using the
  // viewer (index keyword "help viewer"), as a visited place; the error
  // sound when the document has none.
  bool viewer_help_show();
  // A control's help in the viewer has no file of its own: the viewer's
  // topic.
  bool control_help_open(Control* control, const String& file, const String& topic) override;

  Deque<Menu> menus;
  String open_folder_w;  // the folder the open dialog last used

  // Printing.
  // The "Topics" check list (more than one topic) with its entries and
  // checks; the dialog places the list only when it was filled.
  void print_dialog_extend(NQFPrintDialog& dialog);
  // OK with the list shown and nothing checked: the message, and false.
  bool print_dialog_ok_check(NQFPrintDialog& dialog);
  // Links.
  // Command 11198 with a keyword: the view follows it (a second start).
  LRESULT on_string_message(WPARAM wparam, const String& text) override;
  // A chosen index or favourites entry, a chosen contents node: followed.
  bool list_changed_hook(Control* list, int code) override;
  bool branch_change_notify_hook(Control* tree, int code, ControlArg branch, uint32_t select_flags) override;
};

// Finds a viewer window of exactly the class and caption; when found it is
// restored, brought to the front and, with a keyword that is not blank,
// posted the keyword (at most 1024 characters) as a string message with
// command 11198. True when a window was found.
bool nqhelp_hand_over(const String& caption, const String& keyword);
// The keyword test: every trimmed line that is not empty is one keyword,
// looked up in the document's index ignoring ASCII case. Answers the text
// of the "Test Keywords" box.
String nqhelp_keywords_check(NQFDocument& document, const String& lines);
// Whether the test file may be deleted after the test: only a file that
// lies in the system's temporary folder.
bool nqhelp_test_file_deletable(const String& path_w);
// Test mode on an open window: the file's keywords checked, the answer in
// the "Test Keywords" box, the file deleted when it lies in the temporary
// folder, the window closed. A file that cannot be opened shows "Failed to
// open" and the window stays. True when the test ran (the window is closed).
bool nqhelp_keywords_test(NQFHelpWindow& window, const String& file_w);
// The viewer's whole run for the UTF-16 argument text; the exit code.
int nqhelp_run(const String& arguments_w);
