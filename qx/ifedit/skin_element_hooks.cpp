// InterfaceEditor's element page: the window hooks of the element list and
// the sample (selection, Enter and double click, Ctrl+C/Ctrl+V, the
// context menus).
#include "qx/ifedit/interface_editor.h"
#include "qx/ifedit/skin_element_page.h"
#include "qx/window/keyboard_input.h"

// Turns events on the element list and the sample into the page's element actions, and passes
// events of other controls to FormWindow. A double click or Enter in the list opens the editor and
// counts as handled; any other list change just redraws the sample and returns false.
bool InterfaceEditor::list_changed_hook(Control* list, int code) {
  if (list != &element_list) return FormWindow::list_changed_hook(list, code);
  if (code == list_change_double_click || code == list_change_enter) {
    element_edit();
    return true;
  }
  element_sample_update();
  return false;
}

bool InterfaceEditor::control_key_hook(Control* control, int key, int modifiers) {
  // Ctrl must be the only modifier within the mask, so Ctrl with a further modifier falls through
  // to the base class.
  if (control == &element_list && (modifiers & input_modifier_mask) == input_ctrl) {
    if (key == 'C' || key == 'c') {
      element_copy();
      return true;
    }
    if (key == 'V' || key == 'v') {
      element_paste();
      return true;
    }
  }
  return FormWindow::control_key_hook(control, key, modifiers);
}

bool InterfaceEditor::left_double_hook(Control* control, int x, int y, int flags) {
  // A double click with a modifier held is left to the base class.
  if (control == &element_sample && !(static_cast<uint32_t>(flags) & input_modifier_mask)) {
    element_edit();
    return true;
  }
  return FormWindow::left_double_hook(control, x, y, flags);
}

void InterfaceEditor::context_menu_end_hook(Control* control, Menu& menu) {
  // The base class adds its items first, so the element commands follow them.
  FormWindow::context_menu_end_hook(control, menu);
  if (control == &element_list) {
    element_list_menu_add(menu);
  } else if (control == &element_sample) {
    menu.item_add("Edit", element_command_edit);
    menu.item_add("Copy", element_command_copy);
    menu.item_add("Paste", element_command_paste);
    element_color_menu_add(menu);
  }
}
