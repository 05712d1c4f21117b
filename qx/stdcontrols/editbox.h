// EditboxControl: the framework's text-editing control.
//
// It holds its text in an embedded TextBox, either 8-bit in the control's
// code page (text mode 1) or UTF-16 (text mode 2); every position counts
// characters of the stored text (bytes or UTF-16 units), a line break is
// stored as written. It offers the text in both forms, the control value,
// the change protocol (snapshot, owners' notices, the window's hooks),
// typing, inserting, deleting, the clipboard, loading and saving, a snapshot
// undo of at most 100 snapshots (one kept whole, the others as the changes
// between neighbours), caret and selection placement, the
// layout with its two scroll bars, scrolling and painting.
//
// Invariants:
// - 0 <= caret <= text length; in UTF-16 mode the caret never rests on the
//   low unit of a surrogate pair.
// - anchor is -1 exactly when selection_state is 0 or 3.
// - -2 <= undo_position <= number of snapshots (see undo_push).
// Main thread only.
#pragma once

#include <cfloat>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "qx/containers/deque.h"
#include "qx/controls/control.h"
#include "qx/controls/scrollbar.h"
#include "qx/core/memory.h"
#include "qx/stdcontrols/editbox_files.h"
#include "qx/stdcontrols/editbox_mask.h"
#include "qx/stdcontrols/editbox_paragraph_tools.h"
#include "qx/stdcontrols/editbox_transform.h"
#include "qx/stdcontrols/watermark.h"
#include "qx/window/text_box.h"

class EditboxControl;
class ButtonControl;
struct Keystroke;
class Picture;

// ---- first option word (EditboxControl::options) ----
enum EditboxOption : uint32_t {
  editbox_select_on_activate = 0x1,
  editbox_selection_always_shown = 0x2,
  editbox_tab_types = 0x4,
  editbox_label_above = 0x8,
  editbox_display_only = 0x10,
  editbox_focus_frame = 0x20,
  editbox_lower_case = 0x40,
  editbox_upper_case = 0x80,
  editbox_mouse_selecting = 0x100,
  editbox_multi_line = 0x200,
  editbox_read_only = 0x400,
  editbox_no_horizontal_bar = 0x800,
  editbox_no_vertical_bar = 0x1000,
  editbox_overwrite_always = 0x2000,
  editbox_no_print = 0x8000,
  editbox_right_click_caret = 0x10000,
  editbox_word_wrap_offered = 0x20000,
  editbox_no_case_conversion = 0x80000,
  editbox_no_character_map = 0x100000,
  editbox_no_statistics = 0x200000,
  editbox_word_wrap_saved = 0x400000,
  editbox_selection_locked = 0x800000,
  editbox_fixed_pitch_not_saved = 0x1000000,
  editbox_corner_button = 0x2000000,
  editbox_no_more_tools = 0x4000000,
  editbox_multi_line_drops = 0x8000000,
  editbox_no_paste = 0x10000000,
  editbox_no_fixed_pitch_option = 0x40000000,
  editbox_no_encoding_conversion = 0x80000000,
};

// ---- second option word (EditboxControl::options2) ----
enum EditboxOption2 : uint32_t {
  editbox2_no_reverse = 0x1,
  editbox2_tools_in_context_menu = 0x2,
  editbox2_no_calculator = 0x4,
  editbox2_number_keeps_unit = 0x10,  // stepping keeps the text's trailing non-digits
  editbox2_no_statistics_key = 0x20,
  editbox2_spin_buttons_added = 0x40,
  editbox2_calendar_offered = 0x80,
  editbox2_no_spell_check = 0x100,
  editbox2_no_right_drag = 0x200,
  editbox2_no_search = 0x400,
  editbox2_no_options_menu = 0x800,
  editbox2_keep_line_breaks = 0x1000,
  editbox2_open_placement = 0x2000,
  editbox2_button_state = 0x4000,
  editbox2_no_macros = 0x8000,
  editbox2_may_turn_unicode = 0x10000,
  editbox2_never_unicode = 0x20000,
  editbox2_no_keypad_numbers = 0x40000,
  editbox2_paste_trims = 0x80000,
  editbox2_no_speech_key = 0x100000,
  editbox2_selection_blinks = 0x200000,
  editbox2_blink_phase = 0x400000,
  editbox2_alternative_words = 0x800000,
  editbox2_wide_value = 0x1000000,
  editbox2_ruled_lines = 0x2000000,
  editbox2_no_speech = 0x4000000,
  editbox2_date_time_offered = 0x8000000,
  editbox2_text_raised = 0x10000000,
  editbox2_background_without_edge = 0x20000000,  // 0x40000000: editbox2_store_replaces (editbox_store.h)
};

// What installing an input mask switches off.
constexpr uint32_t editbox_mask_options = editbox_no_paste | editbox_no_encoding_conversion |
                                          editbox_no_statistics | editbox_no_character_map |
                                          editbox_no_case_conversion;
constexpr uint32_t editbox_mask_options2 = editbox2_no_reverse | editbox2_no_calculator | editbox2_no_spell_check |
                                           editbox2_no_macros | editbox2_no_keypad_numbers;

// Text modes (the layout's encodings).
constexpr int32_t editbox_mode_8bit = text_box_8bit;
constexpr int32_t editbox_mode_utf16 = text_box_utf16;

