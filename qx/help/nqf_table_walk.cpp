// The walk over a table's records: the bytes between two cell markers
// become a cell's content, without running anything. Nested tables are kept
// whole inside their cell; only the markers of this table's own level count.
#include <algorithm>

#include "qx/help/nqf_blocks.h"
#include "qx/help/nqf_command_call.h"
#include "qx/help/nqf_commands.h"

namespace table_walk {

enum class CellKind { none, body, header, footer };

struct Walk {
  NQFTable& table;
  StringStream& stream;
  int32_t& widest;
  int32_t cell_start = 0;
  CellKind last = CellKind::none;
  bool row_wanted = true;  // the next body cell starts a row
  int32_t run = 0;         // header or footer cells of the current run

  // The bytes from the previous cell end to the marker at `end`.
  void content_take(StringStream& out, int32_t end) const {
    out.text.assign_exact(stream.text.data + cell_start, end - cell_start);
    out.cursor = 0;
  }

  void body_cell(int32_t end) {
    NQFRow* row = table.rows.last();
    const bool after_run = last == CellKind::header || last == CellKind::footer;
    if (!row || row_wanted || (after_run && row->cells.count > 0)) row = table.rows.add_new();
    row_wanted = false;
    last = CellKind::body;
    if (row->cells.count >= nqf_table_cells_max) return;
    content_take(row->cells.add_new()->content, end);
    widest = std::max(widest, row->cells.count);
  }

  // A header (footer) cell of the next column of the current run.
  void edge_cell(int32_t end, CellKind kind) {
    if (last != kind) run = 0;
    last = kind;
    if (kind == CellKind::header) table.has_header = true;
    if (kind == CellKind::footer) table.has_footer = true;
    if (run >= nqf_table_cells_max) return;
    while (table.columns.count <= run) table.columns.add_new();
    NQFColumn* column = table.columns.at(run);
    content_take(kind == CellKind::header ? column->header : column->footer, end);
    ++run;
    widest = std::max(widest, run);
  }
};

}  // namespace table_walk

bool nqf_table_walk(StringStream& stream, NQFTable& table, int32_t& widest) {
  using table_walk::CellKind;
  widest = 0;
  table_walk::Walk walk{table, stream, widest};
  walk.cell_start = stream.cursor;
  int level = 1;
  NQFCommandCall call;
  while (stream.more()) {
    const int32_t record_start = stream.cursor;
    call.clear();
    if (!nqf_record_read(stream, call)) return false;
    if (call.id == nqf_cmd_table) {
      ++level;
      continue;
    }
    if (call.id == nqf_cmd_tend && --level == 0) return true;
    if (level != 1) continue;
    switch (call.id) {
      case nqf_cmd_tc: walk.body_cell(record_start); break;
      case nqf_cmd_th: walk.edge_cell(record_start, CellKind::header); break;
      case nqf_cmd_tf: walk.edge_cell(record_start, CellKind::footer); break;
      case nqf_cmd_tr:
        walk.row_wanted = true;
        walk.last = CellKind::none;
        break;
      default: continue;
    }
    walk.cell_start = stream.cursor;
  }
  return true;
}
