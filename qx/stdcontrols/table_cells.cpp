// TableControl: reading and writing cells (texts, typed values, marks).
#include <cstring>
#include <cwchar>

#include "qx/core/codepage.h"
#include "qx/core/locale.h"
#include "qx/core/number_text.h"
#include "qx/core/parse_number.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_list_editor.h"

namespace {

// Cell numbers never wrap: digit runs saturate at the int32 limits.
constexpr unsigned kCellIntParse = PARSE_SKIP_LEADING | PARSE_SATURATE;

// Moves cell contents between callers and store_, converting between 8-bit and UTF-16 text and
// between text and typed values. A cell is a set of flags, one value word and a text; the flags
// and the column type decide how the word is read. The typed calls narrow down to text_store,
// text_w_set or a direct store_ write, unless a held control answers for the cell. Text and value
// writes call key_invalidate before they touch the store. Many setters repaint only while
// redraw_immediately is set, so a bulk change can switch it off and repaint once.
String to_utf16(const String& text, int codepage) {
  String out(text);
  out.to_wide(codepage);
  return out;
}

// Converts a copy, so the caller's UTF-16 text stays as it was. Characters the code page lacks
// cannot survive this, which is why UTF-16 cells are kept on paths that avoid it.
String to_8bit(const String& text, int codepage) {
  String out(text);
  out.to_multibyte(codepage, "?");
  return out;
}

// The value word is a Control pointer only while CELL_CONTROL is set; otherwise the same word may
// be a number, a glyph, a picture or float bits. The flag must therefore be tested before the
// cast. The indexes are not checked here.
Control* held_control(const TableCellStore& store, int row, int column) {
  if (!(store.flags(row, column) & CELL_CONTROL)) return nullptr;
  return reinterpret_cast<Control*>(store.value(row, column));
}

}  // namespace

// Adds the index check that held_control leaves to its callers; null means either no such cell or
// no control in it.
Control* TableControl::cell_control(int row, int column) const {
  return is_valid_cell(row, column) ? held_control(store_, row, column) : nullptr;
}

// Returns a view that borrows its characters from the store or from the edit box, so it must not
// be kept across a change of that text.
TableTextView TableControl::cell_text_ptr(int row, int column) const {
  Control* held = cell_control(row, column);
  if (!held) return store_.text(row, column);
  // The held control answers for the cell: an edit box with its own text.
  auto* box = static_cast<EditboxControl*>(held->as_editbox());
  // A held control that is not an edit box has no text to lend, so the view is empty rather than
  // the store's text for the cell.
  if (held->kind != control_kind_editbox || !box) return TableTextView{"", 0, false};
  const String& text = box->layout.text;
  return TableTextView{text.data ? text.data : "", text.length, box->text_mode() == editbox_mode_utf16};
}

// ---- the cell handle ----

bool TableCell::exists() const { return table_ && table_->store_.is_valid_cell(row_, column_); }
// This and the next two accessors go straight through table_, so a handle that may have no table
// must pass exists() first.
uint32_t TableCell::flags() const { return table_->store_.flags(row_, column_); }
intptr_t TableCell::value() const { return table_->store_.value(row_, column_); }
TableTextView TableCell::text_view() const { return table_->store_.text(row_, column_); }

// Writes the bare word and leaves the flags alone; glyph_set and picture_set follow it with the
// flag that gives the word its meaning.
bool TableCell::value_set(intptr_t value) {
  table_->key_invalidate(row_, column_);
  return table_->store_.value_set(row_, column_, value);
}

bool TableCell::flags_change(uint32_t set, uint32_t clear) {
  table_->key_invalidate(row_, column_);
  return table_->store_.flags_change(row_, column_, set, clear);
}

// Without a held control the bytes come back in the cell's own encoding, so the caller has to look
// at CELL_UTF16 to read them; TableControl::cell_text converts instead.
String TableCell::text() const {
  String out;
  if (Control* c = held_control(table_->store_, row_, column_)) return c->text_get();
  table_->store_.text_raw(row_, column_, out);
  return out;
}

bool TableCell::text_set(const String& text, bool single_line) {
  if (!exists()) return false;
  // The control gets the text and the store gets it too, whereas cell_text_set stops at the
  // control. A null data pointer is passed on as an empty string.
  if (Control* c = held_control(table_->store_, row_, column_)) c->text_set(text.data ? text.data : "");
  return table_->text_store(row_, column_, text, single_line);
}

