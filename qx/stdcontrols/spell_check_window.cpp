// The spell-check window's placement, run, commands and Change enabling.
#include "qx/stdcontrols/spell_check_window.h"

#include "qx/controls/window_command_common.h"
#include "qx/system/display_metrics.h"
#include "qx/system/ini_profile.h"
#include "qx/system/ini_settings_store.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_text.h"
#include "qx/system/speller.h"
#include "qx/window/stock_pictures.h"

namespace {

constexpr const char* auto_position_key = "AutoPos";
constexpr const char* position_key = "Position";

}  // namespace

// Edges are inclusive, so a window of width 300 starting at 181 ends at 480. Take a work area of 0
// to 1919: a word spanning 100 to 180 puts the window at 181 to 480. A word spanning 1700 to 1780
// would need 1781 to 2080, so the window goes left, to 1400 to 1699.
Rect spell_window_rect_beside(const Rect& word, const Size& size, const Rect& work) {
  Rect r = Rect::from_xywh(word.right + 1, word.top, size.cx, size.cy);
  if (r.right > work.right) {
    r = Rect::from_xywh(word.left - size.cx, word.top, size.cx, size.cy);
    if (r.left < work.left) {
      r = Rect::from_xywh(word.left, word.bottom + 1, size.cx, size.cy);
      if (r.bottom > work.bottom) r = Rect::from_xywh(word.left, word.top - size.cy, size.cx, size.cy);
    }
  }
  // The side places were tested only horizontally and the place above the word not at all, so
  // whatever still sticks out is brought in here.
  r.fit_inside(work);
  return r;
}

SpellCheckWindow::SpellCheckWindow() {
  settings_file = speller_ini_path();
  section_name.assign("Window");
  width_key.assign("Width");
  height_key.assign("Height");
  word_box.text_mode_set(editbox_mode_utf16);
  // Each button's command is the result code itself, which lets on_command store the id as the
  // result without translating it.
  change_button.setup(" Change ", nullptr, spell_result_change, nullptr);
  ignore_button.setup("Ignore", nullptr, spell_result_ignore, nullptr);
  ignore_all_button.setup("Ignore All", nullptr, spell_result_ignore_all, nullptr);
  add_button.setup("Add", nullptr, spell_result_add, nullptr);
  stop_button.setup("Stop", nullptr, spell_result_stop, nullptr);
  caption_set("Spell Check");
  icon_set(stock_picture_named(spell_picture_name));
  suggestions.watermark.assign(spell_suggestions_caption);
  setup();
}

void SpellCheckWindow::setup() {
  word_box.balloon_help_set("Misspelled Word",
                            "This is the misspelled word.  You may edit this word, and click the \"Change\" button "
                            "to apply the changes.",
                            nullptr, nullptr);
  change_button.balloon_help_set(
      "Change", "Change the misspelled word to the text that is entered to the left of this button.", nullptr, nullptr);
  suggestions.balloon_help_set("Suggestions", "These words are similar to the misspelled word.", nullptr, nullptr);
  ignore_button.balloon_help_set(
      "Ignore", "Skip past this word.  If the word is encountered again, it will again be treated as a misspelled word.",
      nullptr, nullptr);
  ignore_all_button.balloon_help_set("Ignore All", "Ignore this word for the rest of the spell check.", nullptr,
                                     nullptr);
  add_button.balloon_help_set("Add", "Add the word to the spell-checking dictionary.", nullptr, nullptr);
  stop_button.balloon_help_set("Stop", "Stop the spell check.", nullptr, nullptr);
  // Enter in the word box sends the same id as the Change button.
  word_box.enter_command = spell_result_change;
  framework_help_file_set("spell checker");
}

// The controls are members of this class and are already destroyed when the base destructor runs,
// so they must be detached here while they still exist.
SpellCheckWindow::~SpellCheckWindow() { controls_detach(); }

void SpellCheckWindow::on_after_create() {
  FormWindow::on_after_create();
  Control* all[] = {&word_box,      &change_button,     &suggestions, &divider,
                    &ignore_button, &ignore_all_button, &add_button,  &stop_button};
  // The controls can join only now that the native window exists, and they must do so before
  // arrange lays them out.
  for (Control* c : all) c->window_set(this);
  arrange();
  control_dependencies_update();
}

