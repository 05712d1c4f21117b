// TableControl: the forms of adding columns, swapping and hiding them, and
// their names, header buttons and alignment.
#include <algorithm>
#include <cwchar>

#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/core/cstr.h"
#include "qx/core/wcstr.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_list_editor.h"

// ---- the column record ----

// ---- the list editor ----

Control* TableColumnEditor::plain_make(const Maker& maker) {
  // Returns null when no create hook is given or creation fails; otherwise the caller owns the new
  // editor.
  if (!maker.create) return nullptr;
  Control* editor = maker.create(TABLE_LIST_EDITOR_OPTION2);
  if (!editor) return nullptr;
  editor->padding_off_set(true);
  // Explicitly turns list-only off, so the plain editor accepts typed text.
  if (maker.list_only_set) maker.list_only_set(editor, false);
  return editor;
}

// Makes the plain editor on first use. The state changes inside a const method, so mere readers
// that must not create a control use made() instead.
Control* TableColumnEditor::get() const {
  if (due_) {
    // Cleared before the attempt: a failed creation is not retried, and later calls return null
    // until an editor is adopted or made due again.
    due_ = false;
    if (Control* editor = plain_make(maker_)) {
      editor->flags |= flags_;
      editor_.adopt(editor);
      // Gives the column's prototype pointer the same value that column_insert_editor sets for an
      // editor made at once.
      if (prototype_) *prototype_ = editor;
    }
  }
  return editor_.get();
}

// Takes ownership and cancels a plain editor still due, so get() cannot later replace the one
// given here. Flags collected earlier are applied to it.
void TableColumnEditor::adopt(Control* editor) {
  due_ = false;
  editor_.adopt(editor);
  if (editor) editor->flags |= flags_;
}

// Drops the present editor and only records how to make the next. The prototype address must stay
// valid until then; it can point into a TableColumn because the table holds its records by
// pointer, so they do not move when columns_ grows.
void TableColumnEditor::due_set(const Maker& maker, Control** prototype) {
  editor_.reset();
  due_ = maker.create != nullptr;
  maker_ = maker;
  prototype_ = prototype;
}

void TableColumnEditor::control_flags_add(uint32_t flags) {
  // Remembered as well as applied, so an editor made or adopted later receives the same flags.
  flags_ |= flags;
  if (Control* editor = editor_.get()) editor->flags |= flags;
}

// Answers questions about a column's editor without making one for each column: its own editor if
// made, otherwise one model shared by all columns whose editor is due. A change to the model would
// therefore show for all of them. Null means the column has no editor and none is due.
Control* TableControl::list_editor_or_model(const TableColumn& col) const {
  if (Control* editor = col.column_editor.made()) return editor;
  if (!col.column_editor.due()) return nullptr;
  // The first due column that asks supplies the maker; later ones reuse the model even if their
  // maker differs.
  if (!plain_editor_model_) plain_editor_model_.reset(TableColumnEditor::plain_make(col.column_editor.maker()));
  return plain_editor_model_.get();
}

TableColumn::TableColumn() = default;
TableColumn::~TableColumn() = default;

// Right alignment wins if both bits are set; centred_set and right_set keep them exclusive, but
// flags given at insertion are not checked.
int TableColumn::alignment() const {
  if (flags & COLUMN_RIGHT_ALIGNED) return TABLE_ALIGN_RIGHT;
  if (flags & COLUMN_CENTRED) return TABLE_ALIGN_CENTRE;
  return TABLE_ALIGN_LEFT;
}

// Codes other than centre and right fall back to left.
void TableColumn::alignment_set(int code) {
  if (code == TABLE_ALIGN_CENTRE) centred_set(true);
  else if (code == TABLE_ALIGN_RIGHT) right_set(true);
  else left_set();
}

// Switching on clears the opposite bit; switching off clears only its own, so centred_set(false)
// leaves a right-aligned column as it is.
void TableColumn::centred_set(bool on) {
  if (on) flags = (flags | COLUMN_CENTRED) & ~COLUMN_RIGHT_ALIGNED;
  else flags &= ~COLUMN_CENTRED;
}

void TableColumn::right_set(bool on) {
  if (on) flags = (flags | COLUMN_RIGHT_ALIGNED) & ~COLUMN_CENTRED;
  else flags &= ~COLUMN_RIGHT_ALIGNED;
}

// ---- adding ----

