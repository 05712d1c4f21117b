// The Unicode character map: a tool window that shows the 16-bit Unicode
// characters of a font in a scrolling grid (UnicodeGrid), filtered by the
// Unicode blocks chosen in its Filter folder, keeps favourite characters
// from one run of the program to the next and collects characters into an
// edit box that is copied or inserted into the edit box that opened it.
//
// UnicodeGrid: a control with its own vertical scroll bar. Its candidates
// are every code unit of the font's ranges (present only) or 32-0xD7FF and
// 0xF900-0xFFFD; surrogates and codes below 32 never appear. `visible`
// holds the indexes into `chars` that pass the block filter, in block
// order. Cells are numbered row by row; focus_cell and hover_cell are
// (column, row) or unicode_grid_none.
//
// UnicodeCharacterMap (a ToolWindow): a drawer with the folders
// "Characters", "Favorites", "Filter" and "Options", then "Insert" and
// "Exit". Settings: section "CharMapUnicode" of htmledit.ini (the window's
// position and options, the control states and "Filter", the first codes
// of the deselected blocks) and the favourites file beside it, which is
// outside input: an odd last byte, codes below 32 and surrogates are
// dropped, at most unicode_favorites_max_units units are read; it is
// written to a file beside and moved into place, so a failed write never
// leaves half a file. Main thread only.
#pragma once

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "qx/composite/drawer.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/scrollbar.h"
#include "qx/forms/tool_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/listbox.h"

class Menu;

// ---- the names of the window ----
constexpr const char* unicode_map_caption = "Unicode Character Map";
constexpr const char* unicode_map_help_topic = "unicode character map";
constexpr const char* unicode_map_section = "CharMapUnicode";
constexpr const char* unicode_map_filter_key = "Filter";
constexpr const char* unicode_map_picture_name = "Character Map (Unicode)";
// The creation style: caption, system menu, sizable, an owned popup.
constexpr uint32_t unicode_map_style = 59;

// ---- commands ----
constexpr int unicode_map_command_insert = 11021;
constexpr int unicode_map_command_exit = 11022;
constexpr int unicode_map_command_favorite = 11111;
constexpr int unicode_map_command_insert_char = 11386;
constexpr int unicode_map_command_go_to = 11524;

// ---- the grid ----
constexpr int unicode_grid_none = INT_MAX;
constexpr const char* unicode_grid_face_first = "Arial Unicode MS";
constexpr const char* unicode_grid_face_fallback = "Lucida Sans Unicode";
constexpr double unicode_grid_font_scale = 0.75;
constexpr double unicode_grid_code_scale = 0.65;
// Cell backgrounds (colour values with red in the low byte).
constexpr uint32_t unicode_grid_focus_color = 0xFC8080;
constexpr uint32_t unicode_grid_hover_color = 0xFFC8C8;
// The candidates without the font's ranges: two spans around the
// surrogates and private use.
constexpr int unicode_first_printable = 32;
constexpr int unicode_surrogate_first = 0xD800;
constexpr int unicode_surrogate_last = 0xDFFF;
constexpr int unicode_span1_last = 0xD7FF;
constexpr int unicode_span2_first = 0xF900;
constexpr int unicode_span2_last = 0xFFFD;
constexpr int unicode_candidate_count_all = 57054;
// The figure space a combining character is drawn after.
constexpr wchar_t unicode_figure_space = 0x2007;

// ---- favourites ----
constexpr int unicode_favorites_max_units = 65536;

// The texts of the window.
constexpr const char* unicode_map_edit_placeholder =
    "Double click on a character to insert it here.  Then click the Copy or Insert button.";
constexpr const char* unicode_map_favorites_hint =
    "To designate a character as a favorite, right\r\nclick on it and check the \"Favorite\" box.";

// Whether the code unit may appear in a grid (32 and up, no surrogate).
bool unicode_candidate_allowed(int code);
// The candidates: with ranges ({first, count} pairs) every allowed code
// unit of them in range order; without, 32-0xD7FF then 0xF900-0xFFFD.
void unicode_candidates_build(const Throng<Point>* ranges, std::vector<uint16_t>& out);
// The indexes into chars of the characters inside the selected blocks (one
// flag per block of the framework's table), in block order; all of them
// without flags.
void unicode_filter_apply(const std::vector<uint16_t>& chars, const std::vector<bool>* selected,
                          std::vector<int>& visible);
