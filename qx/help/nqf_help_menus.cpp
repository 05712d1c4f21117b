// The help viewer window's commands, menu bar, menu states, keys and the
// Open command (nqf_help_window.h).
#include <windows.h>

#include "qx/controls/control_flags.h"
#include "qx/controls/window_command_common.h"
#include "qx/forms/file_prompts.h"
#include "qx/forms/interface_menu.h"
#include "qx/help/nqf_help_window.h"
#include "qx/system/path_parts.h"
#include "qx/system/sound.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/menu_bar.h"
#include "qx/window/menu_standard.h"

namespace {

// Gives the help viewer window its menu bar, keys, command handling and Open dialog. A command is
// tried against the window's own cases, then the view, then FormWindow. The bar is laid out from
// the view's feature flags, and its entries are enabled from view.command_enabled, once after
// building and again whenever a menu opens. Opening a document records the place being left in the
// view's history and takes that back when the document fails to open.
constexpr const wchar_t* open_filter = L"NQF Documents (*.nqf;*.nqfc)\0*.nqf;*.nqfc\0";

struct MenuEntry {
  // The part after the tab only shows a key; the binding itself is made elsewhere, as keys_bind
  // does for Open and Speak.
  const char* text;
  int command;
};

// The count is passed by hand, so a row added to one of the tables needs the number in its call
// raised too.
void entries_add(Menu* menu, const MenuEntry* entries, int count) {
  for (int i = 0; i < count; ++i) menu->item_add(entries[i].text, entries[i].command);
}

}  // namespace

bool NQFHelpWindow::on_command(int id, LPARAM source) {
  switch (id) {
    case nqhelp_command_contact:
      return window_command_common(this, id);
    case nqhelp_command_open:
      // The flag is tested here as well as in the menu, because keys_bind binds Ctrl+O whatever
      // the features are. The command is used up either way.
      if (!(view.features & nqhelp_opening_disabled)) document_choose();
      return true;
    case nqhelp_command_about:
      about_show();
      return true;
    case nqhelp_command_print:
      view.print_command();
      return true;
    case command_help:
      viewer_help_show();
      return true;
    default:
      break;
  }
  if (view.on_command(id)) return true;
  return FormWindow::on_command(id, source);
}

void NQFHelpWindow::keys_bind() {
  accelerator_add('O', input_ctrl, nqhelp_command_open);
  accelerator_add('O', input_ctrl | input_shift, nqhelp_command_open);
  accelerator_add('S', input_alt | input_shift, nqhelp_command_speak);
  // Open is bound for the view control as well as for the window.
  control_accelerator_add(&view, 'O', input_ctrl, nqhelp_command_open);
  control_accelerator_add(&view, 'O', input_ctrl | input_shift, nqhelp_command_open);
  accelerator_help_add();
}

bool NQFHelpWindow::viewer_help_show() {
  // The help topic is looked up as an index keyword of the document now open, so the result
  // depends on that document. Flags of 0 let keyword_go add the place left to the history, and
  // Back returns to it.
  if (view.document.empty || !view.keyword_go(String(nqhelp_help_topic), 0)) {
    sound_play_error();
    return false;
  }
  view.toc_locate(false);
  return true;
}

bool NQFHelpWindow::control_help_open(Control* control, const String& file, const String& topic) {
  // Only a request that names a file goes to FormWindow; otherwise the control and topic are
  // ignored and the viewer's help is shown.
  if (!file.is_empty()) return FormWindow::control_help_open(control, file, topic);
  // Answered here, found or not (the error sound), so the key goes no
  // further.
  viewer_help_show();
  return true;
}