// Selection states.
enum EditboxSelectionState : int32_t {
  editbox_selection_none = 0,
  editbox_selection_chars = 1,
  editbox_selection_words = 2,
  editbox_selection_block = 3,
};

// Flags of insert_text.
constexpr uint32_t editbox_insert_no_notify = 0x1;
constexpr uint32_t editbox_insert_no_snapshot = 0x2;
constexpr uint32_t editbox_insert_wide = 0x4;
constexpr uint32_t editbox_insert_wide_in_utf16 = 0x8;
// Select argument of insert_text.
constexpr int editbox_select_none = 0;
constexpr int editbox_select_by_setting = 1;
constexpr int editbox_select_new = 2;

// Flags of clipboard_copy.
constexpr uint32_t editbox_copy_whole = 0x1;
constexpr uint32_t editbox_copy_needs_selection = 0x2;
constexpr uint32_t editbox_copy_empty_ok = 0x4;
constexpr uint32_t editbox_copy_no_whole_fallback = 0x8;
constexpr uint32_t editbox_copy_cut = 0x10;
constexpr uint32_t editbox_copy_line = 0x20;

// Flags of delete_line.
constexpr uint32_t editbox_line_no_snapshot = 0x1;
constexpr uint32_t editbox_line_read_only_too = 0x2;
constexpr uint32_t editbox_line_no_notify = 0x4;
constexpr int32_t editbox_caret_line_arg = INT32_MIN;  // 0x80000000: the caret's line

// Flags of save_text_get.
constexpr uint32_t editbox_save_selection = 0x1;

// Ways of text_load.
enum EditboxLoad : int {
  editbox_load_insert = 0,
  editbox_load_append = 1,
  editbox_load_replace = 2,
};

// Input types (characters typing accepts).
enum EditboxInputType : int32_t {
  editbox_input_any = 0,
  editbox_input_digits = 1,
  editbox_input_letters = 2,
  editbox_input_alphanumeric = 3,
  editbox_input_hex = 4,
  editbox_input_decimal = 5,
  editbox_input_signed = 6,
  editbox_input_signed_decimal = 7,
};

// Movement flags of the caret operations.
constexpr int editbox_move_extend = 0x1;
constexpr int editbox_move_forward_surrogate = 0x200;

// Undo limits.
constexpr int editbox_undo_max = 100;
constexpr int editbox_undo_keep_min = 11;
constexpr int64_t editbox_undo_size_step = 0x200000;

constexpr int32_t editbox_max_length_default = INT32_MAX;
constexpr int32_t editbox_password_max_length = 1024;
constexpr int32_t editbox_drop_mode_default = 9;
constexpr int32_t editbox_class_code = 0;  // variety_get of a plain editbox

// Margins (interface units) of single-line and multi-line boxes.
constexpr double editbox_margin_side = 0.175;
constexpr double editbox_margin_single = 0.09;
constexpr double editbox_margin_multi = 0.175;

// The window's side of the editbox, filled by the window hosting code.
struct EditboxWindowHooks {
  void (*editbox_changing)(FormWindow* window, EditboxControl* box) = nullptr;
  void (*editbox_changed)(FormWindow* window, EditboxControl* box) = nullptr;
  // True refuses a change of the box's text mode.
  bool (*editbox_mode_query)(FormWindow* window, EditboxControl* box) = nullptr;
  // May change the position; true vetoes the move.
  bool (*caret_move_query)(FormWindow* window, EditboxControl* box, int& position) = nullptr;
  void (*caret_moved)(FormWindow* window, EditboxControl* box) = nullptr;
  void (*editbox_scrolled)(FormWindow* window, EditboxControl* box) = nullptr;
  void (*editbox_selection_changed)(FormWindow* window, EditboxControl* box) = nullptr;
};
extern EditboxWindowHooks editbox_window_hooks;

// The seven values an undo snapshot and a drag keep together.
struct EditboxSelection {
  int32_t caret = 0;
  int32_t state = editbox_selection_none;
  int32_t anchor = -1;
  Point block_start{0, 0};
  Point block_end{0, 0};
};

// One undo snapshot: the text before a change. The list keeps one snapshot's
// text whole (`whole`); every other one is known through the change between
// it and its successor: the two texts share change_at bytes at the start and
// change_tail bytes at the end, and `change` holds the differing middle of
// the one of the two farther from the whole snapshot (editbox_undo_changes.h).
struct EditboxUndo {
  String text;     // the whole text, in the whole snapshot only
  String change;   // the middle of the change to the next snapshot
  int32_t change_at = 0;
  int32_t change_tail = 0;
  int32_t length = 0;  // bytes of this snapshot's text, whole or not
  bool whole = false;
  EditboxSelection selection;
  int32_t top_line = 0;
  int32_t text_mode = editbox_mode_8bit;
};

// Empties the box's undo list when the out-of-memory handler asks.
class EditboxReleaser : public MemoryReleaser {
 public:
  explicit EditboxReleaser(EditboxControl* box) : owner(box) {}
  EditboxReleaser(const EditboxReleaser&) = delete;
  bool release() override;
  EditboxControl* owner;
};