void SpellCheckWindow::open(WindowBase* owner_window) {
  owner_set(owner_window);
  String file = path_from_wide(settings_file);
  // Read before the window is created, because position_restore branches on this flag.
  auto_position = ini_read_bool(section_name.c_str(), auto_position_key, false, file);
  create_with_style(spell_window_style);
  if (!hwnd) return;
  bring_to_front();
  word_box.focus_set(true);
}

int32_t SpellCheckWindow::run_for(WindowBase* owner_window) {
  // A window that is already open is kept as it is, and the owner passed here is then not used.
  if (!hwnd) open(owner_window);
  pump_messages_no_input();
  return run_loop();
}

int32_t SpellCheckWindow::run_loop() {
  if (hwnd) message_loop();
  String file = path_from_wide(settings_file);
  ini_write_bool(section_name.c_str(), auto_position_key, auto_position, file);
  // closing_hook fills last_position_text while the loop is ending. With auto-position on, the
  // stored entry stays untouched, so the user's own place is still there when the choice is turned
  // off.
  if (!auto_position) ini_write_string(section_name.c_str(), position_key, last_position_text.c_str(), file);
  return result;
}

// With a margin of 4, a word at 100,200 to 180,216 becomes the anchor 96,196 to 184,220, and a
// window to its right starts at 185. position_restore looks at both the anchor and the placement
// set here, so the word has to be given before that call to decide the opening place.
void SpellCheckWindow::beside_word_set(const Rect& word_screen) {
  int margin = gap_pixels_font();
  word_anchor = Rect(word_screen.left - margin, word_screen.top - margin, word_screen.right + margin,
                     word_screen.bottom + margin);
  placement_rect_set(word_anchor);
}

void SpellCheckWindow::word_set(const wchar_t* text, int length) {
  // The stored word is the baseline for Change: control_dependencies_update compares the box with
  // it. A null text stores an empty word whatever the length says.
  misspelled_word.assign_w(text ? text : L"", text ? length : 0);
  word_box.text_set_w(misspelled_word.c_str_w());
  control_dependencies_update();
}

void SpellCheckWindow::suggestions_set(const char* block) {
  suggestions.entries_clear();
  // Sorting goes off before the entries are added, so that the speller's ranking survives. A null
  // block leaves the list empty.
  suggestions.sorted_set(false);
  suggestions.list_flags |= list_alphabetize_offered;
  if (block) suggestions.entries_add_multi(block, list_add_bulk);
}

bool SpellCheckWindow::list_changed_hook(Control* control, int code) {
  if (control != &suggestions) return false;
  String chosen = suggestions.current_entry_text();
  word_box.text_set_converted(chosen.c_str());
  if (code == list_change_double_click) {
    // The chosen text is already in the word box and the result is set before the close, so
    // whoever gets the Change result finds the replacement in the box.
    result = spell_result_change;
    close(close_no_ask);
    return true;
  }
  control_dependencies_update();
  return false;
}

void SpellCheckWindow::size_save() {
  if (!hwnd) return;
  RECT r{};
  GetWindowRect(hwnd, &r);
  // The outer rectangle counts its last row and column.
  String file = path_from_wide(settings_file);
  // GetWindowRect gives a right edge one past the last pixel. With left 100 and right 500 the last
  // column is 499, and 499 - 100 + 1 stores a width of 400.
  ini_write_int(section_name.c_str(), width_key.c_str(), (r.right - 1) - r.left + 1, file);
  ini_write_int(section_name.c_str(), height_key.c_str(), (r.bottom - 1) - r.top + 1, file);
}

bool SpellCheckWindow::options_exchange_file(bool load) {
  if (settings_file.is_empty()) return true;
  INI_SettingsStore store(path_from_wide(settings_file));
  store.set_path(section_name.c_str());
  // One options_exchange serves both directions; this flag decides whether it reads or writes.
  store.writing = !load;
  options_exchange(store);
  return true;
}

