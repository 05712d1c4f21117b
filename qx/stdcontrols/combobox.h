// ComboboxControl: an edit box with a drop-down list.
//
// The combo box (kind 6) is an EditboxControl whose first feature button
// opens a ListboxControl kept inside it as a subcontrol. The list drops down
// below the box (or above it when there is more room there) in its own
// unclipped window; an entry is chosen by mouse, keys or wheel. The edit part
// either takes free text (editable) or only shows the chosen entry (static).
// Its value is, by the list mode, the entry index, the entry's number, the
// text, the entry's data text or the list's own value. Typing may complete
// the text from the entries.
//
// HistoryComboboxControl remembers the texts entered into it in its list and
// keeps that list in the settings; GlyphComboboxControl (kind 23) offers the
// framework's stock glyphs, its value being the glyph number.
//
// Invariants:
// - The list is shown exactly while the drop-down is open; its
//   control_show_refused bit is set while it is closed.
// - combo_busy is set only inside dropdown_open and dropdown_hide.
// - -1 <= kept_index < entry count when the drop-down opened.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/controls/button.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"

class SettingsStore;
class TableEntryList;

// ---- combo box flags (ComboboxControl::combo_flags) ----
enum ComboFlag : uint32_t {
  combo_list_only = 0x1,               // the button shows while the list is empty
  combo_clear_offered = 0x2,           // "Clear selection" and Delete (static)
  combo_busy = 0x4,                    // opening or hiding (re-entry guard)
  combo_text_kept = 0x8,               // choosing or clearing leaves the text
  combo_open_writes_entry = 0x10,      // opening writes the text into the entry
  combo_accepts_unknown = 0x20,        // static: a text no entry has is taken
  combo_no_down_key = 0x40,            // Down does not open the list
  combo_width_by_entries = 0x80,       // preferred width by the widest entry
  combo_auto_complete_offered = 0x100, // "Auto-complete" in the options
  combo_clear_list_offered = 0x200,    // "Clear list" among the tools
  combo_static = 0x400,                // the edit part cannot be typed in
  combo_selection_keeps_text = 0x800,  // with combo_text_kept: not by program either
};

// ---- list modes (ComboboxControl::list_mode) ----
enum ComboListMode : int32_t {
  combo_mode_index = 0,
  combo_mode_number = 1,
  combo_mode_text = 2,
  combo_mode_data = 3,
  combo_mode_list = 6,
};

// ---- flags of add_code_pages ----
enum ComboCodePageFlag : uint32_t {
  combo_code_pages_system_default = 0x1,
  combo_code_pages_select_default = 0x2,
  combo_code_pages_utf16 = 0x4,
  combo_code_pages_utf32 = 0x8,
  combo_code_pages_no_utf8 = 0x10,
  combo_code_pages_no_utf7 = 0x20,
};

// Feature-button flag: the button takes no margins.
constexpr uint32_t feature_button_no_margins = 0x200;
// The variety code every combo box answers (variety_get).
constexpr int32_t combobox_class_code = 2;
// The command that means no command.
constexpr int32_t combo_command_none = 11000;
// Elements a static combo box takes instead of the highlight (10, 11).
constexpr int32_t element_combo_static_background = 69;
constexpr int32_t element_combo_static_text = 70;
// Framework settings the combo box reads.
constexpr int setting_combo_ignore_wheel = 59;  // "CBIgnoreWheel"
constexpr int setting_ba_dropdown_editable = 74;  // "BA_Dropdown_D"
constexpr int setting_ba_dropdown_static = 75;    // "BA_Dropdown_S"
constexpr int combo_dropdown_glyph_default = 25;
// The drop-down button's icon width relative to its height.
constexpr float combo_button_icon_scale = 0.9f;
// The wait before an entry chosen in the open list is taken (ms).
constexpr uint32_t combo_choose_pause_ms = 100;
// Entry flags of remembered history texts.
constexpr uint32_t combo_history_special_flags = 0x60000;
// Reasons of the notifications.
enum ComboReason : int {
  combo_reason_none = 0,
  combo_reason_list = 2,
  combo_reason_wheel = 3,
  combo_reason_delete_key = 4,
  combo_reason_reset = 5,
};
// Menu commands of the combo box.
enum ComboCommand : int {
  combo_command_clear_selection = 11318,
  combo_command_dont_remember = 11176,
  combo_command_sort_list = 11395,
  combo_command_clear_list = 11119,
  combo_command_open = 11233,
  combo_command_open_append = 11084,
  combo_command_statistics = 11380,
};

