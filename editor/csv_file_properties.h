// The properties remembered for one CSV file, as a key/value list: built
// from a document's table and options when the file is saved, applied to
// the table and options when it is loaded again, and the reading switches
// and code page they give an open request.
//
// The list is outside input (the remembered-properties file): values that
// do not fit the table (columns, cells or widths it does not have, numbers
// that are no numbers) are left out, never applied.
#pragma once

#include <cstdint>

#include "editor/csv_format.h"
#include "qx/core/string.h"

class NameValueList;
class TableControl;

// Bits of the "Flags" value.
enum : uint32_t {
  csv_property_multiline_mode = 0x01,
  csv_property_delimit = 0x02,
  csv_property_sort_ascending = 0x04,
  csv_property_no_names = 0x08,
  csv_property_backslash = 0x10,
  csv_property_comments = 0x20,
  csv_property_sort2_ascending = 0x40,
  csv_property_no_trim = 0x80,
};
// Bits of one "ColumnFlags" number.
enum : uint32_t {
  csv_column_not_exported = 0x1,
  csv_column_not_printed = 0x2,
  csv_column_hidden = 0x4,
};
// The widest remembered column width taken.
constexpr int csv_remembered_width_max = 100000;
// The edit mode of the multiline editor.
constexpr int32_t csv_edit_mode_multiline = 1;

// The value stored for a document: "Widths", "SortMethods", "SortColumn",
// "SortColumn2", "Align", "CodePage" (not 0 only), "FocusCell" (inside the
// table only), "Flags", "ColumnFlags" in that order.
String csv_file_properties_text(TableControl& table, const CSV_FormatOptions& options, int32_t edit_mode);

// Before loading: the switches still at 1 from "Flags" and, unless the
// request gave one, the code page from "CodePage".
void csv_options_from_properties(NameValueList& list, CSV_FormatOptions& options);

// What applying left for the end of the load.
struct CSV_AppliedProperties {
  bool flags_present = false;
  uint32_t flags = 0;
  bool focus_present = false;  // a focus cell inside the table
  int focus_row = -1;
  int focus_column = -1;
};

// True when "Widths" is present and fits the table (it then replaces the
// automatic widths).
bool csv_properties_have_widths(NameValueList& list, const TableControl& table);
// After the rows are read: delimit from Flags, then the widths, sorts
// (set, not yet sorted), alignment (column 0 right-aligned always) and
// column flags.
void csv_properties_apply(NameValueList& list, TableControl& table, CSV_FormatOptions& options,
                          CSV_AppliedProperties& out);
