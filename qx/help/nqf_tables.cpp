// The `table` command: reads the table's properties and column markup,
// walks its records to the matching `tend`, spreads the column widths and
// lays out the header, body and footer rows with their cell backgrounds,
// row and column dividers and borders.
#include <algorithm>
#include <climits>
#include <vector>

#include "qx/core/name_value_list.h"
#include "qx/help/nqf_blocks.h"
#include "qx/help/nqf_document.h"
#include "qx/help/nqf_run.h"
#include "qx/window/draw_list.h"

namespace table_layout {

// Pen style of the divider lines (a solid pen).
constexpr int32_t pen_style_solid = 0;
// Colour values above this are no colour.
constexpr int32_t color_max = 0xFFFFFF;

int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
int32_t var_int(const Var* v) { return v ? v->to_int() : 0; }
void var_put(Var* v, int64_t n) {
  if (v) v->int_set(clamp32(n));
}
bool is_color(int32_t c) { return c >= 0 && c <= color_max; }

Rect rect_of(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return Rect(clamp32(left), clamp32(top), clamp32(right), clamp32(bottom));
}

// The table's values with negative thicknesses, spacings and paddings
// counted as 0.
struct Frame {
  int64_t border[4] = {0, 0, 0, 0};
  int64_t spacing[4] = {0, 0, 0, 0};
  int64_t padding[4] = {0, 0, 0, 0};
  int64_t divider_x = 0;
  int64_t divider_y = 0;
  int64_t left = 0;        // left edge of the table
  int64_t inner_left = 0;  // left edge of the first column
  int64_t inner_width = 0; // sum of the column widths
};

Frame frame_of(const NQFTable& t) {
  Frame f;
  for (int s = 0; s < 4; ++s) {
    f.border[s] = std::max(t.border[s], 0);
    f.spacing[s] = std::max(t.spacing[s], 0);
    f.padding[s] = std::max(t.padding[s], 0);
  }
  f.divider_x = std::max(t.divider_x, 0);
  f.divider_y = std::max(t.divider_y, 0);
  return f;
}

// One laid-out cell of a row: where its items start, its box, the
// background colour in effect after its content.
struct CellPlace {
  int item_first = 0;
  int64_t box_left = 0;
  int64_t box_width = 0;
  int32_t background = -1;
};

// Every rendition index the interpreter keeps moves past an item inserted
// at `index`.
void items_shift(NQFDocument& doc, int index) {
  auto shift = [index](int32_t& i) {
    if (i >= index) ++i;
  };
  if (NQFTopic* topic = doc.topic_get(doc.running_topic)) {
    for (NQFLink& link : topic->links) {
      shift(link.first_item);
      shift(link.last_item);
      if (link.hard_link_item >= 0) shift(link.hard_link_item);
    }
  }
  for (NQFOpenLink& link : doc.link_stack) shift(link.first_item);
  if (doc.line_start_item >= 0) shift(doc.line_start_item);
  if (doc.kept_item >= 0) shift(doc.kept_item);
  if (doc.keep_limit >= 0) shift(doc.keep_limit);
}

// A filled rectangle placed before the item at `index`.
void fill_insert(NQFDocument& doc, int index, const Rect& r, int32_t colour) {
  DrawList& list = *doc.rendition;
  DrawCommand* item = list.items.insert_new_at(index);
  item->code = draw_fill;
  item->rect = r;
  item->value2 = colour;
  if (r.bottom > list.content_height) list.content_height = r.bottom;
  items_shift(doc, index);
}

// Solid black lines of the thickness; the pen in force before is put back.
void lines_draw(NQFDocument& doc, const std::vector<Rect>& lines, int64_t thickness) {
  if (lines.empty() || thickness <= 0) return;
  DrawList& list = *doc.rendition;
  int32_t style = list.default_pen_style, colour = list.default_pen_colour, width = list.default_pen_width;
  if (DrawCommand* pen = list.command_find(draw_pen)) {
    style = pen->value1;
    colour = pen->value2;
    width = pen->value3;
  }
  list.pen_add(pen_style_solid, 0, clamp32(thickness));
  for (const Rect& r : lines) list.line_add(r);
  list.pen_add(style, static_cast<uint32_t>(colour), width);
}

// Runs the column's markup and the cell's content in the content area from
// (left, top) to the right limit `right`; answers the height the content
// used, an unfinished last line included.
int64_t cell_run(NQFDocument& doc, NQFColumn& column, StringStream* content, int64_t left, int64_t top,
                 int64_t right) {
  const int64_t il = var_int(doc.state.il), ir = var_int(doc.state.ir);
  doc.left_offset = clamp32(left - il);
  doc.right_offset = clamp32(int64_t(doc.available_width) - ir - 1 - right);
  var_put(doc.state.cy, top);
  doc.carriage_return();
  var_put(doc.state.paraline, 0);
  if (column.default_markup.text.length > 0) doc.stream_run(column.default_markup);
  if (content && content->text.length > 0) doc.stream_run(*content);
  doc.text_flush();
  if (!doc.line_start) doc.line_end();
  return std::max<int64_t>(int64_t(var_int(doc.state.cy)) - top, 0);
}

// Lays out one row at `top` (one content stream per column, null for an
// empty cell); answers its height.
int64_t row_lay(NQFDocument& doc, NQFTable& t, const Frame& f, int64_t top, const std::vector<StringStream*>& cells,
                bool divider_after) {
  const int n = t.columns.count;
  std::vector<CellPlace> places(static_cast<size_t>(n));
  int64_t x = f.inner_left, tallest = 0;
  for (int c = 0; c < n; ++c) {
    NQFColumn& column = *t.columns.at(c);
    CellPlace& place = places[static_cast<size_t>(c)];
    place.box_left = x;
    place.box_width = std::max<int64_t>(int64_t(column.width) - (c < n - 1 ? f.divider_x : 0), 0);
    place.item_first = doc.rendition->count();
    const int64_t left = x + f.spacing[nqf_side_left] + f.padding[nqf_side_left];
    const int64_t right = x + place.box_width - f.spacing[nqf_side_right] - f.padding[nqf_side_right];
    const int64_t content_top = top + f.spacing[nqf_side_top] + f.padding[nqf_side_top];
    tallest = std::max(tallest, cell_run(doc, column, cells[static_cast<size_t>(c)], left, content_top, right));
    place.background = var_int(doc.state.cellb);
    x += column.width;
  }
  const int64_t height = tallest + f.padding[nqf_side_top] + f.padding[nqf_side_bottom] + f.spacing[nqf_side_top] +
                         f.spacing[nqf_side_bottom] + f.divider_y;
  // From the right, so that the places of the cells to the left stay put.
  for (int c = n - 1; c >= 0; --c) {
    const CellPlace& p = places[static_cast<size_t>(c)];
    if (!is_color(p.background) || p.box_width <= 0 || height <= 0) continue;
    fill_insert(doc, p.item_first, rect_of(p.box_left, top, p.box_left + p.box_width - 1, top + height - 1),
                p.background);
  }
  if (divider_after && f.divider_y > 0) {
    const int64_t y = top + height - f.divider_y + f.divider_y / 2;
    lines_draw(doc, {rect_of(f.inner_left, y, f.inner_left + f.inner_width - 1, y)}, f.divider_y);
  }
  return height;
}

// The header row, the body rows and the footer row from `top`; answers
// the bottom of the last row.
int64_t rows_lay(NQFDocument& doc, NQFTable& t, const Frame& f, int64_t top) {
  const int n = t.columns.count;
  std::vector<StringStream*> cells(static_cast<size_t>(n));
  int64_t y = top;
  if (t.has_header) {
    for (int c = 0; c < n; ++c) cells[static_cast<size_t>(c)] = &t.columns.at(c)->header;
    y += row_lay(doc, t, f, y, cells, true);
  }
  for (int r = 0; r < t.rows.count; ++r) {
    NQFRow& row = *t.rows.at(r);
    for (int c = 0; c < n; ++c)
      cells[static_cast<size_t>(c)] = c < row.cells.count ? &row.cells.at(c)->content : nullptr;
    const bool divider = r < t.rows.count - 1 || t.has_footer;
    row.height = clamp32(row_lay(doc, t, f, y, cells, divider));
    y += row.height;
  }
  if (t.has_footer) {
    for (int c = 0; c < n; ++c) cells[static_cast<size_t>(c)] = &t.columns.at(c)->footer;
    y += row_lay(doc, t, f, y, cells, false);
  }
  return y;
}

// Column dividers over the rows, then the left, right and bottom borders.
void frame_draw(NQFDocument& doc, NQFTable& t, const Frame& f, int64_t rows_top, int64_t rows_bottom) {
  const int n = t.columns.count;
  if (f.divider_x > 0 && rows_bottom > rows_top) {
    std::vector<Rect> lines;
    int64_t x = f.inner_left;
    for (int c = 0; c < n - 1; ++c) {
      x += t.columns.at(c)->width;
      const int64_t line_x = x - f.divider_x + f.divider_x / 2;
      lines.push_back(rect_of(line_x, rows_top, line_x, rows_bottom - 1));
    }
    lines_draw(doc, lines, f.divider_x);
  }
  DrawList& list = *doc.rendition;
  const int64_t right = f.inner_left + f.inner_width + f.border[nqf_side_right] - 1;
  auto border = [&](int side, const Rect& r) {
    if (f.border[side] > 0 && is_color(t.border_color[side]))
      list.fill_add(r, static_cast<uint32_t>(t.border_color[side]));
  };
  border(nqf_side_left, rect_of(f.left, rows_top, f.inner_left - 1, rows_bottom - 1));
  border(nqf_side_right, rect_of(f.inner_left + f.inner_width, rows_top, right, rows_bottom - 1));
  border(nqf_side_bottom, rect_of(f.left, rows_bottom, right, rows_bottom + f.border[nqf_side_bottom] - 1));
}

// Lays the walked table out from the current position.
void table_lay(NQFDocument& doc, NQFTable& t) {
  const int32_t saved_left = doc.left_offset, saved_right = doc.right_offset;
  Frame f = frame_of(t);
  const int64_t indent = int64_t(doc.left_offset) + var_int(doc.state.il);
  const int64_t available = int64_t(doc.text_width()) - t.margin[nqf_side_left] - t.margin[nqf_side_right] -
                            f.border[nqf_side_left] - f.border[nqf_side_right];
  const double fs = doc.state.fs ? doc.state.fs->to_double() : 0.0;
  const double char_size = nqf_char_per_fs * fs;
  const int32_t a = clamp32(available);
  const int32_t width = nqf_width_resolve(t.width, 100, a, char_size).width;
  nqf_columns_spread(t, a, width, char_size);
  f.left = indent + t.margin[nqf_side_left];
  f.inner_left = f.left + f.border[nqf_side_left];
  for (NQFColumn& c : t.columns) f.inner_width += c.width;

  const int64_t top = int64_t(var_int(doc.state.cy)) + t.margin[nqf_side_top];
  const int64_t rows_top = top + f.border[nqf_side_top];
  const int64_t right = f.inner_left + f.inner_width + f.border[nqf_side_right] - 1;
  if (f.border[nqf_side_top] > 0 && is_color(t.border_color[nqf_side_top]))
    doc.rendition->fill_add(rect_of(f.left, top, right, rows_top - 1),
                            static_cast<uint32_t>(t.border_color[nqf_side_top]));
  const int64_t rows_bottom = rows_lay(doc, t, f, rows_top);
  frame_draw(doc, t, f, rows_top, rows_bottom);

  var_put(doc.state.cy, rows_bottom + f.border[nqf_side_bottom] + t.margin[nqf_side_bottom]);
  doc.left_offset = saved_left;
  doc.right_offset = saved_right;
  doc.carriage_return();
  var_put(doc.state.paraline, 0);
}

// Column k's default markup from parameter k + 1, compiled.
void column_markup_compile(NQFDocument& doc, NQFTable& t, NQFCommandCall& call) {
  const int last = std::min(call.count(), nqf_table_columns_max + 1);
  for (int k = 1; k < last; ++k) {
    while (t.columns.count < k) t.columns.add_new();
    NQFColumn* column = t.columns.at(k - 1);
    column->default_markup.text.clear();
    column->default_markup.cursor = 0;
    doc.compile_text(call.param(k)->value.to_string(), &column->default_markup);
    column->default_markup.cursor = 0;
  }
}

// The column count: `nc` when given, else the widest row, at most
// nqf_table_columns_max; the columns made to match it.
int32_t columns_settle(NQFTable& t, int32_t widest) {
  int32_t count = t.column_count >= 0 ? t.column_count : widest;
  count = std::min(count, nqf_table_columns_max);
  if (count <= 0) return 0;
  while (t.columns.count < count) t.columns.add_new();
  if (t.columns.count > count) t.columns.remove_range(count, t.columns.count - 1);
  return count;
}

// The table's records, whatever else happens, are read past.
bool table_build(NQFDocument& doc, NQFCommandCall& call, NQFTable& t) {
  String spec = call.count() > 0 ? call.param(0)->value.to_string() : String();
  NameValueList properties;
  String marked;
  if (!nqf_property_text_read(spec, properties, marked)) {
    doc.runtime_error("Illegal table specification \"%s\"", marked.c_str());
    return false;
  }
  nqf_table_properties_apply(t, properties);
  column_markup_compile(doc, t, call);
  // The table starts below whatever the current line holds.
  doc.text_flush();
  if (!doc.line_start && doc.flow_ready()) doc.line_end();
  int32_t widest = 0;
  if (!doc.current_stream || !nqf_table_walk(*doc.current_stream, t, widest)) return false;
  if (columns_settle(t, widest) == 0) {
    doc.runtime_error("Table cannot have 0 columns.");
    return false;
  }
  // Cells run one stream deeper; past the limit the nesting error is drawn
  // and the table fails.
  if (doc.stream_depth >= nqf_stream_depth_max) {
    StringStream none;
    doc.stream_run(none);
    return false;
  }
  if (!doc.flow_ready() || doc.output_off()) return true;
  table_lay(doc, t);
  return true;
}

bool run_table(NQFDocument& doc, NQFCommandCall& call) {
  NQFTable* t = doc.table_stack.add_new();
  const int depth = doc.table_stack.count;
  const bool ok = table_build(doc, call, *t);
  if (doc.table_stack.count == depth) doc.table_stack.remove_last();
  return ok;
}

}  // namespace table_layout

bool nqf_property_text_read(const String& text, NameValueList& list, String& marked) {
  StringStream reader;
  reader.text = text;
  const int result = list.parse(reader);
  if (result == NAME_VALUE_OK) return true;
  marked = text;
  String note(" <-- ");
  note.append(name_value_error_text(result));
  note.append(" --> ");
  const int at = std::clamp(reader.cursor, 0, text.length);
  marked.insert_str(note, at);
  return false;
}

void nqf_tables_install() { nqf_command_handler_set(nqf_cmd_table, table_layout::run_table); }
