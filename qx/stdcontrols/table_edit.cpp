// TableControl: editing a cell in place (opening the editor over the focus
// cell, committing its text with the cell-edited notification carrying the
// old text, ending or cancelling), the editor's events, and the table's
// teardown, which commits an open edit first.
#include <string>

#include "qx/controls/control_factory.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_file_editor.h"
#include "qx/stdcontrols/table_settings.h"
#include "qx/window/window_settings.h"

namespace {

// Table flags of editing.
constexpr uint32_t TABLE_EDIT_COMMITTED = 0x20000000;
// A multi-line editor without wrapping: its option bits.
constexpr uint32_t EDITOR_UNWRAPPED_OPTIONS = 0x1800;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;

TableFileEditorFactory file_editor_factory = nullptr;

EditboxControl* editbox_of(Control* control) {
  return control ? static_cast<EditboxControl*>(control->as_editbox()) : nullptr;
}

// Every line break (CR, LF or CR LF) as CR LF.
String crlf_lines(const String& text) {
  std::string out;
  const char* p = text.data ? text.data : "";
  for (int i = 0; i < text.length; ++i) {
    char c = p[i];
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      if (c == '\r' && i + 1 < text.length && p[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  String result;
  result.append(out.data(), static_cast<int>(out.size()));
  return result;
}

String crlf_lines_w(const String& text_w) {
  std::wstring out;
  const wchar_t* p = text_w.length ? text_w.c_str_w() : L"";
  for (size_t i = 0; p[i]; ++i) {
    wchar_t c = p[i];
    if (c == L'\r' || c == L'\n') {
      out += L"\r\n";
      if (c == L'\r' && p[i + 1] == L'\n') ++i;
    } else {
      out += c;
    }
  }
  String result;
  result.append_w(out.c_str(), static_cast<int>(out.size()));
  return result;
}

// Whether a key the window routes with `source` as its target was typed in
// the editor: the target is the editor itself, or the table (or a control
// holding it) whose keyboard focus lies in the editor.
bool key_from_editor(TableControl* table, Control* editor, Control* source) {
  if (!source) return false;
  if (source == editor) return true;
  bool holds_table = false;
  for (Control* c = table; c && !holds_table; c = c->owner()) holds_table = c == source;
  if (!holds_table) return false;
  Control* leaf = table->active_leaf();
  return leaf && (leaf == editor || editor->is_subcontrol(leaf));
}

}  // namespace

TableFileEditorFactory table_file_editor_factory_set(TableFileEditorFactory factory) {
  TableFileEditorFactory before = file_editor_factory;
  file_editor_factory = factory;
  return before;
}

TableFileEditorFactory table_file_editor_factory() { return file_editor_factory; }

// ---- questions ----

bool TableControl::is_editing_cell(int row, int column) const {
  return open_editor() && row == focus_row && column == focus_column;
}

bool TableControl::cell_from_tab_number(int number, int& row, int& column) const {
  int columns = column_count();
  if (columns <= 0) return false;
  int index = number - columns - 2 - (corner_control_ ? 1 : 0);
  if (index < 0 || !is_valid_row(index / columns)) return false;
  row = index / columns;
  column = index % columns;
  return true;
}

bool TableControl::control_cell_find(const Control* control, int& row, int& column) const {
  if (!control) return false;
  if (control == open_editor()) {
    if (!focus_cell_is_set()) return false;
    row = focus_row;
    column = focus_column;
    return true;
  }
  int r, c;
  if (!cell_from_tab_number(control->id, r, c) || cell_control(r, c) != control) return false;
  row = r;
  column = c;
  return true;
}

Control* TableControl::editor_create(int row, int column) {
  const TableColumn* col = this->column(column);
  if (!col) return nullptr;
  if (col->flags & COLUMN_FILE_PATH) return file_editor_factory ? file_editor_factory(this, column) : nullptr;
  if (!col->column_editor.get()) return nullptr;
  return control_clone(col->column_editor.get());
}

// ---- beginning ----

bool TableControl::begin_edit(int row, int column) {
  // Step 1.
  if (!is_shown() || (flags & control_unfocusable)) return false;
  if (is_editing_cell(row, column)) return true;
  // Step 2: a locked table moves only the focus.
  if (!is_valid_row(row) || is_row_hidden(row)) return false;
  if (edit_lock > 0) {
    focus_cell_set(row, column, TABLE_FOCUS_NO_EDITOR);
    return false;
  }
  // Step 3: the column and the cell.
  const TableColumn* col = this->column(column);
  if (!col || !is_valid_cell(row, column)) return false;
  if (col->type != table_column_text && col->type != table_column_glyph && col->type != table_column_integer)
    return false;
  if ((col->flags & (COLUMN_READ_ONLY | COLUMN_DISABLED_LOOK)) || (store_.flags(row, column) & CELL_DISABLED))
    return false;
  // Step 4.
  end_edit(false);
  focus_cell_clear(TABLE_CLEAR_NO_BUTTONS);
  // Step 5: the window may refuse.
  if (window && window->cell_edit_query(this, row, column, true)) return false;
  // Step 6.
  swap_anchor_drop();
  focus_row = row;
  focus_column = column;
  scroll_to_cell(row, column, 0);
  update_scrollbars();
  // Step 7: the editor.
  bool editing = true;
  if (!(table_flags & TABLE_NO_EDITOR) && !(flags & control_disabled)) {
    if (window && !has_focus()) focus_set(true);
    // A column made without any editor only takes the focus; one whose
    // editor could not be made answers false.
    bool editor_source = col->column_editor.get() || (col->flags & COLUMN_FILE_PATH) || col->type == table_column_glyph;
    editing = editor_open(row, column) || !editor_source;
  }
  // Step 8.
  invalidate();
  header_scales_update();
  feature_buttons_update();
  cell_focus_changed_send(row, column, true);
  return editing;
}

bool TableControl::editor_open(int row, int column) {
  const TableColumn& col = *columns_[column];
  if (col.type == table_column_glyph) return glyph_editor_open(row, column);
  Control* editor = editor_create(row, column);
  if (!editor) return false;
  cell_editor_.reset(editor);
  subcontrol_add(editor);
  editor->flags2 = (editor->flags2 & ~control2_fixed_pitch) | (flags2 & control2_fixed_pitch);
  editor->charset = charset;
  editor->font_face = font_face;
  editor->font_scale = font_scale;
  // The table's size step too: its text is as large as the cells' own.
  editor->font_step_set(font_step, false);
  if (window) editor->window_set(window);
  editor->subcontrols_register_all();
  if (EditboxControl* box = editbox_of(editor)) {
    if (col.flags & COLUMN_MULTI_LINE) {
      box->multi_line_set(true);
      if (editor_line_mode == 0) {
        box->word_wrap_set(true);
      } else {
        box->word_wrap_set(false);
        box->padding_off_set(true);
        box->options |= EDITOR_UNWRAPPED_OPTIONS;
      }
    } else {
      box->padding_off_set(true);
    }
    if (col.type == table_column_integer) box->input_type_set(editbox_input_signed);
  }
  editor_text_load(row, column);
  if (EditboxControl* box = editbox_of(editor)) {
    // The text lines up with the cells' own: the cell margin at the sides,
    // none above and below, single line spacing.
    box->layout.margins = Margins{cell_margin, 0.0, cell_margin, 0.0};
    box->layout.line_spacing_set(1.0);
  }
  editor_place();
  editor->clip_set(inner_rect, this);
  editor_created(row, column, editor);
  if (!cell_editor_) return false;
  editor->hidden_set(is_hidden());
  editor->shown_set(true);
  // Its own buttons follow the font it took; it is laid out again with them.
  if (EditboxControl* box = editbox_of(editor); box && box->feature_buttons.count > 0) {
    for (EditboxFeatureButton& b : box->feature_buttons) {
      if (b.button) b.button->metrics_update(0);
    }
    box->client_rect_calc();
  }
  if (window) editor->focus_set(true);
  return true;
}

void TableControl::editor_text_load(int row, int column) {
  Control* editor = cell_editor_.get();
  EditboxControl* box = editbox_of(editor);
  const TableColumn& col = *columns_[column];
  if (col.type == table_column_integer || !is_cell_utf16(row, column)) {
    String text = cell_text(row, column);
    if (box) {
      box->text_mode_set(editbox_mode_8bit);
      box->text_set_fresh(text.c_str());
    } else {
      editor->text_set(text.c_str());
    }
    return;
  }
  String text_w = cell_text_w(row, column);
  const wchar_t* p = text_w.length ? text_w.c_str_w() : L"";
  if (box) {
    box->text_mode_set(editbox_mode_utf16);
    box->text_set_fresh_w(p);
  } else {
    editor->text_set_w(p);
  }
}

// ---- placing ----

void TableControl::editor_place() {
  Control* editor = open_editor();
  if (!editor || !focus_cell_is_set()) return;
  Rect r = cell_rect(focus_row, focus_column);
  if (r.is_empty()) {
    editor->rect_set(Rect(-1, -1, -2, -2));
    return;
  }
  if (!column_dividers_shown()) r.right += grid_width();
  EditboxControl* box = editbox_of(editor);
  if ((columns_[focus_column]->flags & COLUMN_MULTI_LINE) && editor_line_mode == 0 && box) {
    if (editor == cell_editor_.get()) {
      // Three text lines high, centred on the cell.
      int height = 3 * std::max(1, box->line_height_get()) + 2 * box->padding;
      int centre = (r.top + r.bottom) / 2;
      r.top = centre - height / 2;
      r.bottom = r.top + height - 1;
    } else {
      r.top -= row_height;
      r.bottom += row_height;
    }
    // Kept in the rows area.
    Rect area = rows_area();
    if (r.bottom > area.bottom) {
      r.top -= r.bottom - area.bottom;
      r.bottom = area.bottom;
    }
    if (r.top < area.top) r.top = area.top;
  } else {
    int extra = window_setting_int(setting_table_padding_y);
    r.top += extra / 2;
    r.bottom -= (extra + 1) / 2;
  }
  editor->rect_set(r);
}

// ---- committing and ending ----

void TableControl::commit_edit() {
  if (!focus_cell_is_set()) return;
  if (!cell_editor_) {
    glyph_edit_commit();
    return;
  }
  int row = focus_row, column = focus_column;
  Control* editor = cell_editor_.get();
  EditboxControl* box = editbox_of(editor);
  if (columns_[column]->type == table_column_integer) {
    String text = box ? box->text() : editor->text_get();
    cell_int_set(row, column, text.length == 0 ? TABLE_INT_BLANK : text.to_int());
    return;
  }
  // A text that differs from the cell's only in the form of its line
  // breaks is no edit: the cell keeps its own bytes (and no undo record is
  // made for merely passing through it).
  if (is_cell_utf16(row, column)) {
    String text_w = crlf_lines_w(box ? box->text_w() : editor->text_get());
    String old_w = cell_text_w(row, column);
    if (text_w == old_w || text_w == crlf_lines_w(old_w)) return;
    cell_text_w_set(row, column, text_w);
    if (window) window->cell_edited(this, row, column, old_w);
    return;
  }
  String text = crlf_lines(box ? box->text() : editor->text_get());
  String old = cell_text(row, column);
  if (text == old || text == crlf_lines(old)) return;
  cell_text_set(row, column, text);
  if (window) window->cell_edited(this, row, column, old);
}

bool TableControl::end_edit(bool cancel) {
  // Step 1.
  if (!open_editor()) return false;
  // Step 2.
  if (cancel) {
    table_flags &= ~TABLE_EDIT_COMMITTED;
  } else {
    table_flags |= TABLE_EDIT_COMMITTED;
    commit_edit();
  }
  // Step 3.
  row_repaint(focus_row);
  if (window) {
    Control* leaf = active_leaf();
    Control* editor = open_editor();
    if (leaf && leaf != this && (leaf == editor || editor->is_subcontrol(leaf))) leaf->focus_release(true);
  }
  // Step 4.
  std::unique_ptr<Control> gone = std::move(cell_editor_);
  gone.reset();
  std::unique_ptr<Control> gone_glyph = std::move(glyph_editor_);
  gone_glyph.reset();
  // Step 5.
  feature_buttons_update();
  return true;
}

// ---- events from the editor ----

void TableControl::edit_changed(Control* source, int code) {
  if (source && source == open_editor()) commit_edit();
  flags2 |= control2_changed_mark;
  if (window) window->table_edit_hook(this, source, code);
}

bool TableControl::subcontrol_key(ControlArg source, ControlArg key, ControlArg) {
  if (!cell_editor_ || !(table_flags & TABLE_EDITOR_KEYS)) return false;
  if (key != KEY_ENTER && key != KEY_ESCAPE) return false;
  if (!key_from_editor(this, cell_editor_.get(), reinterpret_cast<Control*>(source))) return false;
  end_edit(key == KEY_ESCAPE);
  return true;
}

void TableControl::radio_checked(ControlArg radio) {
  Control* control = reinterpret_cast<Control*>(radio);
  int row, column;
  if (!control_cell_find(control, row, column)) return;
  columns_[column]->selected_row = row;
  flags2 |= control2_changed_mark;
  if (window) window->cell_radio_hook(this, control, row, column);
}

void TableControl::subcontrol_focus_changed(Control* sub, bool gained) {
  if (!gained || !sub || sub == open_editor()) return;
  int row, column;
  if (!control_cell_find(sub, row, column) || (row == focus_row && column == focus_column)) return;
  cell_focus_query_send(row, column, true);
  focus_row = row;
  focus_column = column;
  scroll_to_cell(row, column, 0);
  cell_focus_changed_send(row, column, true);
  invalidate();
}

void TableControl::focus_changed(bool gained) {
  static bool passing = false;
  if (!gained || passing) return;
  Control* target = open_editor();
  if (!target && focus_cell_is_set()) target = cell_control(focus_row, focus_column);
  if (!target) return;
  passing = true;
  target->focus_set(true);
  passing = false;
}

void TableControl::hide_before(bool hiding) {
  if (hiding) end_edit(false);
  Control::hide_before(hiding);
}

// ---- teardown ----

TableControl::~TableControl() {
  // An open edit is stored (and reported) before any row goes.
  end_edit(false);
  detach_window();
}
