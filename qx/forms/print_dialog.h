// The "Print" options window, shown before anything is printed: margins
// and, by its row switches, the preview choice, the font face and size, the
// line spacing, the page number's position and format, the title's position
// and text, and the contents, index and reverse-order choices. Print asks
// for the printer (the system print dialog) and closes the window; the
// caller copies the choices into its print job and prints.
//
// PositionCombo is the list-only box of the page positions used by the page
// number and the title. PrintImageDialogWindow and PrintTextDialogWindow
// preset the rows for printing a picture and a text.
//
// print_image, print_text and print_image_job run the window (and the print
// preview) for a job; the window's choices are kept in the globals settings
// file under "PrintImage" or "PrintText".
//
// Destruction: the controls are members, torn down after the native window
// (FormWindow last). The owner closing while the window runs ends the run as
// Cancel. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/divider.h"
#include "qx/controls/form_window.h"
#include "qx/forms/date_time_prompts.h"
#include "qx/stdcontrols/box_text_control.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/window/printer_canvas.h"

class PicturePrintJob;
class PrintJob;
class SettingsStore;

// The window's size in character units, and the Print and Cancel buttons'
// size against the font.
constexpr double print_dialog_width_chars = 85;
constexpr double print_dialog_height_chars = 19;
constexpr double print_dialog_button_scale = 1.175;
// The window's creation style (caption, system menu, boxes, sizable, owned).
constexpr uint32_t print_dialog_creation_style = 0x3F;
constexpr const char* print_dialog_caption = "Print";
// The settings sections of the two runs (globals settings file).
constexpr const char* print_image_section = "PrintImage";
constexpr const char* print_text_section = "PrintText";
// Ranges and steps of the number boxes.
constexpr double print_margin_min = 0.0, print_margin_max = 5.0, print_margin_step = 0.25;
constexpr double print_font_size_min = 2.0, print_font_size_max = 200.0;
constexpr double print_spacing_min = 0.1, print_spacing_max = 25.0, print_spacing_step = 0.1;
// Defaults of the rows.
constexpr const char* print_margin_top_default = "0.50";
constexpr const char* print_margin_bottom_default = "0.50";
constexpr const char* print_margin_left_default = "0.25";
constexpr const char* print_margin_right_default = "0.25";
constexpr const char* print_font_size_default = "10.0";
constexpr const char* print_spacing_default = "1.0";
constexpr int print_number_position_default = 3;
constexpr const char* print_number_format_default = "-?-";
constexpr int print_title_position_default = 1;
constexpr const wchar_t* print_title_text_default = L"{filename}";
// print_image_job's kinds: the Preview row offered, or the preview always.
constexpr int print_image_kind_option = 1;
constexpr int print_image_kind_preview = 2;

// A list-only box of the seven page positions (the print_position_...
// values of print_job.h), "Nowhere" first.
class PositionCombo : public ComboboxControl {
 public:
  PositionCombo();
  // The chosen position; 0 when none is chosen.
  int position();
  // Chooses the position; false (and nothing chosen) outside 0...6.
  bool position_set(int position);
};

// The effective positions: the page number's is its box's when that row
// exists, else Top Right with a format row, else none; the title's is its
// box's when that row exists, else, with a title-text row, the position
// opposite the page number, else none.
int print_number_position_effective(bool position_row, int position, bool format_row);
int print_title_position_effective(bool position_row, int position, bool text_row, int number_position);
// The position opposite a page-number position (1 -> 3, 3 -> 1, 4 -> 6,
// 5 -> 2, 6 -> 4, any other -> 5).
int print_title_position_opposite(int number_position);

class PrintDialogWindow : public FormWindow {
 public:
  PrintDialogWindow();
  ~PrintDialogWindow() override;

  // ---- the row switches (a row is built only when its switch is 1) ----
  uint8_t face_row = 0;
  uint8_t size_row = 0;
  uint8_t spacing_row = 0;
  uint8_t format_row = 0;
  uint8_t number_row = 0;
  uint8_t title_position_row = 0;
  uint8_t title_text_row = 0;
  uint8_t contents_row = 0;
  uint8_t index_row = 0;
  uint8_t reverse_row = 0;
  uint8_t no_printer_dialog = 0;
  uint8_t preview_row = 0;
  // The face row keeps "FontFaceFixed" with the fixed-pitch font as default.
  uint8_t fixed_pitch = 0;

