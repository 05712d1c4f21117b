// The Toolbar window: creation over its owner, activation, placement in the
// owner's content, hiding and closing, the item-adding operations and the
// changes an owner makes to items afterwards.
#include "qx/composite/toolbar.h"

#include "qx/controls/checkbox.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/window/stock_pictures.h"
#include "qx/window/window_class.h"

namespace {

// Runs the life of a toolbar window inside its owner and fills its item list. create makes the
// child window, items are added after that, activate marks the toolbar as in use, and each arrange
// takes the top band of the owner's content and registers it there; hide and close give the band
// back. Changes made to an item later find it by its command and redraw only when something
// differs.
constexpr const char* toolbar_help_description =
    "Open the help file.  To get help for a specific control, right click on it and choose \"Help\".";

ToolbarCustomizeDialog toolbar_customize_hook = nullptr;

}  // namespace

ToolbarCustomizeDialog toolbar_customize_dialog_set(ToolbarCustomizeDialog dialog) {
  ToolbarCustomizeDialog before = toolbar_customize_hook;
  toolbar_customize_hook = dialog;
  return before;
}

Toolbar::Toolbar() : ToolbarCore(this) {
  caption.assign(toolbar_class_name);
  no_clip_set(true);
  // A right click the owner does not take opens the window menu, which
  // starts with the toolbar's entries (Customize toolbar, its size).
  state |= state_high_right_click_menu;
}

Toolbar::~Toolbar() {
  // The timer is stopped here because timer_stop is Toolbar's override, which the destructor of
  // ToolbarCore can no longer reach.
  if (timer_running) timer_stop();
  timer_running = false;
  // The controls leave the window before the window goes.
  items_delete();
  if (hwnd) close_now(close_no_ask);
}

bool Toolbar::create(WindowBase* owner_window, int top_y) {
  // A repeated create starts afresh: the old window and all items go first, so items added before
  // this call are lost, even if it then fails for want of an owner.
  close();
  if (!owner_window || !owner_window->hwnd) return false;
  owner_set(owner_window);
  window_class_register_w(toolbar_class_name, nullptr, -1);
  class_name.assign(toolbar_class_name);
  parent_hwnd = owner_window->hwnd;
  bool made = create_with_style(creation_child | creation_unicode);
  top = top_y;
  layout_dirty = true;
  return made;
}

Toolbar* Toolbar::activate() {
  if (active) return this;
  active = true;
  // With the owner hidden the window stays unshown, but active is already set, so a later arrange
  // can show it.
  if (hwnd && !owner_hidden()) show(true);
  for (ToolItem* item : items)
    if (item->control) item->control->shown_set(true);
  return this;
}