// Flags of a feature button (EditboxFeatureButton::flags).
constexpr uint32_t editbox_feature_needs_focus = 0x1;   // enabled only while the box has the focus
constexpr uint32_t editbox_feature_needs_text = 0x2;    // enabled only while the text is not empty
constexpr uint32_t editbox_feature_focusable = 0x8;     // a tab stop of its own
constexpr uint32_t editbox_feature_alternative = 0x10;  // the strip's other arrangement
constexpr uint32_t editbox_feature_font_size = 0x100;   // takes the box's font size
constexpr uint32_t editbox_feature_no_margins = 0x200;  // no label margins left and right
constexpr uint32_t editbox_feature_hidden = 0x400;      // the layout keeps it hidden

// Where the feature buttons stand (EditboxControl::button_placement).
constexpr int32_t editbox_buttons_right = 0;
constexpr int32_t editbox_buttons_below = 1;
constexpr int32_t editbox_buttons_above = 2;
constexpr int32_t editbox_buttons_left = 3;

// The settings holding the spin buttons' glyphs.
constexpr int setting_spin_up_glyph = 81;
constexpr int setting_spin_down_glyph = 82;
// "MultilineSearch": the search window's fields take several lines.
constexpr int setting_multiline_search = 120;

// A button attached to the box (laid out by the feature-button code).
struct EditboxFeatureButton {
  uint32_t flags = 0;
  ButtonControl* button = nullptr;
  // The box made the button and deletes it with the record.
  bool owned = false;
  // The deriving control places the button and handles its press itself
  // (the combo box's drop-down button): the layout passes it by.
  bool self_placed = false;
};

class EditboxControl : public Control {
 public:
  EditboxControl();
  // A clone: the same options and text, its own scroll bars and undo list.
  EditboxControl(const EditboxControl& other);
  EditboxControl& operator=(const EditboxControl&) = delete;
  ~EditboxControl() override;

  // ---- Control operations ----
  void* as_editbox() override { return this; }
  int inner_height_get() override;
  void value_get(Var& out) override;
  bool value_is_default() override;
  bool value_reset(int unused) override;
  bool value_set(const Var& value) override;
  int height_preferred_get(int available_width) override;
  int width_preferred_get() override;
  void window_release() override;
  void show_after(bool showing) override;
  void subcontrol_event(ControlArg a) override;
  void metrics_update(int options) override;
  void client_rect_calc() override;
  void draw(Canvas& canvas) override;
  void enable_changed(bool enabled) override;
  bool state_save(SettingsStore& store) override;
  bool state_load(SettingsStore& store) override;
  void activate() override { activate_select(); }
  void focus_changed(bool gained) override;
  void window_set_children() override;
  bool wheel(int x, int y, double delta) override;
  void scroll_notify(ControlArg bar, ControlArg value) override;
  void opaque_region_add(HRGN region) override;
  void setting_changed(ControlArg index, ControlArg value) override;
  void activate_select() override;
  void subcontrols_register() override;
  void window_rect_get(Rect& out) override;
  void entries_clear() override;
  bool text_is_empty() override { return text_length() == 0; }
  bool text_is_blank() override;
  String text_get() override { return layout.text; }
  bool text_equals_nocase(const char* text) override;
  bool text_equals(const char* text) override;
  int text_length_get() override { return text_length(); }
  bool text_set(const char* text) override;
  bool text_set_w(const wchar_t* text) override;
  // The context menu (editbox_context_menu.cpp): the main part, the
  // options and the tools; answers false (the base adds its own items).
  bool context_menu_entries_add(Control* requester, int x, int y) override;
  // The command dispatcher (editbox_commands.cpp): true when the command was
  // handled; a command whose result is false plays the error sound.
  bool menu_command(int command) override;
  // Keys (editbox_key_table.cpp), the mouse (editbox_mouse.cpp), dragging
  // out and dropping in (editbox_drag.cpp).
  void tick() override;
  bool drag_accept(IDataObject* data) override;
  bool drag_over(int press_x, int press_y, int button) override;
  bool files_drop(DropRecord& record, Vector<String>& names_w) override;
  bool text_drop(DropRecord& record, const String& text, const String& text_w) override;
  bool key_down(int key, int modifiers) override;
  bool mouse_left_down(int x, int y, int keys) override;
  bool mouse_left_up(int x, int y, int keys) override;
  bool mouse_left_click(int x, int y, int keys) override;
  bool mouse_left_double(int x, int y, int keys) override;
  bool cursor_update(const Point& p) override;
  bool point_hit(int x, int y) override;
  bool mouse_move(int x, int y, int keys) override;
  bool mouse_right_down(int x, int y, int keys) override;
  bool mouse_right_click(int x, int y, int keys) override;
  bool button_pressed(Control* button) override;

