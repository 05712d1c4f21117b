// The toolbar engine's items: adding them, finding them, changing their
// flags and the size index, and deleting them.
#include "qx/composite/toolbar_core.h"

#include <windows.h>

#include "qx/controls/control.h"
#include "qx/controls/form_window.h"
#include "qx/system/fatal.h"
#include "qx/window/menu.h"
#include "qx/window/window_base.h"

namespace {

// Each row's first number equals its position, because size_index, the size commands and
// toolbar_size_entry all index the table directly. The factor multiplies the item height in
// metrics_update, so a higher index means a smaller toolbar.
constexpr ToolbarSizeEntry toolbar_sizes[toolbar_size_count] = {
    {0, 2.0, "Gigantic"}, {1, 1.65, "Huge"},    {2, 1.3, "Larger"},  {3, 1.15, "Large"},     {4, 1.0, "Normal"},
    {5, 0.9, "Small"},    {6, 0.8, "Smaller"}, {7, 0.65, "Tiny"},   {8, 0.5, "Miniscule"},
};

}  // namespace

// Null for an index outside the table, which size_set and size_step use as their range check.
const ToolbarSizeEntry* toolbar_size_entry(int index) {
  if (index < 0 || index >= toolbar_size_count) return nullptr;
  return &toolbar_sizes[index];
}

// An item owns its control and its drop-down menu, so neither may be deleted elsewhere while the
// item still points to it.
ToolItem::~ToolItem() {
  delete control;
  delete dropdown_menu;
}

ToolbarCore::ToolbarCore(WindowBase* own_window) : window(own_window) {}

ToolbarCore::~ToolbarCore() { items_delete(); }

// The change is posted as a command to the window and not carried out here, so callers return
// before it is handled.
void ToolbarCore::size_changed() {
  if (window) window->command_post(toolbar_command_size_changed);
}

ToolItem* ToolbarCore::item_add(int32_t kind, int32_t command, int32_t group, const char* description,
                                const char* name, uint32_t flags, const char* caption, const char* shortcut) {
  // A caller's "hidden" and "group end by default" carry their twins.
  if (flags & tool_hidden) flags |= tool_hidden_default;
  if (flags & tool_group_end_default) flags |= tool_group_end;
  // The list holds plain pointers and the toolbar owns the items: items_delete frees them. The
  // returned pointer is valid until then.
  auto* item = new ToolItem();
  *items.add_new() = item;
  item->flags = flags;
  item->kind = kind;
  item->command = command;
  item->group = group;
  item->description.assign(description ? description : "");
  item->name.assign(name ? name : "");
  item->caption.assign(caption ? caption : "");
  item->shortcut.assign(shortcut ? shortcut : "");
  // has_labels makes paint select the control font, while needs_label_font makes layout_items
  // select it for measuring. Both stay set until items_delete.
  if (kind == tool_kind_label) has_labels = needs_label_font = true;
  if (kind == tool_kind_combobox) needs_label_font = true;
  // A new item invalidates a custom order of the old length.
  if (order.count > 0) order.clear();
  layout_dirty = true;
  status_description_put(item);
  return item;
}

// The item takes ownership of the control and deletes it in its destructor. With a null control no
// item is added, and the result is null.
ToolItem* ToolbarCore::control_item_add(int32_t kind, Control* control, int32_t command, const char* description,
                                        const char* name, uint32_t flags) {
  if (!control) return nullptr;
  ToolItem* item = item_add(kind, command, tool_group_push, description, name, flags, nullptr, nullptr);
  item->control = control;
  // The control starts hidden and is shown by item_draw, after a layout has given it a place.
  control->hidden_set(true);
  if (auto* form = dynamic_cast<FormWindow*>(window)) control->window_set(form);
  // command_handle recognizes a combobox by this id, so it must equal the item's command.
  if (command != toolbar_command_none) control->id = command;
  return item;
}

ToolItem* ToolbarCore::item_by_command(int32_t command) {
  for (ToolItem* item : items)
    if (item->command == command) return item;
  return nullptr;
}

ToolItem* ToolbarCore::find_control_item(Control* control, int32_t kind) {
  if (!control) return nullptr;
  for (ToolItem* item : items)
    if (item->kind == kind && item->control == control) return item;
  return nullptr;
}

ToolItem* ToolbarCore::find_checkbox_item(Control* control) { return find_control_item(control, tool_kind_checkbox); }

int ToolbarCore::item_index_of(const ToolItem* item) {
  for (int i = 0; i < items.count; ++i)
    if (item_get(i) == item) return i;
  return -1;
}

uint32_t ToolbarCore::item_flags_get(int index) {
  if (index < 0 || index >= items.count) return 0;
  return item_get(index)->flags;
}

// Replaces the whole flag word, so a caller changing one flag has to start from item_flags_get.
// The new layout is made at the next paint; no redraw is requested here.
bool ToolbarCore::item_flags_set(int index, uint32_t new_flags) {
  if (index < 0 || index >= items.count) return false;
  item_get(index)->flags = new_flags;
  layout_dirty = true;
  return true;
}

void ToolbarCore::item_redraw(const ToolItem* item) {
  if (!item || !window || item->rect.is_empty()) return;
  window->rect_invalidate(item->rect);
}

// False means that nothing changed: the index is outside the table or already current. With
// relayout false the index alone is stored, and the caller has to see to the new layout.
bool ToolbarCore::size_set(int index, bool relayout) {
  if (!toolbar_size_entry(index) || index == size_index) return false;
  size_index = index;
  if (relayout) {
    layout_dirty = true;
    size_changed();
  }
  return true;
}

// A step past either end is refused, not clamped: from index 8, a delta of 1 gives 9, which has no
// entry, and the size stays.
bool ToolbarCore::size_step(int delta) {
  int index = size_index + delta;
  if (!toolbar_size_entry(index)) return false;
  return size_set(index, true);
}

// Converts a copy, so the item's own rectangle stays in client coordinates. A null item starts
// from an empty rectangle.
Rect ToolbarCore::item_screen_rect(const ToolItem* item) {
  Rect r = item ? item->rect : Rect(0, 0, -1, -1);
  if (window) window->rect_client_to_screen(r);
  return r;
}

// Must run before items are deleted, since pressed and mouse_down_item point straight at them and
// hot_index would name another item or none.
void ToolbarCore::held_items_forget() {
  pressed = nullptr;
  mouse_down_item = nullptr;
  hot_index = -1;
  repeat_due = 0;
}

void ToolbarCore::items_delete() {
  held_items_forget();
  order.clear();
  // Taken out of the list first: a control's destruction may call back.
  Throng<ToolItem*> doomed;
  for (ToolItem* item : items) *doomed.add_new() = item;
  items.clear();
  for (ToolItem* item : doomed) delete item;
  has_labels = needs_label_font = false;
  layout_dirty = true;
}