namespace {

// Gives null both for no control and for a control that as_editbox does not recognise, so callers
// need a single test.
EditboxControl* editbox_of(Control* control) {
  return control ? static_cast<EditboxControl*>(control->as_editbox()) : nullptr;
}

}  // namespace

// The common path under the insert methods: the cells are added first, then the record, then all
// stored column indexes are adjusted. Returns the final position, or -1 if the store cannot add
// the cells.
int TableControl::column_insert_core(int position, const char* name, uint32_t column_flags, double width_weight) {
  // Step 1: the record and its cells.
  position = std::clamp(position, 0, column_count());
  // An append takes one column of the cells reserved by column_cells_ahead; an insert further left
  // needs new cells of its own.
  if (column_cells_ahead_ > 0 && position == column_count()) --column_cells_ahead_;
  else if (!store_.columns_insert(position, 1)) return -1;
  auto column = std::make_unique<TableColumn>();
  column->flags = column_flags;
  column->width_weight = width_weight;
  // Step 2: the header: its button is made when it is first placed or
  // needed (header_button), from the name.
  column->header_text = String(name ? name : "");
  // Step 4: the sort type of the numeric flags.
  if (column_flags & COLUMN_NUMERIC_SORT) column->sort_type = sort_numeric_blank_zero;
  // Checked second, so blanks-low wins when both numeric flags are given.
  if (column_flags & COLUMN_SORT_BLANKS_LOW) column->sort_type = sort_numeric_blank_low;
  columns_.insert(columns_.begin() + position, std::move(column));
  // Step 3: the pixel width from the weight.
  column_ratio_width_apply(position);
  // Step 6: references at or after the new column move up with their columns.
  for (int32_t* ref : {&sort_column, &sort2_column, &sort3_column, &row_disable_column, &file_drop_column,
                       &typeahead_column}) {
    // Inserting at 1 turns a reference of 2 into 3 and leaves 0 alone. An unset -1 stays, as
    // position is never negative.
    if (*ref >= position) ++*ref;
  }
  if (keys1_column_ >= position) ++keys1_column_;
  if (keys2_column_ >= position) ++keys2_column_;
  if (focus_column >= position) ++focus_column;
  // Step 7: tab-order numbers (a button made later takes its own).
  if (position != column_count() - 1) headers_renumber();
  // Step 8: a UTF-16 column's cells.
  for (int r = 0; r < row_count(); ++r) reset_cell(r, position, true);
  return position;
}

// Adds the cells for several coming appends in one store operation; each append in
// column_insert_core then uses one. A former reservation is released first, and a count of zero or
// less does just that.
bool TableControl::column_cells_ahead(int count) {
  column_cells_ahead_end();
  if (count <= 0) return true;
  if (!store_.columns_insert(column_count(), count)) return false;
  column_cells_ahead_ = count;
  return true;
}

// Removes reserved cells that were not used; they lie directly behind the real columns. Reserving
// 5 and appending 3 leaves 2 to remove at column_count(). Call it when the appends are done, so
// store and records have the same number of columns.
void TableControl::column_cells_ahead_end() {
  if (column_cells_ahead_ > 0) store_.columns_remove(column_count(), column_cells_ahead_);
  column_cells_ahead_ = 0;
}

// Takes ownership of editor in every case: it is deleted when the insert fails and adopted by the
// column otherwise. A null editor gives a column without one.
int TableControl::column_insert_editor(int position, const char* name, uint32_t column_flags, double width_weight,
                                       Control* editor) {
  // COLUMN_LIST_ONLY is kept out of the column's flags; the editor carries that property through
  // the list_only_set hook.
  int c = column_insert_core(position, name, column_flags & ~COLUMN_LIST_ONLY, width_weight);
  if (c < 0) {
    delete editor;
    return c;
  }
  TableColumn& col = *columns_[c];
  col.type = table_column_text;
  if (editor) {
    col.column_editor.adopt(editor);
    col.editor_prototype = editor;
    editor->padding_off_set(true);
    const TableListEditorHooks& hooks = table_list_editor_hooks();
    if (hooks.list_only_set) hooks.list_only_set(editor, (column_flags & COLUMN_LIST_ONLY) != 0);
    if (column_flags & COLUMN_PASSWORD) {
      // A password column whose editor is not an edit box keeps its editor without the password
      // setting.
      if (EditboxControl* box = editbox_of(editor)) box->password_set();
    }
  }
  return c;
}