  // ---- own operations, in slot order ----
  // The calculator on the number around the selection, the calendar on the
  // date of the selection or text (editbox_calculator.cpp); false when
  // they cannot open or nothing was inserted.
  virtual bool calculator_open();
  virtual bool calendar_open();
  // The character map of the box's text mode (editbox_character_map.cpp).
  virtual void character_map_open();
  virtual bool clipboard_copy(uint32_t copy_flags);
  virtual bool value_has_bar_prefix() { return false; }
  virtual int32_t variety_get() { return editbox_class_code; }
  // files: a Deque<String> of UTF-16 paths.
  virtual bool files_drop_handle(ControlArg files, const char* caption, const char* text, Picture* image);
  virtual void hyperlink_visit() {}
  virtual void line_spacing_update();
  virtual void macro_manager_open();
  virtual void multi_line_set(bool on);
  virtual void inserted_text_normalize(String& text);
  virtual void inserted_text_normalize_w(String& text);
  virtual void change_begin(bool record_undo);
  virtual void change_end();
  virtual void menu_main_add(Menu& menu);
  virtual void menu_more_tools_add(Menu& menu);
  virtual void menu_tools_add(Menu& menu);
  // drag: the DataObject of the drag.
  virtual void drag_image_make(ControlArg drag);
  virtual bool spare_editbox_query() { return false; }
  virtual bool background_draw(Canvas& canvas);
  virtual void options_menu_begin(Menu& menu) {}
  virtual void options_menu_end(Menu& menu) {}
  virtual void tools_menu_begin(Menu& menu) {}
  virtual void tools_menu_end(Menu& menu) {}
  // Hyperlinks (editbox_hyperlink.cpp): the recognizer at a position of a
  // UTF-16 text, the link around a position (url gets it, UTF-16) and
  // opening one.
  virtual bool hyperlink_test(const String& text_w, int position, int test_flags);
  virtual bool hyperlink_at(const String& text, int position, String& url, int test_flags);
  virtual bool hyperlink_open(const String& url, int open_flags);
  virtual bool line_break_insert();
  virtual bool spare_editbox_query_b() { return false; }
  virtual bool spare_editbox_query_c() { return false; }
  virtual bool paste_override() { return false; }
  // Loads a text in the box's own form (UTF-16 in a UTF-16 box) at the
  // caret, at the end or over everything (EditboxLoad), as one change.
  virtual void text_load(const String& text, int how);
  virtual bool paste_possible();
  virtual void files_paste();
  virtual bool paste_text_override(String& text) { return false; }
  virtual bool print_override(ControlArg job) { return false; }
  virtual bool save_text_get(const String& path, uint32_t save_flags, String& out);
  virtual void spare_editbox_hook_a() {}
  virtual void spare_editbox_hook_b() {}
  virtual void char_typed(int character, int typed_flags) {}
  virtual void text_clear();
  virtual void text_clear_w();
  // Shows the statistics report (UTF-16) titled title (null: "Editbox
  // Statistics"); nothing for an empty report (editbox_statistics.cpp).
  virtual void statistics_show(const String& report, const wchar_t* title = nullptr);
  virtual void statistics_run();
  virtual void tab_stops_update();
  virtual void text_delete_all();
  virtual bool text_set_converted(const char* text);

  // ---- text access (editbox_text.cpp) ----
  int text_mode() const { return layout.encoding; }
  int text_length() const { return layout.text_length(); }
  int char_at(int position) const { return layout.char_at(position); }
  String text();
  String text_w();
  const wchar_t* text_w_cstr() const;
  bool text_set(const String& text);
  bool text_cstr_set(const char* text);
  bool text_wcstr_set(const wchar_t* text);
  String selection_text();
  // The column selection: its rectangle in text pixels (ordered, rounded to
  // whole lines, and unless clip is false kept to x >= 0, y >= 0 and the
  // laid-out text), its text (each crossed line's part, joined with no line
  // break) and its deletion as one change.
  Rect block_rect(bool clip = true);
  String block_text();
  bool block_delete();
  // Puts a text (in the box's encoding) into the block line by line; the
  // caller brackets the change.
  bool block_insert(const String& text);
  // The block's character ranges [start, end), top line first.
  void block_ranges(std::vector<std::pair<int, int>>& out);
  // A control point in text pixels.
  Point text_point(int x, int y);
  void block_highlight_draw(Canvas& canvas);
  String selection_text_w();
  String selection_or_text();
  String selection_or_text_a();
  String selection_or_text_w();
  void replace_all_text(const char* text);
  void replace_all_text_w(const wchar_t* text);
  void text_set_fresh(const char* text);
  void text_set_fresh_w(const wchar_t* text);
  void text_set_as_change(const char* text, bool record);
  void text_mode_set(int mode);
  void unicode_set() { layout.encoding = editbox_mode_utf16; }
  void unicode_enable(int value) {
    unicode_set();
    unicode_value = value;
  }
  void unicode_switch();
  // Converts between the control's code page and UTF-16 ("?" for what the
  // code page lacks); false when the conversion fails.
  bool to_wide(const String& text, String& out);
  bool to_8bit(const String& text_w, String& out);

  // ---- editing (editbox_editing.cpp) ----
  bool type_char(int c);
  bool overwrite_char(int c);
  bool insert_text(const String& text, uint32_t insert_flags, int select);
  bool replace_range(const String& text, int position, int count, bool notify);
  bool replace_range_w(const String& text, int position, int count, bool notify);
  bool replace_selection(const char* text);
  bool replace_selection_w(const wchar_t* text);
  bool delete_char(bool backward);
  bool delete_range(int first, int last, bool with_undo);
  bool delete_selection();
  bool delete_word_right();
  bool delete_word_left();
  bool delete_line(int line, uint32_t line_flags);
  void truncate(int n);
  void max_length_set(int n);
  bool is_read_only() const { return (options & editbox_read_only) != 0; }
  bool is_multi_line() const { return (options & editbox_multi_line) != 0; }

  // ---- clipboard and files (editbox_clipboard.cpp) ----
  bool cut();
  bool paste();
  bool paste_text(String text);
  bool paste_text_w(String text);
  void text_append(const String& text, bool line_break_first);
  void assign_from(EditboxControl& other);