// The block (index into the framework's table) that holds the code; -1.
int unicode_block_of(int code);
// The Filter list's text of block i: "name (%X-%X)".
String unicode_block_text(int i);
// Whether the character combines with the one before (drawn after a
// figure space).
bool unicode_is_combining(wchar_t c);
// The "Filter" value: the first codes (decimal) of the deselected blocks
// joined by ","; and its reading (values that start no block are ignored).
String unicode_filter_text(const std::vector<bool>& selected);
void unicode_filter_read(const char* text, std::vector<bool>& selected);

// The favourites file: reading (outside input, see the file comment) and
// writing (beside, then moved into place; false when it failed, the old
// file kept).
bool unicode_favorites_read(const String& path, std::set<uint16_t>& out);
bool unicode_favorites_write(const String& path, const std::set<uint16_t>& favorites);

class UnicodeCharacterMap;

class UnicodeGrid : public Control {
 public:
  UnicodeGrid();
  ~UnicodeGrid() override;

  // ---- contents ----
  // The candidates again (the font's ranges when present only), then the
  // filter; a busy cursor meanwhile.
  void chars_build();
  // A given list of characters (the favourites), filtered.
  void chars_set(const std::vector<uint16_t>& given);
  void filter_apply();
  int visible_count() const { return static_cast<int>(visible.size()); }
  // The character of cell n (row by row over the visible ones); -1.
  int cell_char(int n) const;
  // The cell of the character; -1 when not visible.
  int char_cell(int code) const;
  int row_count() const;
  // The focus cell as a number; -1 none.
  int focus_number() const;
  // Focus on cell n (clamped into the grid), scrolled into view.
  void focus_number_set(int n);
  bool focus_char_set(int code);
  // The cell of the lowest character code within [first, last] (its first
  // cell), or -1 when no shown cell holds one; one pass over the cells.
  int lowest_cell_in(int first, int last) const;
  void first_row_set(int row);
  // The character's line font and the code lines' font for this control.
  FontSpec char_font() const;
  FontSpec code_font() const;

  // ---- geometry ----
  void metrics_compute(Canvas* canvas);
  // The cell number at the point (control coordinates); -1 outside.
  int hit_test(int x, int y);
  // The cell a key moves the focus to; -1 for a key that does not move.
  int key_target(int key, int modifiers) const;

  // ---- Control ----
  void client_rect_calc() override;
  void metrics_update(int options) override;
  void show_after(bool showing) override;
  void draw(Canvas& canvas) override;
  void window_set_after() override;
  void subcontrols_register() override;
  void scroll_notify(ControlArg bar, ControlArg value) override;
  bool wheel(int x, int y, double delta) override;
  bool key_down(int key, int modifiers) override;
  bool mouse_left_down(int x, int y, int keys) override;
  bool mouse_left_double(int x, int y, int keys) override;
  bool mouse_right_click(int x, int y, int keys) override;
  bool mouse_move(int x, int y, int keys) override;
  void mouse_leave() override;

  // ---- fields ----
  String font_face;
  Throng<Point> ranges;
  // The font's ranges come from here in tests (null: the font's own).
  static inline bool (*ranges_source)(UnicodeGrid& grid, Throng<Point>& out) = nullptr;
  std::vector<uint16_t> chars;
  std::vector<int> visible;
  ListboxControl* filter = nullptr;
  bool show_hex = true;
  bool show_decimal = true;
  bool present_only = false;
  bool favorites_grid = false;
  int32_t focus_col = unicode_grid_none, focus_row = unicode_grid_none;
  int32_t hover_col = unicode_grid_none, hover_row = unicode_grid_none;
  int32_t first_row = 0;
  int32_t columns = 2;
  int32_t rows_visible = 1;
  int32_t cell_width = 1;
  int32_t cell_height = 1;
  int32_t char_line_height = 1;
  int32_t code_line_height = 0;
  String empty_text;
  UnicodeCharacterMap* map = nullptr;
  ScrollbarControl scrollbar;
  Rect inner;