int TableControl::column_insert(int position, const char* name, uint32_t column_flags, double width_weight) {
  const TableListEditorHooks& hooks = table_list_editor_hooks();
  // Read-only and file-path columns get no editor, nor does any column while the create hook is
  // missing.
  bool editable = !(column_flags & (COLUMN_READ_ONLY | COLUMN_FILE_PATH)) && hooks.create;
  // A drop-down-only or password editor is set up now; the plain one is
  // made when the column is first edited.
  if (editable && (column_flags & (COLUMN_LIST_ONLY | COLUMN_PASSWORD))) {
    return column_insert_editor(position, name, column_flags, width_weight, hooks.create(TABLE_LIST_EDITOR_OPTION2));
  }
  int c = column_insert_editor(position, name, column_flags, width_weight, nullptr);
  if (c >= 0 && editable) {
    TableColumn& col = *columns_[c];
    // The address of editor_prototype is stored until the editor is made; it lies in the heap
    // record, which stays put when other columns are inserted.
    col.column_editor.due_set(TableColumnEditor::Maker{hooks.create, hooks.list_only_set}, &col.editor_prototype);
  }
  return c;
}

int TableControl::column_insert_w(int position, const wchar_t* name, uint32_t column_flags, double width_weight) {
  // Inserted with an empty 8-bit name, because the shared insert path takes only 8-bit names; the
  // real one follows below.
  int c = column_insert(position, "", column_flags, width_weight);
  if (c < 0) return c;
  // The name goes to the header's record; the button is made from it.
  TableColumn& col = *columns_[c];
  // Without a button, setting the record is enough and none has to be made for the name. An
  // existing button must be updated too, which column_name_w_set does.
  if (!col.header.made()) {
    col.header_text.assign_w(name ? name : L"");
    col.header_utf16 = 1;
    return c;
  }
  column_name_w_set(c, name);
  return c;
}

int TableControl::column_add_w(const wchar_t* name, uint32_t column_flags, double width_weight) {
  int c = column_insert_w(column_count(), name, column_flags, width_weight);
  if (c >= 0) column_ratio_width_apply(c);
  return c;
}

int TableControl::column_add_checkbox(const char* name, uint32_t column_flags, double width_weight) {
  int c = column_add_plain(name, column_flags | COLUMN_NUMERIC_SORT, width_weight);
  if (c >= 0) {
    columns_[c]->type = table_column_checkbox;
    // The cells were first reset while the column was not yet a checkbox column, so they are reset
    // again under the new type.
    for (int r = 0; r < row_count(); ++r) reset_cell(r, c, true);
  }
  return c;
}

int TableControl::column_add_checkbox_w(const wchar_t* name, uint32_t column_flags, double width_weight) {
  int c = column_add_checkbox("", column_flags, width_weight);
  // Goes through the header button, so unlike column_insert_w this makes the button at once.
  if (c >= 0) column_name_w_set(c, name);
  return c;
}

// Counts the new column in control_columns_; delete_column and clear_all lower that count again,
// so each change of a column to or from this type must keep it in step.
int TableControl::column_add_control(const char* name, int kind, double width_weight) {
  int c = column_add_plain(name, 0, width_weight);
  if (c >= 0) {
    columns_[c]->type = table_column_control;
    columns_[c]->control_kind = kind;
    ++control_columns_;
  }
  return c;
}

int TableControl::column_add_control_w(const wchar_t* name, int kind, double width_weight) {
  int c = column_add_control("", kind, width_weight);
  if (c >= 0) column_name_w_set(c, name);
  return c;
}

// Adds numeric sorting and COLUMN_NOT_COPIED to whatever flags the caller gives.
int TableControl::column_add_glyph(const char* name, uint32_t column_flags, double width_weight) {
  int c = column_add_plain(name, column_flags | COLUMN_NUMERIC_SORT | COLUMN_NOT_COPIED, width_weight);
  if (c >= 0) columns_[c]->type = table_column_glyph;
  return c;
}

int TableControl::column_add_glyph_w(const wchar_t* name, uint32_t column_flags, double width_weight) {
  int c = column_add_glyph("", column_flags, width_weight);
  if (c >= 0) column_name_w_set(c, name);
  return c;
}

