// UnicodeCharacterMap (unicode_map.h): building the window, its commands,
// the right-click menu, favourites and the filter.
#include "qx/forms/unicode_map.h"

#include "qx/controls/arrange_rows.h"
#include "qx/core/charset_names.h"
#include "qx/system/message_pump.h"
#include "qx/system/sound.h"
#include "qx/window/menu.h"
#include "qx/window/stock_pictures.h"

namespace {

// The folders in drawer order.
enum UnicodeMapFolder : int {
  // Gathers characters picked from a grid into an edit box and hands the text to insert_action,
  // which a derived map overrides. The constructor fills the controls; once the window exists,
  // on_after_create builds the folders, loads the settings, fills the grids and arranges the
  // layout. The drawer's current folder decides which grid and edit box the commands act on.
  // Buttons and the right-click menu meet in on_command, and clicked_char carries the character
  // from the menu to its command.
  unicode_folder_characters = 0,
  unicode_folder_favorites = 1,
  unicode_folder_filter = 2,
  unicode_folder_options = 3,
};

// The feature button look with a caption and a picture.
constexpr int unicode_map_copy_look = 1;

// The key becomes the box's name, and checked serves both as its default value and as its first
// state.
struct UnicodeMapOption {
  const char* text;
  const char* key;
  bool checked;
  const char* balloon_title;
  const char* balloon;
};

// The constructor picks rows by position: 0 for hex_box, 1 for decimal_box, 2 for present_box.
// Moving a row would give a box another one's text and key.
constexpr UnicodeMapOption unicode_map_options[] = {
    {"Show hex value", "ShowHex", true, "Show Hex Value",
     "If checked, the hexadecimal code for each character is displayed."},
    {"Show decimal value", "ShowDecimal", true, "Show Decimal Value",
     "If checked, the decimal code for each character is displayed."},
    {"Show only present characters", "ShowPresent", false, "Show Only Present Characters",
     "If checked, only characters that exist in the font are displayed.  Characters the font lacks are left "
     "out of the grid."},
};

void unicode_map_edit_setup(EditboxControl& box) {
  box.unicode_set();
  box.placeholder = String(unicode_map_edit_placeholder);
  box.feature_button_copy_add(unicode_map_copy_look);
}

}  // namespace

UnicodeCharacterMap::UnicodeCharacterMap() : ToolWindow(unicode_map_caption, unicode_map_help_topic, nullptr) {
  settings_section.assign(unicode_map_section);
  icon_set(stock_picture_named(unicode_map_picture_name));
  chars_grid.map = this;
  favorites_grid.map = this;
  favorites_grid.favorites_grid = true;
  favorites_grid.empty_text = String(unicode_map_favorites_hint);
  // The favourites are shown whatever the filter.
  chars_grid.filter = &filter_list;
  filter_list.list_flags |= list_multiple;
  // Entries are added in block order, so a list index is also a block number; character_show,
  // filter_selection and go_to_block rely on this. All blocks start selected, so nothing is
  // filtered out at first.
  for (int b = 0; b < UNICODE_BLOCK_COUNT; ++b) filter_list.entry_add(unicode_block_text(b), b);
  filter_list.select_all(true);
  for (CheckboxControl* box : {&hex_box, &decimal_box, &present_box}) {
    const UnicodeMapOption& o = unicode_map_options[box == &hex_box ? 0 : box == &decimal_box ? 1 : 2];
    box->text_set(o.text);
    box->name.assign(o.key);
    box->default_value.bool_set(o.checked);
    box->check_set(o.checked, check_set_silent);
    box->balloon_help_set(o.balloon_title, o.balloon, nullptr, nullptr);
  }
  insert_button.setup("Insert", stock_picture_named("OK"), unicode_map_command_insert,
                      "Insert the chosen characters into the document, and close the Character Map.");
  exit_button.setup("Exit", stock_picture_named("Cancel"), unicode_map_command_exit, "Close the character map.");
}

// The controls are members and are destroyed before the ToolWindow destructor runs, so they must
// be detached here.
UnicodeCharacterMap::~UnicodeCharacterMap() { controls_detach(); }

void UnicodeCharacterMap::setup(WindowBase* owner_window, int character) {
  maximizable_set(false);
  if (!tool_open(owner_window, unicode_map_style)) return;
  // insert_available is virtual, so it is asked here and not in the constructor, where a derived
  // override would not be reached.
  insert_button.enable(insert_available());
  // Only the low 16 bits count: 0x10041 shows character 0x41, while 0x10000 leaves 0 and shows
  // none.
  if (character & 0xFFFF) character_show(character & 0xFFFF);
}

void UnicodeCharacterMap::character_show(int character) {
  int block = unicode_block_of(character);
  // A character in a deselected block has no cell to focus, so its block is selected and the grids
  // are filtered again first. A code in no block (-1) leaves the filter alone.
  if (block >= 0 && !filter_list.is_entry_selected(block)) {
    filter_list.select(block, true);
    filter_changed();
  }
  pump_messages();
  // Pumping messages can close or destroy the map, so both are checked before any member is used
  // again.
  if (!is_alive(this) || !hwnd) return;
  drawer.current_folder_set(unicode_folder_characters, drawer_open_no_slide);
  chars_grid.focus_char_set(character);
}

