// Filling a TableCellStore from the text of a CSV file held in memory.
//
// Each record becomes one row, after an optional index column 0 holding the
// row numbers 1..n; the store gains columns as records bring more fields.
// The separator is detected from the first record unless given, and once a
// few hundred records are in, the rows are reserved by an estimate from the
// bytes read so far.
//
// When the cells keep the file's own encoding (8-bit cells from 8-bit or
// UTF-8 text, UTF-16 cells from UTF-16LE text) the image is adopted by the
// store as a text block: fields needing no unquoting are referred to where
// they lie and only the others are copied. Otherwise every field is
// converted and copied, and the image is freed at the end.
//
// A file can also be read in pieces: the same records and cells, but every
// field is copied into the store's blocks, so the separators, quote marks
// and line breaks of the file are never held, and beside the cells only the
// piece being read (and a record crossing its end) is.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

class TableCellStore;

struct TableStoreLoadOptions {
  int format = -1;         // TEXT_*; -1: from the byte-order mark (TEXT_ANSI without one)
  bool utf16_cells = false;
  int codepage = 0;        // of 8-bit text being converted to or from UTF-16
  uint32_t flags = 0;      // CSV_* reader flags
  char separator = 0;      // 0: detect from the first record
  bool index_column = true;
  int piece_size = 1 << 20;  // bytes asked of a piece source at a time
};

struct TableStoreLoadResult {
  int rows = 0;
  int columns = 0;         // including the index column
  char separator = 0;
  int format = 0;
  long long adopted_fields = 0;  // referred to in the image
  long long copied_fields = 0;
};

// Loads the records of `image` (taken: the String is left empty) into rows
// appended to the store, which must have no columns yet. False when the
// store already has columns or runs out of room.
bool table_store_load_csv(TableCellStore& store, String& image, const TableStoreLoadOptions& options,
                          TableStoreLoadResult* result);

// A file read in pieces: `read` fills up to `size` bytes at `buffer` and
// answers how many it gave (0 at the end, -1 on a failure).
struct TableStoreLoadSource {
  int (*read)(void* context, char* buffer, int size) = nullptr;
  void* context = nullptr;
  long long length = -1;  // bytes in all, for the rows' estimate; -1: unknown
};

// Loads the records of a source read in pieces into rows appended to the
// store, as table_store_load_csv would from the whole text, but copying
// every field. False when the store already has columns, runs out of room
// or the source fails.
bool table_store_load_csv_pieces(TableCellStore& store, const TableStoreLoadSource& source,
                                 const TableStoreLoadOptions& options, TableStoreLoadResult* result);