int TableControl::column_add_integer(const char* name, uint32_t column_flags, double width_weight,
                                     const char* default_value) {
  int c = column_add(name, column_flags, width_weight);
  if (c < 0) return c;
  TableColumn& col = *columns_[c];
  col.type = table_column_integer;
  col.default_text = String(default_value ? default_value : "");
  // get() makes the editor now instead of at the first edit, since the number range has to be set
  // on a real control. A read-only column has none and skips this.
  if (EditboxControl* box = editbox_of(col.column_editor.get())) {
    // The range stops one short of both ends of a 32-bit int, so neither extreme can be entered as
    // a number.
    box->integer_range_set(-2147483647.0, 2147483646.0);
    box->options2 &= ~editbox2_tools_in_context_menu;
  }
  // Runs after type and default_text are set; the reset during the insert knew neither.
  for (int r = 0; r < row_count(); ++r) reset_cell(r, c, true);
  return c;
}

int TableControl::column_add_integer(const char* name, uint32_t column_flags, double width_weight,
                                     int default_value) {
  String text;
  // The blank value becomes an empty default text instead of being written out as a number.
  if (default_value != static_cast<int>(TABLE_INT_BLANK)) text = String::from_int(default_value);
  return column_add_integer(name, column_flags, width_weight, text.c_str());
}

// Adds a column with the source's settings, not its cell contents. The source may belong to this
// same table, since adding a column does not move existing records.
int TableControl::column_add_copy(const TableColumn& source) {
  // Relies on the column types being numbered in one run from control to integer; anything outside
  // is refused before the switch.
  if (source.type < table_column_control || source.type > table_column_integer) return -1;
  bool wide = source.header_utf16 != 0;
  // A UTF-16 name cannot pass through the 8-bit add methods, so the column starts with an empty
  // name and is renamed below.
  const char* name = wide ? "" : (source.header_text.data ? source.header_text.data : "");
  int c = -1;
  switch (source.type) {
    case table_column_control:
      c = column_add_control(name, source.control_kind, source.width_weight);
      // column_add_control takes no flags, so they are copied whole here; the other cases pass
      // them as an argument.
      if (c >= 0) columns_[c]->flags = source.flags;
      break;
    case table_column_text:
      c = column_add(name, source.flags, source.width_weight);
      break;
    case table_column_checkbox:
      c = column_add_checkbox(name, source.flags, source.width_weight);
      break;
    case table_column_glyph:
      c = column_add_glyph(name, source.flags, source.width_weight);
      break;
    default:
      c = column_add_integer(name, source.flags, source.width_weight,
                             source.default_text.data ? source.default_text.data : "");
      break;
  }
  if (c < 0) return c;
  if (wide) column_name_w_set(c, source.header_text.c_str_w());
  TableColumn& col = *columns_[c];
  col.flags = (col.flags & ~COLUMN_PROGRAM_HIDDEN) | (source.flags & COLUMN_PROGRAM_HIDDEN);
  // Set directly, so copying a hidden column causes neither the sort nor the event of
  // column_hidden_set.
  col.hidden = source.hidden;
  return c;
}

// ---- deleting, clearing and swapping ----

bool TableControl::delete_column(int column) {
  if (!is_valid_column(column)) return false;
  // Edit and focus go first, while the column index still fits the cells.
  edit_end(true);
  focus_cell_clear(0);
  focus_row = focus_column = -1;
  // On failure the records are untouched, so they still match the cells, but the edit and the
  // focus are already gone.
  if (!store_.columns_remove(column, 1)) return false;
  // Has to read the type before the record is erased.
  if (columns_[column]->type == table_column_control) --control_columns_;
  columns_.erase(columns_.begin() + column);
  column_references_after_delete(column);
  // Indexes have shifted, so the keys are no longer tied to any column.
  keys1_column_ = keys2_column_ = -1;
  headers_renumber();
  update_sort_indicators();
  rows_changed();
  return true;
}

void TableControl::clear_all() {
  rows_reset();
  while (column_count() > 0) {
    // Removes from the end, so no remaining column has to shift, and cells and record go in the
    // same step.
    store_.columns_remove(column_count() - 1, 1);
    columns_.pop_back();
  }
  control_columns_ = 0;
  keys1_column_ = keys2_column_ = -1;
}

// Makes each stored index follow its column. With a 1 and b 4, a reference of 1 becomes 4, 4
// becomes 1 and 2 stays; the else keeps a reference from being swapped twice.
bool TableControl::column_move_refs_swap(int a, int b) {
  for (int32_t* ref : {&entry_column, &row_disable_column, &file_drop_column, &sort_column, &sort2_column,
                       &sort3_column, &typeahead_column}) {
    if (*ref == a) *ref = b;
    else if (*ref == b) *ref = a;
  }
  return true;
}