void SpellCheckWindow::position_restore() {
  String file = path_from_wide(settings_file);
  // Without a word's rectangle there is nothing to open beside, so even with auto-position on the
  // saved position below is used.
  if (auto_position && placement.kind == WindowPlacement::kind_rect) {
    int width = ini_read_int(section_name.c_str(), width_key.c_str(), 0, file);
    int height = ini_read_int(section_name.c_str(), height_key.c_str(), 0, file);
    // A missing entry reads as 0 and so falls back to the default size. The limits themselves are
    // refused too: 50 by 40 is too small, 51 by 41 is accepted.
    if (width > spell_window_min_width && height > spell_window_min_height) {
      // The right edge is inclusive: left 185 with width 400 gives 584.
      placement.rect.right = placement.rect.left + width - 1;
      placement.rect.bottom = placement.rect.top + height - 1;
    } else {
      size_chars_set(spell_window_width_chars, spell_window_height_chars);
    }
    placement.apply(*this);
    // The window object may be gone once the placement has been applied, so this is asked before
    // any member is touched again.
    if (is_alive(this)) beside_word_move();
    return;
  }
  String saved = ini_read_string(section_name.c_str(), position_key, "", file);
  if (!saved.is_empty())
    placement.saved_text_set(saved);
  else
    size_chars_set(spell_window_width_chars, spell_window_height_chars);
  placement.apply(*this);
}

void SpellCheckWindow::beside_word_move() {
  if (!hwnd || word_anchor.is_empty()) return;
  RECT outer{};
  GetWindowRect(hwnd, &outer);
  Size size(outer.right - outer.left, outer.bottom - outer.top);
  // The work area is that of the monitor showing the word, which need not be the one the window is
  // on now.
  Rect r = spell_window_rect_beside(word_anchor, size, monitor_work_area_for_rect(word_anchor));
  // The place stays the placement (a size at a corner), so that showing
  // the window later keeps it there.
  placement.kind = WindowPlacement::kind_corner;
  placement.rect = r;
  placement.size = size;
  MoveWindow(hwnd, r.left, r.top, r.width(), r.height(), TRUE);
}

void SpellCheckWindow::window_menu_extend(Menu* menu) {
  // The item is given the address of the field, whose value run_loop writes after the loop.
  if (menu) menu->check_item_add("Auto-position", command_not_running, &auto_position);
}

void SpellCheckWindow::control_dependencies_update() {
  String text = word_box.text_w();
  // The lengths are compared first, so memcmp runs only on texts of equal length and cannot read
  // past the shorter one. The comparison is exact: changing "teh" to "Teh" already enables Change.
  bool differs = text.length != misspelled_word.length ||
                 (text.length > 0 && memcmp(text.data, misspelled_word.data, text.length) != 0);
  change_button.enable(differs);
}

void SpellCheckWindow::edit_changed_hook(Control* control, int code) {
  if (control == &word_box) control_dependencies_update();
}

void SpellCheckWindow::editbox_changed(Control* editbox) {
  if (editbox == &word_box) control_dependencies_update();
}

int SpellCheckWindow::arrange() {
  if (!hwnd) return 0;
  return controls_arrange_va(arrange_window_grow, &word_box, arrange_new_row, &change_button, arrange_fixed,
                             &suggestions, arrange_new_row, &divider, arrange_new_row, &ignore_button,
                             arrange_button_row | arrange_new_row | arrange_fixed, &ignore_all_button,
                             arrange_fixed, &add_button, arrange_fixed, &stop_button, arrange_fixed,
                             static_cast<Control*>(nullptr));
}

bool SpellCheckWindow::on_command(int id, LPARAM source) {
  // The range test relies on the five result codes being consecutive; a new code must extend the
  // range at one end or be tested separately.
  if (id >= spell_result_add && id <= spell_result_stop) {
    result = id;
    close(close_no_ask);
    return true;
  }
  return window_command_common(this, id);
}

void SpellCheckWindow::closing_hook() {
  // Size and position are taken here because size_save needs the native window, which no longer
  // serves once run_loop has left its loop.
  size_save();
  last_position_text = position_text();
}
