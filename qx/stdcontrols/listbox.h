// ListboxControl: the framework's list of entries.
//
// A list (kind 5) shows its entries in rows: plain, multiple-selection and
// check lists, and the drop-down part of the combo boxes. Each entry has an
// 8-bit text and, when added as UTF-16, a UTF-16 text (the 8-bit copy then
// has "?" for what the code page lacks), an integer value, a data text, an
// optional glyph, picture or colour swatch and a selected bit. The list
// adds, inserts, finds, sorts, moves and deletes entries, keeps a current
// entry and a selection with their events, reads and writes its control
// value in seven kinds, lays out and paints its rows with a scroll bar, a
// header band and a row of feature buttons, answers keys and the mouse,
// renames entries in place, drags them out, and offers its menu and tools.
//
// Invariants:
// - -1 <= current < entry count; -1 <= hot_entry < entry count.
// - In a single-selection list only the current entry's selected bit is set.
// - list_flags has list_sorted_now only when the entries are in sorted order.
// - renaming is -1 exactly while rename_box is empty.
// Main thread only.
#pragma once

#include <climits>
#include <cstdint>
#include <string>

#include "qx/containers/deque.h"
#include "qx/containers/owned_ptr.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/control.h"
#include "qx/controls/scrollbar.h"
#include "qx/core/geometry.h"
#include "qx/window/glyphs.h"
#include "qx/window/margins.h"
#include "qx/window/picture.h"
#include "qx/window/window_frame.h"

class EditboxControl;
class ListboxControl;

// ---- list flags (ListboxControl::list_flags) ----
enum ListboxFlag : uint32_t {
  list_alphabetized = 0x1,
  list_multiple = 0x2,
  list_data_case_sensitive = 0x4,
  list_text_case_sensitive = 0x8,
  list_sorted_now = 0x10,
  list_renaming_new = 0x20,
  list_add_at_end = 0x40,
  list_deletable = 0x80,
  list_insert_at_current = 0x100,
  list_movable = 0x200,
  list_renamable = 0x400,
  list_select_on_press = 0x800,
  list_no_hover = 0x1000,
  list_paste_allowed = 0x2000,
  list_escape_sends = 0x4000,
  list_right_no_select = 0x8000,
  list_select_first_on_show = 0x10000,
  list_double_click_renames = 0x20000,
  list_clear_selection_offered = 0x80000,
  list_check_list = 0x100000,
  list_toggle_clicks = 0x200000,
  list_delete_all_offered = 0x400000,
  list_value_adds = 0x800000,
  list_alphabetize_offered = 0x1000000,
  list_bar_hidden = 0x2000000,
  list_whole_rows_only = 0x4000000,
  list_double_click_unselected = 0x8000000,
  list_keys_carry_selection = 0x10000000,
  list_no_search = 0x20000000,
  list_no_select_all_key = 0x40000000,
  list_no_tools = 0x80000000,
};

// ---- second list flag word (ListboxControl::list_flags2) ----
enum ListboxFlag2 : uint32_t {
  list2_rename_no_frame = 0x1,
  list2_rename_wide = 0x2,
  list2_selection_marks_changed = 0x4,
  list2_tools_in_menu = 0x8,
  list2_rename_finishing = 0x10,
};

// ---- entry flags (ListboxEntry::flags) ----
enum ListboxEntryFlag : uint32_t {
  list_entry_selected = 0x1,
  list_entry_not_in_value = 0x2,
};

// ---- add flags (entry_add, entries_add) ----
enum ListboxAddFlag : uint32_t {
  list_add_unique_text = 0x1,
  list_add_unique_value = 0x2,
  list_add_unique_data = 0x4,
  list_add_number_text = 0x8,
  list_add_bulk = 0x10,
  list_add_clear_first = 0x40,       // bulk: the list is cleared first
  list_add_data_in_braces = 0x80,    // bulk: a trailing "{...}" is the data text
  list_add_value_in_brackets = 0x100,  // bulk: a trailing "[n]" is the value
  list_add_collapse_commas = 0x400,
  list_add_selected = 0x800,
  list_add_first = 0x1000,
  list_add_cut_at_line_break = 0x2000,  // bulk
  list_add_wide = 0x4000,
  list_add_utf8 = 0x8000,
  list_add_not_in_value = 0x10000,
  list_add_trim_leading = 0x20000,
  list_add_trim_trailing = 0x40000,
};
// Splitting a text into entries: at commas (doubled commas kept) instead of
// line breaks.
constexpr uint32_t list_split_at_commas = 0x200;