// ---- building ----

void UnicodeCharacterMap::on_after_create() {
  FormWindow::on_after_create();
  drawer.window_set(this);
  folders_build();
  insert_button.window_set(this);
  exit_button.window_set(this);
  // The settings are loaded after the folders are built and before the grids are filled, so that
  // the first fill already uses the saved filter and favourites.
  map_settings_exchange(true);
  chars_grid.chars_build();
  favorites_refill();
  arrange();
  drawer.first_folder_open();
}

// The order of the folder_add calls gives the folders their numbers and must match
// UnicodeMapFolder, which the folder_control_add calls and active_grid use.
void UnicodeCharacterMap::folders_build() {
  drawer.folder_add("Characters", nullptr, &chars_grid);
  drawer.folder_add("Favorites", nullptr, &favorites_grid);
  drawer.folder_add("Filter", nullptr, &filter_list);
  drawer.folder_add("Options", nullptr, &hex_box);
  unicode_map_edit_setup(chars_edit);
  unicode_map_edit_setup(favorites_edit);
  drawer.folder_control_add(unicode_folder_characters, &chars_grid, arrange_fills_height);
  drawer.folder_control_add(unicode_folder_characters, &chars_edit, arrange_new_row);
  drawer.folder_control_add(unicode_folder_favorites, &favorites_grid, arrange_fills_height);
  drawer.folder_control_add(unicode_folder_favorites, &favorites_edit, arrange_new_row);
  filter_list.feature_button_add("Go To", unicode_map_command_go_to,
                                 "Jump to the first character in the selected range.", 0, nullptr);
  drawer.folder_control_add(unicode_folder_filter, &filter_list, arrange_fills_height);
  options_build();
}

void UnicodeCharacterMap::options_build() {
  drawer.folder_control_add(unicode_folder_options, &hex_box, 0);
  drawer.folder_control_add(unicode_folder_options, &decimal_box, arrange_new_row);
  drawer.folder_control_add(unicode_folder_options, &present_box, arrange_new_row);
}

int UnicodeCharacterMap::arrange() {
  if (!hwnd) return 0;
  ArrangeList list;
  list.add(&drawer, arrange_fills_height);
  list.add(&insert_button, arrange_new_row | arrange_button_row);
  list.add(&exit_button, 0);
  return controls_arrange_list(0, list);
}

// ---- the active folder ----

UnicodeGrid& UnicodeCharacterMap::active_grid() {
  return drawer.current_folder() == unicode_folder_favorites ? favorites_grid : chars_grid;
}

EditboxControl& UnicodeCharacterMap::active_edit() {
  return drawer.current_folder() == unicode_folder_favorites ? favorites_edit : chars_edit;
}

bool UnicodeCharacterMap::char_insert(EditboxControl& box, int code) {
  // Codes below 32 and surrogates are refused, so the single UTF-16 unit built below is a whole
  // character and never half of a pair.
  if (!unicode_candidate_allowed(code) || box.is_read_only()) {
    sound_play_error();
    return false;
  }
  wchar_t unit[2] = {static_cast<wchar_t>(code), 0};
  String text;
  text.assign_w(unit, 1);
  if (!box.insert_text(text, editbox_insert_wide, editbox_select_none)) {
    sound_play_error();
    return false;
  }
  return true;
}

// ---- the right-click menu and favourites ----

void UnicodeCharacterMap::menu_fill(Menu& menu, int code) {
  menu.item_add("Insert character\tDbl Click", unicode_map_command_insert_char);
  MenuOption* favorite = menu.item_add("Favorite", unicode_map_command_favorite);
  if (favorite) favorite->check_set(favorites.count(static_cast<uint16_t>(code)) != 0);
}

void UnicodeCharacterMap::menu_run(UnicodeGrid& grid, int code, int x, int y) {
  // on_command receives only a command number, so the character is stored first for the Favorite
  // and Insert character commands to read.
  clicked_char = code;
  Menu menu;
  menu_fill(menu, code);
  int command = 0;
  if (menu_answer) {
    command = menu_answer(menu);
  } else {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    MenuOption* chosen = popup_menu_at_point(Point(p.x, p.y), &menu, 0, &grid);
    // The map may be destroyed while the popup menu is open; nothing of it may be touched after
    // that.
    if (!is_alive(this)) return;
    if (chosen) command = chosen->command;
  }
  if (command) on_command(command, 0);
}

bool UnicodeCharacterMap::favorite_toggle(int code) {
  if (!unicode_candidate_allowed(code)) return false;
  uint16_t unit = static_cast<uint16_t>(code);
  // erase returns how many elements it removed: 1 means the character was a favourite and is now
  // gone, 0 means it was not and is inserted.
  if (!favorites.erase(unit)) favorites.insert(unit);
  favorites_dirty = true;
  favorites_refill();
  return true;
}