  // ---- undo (editbox_undo.cpp) ----
  EditboxUndo* undo_push();
  bool undo();
  bool redo();
  void undo_clear();
  void undo_recording_pause() { ++undo_suspend; }
  void undo_recording_resume() {
    if (undo_suspend > 0) --undo_suspend;
  }
  bool undo_restore(EditboxUndo& snapshot);
  // The text of the snapshot at index, rebuilt (empty for a bad index).
  String undo_snapshot_text(int index) const;
  // The bytes the undo list's texts and changes and undo_base take.
  int64_t undo_memory() const;
  void text_restore(String& target);
  // Drops the snapshot just recorded (a change that did not happen).
  void undo_drop_last();
  // Brings undo_base to the current text while the list is empty.
  void undo_base_prime();
  EditboxSelection selection_record() const;
  void selection_record_set(const EditboxSelection& record);

  // ---- options (editbox_options.cpp) ----
  void input_type_set(int type);
  void password_set();
  bool fixed_pitch_set(bool on);
  bool fixed_pitch_toggle() { return fixed_pitch_set(!(flags2 & control2_fixed_pitch)); }
  void upper_case_set(bool on);
  void integer_range_set(double low, double high);
  void word_wrap_set(bool on);
  void word_wrap_toggle() { word_wrap_set(!layout.wrap); }

  // ---- caret and selection (editbox_caret.cpp) ----
  bool caret_set(int position, bool show);
  bool caret_move(int position, int move_flags);
  bool caret_to_start(int move_flags);
  bool caret_to_end(int move_flags);
  void caret_reset();
  void deselect_to_end();
  int caret_line_get();
  // The characters of a line: its start and the start of the next one (the
  // text's length for the last); the layout's lines when it is attached,
  // else the text's own lines. False for a line that does not exist.
  bool line_range(int line, int& start, int& next);
  int line_of(int position);
  int caret_column();
  bool caret_at_end() const { return caret >= text_length(); }
  bool position_clamp(int& position);
  bool position_valid(int position) const { return position >= 0 && position <= text_length(); }
  bool caret_revalidate();
  void caret_update(bool remember_x);
  void caret_place(const Point& point, bool remember_x);
  bool step_over_low_surrogate(int& position, bool forward) const;
  bool has_selection() const;
  bool has_normal_selection() const;
  bool selection_get(int& anchor_out, int& caret_out) const;
  int selection_start() const;
  int selection_end() const;
  void selection_set(int new_anchor, int new_caret);
  void select_all(bool caret_at_end);
  void deselect();
  void selection_redraw();
  bool position_in_selection(int position) const;
  int selection_single_char() const;
  int selection_size() const;
  bool selection_rect(Rect& out);
  int hit_test(const Point& p, int& line, bool snap_rows);
  // The caret's point in text pixels (x from the text's left edge, y from
  // the first visible line).
  Point position_point(int position);

  // ---- insert mode, movement keys and bookmarks (editbox_keys.cpp) ----
  // Overwrites when the program-wide insert mode is off or the box always
  // overwrites.
  bool overwrite_active() const;
  // Toggles the program-wide insert mode; false for an overwrite-only box.
  bool insert_mode_toggle();
  // Inside a table control (a cell editor leaves some edge keys to it).
  bool is_cell_editor() const;
  bool selection_allowed() const;
  // One past the line's last character before its break.
  int line_visible_end(int line);
  int last_line();
  bool caret_to_line(int line, int move_flags);
  bool caret_to_line_column(int line, int position, bool remember_x);
  bool caret_step_in_line(int delta);
  // The movement keys (move_flags: input_shift extends, input_ctrl the
  // Ctrl variant); false when nothing could move.
  bool key_left(int move_flags);
  bool key_right(int move_flags);
  bool key_up(int move_flags);
  bool key_down_line(int move_flags);
  bool key_home(int move_flags);
  bool key_end(int move_flags);
  bool key_page_up(int move_flags);
  bool key_page_down(int move_flags);
  bool word_left(int move_flags);
  bool word_right(int move_flags);
  void bookmark_set();
  bool bookmark_return();

  // ---- mouse selection (editbox_mouse.cpp) ----
  // The position (clamped) and line under a window point.
  int position_at_point(int x, int y, int& line);
  void mouse_select_begin();
  void mouse_select_end();
  void mouse_select_extend(int x, int y);
  void mouse_autoscroll(int x);
  // Blinks the selection (the spell check shows its word so): the first
  // flip 200 ms after switching on, then every 400 ms; ends with the
  // selection.
  void selection_blink_set(bool on);
  void selection_blink_tick();

  // ---- dragging out and dropping in (editbox_drag.cpp) ----
  // A press at the point may start a drag: dragging is on and the point
  // lies over selected text.
  bool drag_press_hit(int x, int y);
  // Registers a possible drag of the selection with the window (button:
  // MouseButton) around the window's press point.
  void drag_arm(int button);
  // The release of a press that armed a drag that never started: the
  // caret goes to the point, the selection goes; false when none was armed.
  bool drag_unstarted_end(int x, int y);
  // The drop position shown while a drag hovers over a selection, taken on
  // mouse-up: inside the selection it is only forgotten.
  void pending_caret_apply();