// ---- delete flags (entry_delete) ----
enum ListboxDeleteFlag : uint32_t {
  list_delete_quiet = 0x1,
  list_delete_keep_current = 0x2,
  list_delete_no_buttons = 0x4,
  list_delete_no_repaint = 0x8,
};

// ---- feature-button flags (ListboxFeatureButton::flags) ----
enum ListboxButtonFlag : uint32_t {
  list_button_when_focused = 0x1,
  list_button_when_entries = 0x2,
  list_button_when_selected = 0x4,
  list_button_not_in_row = 0x400,
};

// ---- rename options (rename_begin) ----
constexpr int list_rename_new_entry = 0x1;
constexpr int list_rename_wait = 0x2;

// ---- change codes of the list's events ----
enum ListboxChange : int {
  list_change_plain = 0,
  list_change_deletion = 1,
  list_change_keyboard = 2,
  list_change_left_mouse = 3,
  list_change_double_click = 4,
  list_change_dragged = 6,
  list_change_enter = 7,
  list_change_escape = 8,
  list_change_right_mouse = 9,
  list_change_select_all = 10,
  list_change_deselect_all = 11,
  list_change_menu_ends = 12,
  list_change_search = 13,
};

// ---- accept modes (ListboxControl::accept_mode) ----
enum ListboxAccept : int32_t {
  list_accept_not_blank = 0,
  list_accept_not_empty = 1,
  list_accept_anything = 2,
};

// ---- value kinds (ListboxControl::value_kind) ----
enum ListboxValueKind : int32_t {
  list_value_index = 0,
  list_value_entry_value = 1,
  list_value_text = 2,
  list_value_data = 3,
  list_value_lines = 4,
  list_value_braced = 5,
  list_value_selection = 6,
};

// ---- whole-text encodings (ListboxControl::text_encoding) ----
enum ListboxEncoding : int32_t {
  list_encoding_8bit = 0,
  list_encoding_utf8 = 1,
  list_encoding_utf16 = 2,
};

// ---- scroll modes (scroll_to_entry) ----
enum ListboxScroll : int {
  list_scroll_minimal = 0,
  list_scroll_centred = 1,
  list_scroll_to_top = 2,
  list_scroll_to_bottom = 3,
};

// ---- stock feature buttons' styles ----
enum ListboxButtonStyle : int {
  list_button_style_picture = 1,
  list_button_style_glyph = 2,
  list_button_style_picture_only = 3,
};

// ---- the list's command numbers ----
enum ListboxCommand : int {
  list_command_move_up = 11018,
  list_command_move_down = 11019,
  list_command_copy_list = 11083,
  list_command_delete_all = 11097,
  list_command_deselect_all = 11157,
  list_command_search_continue = 11173,
  list_command_search = 11182,
  list_command_menu_button = 11214,
  list_command_copy_entry = 11219,
  list_command_first_entry = 11258,
  list_command_duplicates = 11261,
  list_command_last_entry = 11280,
  list_command_add_entry = 11325,
  list_command_delete_selection = 11327,
  list_command_add_or_insert = 11331,
  list_command_rename = 11345,
  list_command_select_all = 11360,
  list_command_statistics = 11380,
  list_command_alphabetize = 11415,
  list_command_none = 11000,
};

// The header band's margin above and below its text, in character units.
constexpr double listbox_band_margin_units = 0.1;

// Skin colour elements of a list.
enum ListboxElement : int32_t {
  element_listbox_background = 32,
  element_listbox_text = 33,
  element_listbox_caption_background = 34,
  element_listbox_caption_text = 35,
};
// A check list's boxes: element_checkmark_background and element_checkmark
// (qx/controls/checkbox.h).
// The highlight of a list's selected rows: element_highlight2_background
// and element_highlight2_text (qx/window/window_frame.h).

// Clipboard formats a list drags out.
constexpr int32_t list_drag_format_none = -32768;
constexpr int32_t list_drag_format_text = 1;        // CF_TEXT (CF_UNICODETEXT when wide)
constexpr int32_t list_drag_format_file_list = 15;  // CF_HDROP

// The most characters the list search asks for.
constexpr int list_search_max_length = 1024;

// Stock glyphs of the buttons.
enum ListboxGlyph : int {
  list_glyph_add = 2,
  list_glyph_delete = 3,
  list_glyph_up = 35,
  list_glyph_down = 39,
  list_glyph_rename = 44,
  list_glyph_menu = glyph_menu,
};

