// InterfaceEditor's element page: selecting an element by index (the
// preview windows' clicks), the element menus and the page's commands.
#include "qx/forms/skins.h"
#include "qx/ifedit/interface_editor.h"
#include "qx/ifedit/skin_element_page.h"
#include "qx/system/ticks.h"
#include "qx/window/skin_colors.h"

namespace {

// Moves the editor's current element, builds the menus for it and carries out the commands those
// menus send. A click on a preview selects an entry in the element list, opens the Skin branch of
// the tree and redraws the sample. The menu builders then read that current entry and add only the
// items that apply to it, and element_command takes an item's id and passes it to the member that
// does the work.
constexpr const char* element_skin_branch = "Skin";

}  // namespace

bool InterfaceEditor::element_select(int e) {
  // A click inside the guard time returns true without selecting, which also stops the pair and
  // cycle calls from trying their next candidate. A stored time of 0 switches the guard off.
  if (last_element_click_time != 0 && ticks_since(last_element_click_time) <= element_select_guard_ticks) return true;
  if (e < 0 || e >= interface_editor_elements) return false;
  int at = element_list.find_value(e);
  // False for the element that is already current: element_select_pair and element_select_cycle
  // rely on this to move on.
  if (at < 0 || e == current_element_index()) return false;
  last_element_click_time = tick_now();
  // Since 0 means no guard, a tick count of exactly 0 is stored as 1.
  if (last_element_click_time == 0) last_element_click_time = 1;
  element_list.current_entry_set(at, 0);
  element_list.select(at);
  element_list.scroll_to_entry(at, list_scroll_centred);
  tree_panel.branch_select_path(element_skin_branch, tree_panel_select_no_slide, 0);
  element_sample_update();
  return true;
}

// Repeated clicks alternate: with a current, the first call fails and b is taken; from b or any
// other element, a is taken.
bool InterfaceEditor::element_select_pair(int a, int b) { return element_select(a) || element_select(b); }

// Steps a, b, c and back to a; any other current element leads to a. With b current, for example,
// the first test is skipped, selecting b again fails, and the last test selects c.
bool InterfaceEditor::element_select_cycle(int a, int b, int c) {
  int d = current_element_index();
  if (b != d && element_select(a)) return true;
  if (c != d && element_select(b)) return true;
  if (a != d) return element_select(c);
  return false;
}

void InterfaceEditor::element_color_menu_add(Menu& menu) {
  int e = current_element_index();
  const SkinColorElement* info = skin_element_info(e);
  if (!info) return;
  menu.separator_add();
  int now = -1, colour = -1;
  skin_color(now, e);
  // Offered only when the default differs from the present colour, so the item always has
  // something to change.
  if (skin_element_default(colour, e) && colour != now) menu.item_add("Match default color", element_command_match_default);
  if (skin_element_system_color(colour, e) && colour >= 0 && colour != now)
    menu.item_add("Match O.S. color", element_command_match_os);
  // The same flags serve both kinds of element; this bit picks the wording and the command, such
  // as element 0 for a window background and element 1 for window text.
  bool background = (info->flags & skin_element_background) != 0;
  if (info->flags & skin_element_match_window)
    menu.item_add(background ? "Match window background" : "Match window text",
                  background ? element_command_match_window_background : element_command_match_window_text);
  if (info->flags & skin_element_match_button)
    menu.item_add(background ? "Match button background" : "Match button text",
                  background ? element_command_match_button_background : element_command_match_button_text);
  if (info->flags & skin_element_match_disabled)
    menu.item_add(background ? "Match disabled background" : "Match disabled text",
                  background ? element_command_match_disabled_background : element_command_match_disabled_text);
  menu.item_add("Reload element from skin", element_command_reload);
}

void InterfaceEditor::element_list_menu_add(Menu& menu) {
  if (current_element_index() < 0) return;
  menu.separator_add();
  menu.item_add("Edit element\tDbl click", element_command_edit);
  menu.item_add("Copy element\tCtrl+C", element_command_copy);
  menu.item_add("Paste element\tCtrl+V", element_command_paste);
  element_color_menu_add(menu);
}

bool InterfaceEditor::element_command(int id) {
  // The copying commands come from the table, so a new pair there needs no case below.
  for (const ElementCopyFrom& c : element_copy_from_commands)
    if (c.command == id) {
      element_copy_from(c.source);
      return true;
    }
  switch (id) {
    case element_command_edit:
    case element_command_sample_double_click: element_edit(); return true;
    case element_command_copy: element_copy(); return true;
    case element_command_paste: element_paste(); return true;
    case element_command_reload: element_reload(); return true;
    case element_command_match_os:
    case element_command_match_default: element_match_color(id); return true;
    case ifedit_command_undo_element: undo_last_element_change(); return true;
    default: return false;
  }
}
