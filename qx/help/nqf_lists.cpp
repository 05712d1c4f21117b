// Bulleted and numbered lists: `list` opens (type 1 bullets, 2 numbers) or
// closes (type 0) a list, `li` starts an item, and the text flow draws a
// pending item's marker at the start of its first line.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "qx/core/name_value_list.h"
#include "qx/help/nqf_blocks.h"
#include "qx/help/nqf_document.h"
#include "qx/help/nqf_run.h"
#include "qx/window/canvas.h"
#include "qx/window/draw_list.h"
#include "qx/window/font_data.h"

namespace list_layout {

int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
int32_t var_int(const Var* v) { return v ? v->to_int() : 0; }
void var_add(Var* v, int64_t n) {
  if (v) v->int_set(clamp32(int64_t(v->to_int()) + n));
}

// The height of the current font and the width of the numbered list's
// sample text in it; zeros without a canvas.
void font_measure(NQFDocument& doc, int32_t& height, int32_t& number_width) {
  height = number_width = 0;
  if (!doc.canvas) return;
  FontData* f = doc.canvas->font_select(doc.font_build());
  if (!f) return;
  height = f->height;
  number_width = f->text_width(nqf_list_number_sample, static_cast<int>(std::strlen(nqf_list_number_sample)));
  doc.canvas->font_restore();
}

bool list_end(NQFDocument& doc) {
  doc.text_flush();
  if (doc.list_stack.count == 0) {
    doc.runtime_error("Unexpected end of list");
    return true;
  }
  if (doc.state.il) doc.state.il->int_set(doc.list_stack.last()->saved_left_indent);
  doc.list_stack.remove_last();
  doc.list_item_pending = false;
  return true;
}

bool run_list(NQFDocument& doc, NQFCommandCall& call) {
  const int32_t type = call.param_int(0);
  if (type == 0) return list_end(doc);
  doc.text_flush();
  int32_t height = 0, number_width = 0;
  font_measure(doc, height, number_width);
  NQFListRecord record;
  record.type = type;
  record.saved_left_indent = var_int(doc.state.il);
  record.marker_x = clamp32(int64_t(doc.left_offset) + record.saved_left_indent);
  record.line_height = height;
  String spec = call.count() > 1 ? call.param(1)->value.to_string() : String();
  NameValueList properties;
  String marked;
  if (!nqf_property_text_read(spec, properties, marked)) {
    doc.runtime_error("Illegal list specification \"%s\"", marked.c_str());
    return false;
  }
  nqf_list_properties_apply(record, properties);
  if (record.bullet_width < 0) {
    record.bullet_width = type == nqf_list_bullets ? height : type == nqf_list_numbers ? number_width : 0;
  }
  *doc.list_stack.add_new() = record;
  var_add(doc.state.il, record.bullet_width);
  doc.list_item_pending = true;
  var_add(doc.state.cy, record.spacing);
  return true;
}

bool run_li(NQFDocument& doc, NQFCommandCall&) {
  doc.paragraph_end_list();
  doc.list_item_pending = true;
  if (NQFListRecord* list = doc.list_stack.last()) var_add(doc.state.cy, list->spacing);
  return true;
}

// A filled black circle in the box, each edge moved inwards by the inset
// share and made square about the box's centre.
Rect bullet_rect(const Rect& box) {
  const double w = box.width(), h = box.height();
  const double side = std::min(w, h) * (1.0 - 2.0 * nqf_bullet_inset);
  const double cx = box.left + w / 2.0, cy = box.top + h / 2.0;
  const int32_t left = static_cast<int32_t>(std::lround(cx - side / 2.0));
  const int32_t top = static_cast<int32_t>(std::lround(cy - side / 2.0));
  const int32_t size = static_cast<int32_t>(std::lround(side));
  return Rect(left, top, left + size - 1, top + size - 1);
}

// The item number as a text run in the box, in the current font.
void number_draw(NQFDocument& doc, const Rect& box, int32_t number) {
  String text;
  text.format_set(nqf_list_number_format, number);
  doc.font_apply();
  FontData* f = doc.canvas ? doc.canvas->font_select(doc.current_font) : nullptr;
  if (!f) {
    doc.rendition->text_add(box, text.c_str(), text.length, nullptr, 0);
    return;
  }
  int32_t widths[32] = {};
  const int n = std::min(text.length, 32);
  for (int i = 0; i < n; ++i) {
    const FontABC& abc = f->abc[static_cast<unsigned char>(text.data[i])];
    widths[i] = abc.a + abc.b + abc.c;
  }
  doc.rendition->text_add(box, text.c_str(), n, widths, 0);
  doc.canvas->font_restore();
}

}  // namespace list_layout

void NQFDocument::list_marker_pending_draw() {
  if (!list_item_pending) return;
  list_item_pending = false;
  NQFListRecord* list = list_stack.last();
  if (!list || !rendition || !state.cy || output_off()) return;
  if (list->type != nqf_list_bullets && list->type != nqf_list_numbers) return;
  const int32_t y = state.cy->to_int();
  const Rect box(list->marker_x, y, list_layout::clamp32(int64_t(list->marker_x) + list->bullet_width - 1),
                 list_layout::clamp32(int64_t(y) + list->line_height - 1));
  const int before = rendition->count();
  if (list->type == nqf_list_bullets) {
    rendition->bullet_add(list_layout::bullet_rect(box), 0);
  } else {
    list_layout::number_draw(*this, box, list->counter);
  }
  ++list->counter;
  // A link that started on this line begins after the marker.
  const int line_first = line_start_item >= 0 && line_start_item < before ? line_start_item : before;
  for (NQFOpenLink& link : link_stack)
    if (link.first_item >= line_first) link.first_item = rendition->count();
}

void nqf_lists_install() {
  nqf_command_handler_set(nqf_cmd_list, list_layout::run_list);
  nqf_command_handler_set(nqf_cmd_li, list_layout::run_li);
}
