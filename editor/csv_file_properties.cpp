// Remembered per-file properties of a document (see csv_file_properties.h).
#include "editor/csv_file_properties.h"

#include <vector>

#include "qx/core/name_value_list.h"
#include "qx/core/var.h"
#include "qx/stdcontrols/table_control.h"

namespace {

// The numbers of a comma-separated list; false when any item is no number.
bool numbers_of(const String& text, std::vector<int>& out) {
  // An empty text succeeds with no numbers, and a comma at the end adds no item: "1,2," gives 1
  // and 2. "1,,2" and "1, 2" fail, since each item must begin with a digit or a minus sign. After
  // a failure `out` can still hold the items read before the bad one, so callers use it only on
  // true.
  out.clear();
  const char* p = text.c_str();
  int n = text.length;
  int i = 0;
  while (i < n) {
    bool negative = false;
    if (p[i] == '-') {
      negative = true;
      i++;
    }
    if (i >= n || p[i] < '0' || p[i] > '9') return false;
    int64_t v = 0;
    while (i < n && p[i] >= '0' && p[i] <= '9') {
      v = v * 10 + (p[i] - '0');
      // Tested after every digit, so v never grows beyond ten times the int range and cannot
      // overflow its 64 bits. The sign is applied later, which makes -2147483647 the lowest number
      // accepted.
      if (v > 0x7FFFFFFF) return false;
      i++;
    }
    out.push_back(static_cast<int>(negative ? -v : v));
    if (i < n && p[i] != ',') return false;
    if (i < n) i++;
  }
  return true;
}

// An integer value written as a number (not a text).
bool integer_of(NameValueList& list, const char* name, int& out) {
  Var* v = list.find(name);
  // The storage is tested before converting, so a value held as text is refused even if it spells
  // a number, and `out` keeps what the caller put there.
  if (!v || v->storage != VAR_STORE_INTEGER) return false;
  out = v->to_int();
  return true;
}

// Null both for an absent name and for a value that is not stored as text; callers treat the two
// alike.
const String* text_of(NameValueList& list, const char* name) {
  Var* v = list.find(name);
  return v && v->storage == VAR_STORE_TEXT ? list.text_get(name) : nullptr;
}

// Gives 2 or 0 and never 1, so a switch restored from the flags no longer follows the program
// default.
int tristate_from(uint32_t flags, uint32_t bit) { return (flags & bit) ? 2 : 0; }

String column_flags_text(TableControl& table) {
  String out;
  // Column 0 gets no entry, so the list is one shorter than the column count. With three columns,
  // the first hidden and not printed (4 + 2) and the second plain, the text is "6,0".
  for (int c = 1; c < table.column_count(); c++) {
    uint32_t bits = 0;
    if (table.is_column_not_exported(c)) bits |= csv_column_not_exported;
    if (table.is_column_not_printed(c)) bits |= csv_column_not_printed;
    if (table.is_column_user_hidden(c)) bits |= csv_column_hidden;
    if (c > 1) out.append(",", 1);
    out.append(String::from_int(static_cast<int>(bits)));
  }
  return out;
}

// A three-state switch has one bit here, so 1 (program default) is stored like the state with the
// bit clear: off for no_names, backslash and comments, on for trim, whose bit marks 0 instead of
// 2. Delimit, ascending first sort and trim 0 alone give 0x02 + 0x04 + 0x80 = 0x86.
uint32_t flags_of(const TableControl& table, const CSV_FormatOptions& options, int32_t edit_mode) {
  uint32_t flags = 0;
  if (edit_mode == csv_edit_mode_multiline) flags |= csv_property_multiline_mode;
  if (options.delimit) flags |= csv_property_delimit;
  if (table.sort_ascending) flags |= csv_property_sort_ascending;
  if (options.no_names == 2) flags |= csv_property_no_names;
  if (options.backslash == 2) flags |= csv_property_backslash;
  if (options.comments == 2) flags |= csv_property_comments;
  if (table.sort2_ascending) flags |= csv_property_sort2_ascending;
  if (options.trim == 0) flags |= csv_property_no_trim;
  return flags;
}

// Each sort column is checked by itself, so a bad one leaves the other usable. A clear direction
// bit means descending, which is also the result when no flags were read and the caller passes 0.
void sorts_apply(NameValueList& list, TableControl& table, uint32_t flags) {
  int column = -1;
  if (integer_of(list, "SortColumn2", column) && table.is_valid_column(column)) {
    table.sort2_column = column;
    table.sort2_ascending = (flags & csv_property_sort2_ascending) ? 1 : 0;
  }
  if (integer_of(list, "SortColumn", column) && table.is_valid_column(column))
    table.sort_set(column, (flags & csv_property_sort_ascending) != 0, false);
}

void column_flags_apply(NameValueList& list, TableControl& table) {
  const String* text = text_of(list, "ColumnFlags");
  std::vector<int> bits;
  // The count must match exactly, because bits[c - 1] below is indexed by column; a list from a
  // table with another number of columns is dropped whole rather than applied in part.
  if (!text || !numbers_of(*text, bits) || static_cast<int>(bits.size()) != table.column_count() - 1) return;
  for (int c = 1; c < table.column_count(); c++) {
    uint32_t b = static_cast<uint32_t>(bits[c - 1]);
    table.column_not_exported_set(c, (b & csv_column_not_exported) != 0);
    table.column_not_printed_set(c, (b & csv_column_not_printed) != 0);
    table.column_hidden_flag_set(c, (b & csv_column_hidden) != 0);
  }
}

// Only records the cell, row first, in `out`; the table's focus is not moved here.
void focus_read(NameValueList& list, const TableControl& table, CSV_AppliedProperties& out) {
  const String* text = text_of(list, "FocusCell");
  std::vector<int> cell;
  if (!text || !numbers_of(*text, cell) || cell.size() != 2) return;
  if (!table.is_valid_row(cell[0]) || !table.is_valid_column(cell[1])) return;
  out.focus_present = true;
  out.focus_row = cell[0];
  out.focus_column = cell[1];
}

}  // namespace

