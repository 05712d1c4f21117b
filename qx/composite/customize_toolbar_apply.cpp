// The Customize Toolbar dialog's rows and its live apply: the table filled
// from the toolbar's order, and every change of a check, a box, the rows
// field or a row's place carried onto the toolbar at once
// (customize_toolbar.h).
#include <cstdlib>

#include "qx/composite/customize_toolbar.h"
#include "qx/controls/checkbox.h"

String customize_item_list_text(const ToolItem& item) {
  switch (item.kind) {
    case tool_kind_button:
      return item.name;
    case tool_kind_label:
      return item.label_text;
    case tool_kind_combobox:
      return item.name.length > 0 ? item.name : String("(combobox)");
    case tool_kind_checkbox: {
      if (item.name.length > 0) return item.name;
      auto* box = dynamic_cast<CheckboxControl*>(item.control);
      return box ? box->caption : String();
    }
    default:
      return item.name.length > 0 ? item.name : String("(slider)");
  }
}

void CustomizeToolbarDialog::rows_fill() {
  if (!toolbar_alive()) return;
  bool was_applying = applying;
  applying = true;
  // An order without one entry per item becomes the natural order.
  Throng<int32_t>& order = toolbar->order;
  if (order.count != toolbar->items.count) {
    order.clear();
    for (int i = 0; i < toolbar->items.count; ++i) *order.add_new() = i;
    toolbar->layout_dirty = true;
  }
  table.row_count_set(0, 0, 0);
  if (order.count > 0) table.add_rows(order.count, 0);
  for (int row = 0; row < order.count && row < table.row_count(); ++row) {
    const int index = *order.at(row);
    table.row_data_set(row, index);
    const ToolItem* item = toolbar->item_get(index);
    if (!item) continue;
    table.cell_text_set(row, customize_column_command, customize_item_list_text(*item));
    if (item->image) table.cell_picture_set(row, customize_column_command, item->image);
    else if (item->glyph) table.cell_glyph_set(row, customize_column_command, item->glyph);
    table.cell_checked_set(row, customize_column_visible, !(item->flags & tool_hidden));
    table.cell_checked_set(row, customize_column_group_end, (item->flags & tool_group_end) != 0);
    table.cell_text_set(row, customize_column_description, item->description);
  }
  table.invalidate();
  applying = was_applying;
}

bool CustomizeToolbarDialog::rows_entry(int& out) {
  String text = rows_box.text();
  const char* s = text.c_str();
  while (*s == ' ') ++s;
  if (*s < '0' || *s > '9') return false;
  char* end = nullptr;
  long value = std::strtol(s, &end, 10);
  while (end && *end == ' ') ++end;
  if (!end || *end != '\0') return false;
  if (value < 1 || value > toolbar->max_rows) return false;
  out = static_cast<int>(value);
  return true;
}

void CustomizeToolbarDialog::apply(WindowBase* relayout_window) {
  if (!built || applying || !toolbar_alive()) return;
  applying = true;
  // Step 1: each row's item from its checks; the order is the rows' data
  // in table order. A row naming no item is skipped; an order that would
  // not name every item once stays as it was.
  const int item_count = toolbar->items.count;
  Throng<int32_t> new_order;
  Throng<uint8_t> seen;
  for (int i = 0; i < item_count; ++i) *seen.add_new() = 0;
  for (int position = 0; position < table.row_count(); ++position) {
    int row = table.row_at_position(position);
    if (row < 0) row = position;
    const int32_t index = table.row_data(row);
    if (index < 0 || index >= item_count || *seen.at(index)) continue;
    *seen.at(index) = 1;
    uint32_t flags = toolbar->item_flags_get(index);
    if (table.is_cell_checked(row, customize_column_visible)) flags &= ~static_cast<uint32_t>(tool_hidden);
    else flags |= tool_hidden;
    if (table.is_cell_checked(row, customize_column_group_end)) flags |= tool_group_end;
    else flags &= ~static_cast<uint32_t>(tool_group_end);
    toolbar->item_flags_set(index, flags);
    *new_order.add_new() = index;
  }
  if (new_order.count == item_count) {
    toolbar->order.clear();
    for (int32_t index : new_order) *toolbar->order.add_new() = index;
  }
  // Steps 2 to 4: appearance, size and rows.
  if (appearance_offered()) {
    const int32_t look = appearance_box.selected_value();
    if (look == toolbar_icons_only || look == toolbar_icons_and_label) toolbar->appearance = look;
  }
  toolbar->size_set(size_box.selected_value(), false);
  int rows = 0;
  if (toolbar->max_rows > 1 && rows_entry(rows)) toolbar->rows = rows;
  // Step 5: laid out, redrawn, and the owner told.
  toolbar->layout_dirty = true;
  toolbar->layout_items();
  toolbar->redraw_request();
  WindowBase* relayout = relayout_window ? relayout_window : owner;
  if (relayout) toolbar->size_changed();
  applying = false;
}

void CustomizeToolbarDialog::reset() {
  if (!toolbar_alive()) return;
  if (rows_offered()) rows_box.text_set(String::from_format("%d", toolbar->default_rows).c_str());
  toolbar->defaults_restore();
  rows_fill();
  apply(nullptr);
}

// ---- the notifications that apply ----

void CustomizeToolbarDialog::cell_changed(Control* table_control, Control* control, int row, int column) {
  if (table_control == &table && (column == customize_column_visible || column == customize_column_group_end))
    apply(nullptr);
}

void CustomizeToolbarDialog::row_moved(Control* table_control, int from, int to) {
  if (table_control == &table) apply(nullptr);
}

void CustomizeToolbarDialog::edit_changed_hook(Control* control, int code) {
  if (control == &appearance_box || control == &size_box) apply(nullptr);
}

void CustomizeToolbarDialog::editbox_changed(Control* editbox) {
  if (editbox == &rows_box) apply(nullptr);
}
