// ToolbarCore: the items' descriptions in the owner's status bar
// (toolbar_core.h).
#include "qx/composite/toolbar_core.h"
#include "qx/controls/status_bar.h"

void ToolbarCore::status_description_put(const ToolItem* item) {
  StatusBar* bar = status_bar_of(command_window());
  if (!bar || !item || item->command <= 0) return;
  bar->command_text_set(item->command, item->description.c_str());
}

void ToolbarCore::status_hot_show() {
  if (!is_active()) return;
  StatusBar* bar = status_bar_of(command_window());
  if (!bar) return;
  ToolItem* item = item_get(hot_index);
  if (!item || item->command <= 0) {
    bar->text_w_set(String(), 0);
    return;
  }
  // The bar may have come after the item.
  if (!bar->command_text_get(item->command)) status_description_put(item);
  bar->command_text_show(item->command);
}