int Toolbar::arrange(int width) {
  if (!active || !owner || !hwnd || owner->is_minimized()) return 0;
  // Step: the band's top, with the toolbar's own area withdrawn.
  owner->content_area_remove(this);
  // Read only after the withdrawal: with the toolbar's own band still registered, the content
  // would start below it and the toolbar would move down at each layout.
  top = owner->content_rect_get().top;
  metrics_update();
  // Step: the window placed.
  Rect r(0, top, width - 1, top + height - 1);
  SetWindowPos(hwnd, nullptr, r.left, r.top, r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
  area = Rect(0, 0, r.width() - 1, r.height() - 1);
  layout_dirty = true;
  // Step: shown, and the owner's content starts below it.
  if (!owner_hidden()) show(true);
  owner->content_area_set(this, r);
  return height;
}

// Keeps the window and its items, so activate followed by arrange brings the toolbar back.
void Toolbar::hide() {
  if (!active) return;
  active = false;
  show(false);
  if (owner) owner->content_area_remove(this);
}

void Toolbar::close() {
  if (owner && is_alive(owner)) owner->content_area_remove(this);
  if (hwnd) WindowBase::close(close_no_ask);
  active = false;
  items_delete();
}

// Drops the pointers to held items but keeps the items themselves; close deletes them after
// closing the window.
void Toolbar::closing_hook() {
  for (ToolItem* item : items)
    if (item->control) item->control->shown_set(false);
  held_items_forget();
  if (timer_running) timer_stop();
  timer_running = false;
}

// ---- items ----

ToolItem* Toolbar::button_add(Picture* image, int32_t command, int32_t group, const char* description,
                              const char* name, uint32_t flags, const char* caption_text, const char* shortcut) {
  // Adds nothing without a usable picture, so callers must expect null. The picture is borrowed
  // and must outlive the item.
  if (!image || image->is_empty()) return nullptr;
  // Read before the group is normalised: -2 becomes -1 with tool_down set, and after the next line
  // the two could not be told apart.
  bool starts_down = group == tool_group_toggle_down;
  if (group < 0) group = tool_group_toggle;
  ToolItem* item = item_add(tool_kind_button, command, group, description, name, flags, caption_text, shortcut);
  item->image = image;
  if (starts_down) item->flags |= tool_down;
  return item;
}

ToolItem* Toolbar::button_add_glyph(int32_t glyph, int32_t command, int32_t group, const char* description,
                                    const char* name, uint32_t flags, const char* caption_text,
                                    const char* shortcut) {
  bool starts_down = group == tool_group_toggle_down;
  if (group < 0) group = tool_group_toggle;
  ToolItem* item = item_add(tool_kind_button, command, group, description, name, flags, caption_text, shortcut);
  item->glyph = glyph;
  if (starts_down) item->flags |= tool_down;
  return item;
}

ToolItem* Toolbar::help_button_add(uint32_t flags, const char* description) {
  const char* text = description && *description ? description : toolbar_help_description;
  return button_add(stock_picture_named("Help"), toolbar_command_help, tool_group_push, text, "Help", flags,
                    nullptr, "F1");
}

ToolItem* Toolbar::label_add(const char* text, uint32_t flags) {
  ToolItem* item = item_add(tool_kind_label, 0, tool_group_push, nullptr, nullptr, flags, nullptr, nullptr);
  item->label_text.assign(text ? text : "");
  return item;
}

CheckboxControl* Toolbar::checkbox_add(const char* caption_text, int32_t command, const char* description,
                                       const char* name, uint32_t flags) {
  auto* box = new CheckboxControl();
  box->caption.assign(caption_text ? caption_text : "");
  // One colour for every state, so the caption keeps it when disabled, hot or focused.
  box->text_element = element_toolbar_text;
  box->disabled_text_element = element_toolbar_text;
  box->hot_text_element = element_toolbar_text;
  box->focus_text_element = element_toolbar_text;
  control_item_add(tool_kind_checkbox, box, command, description, name, flags);
  return box;
}

HistoryComboboxControl* Toolbar::combobox_add(int32_t width_chars, int32_t command, const char* description,
                                              const char* name, uint32_t flags) {
  auto* box = new HistoryComboboxControl();
  if (ToolItem* item = control_item_add(tool_kind_combobox, box, command, description, name, flags))
    item->width_chars = width_chars;
  return box;
}

ComboboxControl* Toolbar::combobox_add_plain(int32_t width_chars, int32_t command, const char* description,
                                             const char* name, uint32_t flags) {
  auto* box = new ComboboxControl();
  if (flags & tool_alphabetised) box->list.sorted_set(true);
  if (ToolItem* item = control_item_add(tool_kind_combobox, box, command, description, name, flags))
    item->width_chars = width_chars;
  return box;
}

void Toolbar::end_group() {
  if (items.count == 0) return;
  // Ending a group marks the last item added instead of adding a separator item; the default bit
  // is set together with the current one.
  item_get(items.count - 1)->flags |= tool_group_end | tool_group_end_default;
  layout_dirty = true;
}

// True means the state changed; an unknown command gives false as well. Other members of a radio
// group are not released here.
bool Toolbar::item_down_set(int32_t command, bool down) {
  ToolItem* item = item_by_command(command);
  if (!item || item->is_down() == down) return false;
  item->flags = down ? (item->flags | tool_down) : (item->flags & ~tool_down);
  item_redraw(item);
  return true;
}

bool Toolbar::item_enabled_set(int32_t command, bool enabled) {
  ToolItem* item = item_by_command(command);
  if (!item || item->is_enabled() == enabled) return false;
  item->flags = enabled ? (item->flags & ~tool_disabled) : (item->flags | tool_disabled);
  // The flag covers only the toolbar's own item; an embedded control has to be told separately.
  if (item->control) item->control->enable(enabled);
  item_redraw(item);
  return true;
}

bool Toolbar::item_description_set(int32_t command, const char* text) {
  ToolItem* item = item_by_command(command);
  if (!item) return false;
  String value(text ? text : "");
  if (item->description == value) return false;
  item->description = value;
  status_description_put(item);
  item_redraw(item);
  return true;
}

ToolItem* Toolbar::find_item_by_control(Control* control) { return find_control_item(control, tool_kind_combobox); }

// False covers customising switched off, no window, no installed dialog and a dialog that was not
// accepted; the order is normalised only after acceptance.
bool Toolbar::customize() {
  if (customize_off || !hwnd || !toolbar_customize_hook) return false;
  WindowBase* top_window = owner ? owner->owner_outermost() : nullptr;
  if (!toolbar_customize_hook(*this, top_window ? top_window : owner)) return false;
  order_normalize();
  return true;
}
