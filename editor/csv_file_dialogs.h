// The two dialogs that set a CSV file's format by hand: Open Nonstandard
// File (how to read a file before it is loaded) and File Properties (how
// the current document is written; titled New File when it reviews a new
// document's setup). Both are built in code on the dialog base; the main
// window's commands (csv_file_dialog_commands.cpp) fill them and read the
// answers back.
//
// Tests drive a run from its start through csv_file_dialog_start_set and
// keep the newline article from opening a browser through the shell's seam.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "editor/csv_format.h"
#include "qx/forms/dialog.h"

class CheckboxControl;
class ComboboxControl;
class CSV_MainWindow;
struct CSV_Instance;
class WindowBase;

// The commands of the two dialogs.
constexpr int command_open_nonstandard = 16196;
constexpr int command_open_nonstandard_start = 12947;
constexpr int command_file_properties = 16205;
// The newline choice's feature button.
constexpr int command_newline_article = 100;
constexpr const wchar_t* newline_article_url = L"https://en.wikipedia.org/wiki/Newline";

// The size of Open Nonstandard File in form units.
constexpr double nonstandard_width_units = 76.5;
constexpr double nonstandard_height_units = 19.0;

// The dialog base's button sets of the two dialogs.
constexpr uint32_t nonstandard_buttons = 6;
constexpr uint32_t properties_buttons = 4;
constexpr uint32_t new_file_buttons = 12;

// The separator a typed text must not give: it would write a file that
// cannot be read back.
constexpr const wchar_t* separator_refused_w = L"The separator cannot be a quote mark or a line break.";

// A box of these dialogs and the backups window through the box path (UTF-16
// texts); answers the pressed button (box_button_*).
int file_dialog_box(WindowBase* owner, int kind, const std::wstring& caption, const std::wstring& text);

// Code pages whose files may carry a byte-order mark.
bool code_page_has_mark(int32_t code_page);

// The separator of an editable separator box: the value of the entry whose
// text the box shows, else the first character of the text; `empty` for a
// blank box. False when the character is a quote mark, CR, LF or NUL.
bool separator_box_value(ComboboxControl& box, char empty, char& out);

class CSV_NonstandardDialog : public Dialog {
 public:
  // The rows; the help button when the window has a help file.
  void build(CSV_MainWindow& window);
  // Selects the code page's entry and checks "Character set:" when the
  // entry exists and the code page is not 0.
  void code_page_preset(int32_t code_page);
  // The program defaults, then what the path's remembered properties say.
  void presets_apply(CSV_MainWindow& window, const String& path);
  // The byte-order mark of the file (UTF-16 path): a marked file's code
  // page is selected and both character-set controls are disabled. Answers
  // the marked code page, 0 for none.
  int32_t mark_apply(const String& path_w);
  // The choices as loading options (the path is left alone).
  void options_read(CSV_FormatOptions& options);

  void on_modal_start() override;
  bool on_ok() override;

  CheckboxControl* no_names_box = nullptr;
  ComboboxControl* separator_box = nullptr;
  CheckboxControl* charset_box = nullptr;
  ComboboxControl* code_page_box = nullptr;
  CheckboxControl* backslash_box = nullptr;
  CheckboxControl* comments_box = nullptr;
  CheckboxControl* trim_box = nullptr;
};

// One newline choice.
struct CSV_NewlineChoice {
  const char* text;
  const char* newline;
};
extern const CSV_NewlineChoice csv_newline_choices[4];

class CSV_PropertiesDialog : public Dialog {
 public:
  // The rows, preset from the document (see file_properties).
  void build(CSV_MainWindow& window, const CSV_Instance& d, bool new_file);
  // "No Byte Order Mark" enabled only for a code page that has a mark.
  void mark_box_update();
  // The choices into the document's switches (not the code page); true
  // when any of them changed.
  bool switches_apply(CSV_Instance& d);
  int32_t chosen_code_page();

  void on_modal_start() override;
  bool on_ok() override;
  bool idle() override;
  bool on_command(int id, LPARAM source) override;
  void dropdown_changed_hook(Control* control, int code) override;

  ComboboxControl* code_page_box = nullptr;
  ComboboxControl* separator_box = nullptr;
  ComboboxControl* newline_box = nullptr;
  CheckboxControl* no_names_box = nullptr;
  CheckboxControl* delimit_box = nullptr;
  CheckboxControl* backslash_box = nullptr;
  CheckboxControl* comments_box = nullptr;
  CheckboxControl* no_bom_box = nullptr;
};

// A function run at the start of each run of the two dialogs (null: none);
// answers the one before.
using CSV_FileDialogStart = void (*)(Dialog& dialog);
CSV_FileDialogStart csv_file_dialog_start_set(CSV_FileDialogStart start);