struct ListboxEntry {
  uint32_t flags = 0;
  int32_t value = 0;
  int32_t glyph = 0;
  String text;    // 8-bit, in the control's code page
  String text_w;  // UTF-16; empty when added as 8-bit text
  String data;    // the data text (the entry's alias)
  OwnedPtr<Picture> picture;
  int32_t swatch = -1;  // a colour; -1 or above 0xFFFFFF for none
  // The sort order's key of the text and a check of the text it was made
  // from: a changed text makes it again (listbox_order.cpp).
  std::string sort_key;
  uint64_t sort_key_source = 0;

  bool is_selected() const { return (flags & list_entry_selected) != 0; }
};

// A feature button; the list owns the button.
struct ListboxFeatureButton {
  uint32_t flags = 0;
  ButtonControl* button = nullptr;
};

// A validator: true lets the text become an entry.
using ListboxValidator = bool (*)(ListboxControl* list, const String& text);

class ListboxControl : public Control {
 public:
  ListboxControl();
  // The check list: check-list look, value kind 6 and the check-all and
  // uncheck-all buttons.
  struct CheckList {};
  explicit ListboxControl(CheckList);
  ListboxControl(const ListboxControl&) = delete;
  ListboxControl& operator=(const ListboxControl&) = delete;
  ~ListboxControl() override;

  // ---- Control operations ----
  void value_get(Var& out) override;
  bool value_is_default() override;
  bool value_reset(int unused) override;
  bool value_set(const Var& value) override;
  String text_get() override;
  bool text_set(const char* text) override;
  int height_preferred_get(int available_width) override;
  void show_before(bool showing) override;
  void metrics_update(int options) override;
  void client_rect_calc() override;
  bool context_menu_entries_add(Control* requester, int x, int y) override;
  bool menu_command(int command) override;
  void debug_info_append(String& out) override;
  void tick() override;
  void draw(Canvas& canvas) override;
  // The list is opaque above its feature-button row; in the row the buttons
  // are, and the window shows beside them.
  void opaque_region_add(HRGN region) override;
  bool key_down(int key, int modifiers) override;
  bool mouse_left_down(int x, int y, int keys) override;
  bool mouse_left_up(int x, int y, int keys) override;
  bool mouse_left_click(int x, int y, int keys) override;
  bool mouse_left_double(int x, int y, int keys) override;
  void mouse_enter(int x, int y, int keys) override;
  void mouse_leave() override;
  bool mouse_move(int x, int y, int keys) override;
  bool mouse_right_down(int x, int y, int keys) override;
  bool mouse_right_click(int x, int y, int keys) override;
  bool wheel(int x, int y, double delta) override;
  bool point_hit(int x, int y) override;
  void scroll_notify(ControlArg bar, ControlArg value) override;
  bool drag_accept(IDataObject* data) override;
  bool drag_over(int press_x, int press_y, int button) override;
  void focus_changed(bool gained) override;
  void window_set_after() override;
  void subcontrols_register() override;
  void entries_clear() override;
  bool state_save(SettingsStore& store) override;
  bool state_load(SettingsStore& store) override;

  // ---- own operations, in slot order ----
  virtual int row_height_get();
  virtual bool drag_data_fill(DataObject& data);
  virtual void drag_started() {}
  virtual bool drag_entry_text(int index, String& out);
  virtual bool drag_refuse_query() { return false; }
  virtual void entries_draw(Canvas& canvas, const Rect& area);
  virtual void entry_draw(Canvas& canvas, int index, const Rect& row);
  virtual void hot_frame_draw(Canvas& canvas, int index, const Rect& row, uint32_t color);
  virtual void entry_added(ListboxEntry* entry) {}
  virtual void view_scrolled() {}
  virtual void statistics_show();

  // ---- adding (listbox_entries.cpp) ----
  ListboxEntry* entry_add(const String& text, int32_t value = 0, const String& data = String(),
                          uint32_t add_flags = 0);
  ListboxEntry* entry_add(const char* text, int32_t value = 0, const char* data = nullptr, uint32_t add_flags = 0);
  ListboxEntry* entry_add_w(const wchar_t* text, int32_t value = 0, const char* data = nullptr,
                            uint32_t add_flags = 0);
  ListboxEntry* entry_add_data_w(const wchar_t* text, int32_t value, const wchar_t* data, uint32_t add_flags = 0);
  bool accepts_text(const String& text, bool wide);
  // Bulk: the texts with the bulk add flags; one sort and layout at the end.
  int entries_add(const char* const* texts, int count, uint32_t add_flags);
  int entries_set(const Vector<String>& texts, uint32_t add_flags);
  // The text split at line breaks (or at commas with list_split_at_commas).
  int entries_add_split(const String& text, uint32_t add_flags);
  // A block of strings ended by an empty one (double NUL).
  int entries_add_multi(const char* block, uint32_t add_flags);
  ListboxEntry* entry_insert(const String& text, int index, int32_t value = 0, const String& data = String(),
                             uint32_t add_flags = 0);