String csv_file_properties_text(TableControl& table, const CSV_FormatOptions& options, int32_t edit_mode) {
  NameValueList list;
  String widths;
  table.column_widths_text(widths);
  list.set("Widths", Var(widths));
  list.set("SortMethods", Var(table.sort_types_to_text()));
  list.set("SortColumn", Var(static_cast<int32_t>(table.sort_column)));
  list.set("SortColumn2", Var(static_cast<int32_t>(table.sort2_column)));
  list.set("Align", Var(table.alignments_to_text()));
  // Without the key, loading leaves the request's code page as it is.
  if (options.code_page != 0) list.set("CodePage", Var(static_cast<int32_t>(options.code_page)));
  int row = -1;
  int column = -1;
  if (table.focus_cell_get(row, column) && table.is_valid_row(row) && table.is_valid_column(column))
    list.set("FocusCell", Var(String::from_format("%d,%d", row, column)));
  Var flags;
  flags.uint32_set(flags_of(table, options, edit_mode));
  list.set("Flags", flags);
  list.set("ColumnFlags", Var(column_flags_text(table)));
  String out;
  list.write(out);
  return out;
}

void csv_options_from_properties(NameValueList& list, CSV_FormatOptions& options) {
  uint32_t flags = 0;
  if (list.find("Flags") && list.find("Flags")->storage == VAR_STORE_INTEGER) {
    list.get_uint32("Flags", &flags);
    // Only a switch still at 1 takes the remembered value, so an explicit 0 or 2 wins. With flags
    // 0x88 and all four at 1, no_names becomes 2, backslash and comments 0, and trim 0 because its
    // bit is inverted.
    if (options.no_names == 1) options.no_names = tristate_from(flags, csv_property_no_names);
    if (options.backslash == 1) options.backslash = tristate_from(flags, csv_property_backslash);
    if (options.comments == 1) options.comments = tristate_from(flags, csv_property_comments);
    if (options.trim == 1) options.trim = (flags & csv_property_no_trim) ? 0 : 2;
  }
  int code_page = 0;
  if (!options.code_page_given && integer_of(list, "CodePage", code_page)) options.code_page = code_page;
}

bool csv_properties_have_widths(NameValueList& list, const TableControl& table) {
  const String* text = text_of(list, "Widths");
  std::vector<int> widths;
  // Widths count column 0 too, unlike "ColumnFlags", so the size must equal the full column count.
  if (!text || !numbers_of(*text, widths) || static_cast<int>(widths.size()) != table.column_count()) return false;
  // One width outside 0 to csv_remembered_width_max rejects the whole list.
  for (int w : widths)
    if (w < 0 || w > csv_remembered_width_max) return false;
  return true;
}

void csv_properties_apply(NameValueList& list, TableControl& table, CSV_FormatOptions& options,
                          CSV_AppliedProperties& out) {
  Var* flags = list.find("Flags");
  if (flags && flags->storage == VAR_STORE_INTEGER) {
    out.flags_present = true;
    out.flags = flags->to_uint32();
    // Overwrites the option whenever flags are present, even with false; without them both
    // `delimit` and `out.flags` keep the caller's values.
    options.delimit = (out.flags & csv_property_delimit) != 0;
  }
  // The check succeeds only when the text exists, so the dereference cannot meet null.
  if (csv_properties_have_widths(list, table)) table.column_widths_restore(*text_of(list, "Widths"));
  if (const String* methods = text_of(list, "SortMethods")) table.sort_types_from_text(*methods);
  sorts_apply(list, table, out.flags);
  focus_read(list, table, out);
  if (const String* align = text_of(list, "Align")) table.alignments_from_text(*align);
  // Must follow the "Align" text, which could otherwise leave column 0 with another alignment.
  table.column_alignment_set(0, TABLE_ALIGN_RIGHT);
  column_flags_apply(list, table);
}