// The drop-down's rectangle in screen pixels for a box (screen, less its
// label) and a list of the given height inside the work area: below, or
// above when there is more room above and the list would pass the work
// area's bottom (then one pixel taller, its top kept inside the work area).
// False for an empty box, work area or height.
bool combobox_dropdown_rect(const Rect& box, const Rect& work_area, int list_height, Rect& out);

// The work area the drop-down is placed in (tests inject their own); null
// restores the window's. Returns the one before.
using ComboWorkAreaSource = Rect (*)(const Rect& box_screen);
ComboWorkAreaSource combobox_work_area_source_set(ComboWorkAreaSource source);

// The yes/no question of "Clear list" (tests answer it themselves); null
// restores the message box. Returns the one before.
using ComboQuestion = bool (*)(const char* title, const char* text, WindowBase* owner);
ComboQuestion combobox_question_set(ComboQuestion ask);

class ComboboxControl : public EditboxControl {
 public:
  ComboboxControl();
  // A static combo box (list_only_set).
  struct ListOnly {};
  explicit ComboboxControl(ListOnly);
  // A copy of the options, the entries and the text.
  ComboboxControl(const ComboboxControl& other);
  ComboboxControl& operator=(const ComboboxControl&) = delete;
  ~ComboboxControl() override;

  // ---- Control and editbox operations ----
  int32_t variety_get() override { return combobox_class_code; }
  void value_get(Var& out) override;
  bool value_is_default() override;
  bool value_reset(int unused) override;
  bool value_set(const Var& value) override;
  int width_preferred_get() override;
  void show_before(bool showing) override;
  void hide_before(bool hiding) override;
  void enable_changed(bool enabled) override;
  void client_rect_calc() override;
  void popups_close(ControlArg a, ControlArg b) override;
  void popup_cancel() override;
  void activate() override;
  bool key_down(int key, int modifiers) override;
  bool mouse_left_down(int x, int y, int keys) override;
  void mouse_outside_button(ControlArg a, ControlArg b) override;
  bool wheel(int x, int y, double delta) override;
  bool button_pressed(Control* button) override;
  void subcontrol_event(ControlArg source) override;
  bool subcontrol_message(ControlArg source, ControlArg code) override;
  bool entry_delete_notify(ControlArg source, ControlArg code) override;
  void entry_deleted(ControlArg source, ControlArg code) override;
  void window_set_children() override;
  void subcontrols_register() override;
  void entries_clear() override;
  bool text_set(const char* text) override;
  void text_clear() override;
  void char_typed(int character, int typed_flags) override;
  void feature_buttons_update() override;
  void debug_info_append(String& out) override;
  bool context_menu_entries_add(Control* requester, int x, int y) override;
  bool menu_command(int command) override;
  bool state_save(SettingsStore& store) override;
  bool state_load(SettingsStore& store) override;
  void focus_changed(bool gained) override;
  void metrics_update(int options) override;
  void hide_after(bool hiding) override;
  void setting_changed(ControlArg a, ControlArg b) override;
  void multi_line_set(bool on) override;
  void change_end() override;
  void options_menu_begin(Menu& menu) override;
  void tools_menu_end(Menu& menu) override;
  void statistics_run() override;
  void text_delete_all() override;
  // A new plain combo box copied from this one (any variety).
  virtual ComboboxControl* clone();

  // ---- menus and state (combobox_menus.cpp) ----
  bool list_clear_asked();
  // A focused static box shows its focus look again after a skin change.
  void skin_changed();

  // ---- modes (combobox.cpp) ----
  void list_only_set();
  void editable_set(bool editable);
  bool is_static() const { return (combo_flags & combo_static) != 0; }
  void list_mode_set(int mode);
  bool fixed_text_set(const char* text);
  void dropdown_glyph_update();
  void dropdown_button_update();
  bool dropdown_button_wanted() const;
  int buttons_width();
  void dropdown_button_place();
  void dropdown_follow_layout();