  // Appends one (control, flags) pair to the arrangement of the current rows.
  void arrange_add(Control* control, uint32_t flags);
  int arranged_count() const { return arrangement ? arrangement->count() : 0; }
  const ArrangeEntry* arranged() { return arrangement ? arrangement->entries() : nullptr; }

  // The parent becomes the owner; a window without a caption gets "Print".
  bool create(WindowBase* parent);
  // Brings the window to the front, restores it, runs its idle update,
  // focuses the font-size box and runs its loop; true after Print.
  bool run_options();
  // Reads or writes (by the store's direction) the rows' values and the
  // window position ("WindowPosition"); a read value that is no number or
  // outside its range leaves the default.
  void states_exchange(SettingsStore& store);

  // ---- the choices ----
  // A margin box's value in inches (its default when the text is no
  // number in range).
  double margin_value(EditboxControl& box, const char* fallback);
  double font_size_value();
  double line_spacing_value();
  int number_position();
  int title_position();
  bool preview_checked() const { return preview_box.is_checked(); }

  // ---- window operations ----
  void on_after_create() override;
  int arrange() override;
  bool on_command(int id, LPARAM source) override;
  bool key_first(int key, int flags) override;
  // Saves the settings section while the window still has its position.
  void closing_hook() override;
  void control_dependencies_update() override;
  void check_changed_hook(Control* control, bool checked) override;
  void dropdown_changed_hook(Control* control, int code) override;
  void selection_changed_hook(Control* control, int code) override;

  // ---- what a subclass adds ----
  // Rows added after the switched rows, before the divider and the buttons.
  virtual void rows_extend() {}
  // Asked on Print before the printer is chosen; false keeps the window.
  virtual bool print_allowed() { return true; }

  // ---- Print ----
  // The page count for the printer dialog's range; -1 cancels Print.
  int (*page_count_hook)(PrintDialogWindow& window) = nullptr;
  void* page_count_context = nullptr;
  // The printer that Print attaches (borrowed; null: no printer dialog).
  PrinterCanvas* printer = nullptr;
  uint32_t printer_dialog_flags = 0;
  int32_t first_page = 0, last_page = 0;
  bool result = false;
  // The settings section the window saves when it closes ("" none), and
  // whether it did.
  String settings_section;
  bool settings_saved = false;
  // Reads (or writes) the section of the globals settings file.
  void section_exchange(bool writing);
  // Runs once the window is up, before its loop (tests drive it here).
  static inline void (*start_script)(PrintDialogWindow& window) = nullptr;

  // ---- controls (members, in the order of the rows) ----
  CheckboxControl preview_box;
  BoxTextControl top_label, bottom_label, left_label, right_label;
  EditboxControl top_box, bottom_box, left_box, right_box;
  CheckboxControl contents_box, index_box, reverse_box;
  BoxTextControl face_label;
  std::unique_ptr<Control> face_holder;
  EditboxControl& face_box;
  BoxTextControl size_label;
  EditboxControl size_box;
  BoxTextControl spacing_label;
  EditboxControl spacing_box;
  BoxTextControl number_label;
  PositionCombo number_box;
  BoxTextControl format_label;
  ComboboxControl format_box;
  BoxTextControl title_position_label;
  PositionCombo title_position_box;
  BoxTextControl title_text_label;
  VariableEditbox title_text_box;
  DividerControl divider;
  ButtonControl print_button;
  ButtonControl cancel_button;

 private:
  void rows_build();
  void controls_attach();
  bool print_command();
  std::unique_ptr<ArrangeList> arrangement;
};

// The picture's options: margins and the Preview row.
class PrintImageDialogWindow : public PrintDialogWindow {
 public:
  PrintImageDialogWindow();
};

// A text's options: face, size, line spacing and the Preview row.
class PrintTextDialogWindow : public PrintDialogWindow {
 public:
  PrintTextDialogWindow();
};

// Runs the window for the job (its flag print_job_no_options: only the
// printer is chosen) with the "PrintImage" or "PrintText" section, saved
// whatever the answer. After Print the margins (print_text: also the text
// rows present) and the chosen printer go into the job; true. False after
// Cancel, Escape, the close box or the owner closing.
bool print_image(PrintDialogWindow& window, WindowBase* parent, PicturePrintJob& job);
bool print_text(PrintDialogWindow& window, WindowBase* parent, PrintJob& job);
// The options and, for kind 2 or kind 1 with Preview checked, the preview
// (back to the options unless it ended with Print All), then the page is
// printed; false when cancelled. The document name defaults to the
// program's name.
bool print_image_job(WindowBase* parent, PicturePrintJob& job, const char* caption, const char* document_name,
                     int kind);