  // ---- reading and changing ----
  int count() const { return entries.count; }
  ListboxEntry* entry_get(int index) { return entries.get(index); }
  String entry_text(int index);
  String entry_text_w(int index);
  int32_t entry_value(int index);
  String entry_data(int index);
  bool entry_text_set(int index, const String& text);
  bool entry_text_w_set(int index, const String& text_w);
  bool entry_data_set(int index, const String& data);
  bool entry_glyph_set(int index, int32_t glyph);
  String text_by_value(int32_t value);
  String text_by_data(const char* data);
  ListboxEntry* entry_by_value(int32_t value);
  String current_entry_text();
  String current_entry_text_w();
  bool current_entry_text_w_set(const String& text_w);
  String current_entry_data();
  int32_t selected_value();
  void entries_copy_from(ListboxControl& other);
  void entries_truncate(int n);

  // ---- removing, moving, sorting ----
  bool entry_delete(int index, uint32_t delete_flags = 0);
  bool entry_delete_by_value(int32_t value);
  int selection_delete();
  int all_delete();
  bool move_entry(int from, int to);
  bool entry_move_raw(int from, int to);
  void sort();
  void sorted_set(bool on);

  // ---- current entry and selection (listbox_selection.cpp) ----
  bool current_entry_set(int index, int code);
  int selection_index_get() const { return current; }
  ListboxEntry* current_entry_get() { return entries.get(current); }
  bool has_current() const { return current >= 0 && current < entries.count; }
  bool current_entry_at_point(int x, int y, int code);
  bool closest_prefix_select(const char* text);
  void hot_entry_set(int index);
  bool entry_selected_set(int index, bool on);
  bool entry_selected_ex_set(int index, bool on, int code);
  bool value_selected_set(int32_t value, bool on = true);
  bool value_selected_ex_set(int32_t value, bool on, int code);
  bool select_text(const char* text, bool on = true);
  bool text_selected_ex_set(const char* text, bool on, int code);
  bool select_text_w(const wchar_t* text, bool on = true);
  bool select_data(const char* data, bool on = true);
  bool select(int index, bool on = true) { return entry_selected_set(index, on); }
  bool entry_toggle(int index, int code);
  bool range_select(int first, int last);
  bool select_all(bool quiet);
  bool deselect_all(bool quiet);
  bool all_selected_set(bool on, bool quiet) { return on ? select_all(quiet) : deselect_all(quiet); }
  int mouse_select(int x, int y, int modifiers, int code);
  bool jump_to_initial(int character);
  int entry_at_point(int x, int y);
  bool is_entry_selected(int index);
  bool entry_selected_bit(int index);
  bool is_value_selected(int32_t value);
  int count_selected();
  int selected_count();
  int next_selected(int after);
  int previous_selected(int before);
  // The before- and after-events of a change.
  void change_before(int code);
  bool changed_send(int code);
  void change_pair_send(int code);

  // ---- search (listbox_search.cpp) ----
  int find_value(int32_t value);
  int find_data(const char* data);
  int find_text(const char* text, int excluded = -1);
  int find_text(const String& text, int excluded = -1) { return find_text(text.c_str(), excluded); }
  int find_text_w(const wchar_t* text, int excluded = -1);
  int find_prefix(const char* text);
  int find_prefix_w(const wchar_t* text);
  int find_containing(const char* text);
  int find_number(int64_t number);
  int32_t value_by_text(const char* text);

  // ---- value texts (listbox_value.cpp) ----
  String lines_text();
  bool lines_text_set(const String& text);
  String braced_text();
  bool braced_text_set(const String& text);
  String selection_text();
  bool selection_text_set(const String& text);

  // ---- layout and scrolling (listbox_layout.cpp) ----
  Rect entries_area();
  Rect entry_rect(int index);
  bool is_entry_visible(int index) const { return index >= top && index < top + rows_shown; }
  int header_height();
  int button_row_height();
  void scroll_to_entry(int index, int mode);
  void show_current(int mode);
  void scroll_to_current() { show_current(list_scroll_centred); }
  void top_entry_set(int index);
  void update_scrollbar();
  int page_down_target();
  int page_up_target();
  void layout_update();
  // The pixel width the widest entry needs (its text, icon and padding);
  // measured once per change of the entries.
  int widest_entry_width();

  // ---- keys and mouse (listbox_input.cpp) ----
  bool current_entry_move(int key, int modifiers);