  // ---- layout and scrolling (editbox_layout.cpp) ----
  bool layout_run();
  int label_height();
  int label_width_get();
  bool label_shown() const;
  Rect rect_less_label();
  int height_for_lines(int n);
  bool scroll_to_caret();
  bool scroll_to_position(int position);
  void top_line_set(int line, bool update);
  bool scroll_lines(int n);
  void update_scrollbars();
  bool scrollbars_refresh();
  void text_to_control(Point& p) const;
  void control_to_text(Point& p) const;
  // Hands the window's canvas and the control's font to the layout.
  void layout_attach();
  int top_line() const { return layout.first_visible_line; }
  // The header band: its rectangle (the control's top, the band's height
  // high) and whether a point lies on it (false without a band).
  void header_rect(Rect& out);
  bool header_hit(const Point& p);

  // ---- the context menu (editbox_context_menu.cpp) ----
  // Fills the "Editbox options" submenu.
  void menu_options_add(Menu& menu);
  // The tools' target word ("selection", in "More tools" "selected", or
  // "all") and size (the selection's characters plus one, the text length
  // without a selection, INT32_MAX for a column selection).
  const char* menu_target_word(bool more_tools) const;
  int menu_target_size() const;

  // ---- commands (editbox_commands.cpp) ----
  // Inserts the current date and time at the caret in the format the
  // prompt asks for; false when read-only, without a prompt or cancelled.
  bool date_time_insert();

  // ---- the text-transform engine (editbox_transform.cpp) ----
  // Runs function over the target (the selection, else the whole text) and
  // puts a changed result back as one undo step; result (when given) gets
  // the function's answer. False when refused, failed or unchanged (true
  // for unchanged with transform_unchanged_ok).
  bool apply_text_transform(TextTransformFunction function, uint32_t transform_flags, int* result,
                            intptr_t argument);
  // The case, paragraph and indentation tools and the encoding conversions
  // (editbox_text_tools.cpp); each answers false when refused, failed or
  // unchanged (the dispatcher plays the error sound).
  bool case_convert(int which);
  bool paragraphs_reverse();
  bool paragraphs_randomize();
  bool characters_reverse();
  bool lines_indent(int how);
  bool encoding_convert(bool decode, int kind);
  // Encoded words of a mail header to text, or the text to one UTF-8 word.
  bool mime_header_convert(bool decode);

  // ---- keystroke macros (editbox_macro_play.cpp, editbox_macros.h) ----
  // Starts recording slot n, or stops and stores the recording (n = 0: into
  // the slot being recorded), with the status bar's text.
  void macro_record_toggle(int n);
  // Stops a running recording (storing it), then plays slot n.
  void macro_play(int n);
  // Types the keystrokes through the window's keystroke command as one undo
  // step.
  void macro_keys_play(const std::vector<Keystroke>& keys);

  // ---- paragraph tools (editbox_paragraph_tools.cpp) ----
  // Each acts on the selected paragraphs, else on the whole text, as one
  // undo step.
  bool paragraphs_alphabetize(bool descending);
  bool duplicate_paragraphs_discard();
  void discard_paragraphs_dialog();
  // op: compare_ops.h's operators (greater, less); the count removed.
  int paragraphs_discard_by_length(int op, int limit);
  // flags: editbox_discard_ignore_case, editbox_discard_whole_word; how: the
  // DiscardTest. The count removed.
  int paragraphs_discard_matching(const String& text, uint32_t match_flags, int how);
  int paragraphs_discard_matching_w(const String& text_w, uint32_t match_flags, int how);
  bool spaces_normalize();
  bool trailing_spaces_trim();

  // ---- opening, saving and dropped files (editbox_files.cpp) ----
  void open_from_file();
  // path: UTF-16; flags: editbox_file_*.
  bool file_insert(const String& path_w, uint32_t file_flags);
  void save_to_file();
  bool text_save(const String& path_w, bool selection_only);
  // The hooks of these operations; each does nothing in the editbox.
  // True takes the insertion over.
  virtual bool file_insert_before(const String& path_w, uint32_t file_flags) { return false; }
  // True consumes the bytes read.
  virtual bool file_insert_read(const String& path_w, String& bytes) { return false; }
  virtual void text_saved(const String& path_w) {}
  // True vetoes a drop.
  virtual bool files_drop_veto() { return false; }
  // The two kinds of drop (what: editbox_drop_*, where: EditboxLoad).
  void files_drop_contents(Vector<String>& files, int where);
  void files_drop_lines(Vector<String>& files, int what, int where);

  // ---- stepping the integer at the caret (editbox_integer_step.cpp) ----
  // Adds delta to the integer at the caret (or at the selection's start) as
  // one undo step; false (nothing changed) for a read-only box, a column
  // selection, no digits there or a number beyond 64 bits (the caller
  // sounds the error).
  bool integer_step(int delta);

  // ---- spell check (editbox_spell_check.cpp) ----
  // The check of the box (command 11257, Ctrl+E): 12915 when it cannot run
  // (no speller support, a password or read-only box, the speller not
  // opened), 12914 when stopped, 12916 when finished; the selection shows
  // without the focus meanwhile. flags: spell_check_* of
  // editbox_spell_check.h.
  int32_t spell_check(uint32_t check_flags);
  // The check itself from the caret.
  int32_t spell_check_run(uint32_t check_flags);
  // Asked before each search with the position and the end; true ends the
  // run as finished. The box itself lets it go on.
  virtual bool spell_check_search_hook(int position, int end) { return false; }