  // ---- entries (combobox_entries.cpp) ----
  ListboxEntry* entry_add(const char* text, int32_t number = 0, const char* data = nullptr, uint32_t add_flags = 0);
  ListboxEntry* entry_add_w(const wchar_t* text, int32_t number = 0, const char* data = nullptr,
                            uint32_t add_flags = 0);
  int entries_set(const Vector<String>& texts, uint32_t add_flags);
  void entries_list_set(const char* const* texts);
  void add_common_code_pages();
  // One entry per offered character set, valued by its font character set
  // (CharsetData::charset: "System Default" 1, "European, Western" 0).
  void add_common_charsets();
  void add_code_pages(uint32_t code_page_flags);
  void add_named_colors();
  void add_fonts(uint32_t filter);
  ListboxEntry* entry_insert(const char* text, int index, int32_t number = 0, const char* data = nullptr);
  void entries_copy(ComboboxControl& other);
  bool select_index(int index);
  bool select_by_id(int32_t number);
  bool select_text(const char* text);
  bool select_text_w(const wchar_t* text);
  bool select_text_notify(const char* text, int reason);
  bool select_containing(const char* text);
  bool select_by_data(const char* data);
  bool select_index_notify(int index, int reason);
  int32_t selected_value() { return list.selected_value(); }
  // The selected entry's value as a font character set; 1 (the default
  // character set) with none selected.
  int32_t selected_charset();
  void choice_clear(int reason);
  int entry_matching_text();

  // ---- the drop-down (combobox_dropdown.cpp) ----
  // append: choosing appends to the text (append_mode 1) instead of
  // replacing it.
  bool dropdown_open(bool append = false);
  bool dropdown_hide();
  bool dropdown_close();
  bool dropdown_toggle();
  bool is_dropped() const { return list.is_shown(); }
  bool dropdown_place(Rect& out);
  // The drop-down's invariants (header comment); false when one is broken.
  bool invariants_hold() const;
  void entry_choose(int reason);
  bool list_message(int code);
  void auto_complete_run();

  // ---- the history (combobox_history.cpp) ----
  void remember_text();
  void history_list_key_exchange(SettingsStore& store);
  void history_state_exchange(SettingsStore& store, const char* key);

  // ---- fields ----
  ListboxControl list;
  uint32_t combo_flags = 0;
  int32_t numeric_entries = 0;
  int32_t append_mode = 0;
  int32_t kept_index = -1;
  int32_t list_mode = combo_mode_text;
  String separator;
  String quote;
  String quote_trigger;
  int32_t command = combo_command_none;
  int32_t visible_rows = 10;
  bool auto_complete = false;
  ButtonControl dropdown_button;
  // The history's settings (used by HistoryComboboxControl).
  int32_t history_limit = INT32_MAX;
  bool dont_remember = false;
  bool keep_duplicates = false;
  bool remember_as_special = false;
  // The list as a table's list editor reads it (made on first use).
  TableEntryList* table_entries = nullptr;

 protected:
  // While above 0 the combo box's own text_set is the editbox's (the box
  // itself is setting its text).
  int32_t raw_text = 0;
  struct RawTextScope {
    explicit RawTextScope(ComboboxControl* box) : owner(box) { ++owner->raw_text; }
    ~RawTextScope() { --owner->raw_text; }
    RawTextScope(const RawTextScope&) = delete;
    RawTextScope& operator=(const RawTextScope&) = delete;
    ComboboxControl* owner;
  };

 private:
  void construct();
  void list_prepare();
  void append_to_text(String& addition, bool wide);
  void check_list_texts(String& out_w);
  bool value_text_select(const Var& value);
};

class HistoryComboboxControl : public ComboboxControl {
 public:
  HistoryComboboxControl();
  HistoryComboboxControl(const HistoryComboboxControl& other);
  bool history_kept() override { return true; }
  bool menu_command(int command) override;
  bool state_save(SettingsStore& store) override;
  void options_menu_end(Menu& menu) override;
  void remember_set(bool on);

  bool history_sorted = true;
  bool sorting_fixed = false;
  bool dont_remember_offered = true;
  bool remember_saved = true;

 private:
  void history_setup();
};

class GlyphComboboxControl : public ComboboxControl {
 public:
  GlyphComboboxControl();
  GlyphComboboxControl(const GlyphComboboxControl& other);
  void value_get(Var& out) override;
  bool value_set(const Var& value) override;
  bool select_glyph(int32_t glyph);

 private:
  void glyphs_setup();
};

// The number of stock glyphs a glyph combo box offers.
constexpr int combo_glyph_count = 78;

// Fills the table's list-editor hooks with the combo box's.
void combobox_table_hooks_install();
// Fills the form window's combo-box hooks.
void combobox_window_hooks_install();
// Frees the box's table view of its entries.
void combobox_table_entries_free(ComboboxControl* box);