  // ---- renaming (listbox_rename.cpp) ----
  bool rename_begin(int index, int options, int code);
  bool rename_end(bool cancel);
  bool insert_for_naming(int index);
  bool is_renaming() const { return renaming >= 0; }

  // ---- drag out (listbox_drag.cpp) ----
  bool drag_out(int button);

  // ---- menu, buttons and tools (listbox_menu.cpp, listbox_buttons.cpp,
  // listbox_tools.cpp) ----
  ListboxFeatureButton* feature_button_add(const char* caption, int command, const char* balloon,
                                           uint32_t button_flags, Picture* picture);
  ListboxFeatureButton* feature_button_add_add(int style);
  ListboxFeatureButton* feature_button_check_all_add();
  ListboxFeatureButton* feature_button_uncheck_all_add();
  ListboxFeatureButton* feature_button_delete_add(int style);
  void feature_buttons_move_add(int style);
  ListboxFeatureButton* feature_button_rename_add(int style);
  ListboxFeatureButton* menu_button_add();
  void feature_buttons_update();
  void feature_buttons_enable_all();
  void checklist_set();
  bool new_entry_for_naming();
  bool copy_entry_text();
  bool copy_entire_list();
  bool paste_clipboard();
  bool list_search(bool ask);
  String statistics_text();
  String duplicates_text();
  bool duplicates_show();

  // ---- fields ----
  String watermark;  // the header band's text; no band when empty
  Margins outer_padding{0, 0, 0, 0};
  Margins entry_padding{0.15, 0.1, 0.15, 0.1};
  int32_t renaming = -1;
  int32_t accept_mode = list_accept_anything;
  Deque<ListboxEntry> entries;
  uint32_t list_flags = 0;
  uint32_t list_flags2 = 0;
  int32_t rows_full = 0;
  int32_t rows_shown = 0;
  int32_t preferred_rows = 4;
  int32_t scrollbar_width = 0;
  int32_t current = -1;
  int32_t value_kind = list_value_lines;
  int32_t spare_hundred = 100;
  int32_t top = 0;
  int32_t hot_entry = -1;
  ListboxValidator validator = nullptr;
  int32_t double_click_command = list_command_none;
  uint8_t drag_selecting = 0;
  uint8_t hover_tracking = 0;
  int32_t current_glyph = 0;
  int32_t text_encoding = list_encoding_8bit;
  uint8_t busy = 0;
  float picture_inset = 0;
  String paste_separator;
  int32_t click_entry = -1;
  int32_t drag_format = list_drag_format_none;
  int32_t drag_effects = DROPEFFECT_COPY;
  uint8_t drag_wide = 0;
  OwnedPtr<EditboxControl> rename_box;
  int32_t rename_previous = -1;  // the current entry before the rename began
  Deque<ListboxFeatureButton> feature_buttons;
  ScrollbarControl vbar;
  // Drawing state, set at each paint.
  int32_t pad_left_px = 0;
  int32_t pad_top_px = 0;
  int32_t row_height = 0;
  int32_t check_inset = 1;
  int32_t check_style = 1;
  uint32_t check_background = 0;
  uint32_t check_mark = 0;
  uint32_t text_color = 0;
  uint32_t highlight_text_color = 0;
  // The content rectangle (below the band, inside the border, less the bar
  // and the button row).
  Rect content_rect{0, 0, 0, 0};
  uint8_t bar_updating = 0;  // the list itself is setting the bar
  // The measured widest entry and what it was measured for.
  int32_t widest_width = -1;
  uint64_t widest_source = 0;

 private:
  void construct();
  ListboxEntry* entry_make(String& text, String& text_w, int32_t value, String& data, uint32_t add_flags);
  ListboxEntry* entry_add_taking(String& text, int32_t value, String& data, uint32_t add_flags);
  bool entry_add_prepare(String& text, String& data, uint32_t add_flags, bool& wide);
  bool duplicate_found(const String& text, bool wide, int32_t value, const String& data, uint32_t add_flags);
  void text_make_unique(String& text, bool wide);
  void after_add(ListboxEntry* entry, int index, uint32_t add_flags);
  int sorted_position(ListboxEntry& entry);
  void sorted_insert_fix(int index, ListboxEntry* entry);
  void after_bulk();
  bool delete_query(int index);
  void deleted_notify(int index);
  void current_after_sort();
  void selection_bit_move(int from, int to);
  void repaint();
  void entry_repaint(int index);
  void value_changed_mark();
};

// The text every list searches for (one for all lists).
String& listbox_search_text();

// The maker for the control factory.
Control* listbox_control_make();