  // ---- text services ----
  // Reads the selection, else the text from the caret on (the whole text
  // with the caret at the end), aloud (editbox_speech.cpp); false when
  // nothing was handed to the voice.
  bool speak();
  // The Unicode map's choice (UTF-16) inserted at the caret as one change;
  // the map closes with result 1 (editbox_character_map.cpp).
  void character_map_insert(const String& text_w);
  // Prints the text through the print options dialog and, for kind 2 or a
  // chosen preview, the preview (editbox_print.cpp); title (UTF-16) or
  // null for the product's name. False when nothing was printed: an empty
  // text, a missing dialog or preview, a refused job; true also when the
  // user cancelled.
  bool print(int kind, intptr_t value, const wchar_t* title);
  // The link at the caret or the selected link (editbox_hyperlink.cpp);
  // url (when given) gets it in UTF-16.
  bool hyperlink_at_caret(String* url);
  // Opens the whole text as a web address ("http://" in front unless it
  // has a scheme); a link to a program is refused with a message.
  bool text_open_as_url();
  // An error message of the control through its window's control-error
  // operation (editbox_error.cpp); nothing without a window. That
  // operation's box has its own title: the caption is kept for callers
  // but not shown.
  void error_show(const char* caption, const char* text);
  void error_show_w(const wchar_t* caption, const wchar_t* text);
  void error_show_format_w(const wchar_t* caption, const wchar_t* format, ...);

  // ---- statistics (editbox_statistics.cpp) ----
  // The report of the whole text ("All/"), the caret and the selection
  // ("Selection/"); nothing for a hidden or empty box.
  void statistics_report(String& out);

  // ---- find and jump (editbox_find.cpp, editbox_jump.cpp) ----
  // Opens the search window with the selected text, the shared replace flag
  // set to replace.
  void find_selected_text(bool replace);
  void find_window_open(const String& initial);
  // Continues the last search (F3, Shift+F3); without one the window opens.
  void find_next(bool backwards);
  // One search-and-replace pass with a fresh record; true on the engine's 0.
  bool replace_run(const String& search_text, int option);
  // Ask for a line or an offset and move the caret there; false when the
  // box cannot offer it.
  bool jump_to_line_dialog();
  bool jump_to_offset_dialog();

  // ---- number fields (editbox_numbers.cpp) ----
  // The number around position (0 outside the two text modes).
  long double number_at(int position);
  // The number around the selection's start (the calculator's first value).
  long double number_at_selection();
  // The integer at the first digit, sign or '.' at or after position; 0
  // when there is none.
  int32_t int_get(int position);
  // A numeric field within [minimum, maximum] with the two spin buttons.
  void incdec_set(double minimum, double maximum);
  // Steps the field's value by step after its number mode (one undo step,
  // the caret at the end); false when nothing changed.
  bool increment(double step);

  // ---- input mask (editbox_mask_control.cpp) ----
  // Installs a mask: 8-bit text, a single line, the text formatted into the
  // mask (the template when it does not fit), the caret on a stop.
  void mask_set(const EditboxMask& given);
  void mask_clear();
  bool has_mask() const { return !mask.empty(); }
  // Shows or hides the sign; false without a sign position.
  bool mask_sign_set(bool on);

  // ---- feature buttons (editbox_feature_buttons.cpp) ----
  // A new button at index (clamped) with its caption, command, balloon
  // text and key hint, feature flags and a borrowed picture; the box owns
  // the button.
  ButtonControl* feature_button_insert(int index, const char* caption, int command, const char* balloon,
                                       uint32_t button_flags, Picture* picture, const char* key_hint);
  ButtonControl* feature_button_append(const char* caption, int command, const char* balloon, uint32_t button_flags,
                                       Picture* picture, const char* key_hint);
  // Null for an index outside the list.
  ButtonControl* feature_button_get(int index);
  void feature_button_pressed_set(bool pressed, int index);
  // The standard buttons; type chooses the look (1 caption and picture,
  // 3 picture only, others caption only unless noted at the button).
  ButtonControl* feature_button_copy_add(int type);
  ButtonControl* feature_button_paste_add();
  ButtonControl* feature_button_reset_add(int type);
  ButtonControl* feature_button_help_add(int type);
  ButtonControl* feature_button_append_add(int type);
  ButtonControl* feature_button_menu_add();
  // Stores the number mode; the up and down buttons come once.
  void spin_buttons_add(int mode);
  void spin_glyphs_apply();
  // Deletes the buttons the box made and empties the list.
  void feature_buttons_release();

  // ---- painting (editbox_paint.cpp) ----
  void selection_colors_apply();
  Color placeholder_color();

