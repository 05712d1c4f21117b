// MenuWindow: deleting and renaming options in place.
#include "qx/controls/menu_window.h"
#include "qx/window/recent_files.h"

namespace {

// Null until a maker is registered; option_rename_start refuses to rename until then.
MenuRenameEditorMaker rename_editor_maker = nullptr;

// The text with every '&' doubled.
String ampersands_doubled(const String& text) {
  // A single '&' marks a mnemonic in option text, so typed ones are doubled to stay literal: "Salt
  // & Pepper" becomes "Salt && Pepper". A null text gives an empty string.
  String out;
  const char* t = text.c_str();
  for (int i = 0; t && t[i]; ++i) {
    out.append(t + i, 1);
    if (t[i] == '&') out.append("&");
  }
  return out;
}

}  // namespace

MenuRenameEditorMaker menu_rename_editor_maker_set(MenuRenameEditorMaker maker) {
  MenuRenameEditorMaker previous = rename_editor_maker;
  rename_editor_maker = maker;
  return previous;
}

bool MenuWindow::option_delete(int index) {
  MenuOption* option = option_get(index);
  if (!option || !(option->flags & menu_option_deletable) || rename_editor || !owner) return false;
  // A true answer means the owner has dealt with the request itself, so the option is not removed
  // here.
  if (owner->menu_option_delete_query(menu, index)) return is_alive(this);
  if (!is_alive(this)) return false;
  // The window's own notice reads the option, so it comes first.
  int32_t command = option->command;
  owner->menu_option_delete(menu, index);
  if (!is_alive(this)) return false;
  menu->option_remove(index);
  if (command >= menu_recent_file_first && command < menu_recent_file_first + 9) recent_files_menu_add(owner, menu);
  // The layout changes; the top-left corner stays.
  Rect before = final_rect;
  layout();
  position();
  if (hwnd && !before.is_empty()) {
    Rect r = final_rect;
    // Moves the newly positioned rectangle back to the old corner. If the window was at 300, 200
    // and position() chose 310, 180, the offset is -10, 20.
    r.offset(before.left - r.left, before.top - r.top);
    final_rect = r;
    window_rect_set(r, true);
  }
  if (hot_option >= menu->count() || !option_usable(hot_option)) {
    int old = hot_option;
    // Reset first, because hot_set returns early for the index that is already hot. The search
    // then runs upward from the old index or the new last option: with index 3 hot and three
    // options left, it starts at 2.
    hot_option = -1;
    for (int i = old < menu->count() ? old : menu->count() - 1; i >= 0; --i)
      if (option_usable(i)) {
        hot_set(i);
        break;
      }
  }
  invalidate();
  return true;
}

bool MenuWindow::option_rename_start(int index) {
  if (!owner || !menu || rename_editor) return false;
  MenuOption* option = option_get(index);
  if (!option || !(option->flags & menu_option_renamable)) return false;
  if (owner->menu_rename_query(menu, index) || !is_alive(this)) return false;
  // The editor comes with the edit box; without its maker nothing renames.
  if (!rename_editor_maker) return false;
  Rect r;
  if (!option_rect(index, r)) return false;
  rename_editor = rename_editor_maker(this, r, option->text);
  if (!rename_editor) return false;
  // Remembered so that option_rename_end can find the option again when the edit finishes.
  renamed_option = index;
  return true;
}

void MenuWindow::option_rename_end(bool cancel) {
  Control* editor = rename_editor;
  if (!editor) return;
  int index = renamed_option;
  MenuOption* option = option_get(index);
  if (!cancel && option && control_is_alive(editor)) {
    String text = editor->text_get();
    // Unchanged text skips the owner's calls and the new layout.
    if (!text.equals(option->text)) {
      String doubled = ampersands_doubled(text);
      // When the owner returns true it has handled the new text, and the option is not changed
      // here.
      if (!owner->menu_rename_text(menu, index, doubled)) {
        if (!is_alive(this)) return;
        option->text_set(doubled.c_str());
        owner->menu_renamed(menu, index);
      }
      if (!is_alive(this)) return;
      layout();
      position();
    }
  }
  // The members are cleared before the editor is deleted, so a nested option_rename_end returns at
  // once and cannot delete it twice.
  rename_editor = nullptr;
  renamed_option = -1;
  if (control_is_alive(editor)) delete editor;
  invalidate();
}