bool TableControl::swap_columns(int a, int b) {
  if (!is_valid_column(a) || !is_valid_column(b) || a == b) return false;
  // The vetoes: the window, then the table itself and each owner.
  if (window && window->columns_swap_query(this, a, b)) return false;
  // Walks from the table up through its owners; one nonzero answer stops the swap before anything
  // has changed.
  for (Control* c = this; c; c = c->owner()) {
    if (c->table_columns_swap_query(reinterpret_cast<ControlArg>(this), a, b)) return false;
  }
  edit_end(true);
  std::swap(columns_[a], columns_[b]);
  // Records and cells must be swapped together, or each column would show the other's contents
  // under its own settings.
  store_.columns_swap(a, b);
  column_move_refs_swap(a, b);
  keys1_column_ = keys2_column_ = -1;
  headers_renumber();
  layout_refresh(0);
  // The focus row is kept and the focus goes to b, where the column that was at a now stands.
  if (is_valid_row(focus_row)) focus_cell_set_guarded(focus_row, b, 0);
  flags2 |= control2_changed_mark;
  if (window) window->columns_swapped(this, a, b);
  for (Control* c = this; c; c = c->owner()) {
    c->table_columns_swapped(reinterpret_cast<ControlArg>(this), a, b);
  }
  return true;
}

// ---- hiding ----

void TableControl::column_event_send(int column) {
  // Tells the table itself first, then each owner up the chain.
  for (Control* c = this; c; c = c->owner()) c->column_event(reinterpret_cast<ControlArg>(this), column);
}

bool TableControl::column_hidden_set(int column, bool hidden) {
  if (!is_valid_column(column)) return false;
  TableColumn& col = *columns_[column];
  // An unchanged state counts as success but causes no new sort and no event.
  if ((col.hidden != 0) == hidden) return true;
  col.hidden = hidden;
  // A button not yet made needs nothing here: header_set_up reads the hidden state when it is
  // made.
  if (ButtonControl* header = col.header.made()) header->hidden_set(is_hidden() || col.is_hidden());
  sort(0);
  column_event_send(column);
  return true;
}

// Sets the program's own hidden flag, kept apart from the hidden field that column_hidden_set
// changes; a column can be hidden by either. No column event is sent for this one.
bool TableControl::column_hidden_flag_set(int column, bool hidden) {
  if (!is_valid_column(column)) return false;
  TableColumn& col = *columns_[column];
  if (((col.flags & COLUMN_PROGRAM_HIDDEN) != 0) == hidden) return true;
  if (hidden) col.flags |= COLUMN_PROGRAM_HIDDEN;
  else col.flags &= ~COLUMN_PROGRAM_HIDDEN;
  // The header may show only if the table, the hidden field and this flag all allow it.
  if (ButtonControl* header = col.header.made()) header->hidden_set(is_hidden() || col.hidden || hidden);
  // A column that is hidden can no longer serve as the main sort column.
  if (hidden && column == sort_column) sort_off(SORT_OFF_NO_SORT);
  if (column == sort2_column) {
    sort2_column = -1;
    update_sort_indicators();
  }
  sort(0);
  return true;
}

TableColumn* TableControl::column_not_printed_set(int column, bool on) {
  TableColumn* col = this->column(column);
  // Bit 0x1 of output_options marks the column as not printed; the other bits are kept. An invalid
  // column returns null.
  if (col) col->output_options = on ? (col->output_options | 0x1) : (col->output_options & ~0x1u);
  return col;
}

// ---- names ----

int TableControl::find_column(const char* name, int mode) const {
  for (int c = 0; c < column_count(); ++c) {
    // Names are compared in 8-bit form, so characters of a UTF-16 name outside the code page
    // compare as "?". The first match wins, and a null name looks for an empty one.
    String text = column_name(c);
    if (compare_cstr(text.c_str(), name ? name : "", mode != 0) == 0) return c;
  }
  return -1;
}

// Compares in UTF-16, so names with characters outside the code page stay distinct, unlike in
// find_column.
int TableControl::find_column_w(const wchar_t* name, int mode) const {
  for (int c = 0; c < column_count(); ++c) {
    String text = column_name_w(c);
    if (compare_wcstr_flag(text.c_str_w(), name ? name : L"", mode != 0) == 0) return c;
  }
  return -1;
}