void NQFHelpWindow::menu_bar_build() {
  // Emptied first, so that building the bar again does not double its menus.
  menus.clear();
  const uint32_t features = view.features;
  Menu* file = menu_bar_menu_add(menus, "&File", nullptr);
  if (!(features & nqhelp_opening_disabled)) file->item_add("&Open\tCtrl+O", nqhelp_command_open);
  file->item_add("&Print", nqhelp_command_print);
  file->item_add("E&xit\tCtrl+F4", nqhelp_command_exit);
  Menu* clipboard = menu_bar_menu_add(menus, "&Clipboard", nullptr);
  const MenuEntry clipboard_entries[] = {
      {"Copy\tCtrl+C", nqf_command_copy}, {"Deselect", nqf_command_deselect}, {"Select all\tCtrl+A", nqf_command_select_all}};
  entries_add(clipboard, clipboard_entries, 3);
  // This one flag removes both the History and the Topic menu.
  if (!(features & nqhelp_history_hidden)) {
    Menu* history = menu_bar_menu_add(menus, "&History", nullptr);
    const MenuEntry history_entries[] = {{"&Back\tAlt+Left", nqhelp_command_back},
                                         {"&Forward\tAlt+Right", nqhelp_command_forward}};
    entries_add(history, history_entries, 2);
    Menu* topic = menu_bar_menu_add(menus, "&Topic", nullptr);
    const MenuEntry topic_entries[] = {{"Add to favorites", nqhelp_command_add_favorite},
                                       {"&Locate in Table Of Contents\tCtrl+L", nqhelp_command_locate_contents},
                                       {"Locate selection in &Index\tCtrl+I", nqhelp_command_locate_index},
                                       {"&Previous topic\tAlt+Up", nqhelp_command_previous},
                                       {"&Next topic\tAlt+Down", nqhelp_command_next},
                                       {"&Speak\tAlt+Shift+S", nqhelp_command_speak}};
    entries_add(topic, topic_entries, 6);
  }
  Menu* options = menu_bar_menu_add(menus, "&Options", &view);
  view.menu_mode = view.selection_mode;
  // The submenu is given the address of menu_mode, which is why the mode is copied there first.
  // The label and value pairs end with a null pointer, cast because a plain 0 would pass through
  // variable arguments as an int.
  options->radio_submenu_add_v("Selection mode", &view.menu_mode, nqf_command_selection_mode, nullptr, "Block",
                               static_cast<int>(nqf_select_block), "Character", static_cast<int>(nqf_select_character),
                               "Rectangle", static_cast<int>(nqf_select_rectangle), static_cast<const char*>(nullptr));
  view.font_size_menu_add(*options, false);
  add_interface_menu(menus, nullptr);
  menu_window_add(this, menus);
  Menu* help = menu_bar_menu_add(menus, "&Help", nullptr);
  menu_item_about_add(*help);
  menu_item_website_add(*help);
  menu_item_contact_add(*help);
  menu_bar_set(&menus);
  menu_enable(nullptr);
}

// A null menu stands for the whole bar; otherwise only the given menu is updated.
void NQFHelpWindow::menu_enable(Menu* menu) {
  // These are the ids that have a case of their own in command_enabled. One added there must be
  // added here too, or its entry is never updated.
  const int commands[] = {nqhelp_command_print,   nqf_command_select_all, nqf_command_deselect,
                          nqf_command_copy,       nqhelp_command_locate_index, nqhelp_command_back,
                          nqhelp_command_forward, nqhelp_command_previous, nqhelp_command_next};
  for (int command : commands) {
    const bool on = view.command_enabled(command);
    if (menu) {
      MenuOption::enable_set(menu, command, on);
    } else {
      MenuOption::enable_set(menus, command, on);
    }
  }
  if (!menu) return;
  // The Options submenus show the view's present choices.
  view.menu_mode = view.selection_mode;
  MenuOption* sizes = MenuOption::find_by_command(menu, command_font_size_menu);
  // Reverses the sum in on_command: a font_step of -1 marks command_font_normal - 1. Menus without
  // the size submenu are passed over.
  if (sizes && sizes->submenu) sizes->submenu->radio_check(view.font_step + command_font_normal, 0);
}

void NQFHelpWindow::on_menu_open(Menu* menu) {
  FormWindow::on_menu_open(menu);
  menu_enable(menu);
}

void NQFHelpWindow::on_menu_open2(WindowBase* menu_window, Menu* menu) {
  FormWindow::on_menu_open2(menu_window, menu);
  // The window may be gone after the FormWindow call, so is_alive comes before any member is used.
  // A null menu is kept out, as it would update the whole bar.
  if (menu && is_alive(this)) menu_enable(menu);
}

// True when the chosen document is open at the end, even if it was open before; false on cancel or
// a failed open.
bool NQFHelpWindow::document_choose() {
  String start = open_folder_w;
  if (start.length == 0 && view.document_path_w.length > 0) start = path_folder_part_w(view.document_path_w);
  String path_w = start;
  // path_w goes in as the starting folder and comes back as the chosen file. The filter is a label
  // and a pattern, each ended by a NUL, and the literal's own terminator adds the second NUL that
  // closes the list.
  if (!choose_file(this, choose_file_must_exist, path_w, open_filter, L"Open Document", L"nqfc")) return false;
  // Remembered before the open is tried, so the next dialog starts in this folder even if the
  // document fails.
  open_folder_w = path_folder_part_w(path_w);
  // The document already open: nothing changes.
  if (view.document_is_open(path_w)) return true;
  // The place left is a Back step only when the document really changes;
  // the document being left saves its settings when the new one opens.
  const Deque<NQFHistoryItem> history_before = view.history;
  const int32_t position_before = view.history_position;
  // Must come before document_open, which changes the path and topic recorded here. It also drops
  // the Forward entries: with 5 entries at position 2, three go and one is added. Removing the
  // last entry would not undo that, so the whole history was copied.
  view.history_add();
  if (!view.document_open(path_w)) {
    view.history = history_before;
    view.history_position = position_before;
    view.navigation_update();
    return false;
  }
  view.current_topic = -1;
  // Without a keyword this shows topic 1, or topic 0 when the document has no more than one.
  view.start_topic_show(String());
  view.settings_apply();
  invalidate();
  return true;
}