  // ---- fields ----
  TextBox layout;
  EditboxReleaser releaser{this};
  int32_t caret = 0;
  int32_t selection_state = editbox_selection_none;
  int32_t anchor = -1;
  Point block_start{0, 0};
  Point block_end{0, 0};
  int32_t bookmark_caret = -1;
  int32_t bookmark_scroll_x = -1;
  int32_t bookmark_top_line = -1;
  int32_t enter_command = 0;
  int32_t preferred_x = 0;
  int32_t caret_line = -1;
  uint32_t options = editbox_select_on_activate;
  uint32_t options2 = 0;
  int32_t button_rows = 1;
  Rect corner_rect{0, 0, 0, 0};
  int32_t button_placement = 0;
  HPEN border_pen = nullptr;
  String label;
  int32_t label_width = -1;
  int32_t label_justification = justification_left;
  int32_t max_length = editbox_max_length_default;
  double number_max = DBL_MAX;
  int32_t preferred_lines = 4;
  int32_t protected_length = 0;
  double number_min = -DBL_MAX;
  double number_step = 1.0;
  int32_t save_mode = 0;
  int32_t autoscroll_countdown = 0;
  Picture* icon_picture = nullptr;
  int32_t icon_glyph = 0;
  Rect text_rect{0, 0, 0, 0};
  Rect icon_rect{0, 0, 0, 0};
  Deque<EditboxUndo> undo_list;
  // While the list is empty: a copy of the text (primed when the text is
  // set, or the last whole snapshot text), made the first snapshot's text
  // in place so that the first change does not copy megabytes into a fresh
  // block. The releaser frees it first.
  String undo_base;
  int32_t undo_position = 0;
  int32_t undo_suspend = 0;
  int32_t number_mode = 0;
  String copy_text;
  String file_filter;
  String file_extension;
  int32_t input_type = editbox_input_any;
  bool tab_refresh_guard = false;
  String placeholder;
  bool placeholder_is_wide = false;
  uint32_t blink_tick = 0;
  EditboxSelection drag_saved_selection;
  int32_t pending_caret = -1;
  // A typed high surrogate waiting for its low unit (0: none).
  int32_t pending_high_surrogate = 0;
  int32_t drag_first = 0;
  int32_t drag_last = 0;
  bool dragging_out = false;
  int32_t drop_mode = editbox_drop_mode_default;
  ScrollbarControl vertical_scrollbar;
  ScrollbarControl horizontal_scrollbar;
  bool vertical_scrollbar_wanted = false;
  bool horizontal_scrollbar_wanted = false;
  bool auto_vertical_scrollbar = false;
  Deque<EditboxFeatureButton> feature_buttons;
  ButtonControl* increment_button = nullptr;
  ButtonControl* decrement_button = nullptr;
  // Kept for the form builder's UTF-16 editbox class (unicode_enable).
  int32_t unicode_value = 0;
  EditboxMask mask;
  // The header band across the top (none while its text is empty).
  Watermark header;

  // The enabling rule of the feature buttons (after a change of the text,
  // on focus changes and on enabling).
  virtual void feature_buttons_update();

 private:
  void construct();
  void set_text_prepare();
  void owners_notify(bool after);
  bool layout_core();
  void feature_buttons_place(Rect& r, int v, int h, int& corner_left, int& corner_up);
  void feature_buttons_place_column(Rect& r, int v, int h, int& corner_left, int& corner_up);
  void feature_buttons_place_row(Rect& r, int v, int h, int& corner_left, int& corner_up);
  int feature_strip_height();
  int feature_buttons_width();
  void feature_buttons_copy(const EditboxControl& other);

  bool auto_bar_layout();
  int fitting_lines();
  bool insert_plain(const String& text, bool wide_source, int position, int count);
  bool block_insert_converted(const String& text, bool wide);
  int room_for(const String& text, bool wide, int position, int count) const;
  void draw_label(Canvas& canvas);
  void draw_header(Canvas& canvas);
  void draw_selection_state();
  void menu_tools_editing_add(Menu& menu);
  void menu_tools_services_add(Menu& menu);
  // The dispatcher's halves: the commands with a result (handled tells
  // whether the command is one of them) and those without.
  bool command_result(int command, bool& handled);
  bool command_plain(int command);
  void draw_ruled_lines(Canvas& canvas, const Rect& r, const Surface* surface);
  bool undo_snapshot_append(String& copy);
  // The key table's steps (editbox_key_table.cpp): each answers one of
  // key_handled, key_refused or key_continue (the next step decides).
  enum KeyStep { key_refused = 0, key_handled = 1, key_continue = 2 };
  int keys_macro(int key, uint32_t mods);
  int keys_alt(int key, uint32_t mods);
  int keys_search(int key, uint32_t mods);
  int keys_vertical(int key, uint32_t mods);
  int keys_command_letters(int key, uint32_t mods);
  int keys_command_moves(int key, uint32_t mods);
  int keys_editing(int key, uint32_t mods);
  // '+' and '-' of a numeric field (editbox_numbers.cpp).
  int keys_number_field(int key, uint32_t mods);
  bool key_type(int key, uint32_t mods);
  bool type_surrogate_pair(int high, int low, uint32_t mods);
  bool move_caret_by_key(int position, bool shift);
  // The masked forms of typing, overwriting and deleting.
  bool mask_type_char(int c);
  bool mask_overwrite_char(int c);
  bool mask_delete_char(bool backward);
  bool mask_delete_range(int first, int last, bool with_undo);
  // A pasted text replaces the whole masked text (formatted into the
  // mask), with no selection or one over every stop.
  bool mask_paste_text(const String& text);
  // Stores a masked text as one change and places the caret.
  void mask_text_store(const String& text, int new_caret, bool with_undo);
  // The caret keys of a masked box (Home, End, Left, Right).
  bool mask_key_move(int position, bool forward, int move_flags);
  int page_lines();
};

// The program-wide insert mode of every editbox (on at start; the Insert key
// toggles it).
extern bool editbox_insert_mode;

// Makes a new editbox (the factory's row for control kind 4).
Control* editbox_control_make();