 private:
  void scrollbar_update();
  void cell_draw(Canvas& canvas, int n, const Rect& cell);
  bool bar_updating = false;
};

class UnicodeCharacterMap : public ToolWindow {
 public:
  UnicodeCharacterMap();
  ~UnicodeCharacterMap() override;

  // Owner, caption, creation and front; then, for a character whose low 16
  // bits are not zero, its block selected, the grid filtered, messages
  // pumped and the character focused.
  void setup(WindowBase* owner_window, int character);
  void character_show(int character);

  // ---- actions ----
  // The active folder's grid and edit box (the Characters folder's unless
  // the Favorites folder is open).
  UnicodeGrid& active_grid();
  EditboxControl& active_edit();
  // The character at the caret of the edit box; false (error sound) when
  // it cannot take it.
  bool char_insert(EditboxControl& box, int code);
  // The right-click menu of a character: its entries, then the choice.
  void menu_fill(Menu& menu, int code);
  void menu_run(UnicodeGrid& grid, int code, int x, int y);
  bool favorite_toggle(int code);
  void favorites_refill();
  // The filter's choice into both flags and grids.
  void filter_changed();
  std::vector<bool> filter_selection();
  void filter_selection_set(const std::vector<bool>& selected);
  void options_apply();
  // Scrolls to the first character of the current Filter block.
  void go_to_block();
  // What Insert does with the collected text (UTF-16); the Interface
  // menu's map has no target.
  virtual void insert_action(const String& text_w) {}
  virtual bool insert_available() { return false; }

  // ---- settings ----
  void map_settings_exchange(bool load);

  // ---- the window ----
  void on_after_create() override;
  int arrange() override;
  // The opener's place (an edit box's), else centred; at least the first
  // size.
  void position_restore() override;
  bool on_command(int id, LPARAM source) override;
  bool list_changed_hook(Control* control, int code) override;
  void check_changed_hook(Control* control, bool checked) override;
  void closing_hook() override;
  bool maximize_button_shown() override { return false; }

  // The right-click menu's answer in tests (null: the popup menu); the
  // command chosen, 0 for none.
  static inline int (*menu_answer)(Menu& menu) = nullptr;

  // ---- fields ----
  DrawerControl drawer;
  UnicodeGrid chars_grid;
  EditboxControl chars_edit;
  UnicodeGrid favorites_grid;
  EditboxControl favorites_edit;
  ListboxControl filter_list;
  CheckboxControl hex_box;
  CheckboxControl decimal_box;
  CheckboxControl present_box;
  ButtonControl insert_button;
  ButtonControl exit_button;
  std::set<uint16_t> favorites;
  bool favorites_dirty = false;
  bool favorites_loaded = false;
  int32_t clicked_char = -1;
  bool inserted = false;

 private:
  void folders_build();
  void options_build();
};

// The map an edit box opened: Insert hands the collected text to the box
// (only while it lives) and closes the map.
class UnicodeCharacterMapForBox : public UnicodeCharacterMap {
 public:
  void insert_action(const String& text_w) override;
  bool insert_available() override { return true; }
  EditboxControl* box = nullptr;
  // The result the box closed the map with (0: closed otherwise).
  int32_t end_result = 0;
};

// Opens the map over the parent with a first character (0: none) and runs
// it until it closes.
void unicode_map_run(WindowBase* parent, int character);
// The Interface menu's entry.
void unicode_map_interface_run(WindowBase* parent);
// The edit box's entries: the map bound to the box over place, its grids
// in the face, opened at the character; and the closing of the box's open
// map with a result (nothing when none is open).
void unicode_map_editbox_run(EditboxControl* box, const Rect& place, const String& font_face, int character);
void unicode_map_editbox_end(EditboxControl* box, int result);
// The open map of a box (null when none).
UnicodeCharacterMapForBox* unicode_map_of_box(EditboxControl* box);
// Fills the Interface menu's entry and the edit box's.
void unicode_map_install();
