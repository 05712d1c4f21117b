// CharacterMap: construction, the controls and their layout, opening, the
// commands and keys, the settings and the openers (character_map.h). The
// grid's texts and the clicks are in character_map_grid.cpp.
#include "qx/forms/character_map.h"

#include <algorithm>

#include "qx/composite/chooser_hooks.h"
#include "qx/controls/arrange_rows.h"
#include "qx/core/codepage.h"
#include "qx/forms/qx_config.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/system/settings_store.h"
#include "qx/window/interface_commands.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/stock_pictures.h"

// A grid of character buttons with optional option rows below it, run as a tool window. Each
// opener builds a CharacterMap on the stack, sets whatever setup must already know (target, opener
// rectangle), calls setup and then tool_run. The flags and target decide which controls join the
// window and which rows arrange lists, so both must be in place before the window is created.
// Programmatic selections are bracketed by filling, which keeps edit_changed_hook from refilling
// the grid for each one; an explicit grid_fill follows instead.
int CharacterButton::width_preferred_get() { return window ? window->control_font_height() * 3 / 2 : 24; }

// Same formula as the width, so a cell asks to be square: font height 16 gives 24, 13 gives 19 by
// integer division. available_width has no influence.
int CharacterButton::height_preferred_get(int available_width) {
  return window ? window->control_font_height() * 3 / 2 : 24;
}

CharacterMap::CharacterMap() : ToolWindow(character_map_caption, character_map_help_topic, character_map_section) {
  icon_set(stock_picture_named(character_map_picture_name));
}

// Runs while the member controls still exist; they are destroyed after this body and before the
// ToolWindow base.
CharacterMap::~CharacterMap() { controls_detach(); }

// Returns false when the window could not be opened or its handle is gone after coming to the
// front; callers must then not go on to tool_run.
bool CharacterMap::setup(WindowBase* parent, int flags_given, int initial_given, const String* face) {
  flags = flags_given;
  initial = initial_given;
  if (target) target_serial = target->serial;
  // Filled before the window opens, because loading the settings selects the saved code page in
  // this list and needs its entries.
  if (flags & character_map_flag_code_page_row) {
    code_page_box.add_code_pages(character_map_code_page_filter);
  }
  maximizable_set(false);
  if (!tool_open(parent, character_map_style)) return false;
  filling = true;
  // A null or empty face falls back to the control font's. A face the list lacks is still written
  // into the box as plain text.
  String chosen_face = face && !face->is_empty() ? *face : control_font_face();
  if (!face_box.select_text(chosen_face.c_str())) face_box.EditboxControl::text_set(chosen_face.c_str());
  // The target is checked again here, since opening the window came in between; if it is gone, the
  // control font's character set is used.
  int charset = target && control_is_alive(target) ? target->font.charset : control_font_charset();
  filling = false;
  select_codepage(charset);
  bring_to_front();
  if (!hwnd) return false;
  HWND active = GetActiveWindow();
  // Takes the focus only if this window is the active one. Initial 65 focuses buttons[33]; -1
  // fails the range test and focuses nothing.
  if (active == hwnd && initial >= character_map_first && initial < character_map_first + character_map_count)
    buttons[initial - character_map_first].focus_set(true);
  refresh();
  return true;
}

void CharacterMap::select_codepage(int charset) {
  filling = true;
  // An unknown character set keeps the current selection; the default is chosen only when there is
  // none.
  if (!charset_box.select_by_id(charset) && !charset_box.list.has_current())
    charset_box.select_by_id(code_page_combo_default);
  filling = false;
  grid_fill();
}

// ---- the controls and the layout ----

void CharacterMap::controls_build() {
  for (int i = 0; i < character_map_count; ++i) {
    CharacterButton& b = buttons[i];
    // The index ties a button to its byte: index 0 is byte 32, index 223 is byte 255. Clicks and
    // arrow keys pass it on.
    b.index = i;
    b.window_set(this);
    b.setup("", nullptr, 0, nullptr);
  }
  // Only the rows the flags ask for join the window.
  const bool face_row = flags & character_map_flag_face_row;
  const bool code_page_row = flags & character_map_flag_code_page_row;
  const bool charset_row = flags & character_map_flag_charset_row;
  const bool copy_row = !(flags & character_map_flag_pick);
  // A control whose row is absent stays out of the window but is still configured, because setup
  // selects in face_box and charset_box whatever the flags are.
  if (face_row) face_label.window_set(this);
  face_label.label_set("Font face:");
  if (face_row) face_box.window_set(this);
  face_box.list_only_set();
  face_box.add_fonts(0);
  face_box.balloon_help_set("Font Face", "Choose the font the characters are shown in.", nullptr, nullptr);
  if (code_page_row) code_page_label.window_set(this);
  code_page_label.label_set("Code page:");
  if (code_page_row) code_page_box.window_set(this);
  code_page_box.list_only_set();
  code_page_box.list_mode_set(combo_mode_number);
  code_page_box.balloon_help_set("Code Page", "Choose the code page the characters are shown in.", nullptr, nullptr);
  if (charset_row) charset_label.window_set(this);
  charset_label.label_set("Character set:");
  if (charset_row) charset_box.window_set(this);
  charset_box.balloon_help_set("Character Set", "Choose the character set the characters are shown in.", nullptr,
                               nullptr);
  if (copy_row) copy_label.window_set(this);
  copy_label.label_set("Copy text:");
  if (copy_row) copy_box.window_set(this);
  copy_box.unicode_set();
  copy_box.balloon_help_set("Copy Text",
                            "The text in this editbox will be copied to the clipboard when you click the 'Copy' "
                            "button.",
                            nullptr, nullptr);
  if (copy_row) copy_button.window_set(this);
  copy_button.setup("Copy", stock_picture_named("Copy"), character_map_command_copy,
                    "Copy these characters to the clipboard and close the character map.");
  // Insert needs a target as well as the copy row, so the opener must assign target before setup.
  if (copy_row && target) insert_button.window_set(this);
  insert_button.setup("Insert", nullptr, character_map_command_insert,
                      "Close the character map and insert these characters into the editbox.");
}