void UnicodeCharacterMap::favorites_refill() {
  // The set iterates in ascending order, so favourites appear by character code and not in the
  // order they were added.
  std::vector<uint16_t> list(favorites.begin(), favorites.end());
  favorites_grid.chars_set(list);
}

// ---- filter and options ----

std::vector<bool> UnicodeCharacterMap::filter_selection() {
  std::vector<bool> selected(UNICODE_BLOCK_COUNT);
  for (int b = 0; b < UNICODE_BLOCK_COUNT; ++b) selected[b] = filter_list.is_entry_selected(b);
  return selected;
}

void UnicodeCharacterMap::filter_selection_set(const std::vector<bool>& selected) {
  // Stops at the shorter of the table and the vector; blocks beyond a short vector keep their
  // present selection.
  for (int b = 0; b < UNICODE_BLOCK_COUNT && b < static_cast<int>(selected.size()); ++b)
    filter_list.select(b, selected[b]);
  filter_changed();
}

void UnicodeCharacterMap::filter_changed() {
  chars_grid.filter_apply();
  favorites_grid.filter_apply();
}

void UnicodeCharacterMap::options_apply() {
  bool present_changed = false;
  for (UnicodeGrid* grid : {&chars_grid, &favorites_grid}) {
    grid->show_hex = hex_box.is_checked();
    grid->show_decimal = decimal_box.is_checked();
    present_changed = grid->present_only != present_box.is_checked();
    grid->present_only = present_box.is_checked();
    if (grid->window) grid->client_rect_calc();
    grid->invalidate();
  }
  // Show only present characters changes which characters are candidates, so the list must be
  // built again; the hex and decimal options need only the new layout and redraw above. The
  // favourites keep their own list.
  if (present_changed) chars_grid.chars_build();
}

void UnicodeCharacterMap::go_to_block() {
  int block = filter_list.has_current() ? filter_list.selection_index_get() : -1;
  const UnicodeBlock* entry = unicode_block_entry(block);
  if (!entry) {
    sound_play_error();
    return;
  }
  drawer.current_folder_set(unicode_folder_characters, drawer_open_no_slide);
  // The block's first character shown: one pass over the shown cells.
  const int cell = chars_grid.lowest_cell_in(entry->first, entry->last);
  // A deselected block has no shown cell, so the search gives -1 and the error sounds, with the
  // Characters folder already open.
  if (cell >= 0) {
    chars_grid.focus_number_set(cell);
    return;
  }
  sound_play_error();
}

// ---- commands ----

bool UnicodeCharacterMap::on_command(int id, LPARAM source) {
  switch (id) {
    case unicode_map_command_insert: {
      String text = active_edit().text_w();
      // A map without a target sounds the error but still returns true, so the command counts as
      // handled and does not go on to ToolWindow.
      if (!insert_available()) {
        sound_play_error();
        return true;
      }
      // Set before insert_action, because the action can close the map.
      inserted = true;
      insert_action(text);
      return true;
    }
    case unicode_map_command_exit: close(close_no_ask); return true;
    case unicode_map_command_favorite: favorite_toggle(clicked_char); return true;
    case unicode_map_command_insert_char:
      // clicked_char is -1 until a character has been clicked, and then there is nothing to
      // insert.
      if (clicked_char >= 0) char_insert(active_edit(), clicked_char);
      return true;
    case unicode_map_command_go_to: go_to_block(); return true;
    default: break;
  }
  return ToolWindow::on_command(id, source);
}

bool UnicodeCharacterMap::list_changed_hook(Control* control, int code) {
  // A double click or Enter on an entry means Go To, so these two codes jump to the block and the
  // others filter the grids again.
  if (control == &filter_list && code != list_change_double_click && code != list_change_enter) filter_changed();
  if (control == &filter_list && (code == list_change_double_click || code == list_change_enter)) go_to_block();
  return ToolWindow::list_changed_hook(control, code);
}

void UnicodeCharacterMap::check_changed_hook(Control* control, bool checked) {
  if (control == &hex_box || control == &decimal_box || control == &present_box) options_apply();
  ToolWindow::check_changed_hook(control, checked);
}

// Takes the place of ToolWindow::closing_hook without calling it, so saving goes through
// map_settings_exchange, the counterpart of the load in on_after_create.
void UnicodeCharacterMap::closing_hook() { map_settings_exchange(false); }

// ---- the map of an edit box ----

void UnicodeCharacterMapForBox::insert_action(const String& text_w) {
  // The box may have gone while the map ran.
  if (box && control_is_alive(box)) {
    // On this path the closing is left to the box, and the function returns without touching the
    // map again. With a null or dead box the text is dropped and the map closes itself.
    box->character_map_insert(text_w);
    return;
  }
  close(close_no_ask);
}