// header_utf16 tells which encoding the record holds; only a UTF-16 name is converted, on a copy,
// so the record stays as it was.
String TableControl::column_name(int column) const {
  const TableColumn* col = this->column(column);
  if (!col) return String();
  String out(col->header_text);
  if (col->header_utf16) out.to_multibyte(const_cast<TableControl*>(this)->code_page_get(), "?");
  return out;
}

String TableControl::column_name_w(int column) const {
  const TableColumn* col = this->column(column);
  if (!col) return String();
  String out(col->header_text);
  if (!col->header_utf16) out.to_wide(const_cast<TableControl*>(this)->code_page_get());
  return out;
}

// Points into the record, with no conversion chosen by header_utf16 as in column_name; it holds
// only until the name changes or the column is deleted.
const char* TableControl::column_name_cstr(int column) const {
  const TableColumn* col = this->column(column);
  return col ? col->header_text.c_str() : nullptr;
}

const wchar_t* TableControl::column_name_wcstr(int column) const {
  const TableColumn* col = this->column(column);
  return col ? col->header_text.c_str_w() : nullptr;
}

String TableControl::column_header_text(int column) const {
  const TableColumn* col = this->column(column);
  if (!col) return String();
  if (ButtonControl* header = col->header.made()) return header->text_get();
  // The caption a button made now would have: the name the column was
  // added with (a renamed column has its button).
  return col->header_text;
}

// A renamed column's button is made first: it keeps what the name it was
// added with gave it (the balloon's title).
bool TableControl::column_name_set(int column, const char* text) {
  ButtonControl* header = header_button(column);
  // header_button fails only for an invalid column, so the record fetched next needs no null test.
  if (!header) return false;
  TableColumn* col = this->column(column);
  col->header_text = String(text ? text : "");
  // Text and encoding mark change together, since readers of the record rely on header_utf16 to
  // interpret it.
  col->header_utf16 = 0;
  header->text_set(text ? text : "");
  return true;
}

bool TableControl::column_name_w_set(int column, const wchar_t* text) {
  ButtonControl* header = header_button(column);
  if (!header) return false;
  TableColumn* col = this->column(column);
  col->header_text.assign_w(text ? text : L"");
  col->header_utf16 = 1;
  header->text_set_w(text ? text : L"");
  return true;
}

// Keeps the column's present encoding: a UTF-16 name is stored as given, an 8-bit one is converted
// first, with "?" for characters the code page lacks.
bool TableControl::column_name_from_w_set(int column, const String& text_w) {
  TableColumn* col = this->column(column);
  if (!col) return false;
  if (col->header_utf16) return column_name_w_set(column, text_w.c_str_w());
  String narrow(text_w);
  narrow.to_multibyte(code_page_get(), "?");
  return column_name_set(column, narrow.c_str());
}

// A balloon is given to the column's button, made for it.
bool TableControl::column_balloon_help_set(int column, const char* title, const char* text) {
  ButtonControl* header = header_button(column);
  if (!header) return false;
  header->balloon_help_set(title, text, nullptr, nullptr);
  return true;
}

// Replaces only the balloon's text; a title taken from the column's name stays.
bool TableControl::column_balloon_text_set(int column, const char* text) {
  ButtonControl* header = header_button(column);
  if (!header) return false;
  header->balloon_text = String(text ? text : "");
  return true;
}

bool TableControl::header_charset_set(int character_set) {
  for (auto& col : columns_) {
    col->header_charset = character_set;
    // Noted in the record so that header_set_up also updates the font of a button made later.
    col->header_charset_font = 1;
    if (ButtonControl* header = col->header.made()) {
      header->charset_set(character_set);
      header->font_update();
    }
  }
  return false;
}

bool TableControl::column_header_charset_set(int column, int32_t character_set) {
  TableColumn* col = this->column(column);
  if (!col) return false;
  col->header_charset = character_set;
  // Here the character set alone is changed, and a button made later likewise skips the font
  // update.
  col->header_charset_font = 0;
  if (ButtonControl* header = col->header.made()) header->charset_set(character_set);
  return true;
}

bool TableControl::is_header_control(const Control* control) const {
  // Needed because made() gives null for a column without a button, which would otherwise match a
  // null control.
  if (!control) return false;
  for (auto& col : columns_) {
    if (col->header.made() == control) return true;
  }
  return false;
}