void CharacterMap::on_after_create() {
  FormWindow::on_after_create();
  // The order matters: the settings select in the code page box, which must be configured first,
  // and the grid is filled last so that it shows the loaded choice.
  controls_build();
  accelerator_help_add();
  settings_load_save(true);
  grid_fill();
}

int CharacterMap::arrange() {
  if (!hwnd) return 0;
  const uint32_t label = arrange_centre_vertical;
  ArrangeList list;
  // A new row starts at every multiple of 32 (0, 32, ... 192), which gives seven rows without gaps
  // or wrapping.
  for (int i = 0; i < character_map_count; ++i)
    list.add(&buttons[i], (i % character_map_columns == 0 ? static_cast<uint32_t>(arrange_new_row) : 0u) |
                              arrange_no_hgap | arrange_no_vgap | arrange_no_wrap);
  bool first_row = true;
  auto row = [&](Control* l, Control* box) {
    // The first row after the grid switches the gaps back on, which the grid buttons had turned
    // off; later rows need no such flag.
    uint32_t resume = first_row ? arrange_hgap_resume | arrange_vgap_resume : 0;
    first_row = false;
    list.add(l, arrange_new_row | label | resume);
    list.add(box, 0);
  };
  // These tests mirror those in controls_build, so only controls that joined the window are
  // listed. Change both together.
  if (flags & character_map_flag_face_row) row(&face_label, &face_box);
  if (flags & character_map_flag_code_page_row) row(&code_page_label, &code_page_box);
  if (flags & character_map_flag_charset_row) row(&charset_label, &charset_box);
  if (!(flags & character_map_flag_pick)) {
    row(&copy_label, &copy_box);
    list.add(&copy_button, arrange_fixed);
    if (target) list.add(&insert_button, arrange_fixed);
  }
  return controls_arrange_list(arrange_window_fit, list);
}

