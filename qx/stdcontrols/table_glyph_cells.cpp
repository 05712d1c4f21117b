// TableControl: glyph cells. Their editor is a glyph combo box opened over
// the cell (selecting the glyph whose number is the cell text) and committed
// as that number in decimal; their drawing, and the picture or glyph square
// of text and checkbox cells, is here too (table_cell_pictures.h).
#include <algorithm>
#include <new>
#include <string>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/table_cell_pictures.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/window/canvas.h"
#include "qx/window/glyphs.h"
#include "qx/window/picture.h"
#include "qx/window/window_settings.h"

namespace {

constexpr int glyph_cells_setting_icon_quality = 102;

}  // namespace

void table_glyph_cell_draw(Canvas& canvas, const Rect& cell, int glyph, uint32_t color) {
  Rect r = cell;
  r.inset(TABLE_GLYPH_INSET);
  r.make_square();
  glyph_draw(canvas, glyph, r, color);
}

int table_cell_square_draw(Canvas& canvas, const Rect& cell, uint32_t cell_flags, intptr_t value, int row_height,
                           uint32_t color) {
  if (!(cell_flags & (CELL_PICTURE | CELL_GLYPH)) || value == 0) return 0;
  Rect square(cell.left, cell.top, cell.left + row_height - 1, cell.bottom);
  square.make_square();
  if (cell_flags & CELL_PICTURE) {
    int quality = std::clamp(window_setting_int(glyph_cells_setting_icon_quality), 0, 2);
    canvas.picture_draw(*reinterpret_cast<Picture*>(value), square, dib_draw_transparent, quality, 1.0);
  } else {
    table_glyph_cell_draw(canvas, square, static_cast<int>(value), color);
  }
  return row_height;
}

bool TableControl::glyph_editor_open(int row, int column) {
  glyph_editor_.reset();
  auto* box = new (std::nothrow) GlyphComboboxControl();
  if (!box) return false;
  glyph_editor_.reset(box);
  subcontrol_add(box);
  box->padding_off_set(true);
  if (window) box->window_set(window);
  box->subcontrols_register_all();
  box->select_index(cell_text(row, column).to_int());
  editor_place();
  box->clip_set(inner_rect, this);
  box->hidden_set(is_hidden());
  box->shown_set(true);
  if (window) box->focus_set(true);
  return true;
}

void TableControl::glyph_edit_commit() {
  auto* box = static_cast<GlyphComboboxControl*>(glyph_editor_.get());
  if (!box || !focus_cell_is_set()) return;
  int row = focus_row, column = focus_column;
  String chosen(std::to_string(box->selected_value()).c_str());
  String old = cell_text(row, column);
  if (chosen == old) return;
  cell_text_set(row, column, chosen);
  if (window) window->cell_edited(this, row, column, old);
}
