// NQFHelpView: the help viewer's client: an NQFViewer showing the open help
// document's topics, with the side pane (a drawer with the contents tree,
// the index, the search and the favourites) and the row of history and
// topic-stepping buttons.
//
// Invariants: the view owns its document and its pane controls; the panes
// always show the document's contents and index entries after a compile or
// a compiled read (panes_fill). Main thread only.
#pragma once

#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/composite/drawer.h"
#include "qx/forms/nqf_viewer.h"
#include "qx/help/nqf_document.h"
#include "qx/help/nqf_print.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/printer_canvas.h"

class NQFPrintDialog;

// Commands of the view and its window.
constexpr int nqhelp_command_forward = 11170;
constexpr int nqhelp_command_back = 11172;
constexpr int nqhelp_command_previous = 11179;
constexpr int nqhelp_command_next = 11180;
constexpr int nqhelp_command_keyword = 11198;
constexpr int nqhelp_command_add_favorite = 11252;
constexpr int nqhelp_command_search = 11365;
constexpr int nqhelp_command_open = 11374;
constexpr int nqhelp_command_about = 11378;
constexpr int nqhelp_command_tools = 11548;
constexpr int nqhelp_command_index_typed = 11557;
constexpr int nqhelp_command_page = 11558;
constexpr int nqhelp_command_locate_contents = 11218;
constexpr int nqhelp_command_locate_index = 11463;
constexpr int nqhelp_command_speak = 11407;
constexpr int nqhelp_command_print = 11467;

// One key of the view: framework key code, modifier bits, command.
struct NQFHelpKey {
  int key;
  int modifiers;
  int command;
};
// The view's keys; count rows.
const NQFHelpKey* nqhelp_view_keys(int* count);

constexpr int nqhelp_text_limit = 1024;
constexpr int nqhelp_history_entries = 40;
constexpr int nqhelp_repeat_ms = 180;
constexpr double nqhelp_splitter_default = 0.3;

// Glyphs of the button row.
constexpr int nqhelp_glyph_back = 27;
constexpr int nqhelp_glyph_forward = 23;
constexpr int nqhelp_glyph_previous = 21;
constexpr int nqhelp_glyph_next = 25;
constexpr int nqhelp_glyph_tools = 77;

// Feature flags of a viewer (this program's viewer has every feature on).
enum NQFHelpFeature : uint32_t {
  nqhelp_favorites_shown = 0x1,
  nqhelp_contents_hidden = 0x2,
  nqhelp_printing_disabled = 0x4,
  nqhelp_history_hidden = 0x8,
  nqhelp_opening_disabled = 0x10,
};

class NQFHelpView : public NQFViewer {
 public:
  NQFHelpView();
  ~NQFHelpView() override;

  // Names, captions, limits, commands, glyphs and balloons of the panes and
  // the button row.
  void controls_setup();
  // The drawer's folders: "Contents", "Index", "Search" and, with
  // favourites shown, "Favorites".
  void panes_build();
  // The contents tree and the index list from the document.
  void panes_fill();
  // Keeps the source text (reading position 0) and compiles it; the panes
  // follow. False when the compile failed.
  bool source_set(const String& text);
  // Reads a compiled document: panes filled, no current topic; on failure
  // the topics and the shown rendition are cleared. False on failure.
  bool compiled_open(const String& bytes);
  // The document's available width from the view's client width.
  void layout_width_update();
  // Favourites: adds the current-topic text (command 11252).
  void favorite_add();
  void highlight_set(const String& text);
  void highlight_clear();
  // Empties the link balloon and forgets the link rectangle.
  void link_balloon_reset();
  // The view's keys (Space, Ctrl+C, Alt+Left ... Alt+Shift+S).
  void keys_bind();
  // Layout changes give the document its width.
  void client_rect_calc() override;
  // The view's own commands, then the rendition view's.
  bool menu_command(int command) override;
  // Lays the panes and the button row out in the rectangle.
  void arrange(const Rect& client);

  NQFDocument document;
  BitmapCanvas compile_canvas;  // the canvas the document lays out on
  StringStream source_text;
  String document_path_w;
  String highlight_text;
  bool highlight_found = false;
  int32_t current_topic = -1;
  uint32_t features = nqhelp_favorites_shown;
  double layout_scale = 1.0;
  Rect link_rect = Rect(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  String balloon_title;
  String balloon_text;

  DrawerControl drawer;
  TreeControl toc;
  HistoryComboboxControl index_search;
  ListboxControl index_list;
  HistoryComboboxControl search;
  ListboxControl search_results;
  CheckboxControl highlight_box;
  ListboxControl favorites;
  EditboxControl fav_topic;
  ButtonControl back_button;
  ButtonControl forward_button;
  ButtonControl previous_button;
  ButtonControl next_button;
  ButtonControl tools_button;
  int32_t favorites_folder = -1;
  double splitter_position = nqhelp_splitter_default;

  // Printing.
  // File > Print (11467): the dialog, then the engine after OK; the shown
  // topic is laid out for the screen again afterwards.
  void print();
  // Prints with the dialog's values (its topic list, when shown); true on
  // success.
  bool print_engine(NQFPrintDialog& dialog);
  void print_settings_default() { print_settings.reset(); }
  NQFPrintSettings print_settings;
  bool print_running = false;
  // The printer the dialog attaches (tests read its pages).
  PrinterCanvas print_printer;
};