// The natural size: the saved client width (half the screen when not
// above 50 pixels), the height the rows need.
void CharacterMap::position_restore() {
  if (placement.kind != WindowPlacement::kind_none) placement.apply(*this);
  if (!is_alive(this) || !hwnd) return;
  Rect area = work_area_get();
  int area_width = std::max(area.right - area.left, 1);
  // On a work area 1920 wide, a saved width of 640 stays 640, 0 gives 960, and 3000 is cut to
  // 1920.
  int width = client_width_saved > character_map_width_least ? client_width_saved : area_width / 2;
  width = std::min(width, area_width);
  RECT outer{}, inner{};
  GetWindowRect(hwnd, &outer);
  GetClientRect(hwnd, &inner);
  // SetWindowPos takes the outer size, so the frame is added to the wanted client size: outer 816
  // with client 800 adds 16.
  int frame_x = (outer.right - outer.left) - (inner.right - inner.left);
  int frame_y = (outer.bottom - outer.top) - (inner.bottom - inner.top);
  int height = control_font_height() * character_map_height_rows;
  SetWindowPos(hwnd, nullptr, 0, 0, width + frame_x, height + frame_y, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  arrange();
  // Centred only when neither a placement nor an opener rectangle decides the position. The window
  // is checked before each further step, as it may have closed meanwhile.
  if (placement.kind == WindowPlacement::kind_none && opener_rect.is_empty()) centre();
  if (is_alive(this) && !opener_rect.is_empty()) opener_place();
  if (is_alive(this)) keep_inside_desktop();
}

// ---- commands, keys and changes ----

bool CharacterMap::on_command(int id, LPARAM source) {
  switch (id) {
    case character_map_command_copy: copy_run(); return true;
    case character_map_command_insert: insert_run(); return true;
    default: break;
  }
  return ToolWindow::on_command(id, source);
}

// Identifies a grid button by address; null for every other control, which the hooks then leave to
// ToolWindow.
CharacterButton* CharacterMap::button_of(Control* control) {
  for (CharacterButton& b : buttons)
    if (&b == control) return &b;
  return nullptr;
}

bool CharacterMap::button_pressed_hook(Control* button) {
  CharacterButton* b = button_of(button);
  if (!b) return ToolWindow::button_pressed_hook(button);
  character_click(b->index);
  return true;
}

bool CharacterMap::control_key_hook(Control* control, int key, int modifiers) {
  CharacterButton* b = button_of(control);
  // Arrows with a modifier held, and keys in controls outside the grid, keep their ordinary
  // handling.
  if (!b || (modifiers & input_modifier_mask)) return ToolWindow::control_key_hook(control, key, modifiers);
  switch (key) {
    case key_arrow_up: focus_move(b->index, -1, 0); return true;
    case key_arrow_down: focus_move(b->index, 1, 0); return true;
    case key_arrow_left: focus_move(b->index, 0, -1); return true;
    case key_arrow_right: focus_move(b->index, 0, 1); return true;
    default: break;
  }
  return ToolWindow::control_key_hook(control, key, modifiers);
}

void CharacterMap::editbox_changed(Control* editbox) {
  ToolWindow::editbox_changed(editbox);
  if (editbox == &copy_box) refresh();
}

void CharacterMap::edit_changed_hook(Control* control, int code) {
  ToolWindow::edit_changed_hook(control, code);
  // Changes made while filling is set are ignored, as are notifications with code 0.
  if (filling || code == 0) return;
  if (control == &face_box || control == &code_page_box || control == &charset_box) grid_fill();
}

// ---- settings ----

void CharacterMap::own_options_exchange(SettingsStore& store) {
  if (flags & character_map_flag_keep_code_page) {
    // With nothing selected, 0 is written, the same id that reading falls back to.
    int code_page = code_page_box.list.has_current() ? code_page_box.selected_value() : 0;
    if (store.exchange_int(character_map_code_page_key, &code_page) && !store.writing) {
      // A hand-edited file: a code page the list lacks selects the default.
      filling = true;
      if (!code_page_box.select_by_id(code_page)) code_page_box.select_by_id(0);
      filling = false;
    }
  }
  // A window that never showed its controls has no width worth keeping.
  if (store.writing && !controls_shown()) return;
  // Writing stores the live client width; reading passes the current value in, and the result is
  // limited to the work area before position_restore uses it.
  int width = store.writing ? client_width() : client_width_saved;
  store.exchange_int(character_map_client_width_key, &width);
  if (store.writing) return;
  Rect area = work_area_get();
  client_width_saved = std::min(width, std::max(area.right - area.left, 1));
}

// ---- the openers ----

namespace {

// When setup fails, the answer is 0 and face is left untouched; otherwise face receives the list's
// text even if no character was picked.
int map_run(CharacterMap& map, WindowBase* parent, int initial, int flags, String* face) {
  if (!map.setup(parent, flags, initial, face)) return 0;
  map.tool_run();
  if (face) *face = map.face_box.text();
  return map.result;
}

}  // namespace

int run_character_map(WindowBase* parent, int initial, int flags, String* face) {
  CharacterMap map;
  return map_run(map, parent, initial, flags, face);
}

void character_map_interface_run(WindowBase* parent, int initial, int flags) {
  run_character_map(parent, initial, flags, nullptr);
}

void character_map_editbox_run(EditboxControl* box, const Rect& place, int first_code, int character, int charset) {
  if (!box || !control_is_alive(box)) return;
  CharacterMap map;
  // Must precede setup, which takes the serial and character set from the target and adds the
  // Insert button for it.
  map.target = box;
  map.opener_rect_set(place);
  // The box's character set decides the map's.
  map.charset_box.select_by_id(charset);
  // first_code is handed to setup as the flags, not as a character.
  int flags = first_code;
  if (!map.setup(box->window, flags, character, nullptr)) return;
  // setup has just selected the character set of the target's font; this puts the caller's charset
  // in its place.
  map.select_codepage(charset);
  map.tool_run();
}

void character_map_chooser_run(Control* control, const Rect& placement, int32_t charset) {
  if (!control || !control_is_alive(control)) return;
  CharacterMap map;
  map.opener_rect_set(placement);
  // Flags 32 contain none of the row bits or the pick bit, so only the copy row appears, and
  // without Insert because no target is set.
  if (!map.setup(control->window, character_map_bound_flags, -1, nullptr)) return;
  map.select_codepage(charset);
  map.tool_run();
}

void character_map_install() {
  // Fetches the current entries, replaces one and puts the set back, so the entries of other tools
  // are carried over.
  InterfaceCommandEntries entries = interface_command_entries_set(nullptr);
  entries.run_character_map = character_map_interface_run;
  interface_command_entries_set(&entries);
  editbox_tool_hooks.character_map_run = character_map_editbox_run;
}
