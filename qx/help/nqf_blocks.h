// Tables, lists and saved positions of a running help topic: the block
// constructs whose layout the interpreter computes itself.
//
// This header offers the width resolving and column spreading of tables
// (nqf_table_widths.cpp), the walk that cuts the records after a `table`
// command into rows and cells (nqf_table_walk.cpp), the reading of a
// property text with its syntax error marked in place, and the install
// functions of the `table` (nqf_tables.cpp), `list`/`li` (nqf_lists.cpp)
// and `pushxy`/`popxy` (nqf_positions.cpp) handlers.
#pragma once

#include <cstdint>

#include "qx/core/string.h"
#include "qx/core/string_stream.h"
#include "qx/help/nqf_records.h"

class NameValueList;

// A table row keeps at most this many cells; a table at most this many
// columns.
inline constexpr int32_t nqf_table_cells_max = 1024;
inline constexpr int32_t nqf_table_columns_max = 1024;
// Rounds of shrinking or growing columns towards the table width.
inline constexpr int32_t nqf_table_width_rounds = 10;
// One character of a width text is this many times `fs` layout units.
inline constexpr double nqf_char_per_fs = 0.38;
// The text whose width is the default bullet width of a numbered list.
inline constexpr const char* nqf_list_number_sample = "123.  ";
// The marker text of a numbered list item.
inline constexpr const char* nqf_list_number_format = "%d.  ";
// A bullet is its box with each edge moved inwards by this share of the
// box's width or height, then made square about its centre.
inline constexpr double nqf_bullet_inset = 0.3;

// A resolved width with its limits, in layout units.
struct NQFWidthLimits {
  int32_t width = 0;
  int32_t min = 0;
  int32_t max = 0;
};

// Resolves a width text against the available width and the character size
// with the given default share in percent.
NQFWidthLimits nqf_width_resolve(const NQFWidth& spec, int32_t share, int32_t available, double char_size);

// Gives every column of the table its width, minimum and maximum: shares of
// 100 / count spread exactly, each column resolved against the available
// width, then up to nqf_table_width_rounds rounds moving the columns that
// can towards the table width. A table width of 0 or less leaves every
// column at its minimum (resolved against an available width of at least 0).
void nqf_columns_spread(NQFTable& table, int32_t available, int32_t table_width, double char_size);

// Walks the records from the stream's cursor to the `tend` that matches a
// `table` already read, filling the table's rows, body cells and the
// columns' header and footer streams; the cursor ends after that `tend` or
// at the stream's end when there is none. widest := the largest cell count
// of any row, header or footer. False for a damaged record.
bool nqf_table_walk(StringStream& stream, NQFTable& table, int32_t& widest);

// Reads a property text as a name/value list. On a syntax error, marked :=
// the text with " <-- ", the error's text and " --> " inserted where the
// reading stopped, and the answer is false.
bool nqf_property_text_read(const String& text, NameValueList& list, String& marked);

// The handlers, put into the command table by nqf_run_handlers_install.
void nqf_tables_install();
void nqf_lists_install();
void nqf_positions_install();
