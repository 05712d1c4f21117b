// The popup menu's in-place rename editor (editbox_menu_rename.h).
#include "qx/stdcontrols/editbox_menu_rename.h"

#include "qx/controls/menu_window.h"
#include "qx/window/keyboard_input.h"

bool MenuRenameEditbox::key_down(int key, int modifiers) {
  if ((modifiers & static_cast<int>(input_modifier_mask)) == 0 && window) {
    // Enter and Escape are posted, so the rename ends after this handler has returned; the arrows
    // are sent and act at once. With a modifier held, all four go to the edit box.
    switch (key) {
      case key_enter: return window->command_post(menu_command_rename_commit);
      case key_escape: return window->command_post(menu_command_rename_cancel);
      case key_arrow_up: window->command_send(menu_command_move_up); return true;
      case key_arrow_down: window->command_send(menu_command_move_down); return true;
      default: break;
    }
  }
  return EditboxControl::key_down(key, modifiers);
}

String menu_rename_shown_text(const String& option_text) {
  String out;
  const char* t = option_text.c_str();
  for (int i = 0; t && i < option_text.length; ++i) {
    // "Save &As && Exit" gives "Save As & Exit". A '&' at the very end is dropped too: the
    // character after it is the terminating null.
    if (t[i] == '&') {
      if (t[i + 1] != '&') continue;
      ++i;
    }
    out.append(t + i, 1);
  }
  return out;
}

// Returns null without a window. The text is set before select_all so that the selection covers
// it.
Control* menu_rename_editbox_make(MenuWindow* window, const Rect& r, const String& option_text) {
  if (!window) return nullptr;
  auto* box = new MenuRenameEditbox;
  box->window_set(window);
  box->rect_set(r);
  box->text_set(menu_rename_shown_text(option_text));
  box->shown_set(true);
  box->select_all(true);
  window->focus_to(box, true);
  return box;
}

void menu_rename_editbox_install() { menu_rename_editor_maker_set(menu_rename_editbox_make); }