bool TableCell::text_w_set(const String& text) {
  if (!exists()) return false;
  table_->key_invalidate(row_, column_);
  // Lengths count bytes even for UTF-16, so clearing the lowest bit drops half a unit at the end:
  // 7 bytes are stored as 6.
  return table_->store_.text_set(row_, column_, text.data, text.length & ~1, true);
}

bool TableCell::checked_set(bool checked) {
  return flags_change(checked ? CELL_CHECKED : 0u, checked ? 0u : CELL_CHECKED);
}

// The float travels as its 32 bits in the value word and is copied back bit for bit; a numeric
// cast would turn the pattern 0x3F800000 into 1065353216.0 instead of 1.0.
float TableCell::meter() const {
  if (!(flags() & CELL_METER)) return 0.0f;
  uint32_t bits = static_cast<uint32_t>(value());
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

bool TableCell::glyph_set(int glyph) {
  if (!exists()) return false;
  value_set(glyph);
  // Glyph and picture share the value word, so setting one clears the other's flag. With glyph 0
  // both flags are cleared and the cell shows neither.
  return flags_change(glyph ? CELL_GLYPH : 0u, (glyph ? 0u : CELL_GLYPH) | CELL_PICTURE);
}

bool TableCell::picture_set(void* picture) {
  if (!exists()) return false;
  value_set(reinterpret_cast<intptr_t>(picture));
  // The mirror of glyph_set: a null picture clears both flags. The word holds the pointer itself
  // and no copy of the picture is made here.
  return flags_change(picture ? CELL_PICTURE : 0u, (picture ? 0u : CELL_PICTURE) | CELL_GLYPH);
}

void* TableCell::picture() const {
  return (flags() & CELL_PICTURE) ? reinterpret_cast<void*>(value()) : nullptr;
}

// ---- texts ----

bool TableControl::text_store(int row, int column, const String& text, bool single_line) {
  key_invalidate(row, column);
  if (!single_line) return store_.text_set(row, column, text, false);
  // The text is const and may still be needed by the caller, so the line breaks are collapsed in a
  // copy.
  String collapsed(text);
  collapsed.trim_newlines_and_collapse();
  return store_.text_set(row, column, collapsed, false);
}

String TableControl::cell_text(int row, int column) {
  String out;
  if (!is_valid_cell(row, column)) return out;
  const TableColumn& col = *columns_[column];
  // The order of the tests matters: a checkbox column answers from its check state and an integer
  // column from the value word, and neither looks at the stored text.
  if (col.is_checkbox()) return String(is_cell_checked(row, column) ? "1" : "0");
  if (Control* c = held_control(store_, row, column)) return c->text_get();
  if (col.type == table_column_integer) {
    intptr_t v = store_.value(row, column);
    // The blank marker is compared at full width before the cast to int. A blank cell gives an
    // empty text, which keeps it apart from a cell holding 0.
    return v == TABLE_INT_BLANK ? out : String::from_int(static_cast<int>(v));
  }
  store_.text_8bit(row, column, code_page_get(), out);
  return out;
}

String TableControl::cell_text_raw(int row, int column) {
  // Only a UTF-16 cell is read raw; others get the cell_text result, so checkbox and number cells
  // that are not UTF-16 still yield their digits.
  if (!is_valid_cell(row, column) || !is_cell_utf16(row, column)) return cell_text(row, column);
  String out;
  store_.text_raw(row, column, out);
  return out;
}

String TableControl::cell_text_w(int row, int column) {
  String out;
  if (!is_valid_cell(row, column)) return out;
  const TableColumn& col = *columns_[column];
  if (col.is_checkbox()) {
    out.assign_w(is_cell_checked(row, column) ? L"1" : L"0");
    return out;
  }
  // The held control's text is in the control's own code page, which need not be the table's.
  if (Control* c = held_control(store_, row, column)) return to_utf16(c->text_get(), c->code_page_get());
  if (col.type == table_column_integer) {
    intptr_t v = store_.value(row, column);
    return v == TABLE_INT_BLANK ? out : String::from_int_w(static_cast<int>(v));
  }
  store_.text_w(row, column, code_page_get(), out);
  return out;
}

bool TableControl::cell_text_set(int row, int column, const String& text) {
  if (!is_valid_cell(row, column)) return false;
  const TableColumn& col = *columns_[column];
  // The encoding is asked before the column type, so a UTF-16 cell takes the wide path whatever
  // its column is. cell_int64_set relies on this same order.
  if (is_cell_utf16(row, column)) return cell_text_w_set(row, column, to_utf16(text, code_page_get()));
  if (col.type == table_column_integer) {
    key_invalidate(row, column);
    // An empty text becomes the blank marker and never reaches the parser, while "0" is stored as
    // 0. A text such as "99999999999" ends at 2147483647.
    intptr_t v = text.length == 0 ? TABLE_INT_BLANK : parse_int(text.data, kCellIntParse);
    return store_.value_set(row, column, v);
  }
  // The held control takes the text alone: the store is not written and no repaint is requested
  // here.
  if (Control* c = held_control(store_, row, column)) {
    c->text_set(text.data ? text.data : "");
    return true;
  }
  text_store(row, column, text, !(col.flags & COLUMN_MULTI_LINE));
  if (redraw_immediately) cell_repaint(row, column);
  return true;
}

// The index check sits in text_w_set, whose false also covers a refused store write; the cell is
// repainted only after a successful one.
bool TableControl::cell_text_w_set(int row, int column, const String& text) {
  if (!cell(row, column).text_w_set(text)) return false;
  if (redraw_immediately) cell_repaint(row, column);
  return true;
}

// Takes UTF-16 text for a cell of either encoding and converts only when the cell is 8-bit.
bool TableControl::cell_text_from_w_set(int row, int column, const String& text) {
  if (!is_valid_cell(row, column)) return false;
  if (is_cell_utf16(row, column)) return cell_text_w_set(row, column, text);
  text_store(row, column, to_8bit(text, code_page_get()), !(columns_[column]->flags & COLUMN_MULTI_LINE));
  if (redraw_immediately) cell_repaint(row, column);
  return true;
}

// The text must already be in the cell's encoding, since it is passed on unconverted; use
// cell_text_set for 8-bit text or cell_text_from_w_set for UTF-16 text when the cell's encoding is
// not known.
bool TableControl::cell_string_set(int row, int column, const String& text) {
  return is_cell_utf16(row, column) ? cell_text_w_set(row, column, text) : cell_text_set(row, column, text);
}

bool TableControl::clear_cell(int row, int column) { return cell_string_set(row, column, String()); }

bool TableControl::copy_cell_text(int row1, int column1, int row2, int column2) {
  if (!is_valid_cell(row1, column1) || !is_valid_cell(row2, column2)) return false;
  // The source's encoding picks the route. A UTF-16 source is written as UTF-16 without passing
  // through a code page; an 8-bit source goes through cell_text_set, which widens it if the target
  // is UTF-16.
  if (is_cell_utf16(row1, column1)) return cell_text_w_set(row2, column2, cell_text_w(row1, column1));
  return cell_text_set(row2, column2, cell_text(row1, column1));
}

// Stores the bytes as given: line breaks are not collapsed, nothing is repainted, and a UTF-16
// size is rounded down to whole units.
bool TableControl::cell_bytes_set(int row, int column, const char* bytes, int size, bool utf16) {
  key_invalidate(row, column);
  return store_.text_set(row, column, bytes, utf16 ? size & ~1 : size, utf16);
}

// Hands the store a place to refer to instead of characters, so the key must be invalidated here
// just as for a written text.
bool TableControl::cell_text_refer(int row, int column, int image, int offset, int size, bool utf16) {
  key_invalidate(row, column);
  return store_.text_refer(row, column, image, offset, size, utf16);
}

bool TableControl::cell_text_room_set(int row, int column, int size, bool utf16) {
  key_invalidate(row, column);
  return store_.text_room_set(row, column, size, utf16);
}

// Changes the flag only and converts no text here, so a text already in the cell has to be stored
// again in the new encoding.
bool TableControl::cell_utf16_set(int row, int column, bool on) {
  key_invalidate(row, column);
  return store_.flags_change(row, column, on ? CELL_UTF16 : 0u, on ? 0u : CELL_UTF16);
}

// ---- numbers and dates ----

int TableControl::cell_int(int row, int column) {
  if (!is_valid_cell(row, column)) return 0;
  // Returns the low 32 bits of the word without testing for the blank marker; callers that must
  // tell blank from a number should use cell_value_get.
  if (columns_[column]->type == table_column_integer) return static_cast<int32_t>(store_.value(row, column));
  String text = cell_text(row, column);
  // Accepting thousands separators lets the grouped text that cell_int64_set writes be read back:
  // "1,234" gives 1234.
  return parse_int(text.data, PARSE_SKIP_LEADING | PARSE_THOUSANDS | PARSE_SATURATE);
}

// Parses the stored text whatever the column type, bypassing the value word, the check state and
// any held control that cell_int would consult.
int TableControl::cell_text_int(int row, int column) {
  if (!is_valid_cell(row, column)) return 0;
  String text;
  store_.text_8bit(row, column, code_page_get(), text);
  return text.to_int();
}

bool TableControl::cell_int_set(int row, int column, int64_t value) {
  if (!is_valid_cell(row, column)) return false;
  if (columns_[column]->type == table_column_integer) {
    key_invalidate(row, column);
    // Keeps the low 32 bits, so 4294967301 (2^32 + 5) is stored as 5; the text path through
    // parse_int saturates instead.
    store_.value_set(row, column, static_cast<int32_t>(static_cast<uint32_t>(value)));
    if (redraw_immediately) cell_repaint(row, column);
    return true;
  }
  return cell_text_set(row, column, String::from_int64(value));
}

// Goes through text even for integer columns, so the cell's encoding, held control and repaint are
// handled by cell_text_set.
bool TableControl::cell_int32_set(int row, int column, int value) {
  return cell_text_set(row, column, String::from_int(value));
}

namespace {

// Whether the code page reads the characters of a grouped number ("-",
// ",", digits) as the same UTF-16 units; asked once per code page.
bool number_text_is_ascii_in(int codepage) {
  // One answer is remembered per thread, for the last code page asked; -1 marks that none has been
  // asked yet. Alternating between two code pages repeats the conversion each time.
  thread_local int known = -1;
  thread_local bool same = false;
  if (known == codepage) return same;
  static const char kChars[] = "-,0123456789";
  String wide(kChars);
  wide.to_wide(codepage);
  // The 12 characters must become exactly 24 bytes; checking the length first keeps the comparison
  // below inside both strings.
  same = wide.length == 2 * (static_cast<int>(sizeof kChars) - 1);
  for (int i = 0; same && i < wide.length / 2; i++)
    if (wide.wchar_at(i) != static_cast<wchar_t>(kChars[i])) same = false;
  known = codepage;
  return same;
}

}  // namespace

bool TableControl::cell_int64_set(int row, int column, int64_t value) {
  if (!is_valid_cell(row, column)) return false;
  // Numbered rows take this path once per row: the grouped digits go from
  // the stack into the store, as cell_text_set would store them.
  bool utf16 = is_cell_utf16(row, column);
  // The shortcut must end as cell_text_set would. A UTF-16 cell needs only a code page that widens
  // digits unchanged, since cell_text_set ignores the column type there too. An 8-bit cell must
  // not belong to an integer column or hold a control, because those do not keep the number as
  // stored text.
  bool direct = utf16 ? number_text_is_ascii_in(code_page_get())
                      : columns_[column]->type != table_column_integer && !held_control(store_, row, column);
  if (!direct) return cell_text_set(row, column, String::from_int64_grouped(value));
  char digits[INT64_GROUPED_BUFFER];
  int n = int64_grouped_text(digits, value);
  key_invalidate(row, column);
  if (utf16) {
    wchar_t units[INT64_GROUPED_BUFFER];
    // Plain widening replaces the code page conversion, which number_text_is_ascii_in has shown to
    // give the same units.
    for (int i = 0; i < n; i++) units[i] = static_cast<unsigned char>(digits[i]);
    // For 1234567 the text "1,234,567" has n = 9, so 18 bytes are stored. A failed write returns
    // false here as in cell_text_w_set, while the 8-bit branch ignores it as cell_text_set does.
    if (!store_.text_set(row, column, reinterpret_cast<const char*>(units), 2 * n, true)) return false;
  } else {
    store_.text_set(row, column, digits, n, false);
  }
  if (redraw_immediately) cell_repaint(row, column);
  return true;
}

// An invalid cell reads as an empty text, so it gives 0.0 just like a blank one.
double TableControl::cell_number(int row, int column) {
  String text = cell_text(row, column);
  return text.length ? text.to_double_from(0) : 0.0;
}

DateTime TableControl::cell_datetime(int row, int column) {
  String text = cell_text(row, column);
  DateTime parsed;
  // The locale decides whether 03/04 is read day first. On failure a fresh DateTime is returned,
  // so nothing half parsed in the local one gets out.
  if (text.length == 0 || !parsed.parse(text.data, locale_day_first())) return DateTime();
  return parsed;
}

bool TableControl::cell_datetime_set(int row, int column, const DateTime& value) {
  // A null date empties the cell, and cell_datetime turns an empty text back into a default
  // DateTime.
  if (value.is_null()) return cell_text_set(row, column, String());
  String pattern = locale_datetime_pattern();
  return cell_text_set(row, column, value.format(pattern.data));
}

// ---- checkboxes, enable and marks ----

bool TableControl::cell_checked_set(int row, int column, bool checked) {
  if (!is_valid_cell(row, column)) return false;
  // Held controls are checked through their own operations, not here.
  if (held_control(store_, row, column) || columns_[column]->type != table_column_checkbox) return false;
  // False also means "already in that state", so it is no sign of an error; cell_checked_change
  // uses it to avoid notifying when nothing changed.
  if (is_cell_checked(row, column) == checked) return false;
  cell(row, column).checked_set(checked);
  if (column == row_disable_column) {
    // The old setting is saved rather than assumed to be on, because a caller may already have
    // switched repainting off. With it off, the loop causes one row repaint instead of one per
    // cell.
    uint8_t redraw = redraw_immediately;
    redraw_immediately = 0;
    for (int c = 0; c < column_count(); ++c) {
      // The disabling checkbox itself is skipped; otherwise checking it would disable the very
      // cell needed to enable the row again.
      if (c != column) cell_enabled_set(row, c, !checked);
    }
    redraw_immediately = redraw;
    if (redraw) row_repaint(row);
  } else if (redraw_immediately) {
    cell_repaint(row, column);
  }
  return true;
}

// The variant that reports the change: it sets the changed mark and notifies, which plain
// cell_checked_set does not do.
bool TableControl::cell_checked_change(int row, int column, bool checked) {
  if (!cell_checked_set(row, column, checked)) return false;
  flags2 |= control2_changed_mark;
  cell_changed_notify(row, column);
  return true;
}

// Brings the cells of all rows in line with the disable column's current checks, doing for the
// whole table what cell_checked_set does for one row.
void TableControl::row_disable_apply() {
  if (!is_valid_column(row_disable_column)) return;
  uint8_t redraw = redraw_immediately;
  redraw_immediately = 0;
  for (int r = 0; r < row_count(); ++r) {
    bool disabled = is_row_disabled(r);
    for (int c = 0; c < column_count(); ++c) {
      if (c != row_disable_column) cell_enabled_set(r, c, !disabled);
    }
  }
  redraw_immediately = redraw;
  invalidate();
}

bool TableControl::cell_enabled_set(int row, int column, bool enabled) {
  if (!is_valid_cell(row, column)) return false;
  // A held control carries its own enabled state, so CELL_DISABLED is neither set here nor
  // consulted by is_cell_enabled for such a cell.
  if (Control* c = held_control(store_, row, column)) {
    c->enable(enabled);
    return true;
  }
  store_.flags_change(row, column, enabled ? 0u : CELL_DISABLED, enabled ? CELL_DISABLED : 0u);
  if (redraw_immediately) cell_repaint(row, column);
  return true;
}

// A disabled row or column overrides the cell: only when both allow it does the held control's or
// the cell's own flag decide.
bool TableControl::is_cell_enabled(int row, int column) const {
  if (is_row_disabled(row) || !is_valid_column(column)) return false;
  if (columns_[column]->flags & COLUMN_DISABLED_LOOK) return false;
  if (Control* c = held_control(store_, row, column)) return !(c->flags & control_disabled);
  return is_valid_cell(row, column) && !(store_.flags(row, column) & CELL_DISABLED);
}

// Translates a position through positions into a row number; the two differ whenever the rows are
// not listed in their stored order.
bool TableControl::is_cell_enabled_at(int position, int column) const {
  if (position < 0 || position >= static_cast<int>(positions.size())) return false;
  return is_cell_enabled(positions[position], column);
}

// Only the flag changes: neither a key invalidation nor a repaint is made here, so the caller has
// to repaint.
bool TableControl::cell_marked_set(int row, int column, bool marked) {
  return store_.flags_change(row, column, marked ? CELL_MARKED : 0u, marked ? 0u : CELL_MARKED);
}

// ---- values ----

namespace {

// A checkbox's truth from text: unchecked for an empty text, "0", or a text
// beginning with n or f (after trimming blanks).
bool text_w_is_true(const String& text) {
  // The literal "\0" holds two zero bytes, enough for one UTF-16 unit, where "" would hold just
  // one.
  const wchar_t* p = reinterpret_cast<const wchar_t*>(text.data ? text.data : "\0");
  int n = text.length_w();
  int i = 0;
  while (i < n && iswspace(p[i])) ++i;
  while (n > i && iswspace(p[n - 1])) --n;
  if (i >= n) return false;
  // Only a lone zero counts as false; "00" and "0.0" go on to the first-letter test and are true.
  if (n - i == 1 && p[i] == L'0') return false;
  wchar_t first = towlower(p[i]);
  // Only the first letter is looked at: " No " and "FALSE" are unchecked, but "off" begins with o
  // and is checked.
  return first != L'n' && first != L'f';
}

}  // namespace

bool TableControl::cell_value_w_set(int row, int column, const String& text) {
  if (!is_valid_cell(row, column)) return false;
  const TableColumn& col = *columns_[column];
  bool single_line = !(col.flags & COLUMN_MULTI_LINE);
  switch (col.type) {
    case table_column_control:
      return true;  // values of held controls are exchanged through their Var operations
    case table_column_checkbox:
      // The result is dropped because false may just mean that the check state was already right.
      cell_checked_set(row, column, text_w_is_true(text));
      return true;
    case table_column_glyph:
      // Glyph texts use the system's ANSI code page rather than the table's; cell_value_text_w
      // reads them back the same way.
      text_store(row, column, to_8bit(text, CP_ACP), single_line);
      return true;
    case table_column_integer:
      key_invalidate(row, column);
      store_.value_set(row, column, text.length_w() == 0 ? TABLE_INT_BLANK : text.to_int_w());
      return true;
    default:
      if (TableEntryList* list = column_list(column); list && list->storage_mode() != table_list_text) {
        String narrow(text);
        // Data texts are narrowed with code page 1252, matching the widening in cell_value_text_w,
        // so that the entry lookup in cell_value_set sees the same bytes.
        narrow.to_multibyte(list->storage_mode() == table_list_data ? 1252 : code_page_get(), "?");
        cell_value_set(row, column, Var(narrow));
      } else if (is_cell_utf16(row, column)) {
        cell(row, column).text_w_set(text);
      } else {
        text_store(row, column, to_8bit(text, code_page_get()), single_line);
      }
      return true;
  }
}

bool TableControl::cell_value_get(int row, int column, Var& out) {
  if (!is_valid_cell(row, column)) return false;
  const TableColumn& col = *columns_[column];
  switch (col.type) {
    case table_column_control:
      // A cell without a control leaves out untouched and still returns true, as an unchecked
      // checkbox does below, so pass in a fresh Var.
      if (Control* c = held_control(store_, row, column)) c->value_get(out);
      return true;
    case table_column_checkbox:
      if (is_cell_checked(row, column)) out.cstr_set("X");
      return true;
    case table_column_glyph:
      out.int_set(cell_text(row, column).to_int());
      return true;
    case table_column_integer: {
      intptr_t v = store_.value(row, column);
      if (v == TABLE_INT_BLANK) out.clear();
      else out.int_set(static_cast<int32_t>(v));
      return true;
    }
    default: {
      TableEntryList* list = column_list(column);
      if (list && list->storage_mode() != table_list_text) {
        // The cell stores the entry's text, not its index or value, so the entry has to be found
        // again by that text. If "Open" has the value 10, a cell showing "Open" gives 10 in value
        // mode.
        int entry = is_cell_utf16(row, column) ? list->find_text_w(cell_text_raw(row, column))
                                               : list->find_text(cell_text(row, column));
        switch (list->storage_mode()) {
          case table_list_index: out.int_set(entry); break;
          case table_list_value: out.int_set(entry < 0 ? -1 : list->value(entry)); break;
          default: out.string_set(list->data(entry)); break;
        }
        return true;
      }
      String text;
      store_.text_raw(row, column, text);
      // A column whose code page is UTF-16 hands out its units as they are; any other gets them
      // converted to its own code page, the reverse of what cell_value_set does.
      if (is_cell_utf16(row, column) && col.code_page != CODEPAGE_UTF16LE) text = to_8bit(text, col.code_page);
      out.string_set(text);
      return true;
    }
  }
}

// The entry a list column's Var designates by the list's storage mode: the
// index (mode 0), the value, "X" standing for 1 and a text that is no
// number looked up among the entries (mode 1), the data text (mode 3).
static int list_entry_for(TableEntryList* list, const Var& value) {
  switch (list->storage_mode()) {
    case table_list_index: {
      int index = value.to_int();
      // An index outside the list becomes -1, the mark for no entry: with 3 entries, 0 to 2 pass
      // and 3 does not.
      return index >= 0 && index < list->count() ? index : -1;
    }
    case table_list_value: {
      if (value.is_string_equal("X")) return list->find_value(1);
      // The strict conversion reports a text that is no number instead of giving 0, which could
      // match an entry whose value is 0.
      int number = value.to_int_strict();
      if (number != PARSE_INT_FAILED) return list->find_value(number);
      return list->find_text(value.to_string());
    }
    case table_list_data:
      return list->find_data(value.to_string());
    default:
      return -1;
  }
}

bool TableControl::cell_value_set(int row, int column, const Var& value) {
  if (!is_valid_cell(row, column)) return false;
  const TableColumn& col = *columns_[column];
  bool single_line = !(col.flags & COLUMN_MULTI_LINE);
  switch (col.type) {
    case table_column_control:
      if (Control* c = held_control(store_, row, column)) c->value_set(value);
      return true;
    case table_column_checkbox:
      cell_checked_set(row, column, value.to_bool());
      return true;
    case table_column_glyph:
      return text_store(row, column, value.to_string(), single_line);
    case table_column_integer:
      key_invalidate(row, column);
      // A null Var becomes the blank marker, so a blank read by cell_value_get is written back as
      // blank and not as 0.
      return store_.value_set(row, column, value.type == VAR_NULL ? TABLE_INT_BLANK : value.to_int());
    default:
      break;
  }
  String text = value.to_string();
  TableEntryList* list = column_list(column);
  if (list && list->storage_mode() != table_list_text) {
    int entry = list_entry_for(list, value);
    // A value that matches no entry leaves the cell as it was, and the call still reports success.
    if (entry < 0) return true;
    if (is_cell_utf16(row, column)) {
      // The entry's own wide text is preferred; widening its 8-bit text is the fallback when it
      // has none.
      String wide = list->has_text_w(entry) ? list->text_w(entry) : to_utf16(list->text(entry), code_page_get());
      if (single_line) wide.trim_newlines_and_collapse_w();
      return cell(row, column).text_w_set(wide);
    }
    String narrow = list->has_text(entry) ? list->text(entry) : to_8bit(list->text_w(entry), code_page_get());
    return text_store(row, column, narrow, single_line);
  }
  if (!is_cell_utf16(row, column)) return text_store(row, column, text, single_line);
  if (col.code_page != CODEPAGE_UTF16LE) {
    if (!text.to_wide(col.code_page)) {
      // The conversion works in place, so the second attempt starts from a new copy of the value
      // instead of whatever the failed one left.
      text = value.to_string();
      text.to_wide(code_page_get());
    }
    if (single_line) text.trim_newlines_and_collapse_w();
  }
  return cell(row, column).text_w_set(text);
}

// Gives the text form that cell_value_w_set accepts: "X" for a checked box, and the index, value
// or data text for a list column. An unchecked box leaves out as it came.
bool TableControl::cell_value_text_w(int row, int column, String& out) {
  if (!is_valid_cell(row, column)) return false;
  const TableColumn& col = *columns_[column];
  if (col.type == table_column_checkbox) {
    if (is_cell_checked(row, column)) out.assign_w(L"X");
  } else if (col.type == table_column_glyph) {
    store_.text_w(row, column, CP_ACP, out);
  } else if (col.type == table_column_integer) {
    intptr_t v = store_.value(row, column);
    if (v == TABLE_INT_BLANK) out.clear();
    else out = String::from_int_w(static_cast<int32_t>(v));
  } else if (TableEntryList* list = column_list(column); list && list->storage_mode() != table_list_text) {
    Var value;
    cell_value_get(row, column, value);
    if (list->storage_mode() == table_list_data) {
      out = value.to_string();
      out.to_wide(1252);
    } else {
      out = String::from_int_w(value.to_int());
    }
  } else {
    out = cell_text_w(row, column);
  }
  return true;
}

bool TableControl::cell_value_copy(int row1, int column1, int row2, int column2) {
  if (!is_valid_cell(row1, column1) || !is_valid_cell(row2, column2)) return false;
  // Text to text travels as UTF-16, so two UTF-16 cells lose no characters to a code page. Other
  // pairs go through a Var, which lets the target column interpret the value by its type.
  if (columns_[column1]->type == table_column_text && columns_[column2]->type == table_column_text) {
    String text;
    return cell_value_text_w(row1, column1, text) && cell_value_w_set(row2, column2, text);
  }
  Var value;
  return cell_value_get(row1, column1, value) && cell_value_set(row2, column2, value);
}

// ---- reset and swap ----

bool TableControl::reset_cell(int row, int column, bool for_new_row) {
  if (!is_valid_cell(row, column)) return false;
  const TableColumn& col = *columns_[column];
  if (col.type == table_column_control) return true;
  // This must come before the defaults are stored, because the branches below ask is_cell_utf16 to
  // choose the encoding.
  if (col.flags & COLUMN_UTF16) store_.flags_change(row, column, CELL_UTF16, 0);
  key_invalidate(row, column);
  // A list editor's default value designates an entry by the list's mode.
  if (col.column_editor.made() && col.column_editor.made()->default_value.type != VAR_NULL) {
    const Var& given = col.column_editor.made()->default_value;
    TableEntryList* list = column_list(column);
    int mode = list ? list->storage_mode() : table_list_text;
    // In text mode no entry is looked up and the default is stored as plain text; in the other
    // modes a default matching no entry stores nothing.
    int entry = mode == table_list_text || !list ? -1 : list_entry_for(list, given);
    if (mode == table_list_text) {
      String text = given.to_string();
      if (is_cell_utf16(row, column)) text = to_utf16(text, code_page_get());
      store_.text_set(row, column, text, is_cell_utf16(row, column));
    } else if (entry >= 0) {
      bool wide = is_cell_utf16(row, column);
      String text = wide ? (list->has_text_w(entry) ? list->text_w(entry) : to_utf16(list->text(entry), code_page_get()))
                         : (list->has_text(entry) ? list->text(entry) : to_8bit(list->text_w(entry), code_page_get()));
      store_.text_set(row, column, text, wide);
    }
  }
  switch (col.type) {
    case table_column_checkbox: {
      bool checked = (col.flags & COLUMN_CHECKED_DEFAULT) != 0;
      // For a new row an unchecked default needs no write; an existing row is always written,
      // since it may be checked.
      if (!for_new_row || checked) cell(row, column).checked_set(checked);
      break;
    }
    case table_column_integer:
      store_.value_set(row, column,
                       col.default_text.length == 0 ? TABLE_INT_BLANK : parse_int(col.default_text.data, kCellIntParse));
      break;
    default:
      // A new row with no default text is skipped here, so a list default stored above stays; a
      // default text that is not empty is stored last and replaces it.
      if (col.default_text.length != 0 || !for_new_row) {
        if (is_cell_utf16(row, column)) {
          store_.text_set(row, column, to_utf16(col.default_text, code_page_get()), true);
        } else {
          store_.text_set(row, column, col.default_text, false);
        }
      }
      break;
  }
  return true;
}

bool TableControl::swap_cells(int row1, int column1, int row2, int column2) {
  if ((row1 == row2 && column1 == column2) || !is_valid_cell(row1, column1) || !is_valid_cell(row2, column2)) {
    return false;
  }
  const TableColumn& a = *columns_[column1];
  const TableColumn& b = *columns_[column2];
  // Both cells must have the same column type, and the loop below admits only text and integer
  // columns that are not read-only, so glyph, checkbox and control cells are never exchanged.
  if (a.type != b.type) return false;
  for (const TableColumn* col : {&a, &b}) {
    bool swappable = col->type == table_column_text || col->type == table_column_integer;
    if (!swappable || (col->flags & COLUMN_READ_ONLY)) return false;
  }
  // Both encodings are noted before anything is written, because the conversion and the two store
  // writes depend on the state before the swap.
  bool wide1 = is_cell_utf16(row1, column1);
  bool wide2 = is_cell_utf16(row2, column2);
  String text1, text2;
  store_.text_raw(row1, column1, text1);
  store_.text_raw(row2, column2, text2);
  int cp = code_page_get();
  // Each cell keeps its own encoding; the other's text is converted into it.
  if (wide1 != wide2) {
    // If the first cell is UTF-16 and the second 8-bit, text1 is narrowed for the second cell and
    // text2 widened for the first, so each write below matches the encoding it announces.
    if (wide1) {
      text1 = to_8bit(text1, cp);
      text2 = to_utf16(text2, cp);
    } else {
      text1 = to_utf16(text1, cp);
      text2 = to_8bit(text2, cp);
    }
  }
  key_invalidate(row1, column1);
  key_invalidate(row2, column2);
  store_.text_set(row1, column1, text2, wide1);
  store_.text_set(row2, column2, text1, wide2);
  // Integer cells keep their numbers in the value word: those are exchanged too.
  if (a.type == table_column_integer) {
    // The whole word is exchanged, so a blank marker moves across as well; v1 keeps the first
    // number, which the next line overwrites.
    intptr_t v1 = store_.value(row1, column1);
    store_.value_set(row1, column1, store_.value(row2, column2));
    store_.value_set(row2, column2, v1);
  }
  cell_repaint(row1, column1);
  cell_repaint(row2, column2);
  return true;
}