// Prefers the topic of the focused column's header and falls back to the table's own; a header not
// yet made counts as having none and is not created for this.
String TableControl::column_help_topic() {
  const TableColumn* col = column(focus_column);
  const ButtonControl* header = col ? col->header.made() : nullptr;
  if (header && !header->help_topic.is_empty()) return header->help_topic;
  return String(help_topic_get());
}

// Switching on only clears the flag; the sizes follow at the next header_scales_update. Switching
// off resets each header here, because header_scales_update does nothing while the flag is set.
void TableControl::header_scaling_set(bool on) {
  if (on) {
    table_flags &= ~TABLE_NO_HEADER_SCALING;
    return;
  }
  table_flags |= TABLE_NO_HEADER_SCALING;
  for (auto& col : columns_)
    if (ButtonControl* header = col->header.made()) header->font_scale = 1.0;
}

void TableControl::header_scales_update() {
  if (table_flags & TABLE_NO_HEADER_SCALING) return;
  bool enlarge = !(flags & control_disabled);
  for (int c = 0; c < column_count(); ++c) {
    // At most one header is enlarged, that of the focused column, and none while the table is
    // disabled. header_set_up applies the same rule to a new button.
    if (ButtonControl* header = columns_[c]->header.made())
      header->font_scale = enlarge && c == focus_column ? TABLE_FOCUS_HEADER_SCALE : 1.0;
  }
}

// Ids follow the column order. With a first number of 100, column 2 gets 102 even if column 1 has
// no button yet, so header_set_up can later give that one its 101.
void TableControl::headers_renumber() {
  int first = header_first_number();
  for (int c = 0; c < column_count(); ++c)
    if (ButtonControl* header = columns_[c]->header.made()) header->id = first + c;
}

// ---- the header buttons, made when due ----

ButtonControl* TableControl::header_button(int column) {
  TableColumn* col = this->column(column);
  if (!col) return nullptr;
  if (ButtonControl* made = col->header.made()) return made;
  auto* header = new ButtonControl();
  // Stored before the set-up, so anything that looks for the button meanwhile finds this one
  // instead of making a second.
  col->header.adopt(header);
  header_set_up(column, *header, true);
  return header;
}

// Brings a new button to the state it would have if it had existed since the column was added.
// With own false it is only a measuring model and is not joined to the table. The column must be
// valid.
void TableControl::header_set_up(int column, ButtonControl& header, bool own) {
  const TableColumn& col = *columns_[column];
  // As the column was added: the window, the owner, the name (an 8-bit
  // name is also the balloon's title; a UTF-16 one follows an empty 8-bit
  // one and gives the title as a button does).
  if (window) header.window_set(window);
  if (own) subcontrol_add(&header);
  header.focusable_set(false);
  if (col.header_utf16) {
    header.text_set("");
    header.balloon_title = String();
    header.text_set_w(col.header_text.c_str_w());
  } else {
    header.text_set(col.header_text.c_str());
    header.balloon_title = col.header_text;
  }
  // What the table has given every header since.
  if (col.header_charset != -1) {
    header.charset_set(col.header_charset);
    if (col.header_charset_font) header.font_update();
  }
  // The table's size step, which a step change passes to the buttons that
  // exist then: a button made later (or a column added after the change)
  // is as large as theirs.
  if (!(flags2 & control2_step_not_to_subcontrols) && header.font_step != font_step)
    header.font_step_set(font_step, true);
  header.id = header_first_number() + column;
  if (!(table_flags & TABLE_NO_HEADER_SCALING))
    header.font_scale = !(flags & control_disabled) && column == focus_column ? TABLE_FOCUS_HEADER_SCALE : 1.0;
  // Runs for the model too, while the highlight and the shown state below concern only a button
  // the table keeps.
  if (is_hidden() || col.is_hidden()) header.hidden_set(true);
  if (!own) return;
  if (flags & control_highlighted) header.highlight_set(true, highlight_no_repaint);
  if (is_shown()) header.shown_set(!col.is_hidden());
}

// Expects a valid column, as the index is not checked. An existing button answers for itself.
int TableControl::header_width_preferred(int column) {
  if (ButtonControl* made = columns_[column]->header.made()) return made->width_preferred_get();
  // The measure a button made now would give, without keeping one.
  ButtonControl model;
  // own is false because the model dies at the return; added to the table's subcontrols, it would
  // leave them pointing at a destroyed button.
  header_set_up(column, model, false);
  return model.width_preferred_get();
}
