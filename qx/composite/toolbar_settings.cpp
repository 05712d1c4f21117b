// The toolbar engine's customisation: the custom order and its text form,
// the defaults, the debug lines and the texts of its commands.
#include <climits>
#include <cstdio>

#include "qx/composite/toolbar_core.h"
#include "qx/window/window_base.h"

namespace {

// The value bits of one stored pair.
constexpr uint32_t toolbar_custom_hidden_bit = 0x1;
constexpr uint32_t toolbar_custom_group_end_bit = 0x2;

// A decimal number at s (an optional '-' when signed); saturates at the
// 64-bit limits so that any run of digits is read whole. False without a
// digit.
bool toolbar_number_read(const char*& s, bool is_signed, int64_t& out) {
  bool negative = false;
  const char* p = s;
  if (is_signed && *p == '-') {
    negative = true;
    ++p;
  }
  if (*p < '0' || *p > '9') return false;
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    int digit = *p - '0';
    value = value > (INT64_MAX - digit) / 10 ? INT64_MAX : value * 10 + digit;
  }
  out = negative ? -value : value;
  s = p;
  return true;
}

}  // namespace

void ToolbarCore::order_reset() {
  pressed = nullptr;
  mouse_down_item = nullptr;
  hot_index = -1;
  order.clear();
  layout_dirty = true;
  redraw_request();
}

void ToolbarCore::defaults_restore() {
  for (ToolItem* item : items) {
    item->flags = (item->flags & tool_hidden_default) ? (item->flags | tool_hidden) : (item->flags & ~tool_hidden);
    item->flags = (item->flags & tool_group_end_default) ? (item->flags | tool_group_end) : (item->flags & ~tool_group_end);
  }
  order_reset();
}

void ToolbarCore::order_normalize() {
  if (order.count != items.count) {
    order.clear();
    return;
  }
  for (int i = 0; i < order.count; ++i) {
    int index = *order.at(i);
    if (index != i) return;
    uint32_t flags = item_get(i)->flags;
    if (((flags & tool_hidden) != 0) != ((flags & tool_hidden_default) != 0)) return;
    if (((flags & tool_group_end) != 0) != ((flags & tool_group_end_default) != 0)) return;
  }
  order.clear();
}

String ToolbarCore::custom_order_text() {
  String text;
  for (int i = 0; i < order.count; ++i) {
    int n = *order.at(i);
    int v = 0;
    if (n >= 0 && n < items.count) {
      uint32_t flags = item_get(n)->flags;
      if (flags & tool_hidden) v |= toolbar_custom_hidden_bit;
      if (flags & tool_group_end) v |= toolbar_custom_group_end_bit;
    }
    char pair[32];
    std::snprintf(pair, sizeof pair, "%s%d,%d", i > 0 ? ";" : "", n, v);
    text += pair;
  }
  return text;
}

void ToolbarCore::custom_order_parse(const char* text) {
  order.clear();
  Throng<uint8_t> seen;
  for (int i = 0; i < items.count; ++i) *seen.add_new() = 0;
  const char* s = text ? text : "";
  int64_t n = 0;
  while (toolbar_number_read(s, true, n) && *s == ',') {
    ++s;
    // An entry that names no item, or an item already placed, is kept as
    // an entry that names none: it changes nothing and is skipped.
    bool names_item = n >= 0 && n < items.count && *seen.at(static_cast<int>(n)) == 0;
    int32_t entry = names_item ? static_cast<int32_t>(n) : -1;
    *order.add_new() = entry;
    int64_t v = 0;
    if (!toolbar_number_read(s, false, v)) break;
    if (names_item) {
      *seen.at(entry) = 1;
      ToolItem* item = item_get(entry);
      item->flags = (v & toolbar_custom_hidden_bit) ? (item->flags | tool_hidden) : (item->flags & ~tool_hidden);
      item->flags = (v & toolbar_custom_group_end_bit) ? (item->flags | tool_group_end) : (item->flags & ~tool_group_end);
    }
    if (*s != ';') break;
    ++s;
  }
  layout_dirty = true;
}

void ToolbarCore::debug_info_append(String& text) {
  char line[64];
  std::snprintf(line, sizeof line, "Toolbar height: %d\r\n", height);
  text += line;
  std::snprintf(line, sizeof line, "Toolbar item height: %d\r\n", item_height);
  text += line;
  std::snprintf(line, sizeof line, "Toolbar row height: %d\r\n", row_height);
  text += line;
  std::snprintf(line, sizeof line, "Toolbar padding: %d\r\n", edge_gap_get());
  text += line;
  std::snprintf(line, sizeof line, "Toolbar separator width: %d\r\n", separator_width);
  text += line;
}

void ToolbarCore::command_texts_collect(Deque<String>& texts, Deque<String>& names) {
  for (ToolItem* item : items) {
    String text = item->name;
    text += "\r\n";
    text += item->description;
    text += "\r\n";
    text += item->caption;
    if (text == "\r\n\r\n") continue;
    *texts.add_new() = text;
    *names.add_new() = item->name;
  }
}
