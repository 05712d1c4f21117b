// Undo records: the entry helpers and recorders, the size estimate, the
// record and size caps of a history, and the replay of every kind on a
// table (what comes back, and what is skipped when the table changed
// since), for 8-bit and UTF-16 documents.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/csv_undo.h"
#include "qx/stdcontrols/table_control.h"

namespace {

// Builds a UTF-16 String, for the setters and comparisons of the wide documents.
String undo_wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// Column 0 "#", data columns "a", "b", "c"; rows r0..r2 with cells "<column><row>".
void undo_table_make(TableControl& t, bool utf16) {
  t.column_add("#", 0, 1.0);
  const wchar_t* names[] = {L"a", L"b", L"c"};
  for (const wchar_t* name : names) {
    // The column's flag and the cell setter below must agree on the encoding, because the replay
    // test later asks each data cell whether it is UTF-16.
    if (utf16) t.column_add_w(name, COLUMN_UTF16, 1.0);
    else t.column_add(std::string(1, static_cast<char>(name[0])).c_str(), 0, 1.0);
  }
  t.add_rows(3, 0);
  for (int r = 0; r < 3; ++r) {
    for (int c = 1; c < 4; ++c) {
      std::wstring text = std::wstring(1, names[c - 1][0]) + std::to_wstring(r);
      if (utf16) t.cell_text_w_set(r, c, undo_wide(text.c_str()));
      else t.cell_text_set(r, c, std::string(text.begin(), text.end()).c_str());
    }
  }
  // Gives widths 70, 80 and 90. Being different, they show in the snapshot when a column comes
  // back in the wrong place or with a default width.
  for (int c = 1; c < 4; ++c) t.column_width_set(c, 60 + 10 * c);
}

// The table as text: names with widths and marks, then the rows.
std::wstring undo_snapshot(TableControl& t) {
  // Column 0 is left out, and both encodings are read as wide text, so the same contents give the
  // same snapshot. Alignment, sort type, cell encoding and row selection are not part of it; tests
  // that care about them must check them separately.
  std::wstring out;
  for (int c = 1; c < t.column_count(); ++c) {
    String name = t.column_name_w(c);
    out += std::wstring(name.c_str_w(), name.length_w()) + L"/" + std::to_wstring(t.column_width(c));
    if (t.is_column_user_hidden(c)) out += L"/hidden";
    if (t.is_column_not_printed(c)) out += L"/noprint";
    if (t.is_column_not_exported(c)) out += L"/noexport";
    out += L" ";
  }
  for (int r = 0; r < t.row_count(); ++r) {
    out += L"|";
    for (int c = 1; c < t.column_count(); ++c) {
      String text = t.cell_text_w(r, c);
      out += std::wstring(text.c_str_w(), text.length_w()) + L",";
    }
  }
  return out;
}

struct ReplayCase {
  const char* name;
  // Records the step's entries into the record, then performs the step.
  std::function<void(TableControl&, CSV_UndoList&)> step;
  // Copied to the record's replay_reverse. It is needed where cell texts were recorded before the
  // entry that restores their row or column: the row or column must exist again before the texts
  // can go in.
  bool reverse;
  // The table's state before the step, when it differs from the made one.
  std::function<void(TableControl&)> prepare = nullptr;
};

std::vector<ReplayCase> replay_cases() {
  return {
      {"cell text",
       [](TableControl& t, CSV_UndoList& u) {
         // The old text "b1" has to be recorded before the cell is overwritten.
         u.record_cell(t, 1, 2);
         t.cell_string_set(1, 2, t.cell_text_raw(0, 0));
       },
       false},
      {"column name",
       [](TableControl& t, CSV_UndoList& u) {
         u.add_column_name(2, t.column(2)->header_text);
         t.column_name_w_set(2, L"renamed");
       },
       false},
      {"whole column",
       [](TableControl& t, CSV_UndoList& u) {
         u.record_column_cells(t, 3);
         for (int r = 0; r < t.row_count(); ++r) t.clear_cell(r, 3);
       },
       false},
      {"column deleted with its marks",
       [](TableControl& t, CSV_UndoList& u) {
         // The recording order is cells, marks, column, all before the deletion while the data can
         // still be read. Replayed backwards, the column returns first, then its marks, then its
         // cells.
         u.record_column_cells(t, 2);
         u.record_column_removal(t, 2);
         t.delete_column(2);
       },
       true,
       [](TableControl& t) {
         // These three marks appear in the snapshot, so losing one fails the comparison. The
         // alignment does not; the next test covers it.
         t.column_hidden_set(2, true);
         t.column_not_printed_set(2, true);
         t.column_not_exported_set(2, true);
         t.column_alignment_set(2, TABLE_ALIGN_RIGHT);
       }},
      {"column created",
       [](TableControl& t, CSV_UndoList& u) {
         // Recording after the step works here, since the way back needs only the index of the new
         // column and no old contents.
         t.column_insert(2, "new", 0, 1.0);
         u.add_column_remove(2);
       },
       false},
      {"columns swapped",
       [](TableControl& t, CSV_UndoList& u) {
         // A swap is its own inverse, so the entry names the same two columns as the step.
         u.add_column_swap(1, 3);
         t.swap_columns(1, 3);
       },
       false},
      {"whole row",
       [](TableControl& t, CSV_UndoList& u) {
         u.record_row_cells(t, 1);
         for (int c = 1; c < t.column_count(); ++c) t.clear_cell(1, c);
       },
       false},
      {"row deleted",
       [](TableControl& t, CSV_UndoList& u) {
         // Replayed backwards, the row is inserted at 1 again and then filled with its recorded
         // cells. In forward order the texts would land in the row that moved up to index 1.
         u.record_row_cells(t, 1);
         u.add_row_restore(1, false);
         t.delete_rows(1, 1, 0);
       },
       true},
      {"row inserted",
       [](TableControl& t, CSV_UndoList& u) {
         t.insert_row(1, 0);
         u.add_row_remove(1);
       },
       false},
      {"row moved",
       [](TableControl& t, CSV_UndoList& u) {
         // The step moves row 0 to 2, while the entry holds the way back, from 2 to 0.
         t.move_row(0, 2, 0);
         u.add_row_move(2, 0);
       },
       false},
  };
}

TEST(CsvUndo, EveryKindComesBack) {
  for (bool utf16 : {false, true}) {
    for (const ReplayCase& c : replay_cases()) {
      TableControl t;
      undo_table_make(t, utf16);
      if (c.prepare) c.prepare(t);
      std::wstring before = undo_snapshot(t);
      CSV_UndoList record;
      c.step(t, record);
      // Guards against a step that changes nothing, for which the comparison after the replay
      // would pass without proving anything.
      EXPECT_NE(undo_snapshot(t), before) << c.name;
      record.replay_reverse = c.reverse;
      CSV_UndoReplay replay;
      undo_record_replay(t, record, utf16, replay);
      EXPECT_EQ(undo_snapshot(t), before) << c.name << (utf16 ? " (UTF-16)" : "");
      EXPECT_EQ(replay.skipped, 0) << c.name;
      // Each entry must count as applied, so one that is passed over cannot hide behind a matching
      // snapshot.
      EXPECT_EQ(replay.applied, record.count) << c.name;
      for (int r = 0; r < t.row_count(); ++r)
        for (int col = 1; col < t.column_count(); ++col) EXPECT_EQ(t.is_cell_utf16(r, col), utf16) << c.name;
    }
  }
}

// Covers the column properties that the snapshot does not show, and the entries in which they are
// kept.
TEST(CsvUndo, DeletedColumnKeepsAlignmentSortTypeAndIndex) {
  TableControl t;
  undo_table_make(t, false);
  t.column_alignment_set(2, TABLE_ALIGN_CENTRE);
  t.column_sort_type_store(2, sort_numeric_blank_zero);
  CSV_UndoList record;
  record.record_column_removal(t, 2);
  // A removal is two entries: the flags first, then the restore with the name and width (80 is 60
  // + 10 * 2). Replayed last to first, the column exists by the time its flags are set.
  ASSERT_EQ(record.count, 2);
  EXPECT_EQ(record.first()->kind, undo_column_flags);
  EXPECT_EQ(record.last()->kind, undo_column_restore);
  EXPECT_EQ(record.last()->width, 80);
  t.delete_column(2);
  record.replay_reverse = true;
  CSV_UndoReplay replay;
  undo_record_replay(t, record, false, replay);
  EXPECT_TRUE(replay.columns_changed);
  EXPECT_EQ(t.column_name(2), String("b"));
  EXPECT_EQ(t.column(2)->alignment(), TABLE_ALIGN_CENTRE);
  EXPECT_EQ(t.column_sort_type(2), sort_numeric_blank_zero);
}

// Each case leaves one entry that no longer fits the table, such as row 3 of a table with rows 0
// to 2, or column -1. The replay must count it as skipped and change nothing, rather than apply
// part of it.
TEST(CsvUndo, EntriesWhosePreconditionsFailAreSkipped) {
  struct SkipCase {
    const char* name;
    std::function<void(TableControl&, CSV_UndoList&)> record_then_change;
  } cases[] = {
      {"whole column after rows were added",
       [](TableControl& t, CSV_UndoList& u) {
         // The entry holds one text for each of the three rows. With a fourth row the number no
         // longer matches, so the whole entry is skipped.
         u.record_column_cells(t, 2);
         t.add_rows(1, 0);
       }},
      {"whole row after a column was added",
       [](TableControl& t, CSV_UndoList& u) {
         // The same rule for a row: its texts match the columns at the time of recording, and the
         // added column "d" breaks that match.
         u.record_row_cells(t, 1);
         t.column_add("d", 0, 1.0);
       }},
      {"cell outside the table", [](TableControl&, CSV_UndoList& u) { u.add_cell_text(7, 1, String("x")); }},
      {"cell with two texts",
       [](TableControl&, CSV_UndoList& u) { u.add_cell_text(0, 1, String("x"))->texts.count_set(2); }},
      {"cell without text", [](TableControl&, CSV_UndoList& u) { u.add_cell_text(0, 1, String("x"))->texts.count_set(0); }},
      {"name of a missing column", [](TableControl&, CSV_UndoList& u) { u.add_column_name(9, String("x")); }},
      {"column restored past the end", [](TableControl&, CSV_UndoList& u) { u.add_column_restore(9, String("x"), 50); }},
      {"missing column removed", [](TableControl&, CSV_UndoList& u) { u.add_column_remove(-1); }},
      {"swap with a missing column", [](TableControl&, CSV_UndoList& u) { u.add_column_swap(1, 8); }},
      {"marks of a missing column", [](TableControl&, CSV_UndoList& u) { u.add_column_flags(8, UNDO_COLUMN_HIDDEN); }},
      {"row restored past the end", [](TableControl&, CSV_UndoList& u) { u.add_row_restore(9, false); }},
      {"missing row removed", [](TableControl&, CSV_UndoList& u) { u.add_row_remove(3); }},
      {"move of a missing row", [](TableControl&, CSV_UndoList& u) { u.add_row_move(5, 0); }},
  };
  for (const SkipCase& c : cases) {
    TableControl t;
    undo_table_make(t, false);
    CSV_UndoList record;
    c.record_then_change(t, record);
    // Taken after the case has changed the table, since the replay must leave the table as it
    // finds it, not as it was first made.
    std::wstring before = undo_snapshot(t);
    CSV_UndoReplay replay;
    undo_record_replay(t, record, false, replay);
    EXPECT_EQ(undo_snapshot(t), before) << c.name;
    EXPECT_EQ(replay.skipped, 1) << c.name;
    EXPECT_EQ(replay.applied, 0) << c.name;
  }
}

TEST(CsvUndo, ReplayNotesRowsAndOrder) {
  TableControl t;
  undo_table_make(t, false);
  CSV_UndoList record;
  // Two rows inserted at 2 and then 1: undone last to first.
  t.insert_row(2, 0);
  record.add_row_remove(2);
  t.insert_row(1, 0);
  record.add_row_remove(1);
  // The column now reads a0, new, a1, new, a2. Backwards, removing row 1 and then row 2 takes out
  // the two new rows. Forwards, removing row 2 first would delete a1.
  record.replay_reverse = true;
  CSV_UndoReplay replay;
  undo_record_replay(t, record, false, replay);
  EXPECT_EQ(t.row_count(), 3);
  EXPECT_EQ(t.cell_text(1, 1), String("a1"));
  EXPECT_EQ(t.cell_text(2, 1), String("a2"));
  // The lowest row touched by either entry, although the entry for row 2 is recorded first.
  EXPECT_EQ(replay.smallest_row, 1);
  EXPECT_TRUE(replay.rows_removed);
  EXPECT_FALSE(replay.rows_restored);
  EXPECT_FALSE(replay.columns_changed);
  // A restored row comes back selected when it was.
  t.multi_row_selection_mode_set();
  // Row selection mode is switched on before this replay so that the restored row can be selected.
  // With a single entry the replay direction does not matter.
  CSV_UndoList restore;
  restore.add_row_restore(0, true);
  undo_record_replay(t, restore, false, replay);
  EXPECT_EQ(t.row_count(), 4);
  EXPECT_TRUE(t.is_row_selected(0));
  EXPECT_TRUE(replay.rows_restored);
  EXPECT_EQ(replay.smallest_row, 0);
}

TEST(CsvUndo, EntryFieldsByHelper) {
  CSV_UndoList u;
  struct FieldCase {
    // The pointers are kept while later helpers add more entries, so an entry must stay at its
    // address as the list grows. The initialisers run from top to bottom, which makes the cell
    // text the first entry. Two kinds reuse fields: a swap keeps its second column in row, and a
    // row move keeps its source in row and its target in column.
    CSV_UndoEntry* entry;
    int32_t kind, column, row, width, flags, texts;
  } cases[] = {
      {u.add_cell_text(4, 2, String("t")), undo_cell_text, 2, 4, undo_default_width, 0, 1},
      {u.add_column_name(3, String("n")), undo_column_name, 3, undo_unset, undo_default_width, 0, 1},
      {u.add_column_restore(2, String("n"), 77), undo_column_restore, 2, undo_unset, 77, 0, 1},
      {u.add_column_remove(5), undo_column_remove, 5, undo_unset, undo_default_width, 0, 0},
      {u.add_column_swap(1, 6), undo_column_swap, 1, 6, undo_default_width, 0, 0},
      {u.add_column_flags(2, 5), undo_column_flags, 2, undo_unset, undo_default_width, 5, 0},
      {u.add_row_restore(8, true), undo_row_restore, undo_unset, 8, undo_default_width, UNDO_ROW_SELECTED, 0},
      {u.add_row_restore(8, false), undo_row_restore, undo_unset, 8, undo_default_width, 0, 0},
      {u.add_row_remove(3), undo_row_remove, undo_unset, 3, undo_default_width, 0, 0},
      {u.add_row_move(9, 4), undo_row_move, 4, 9, undo_default_width, 0, 0},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(c.entry->kind, c.kind);
    EXPECT_EQ(c.entry->column, c.column) << c.kind;
    EXPECT_EQ(c.entry->row, c.row) << c.kind;
    EXPECT_EQ(c.entry->width, c.width) << c.kind;
    EXPECT_EQ(c.entry->flags, c.flags) << c.kind;
    EXPECT_EQ(c.entry->texts.count(), c.texts) << c.kind;
  }
  EXPECT_EQ(u.count, 10);
  EXPECT_EQ(u.first()->kind, undo_cell_text);
}

// The estimate is 48 for the record, 40 for each entry and 12 for each text. Two entries with 0
// and 3 texts give 48 + 80 + 36 = 164.
TEST(CsvUndo, SizeEstimate) {
  struct EstimateCase {
    std::vector<int> texts_per_entry;
    int64_t estimate;
  } cases[] = {
      {{}, 48},
      {{1}, 48 + 40 + 12},
      {{0, 3}, 48 + 40 + 40 + 36},
      {{900000}, 48 + 40 + 10800000},
  };
  for (const EstimateCase& c : cases) {
    CSV_UndoList u;
    // Adds only empty texts by count, which shows that the estimate depends on how many texts
    // there are. A column removal is used because it starts with none.
    for (int n : c.texts_per_entry) u.add_column_remove(1)->texts.count_set(n);
    EXPECT_EQ(u.size_estimate(), c.estimate);
  }
}

TEST(CsvUndo, HistoryKeepsTwentyFiveRecords) {
  CSV_UndoHistory history;
  // One push more than the history holds: record "1" falls out at the oldest end, and "2" to "26"
  // remain.
  for (int i = 1; i <= 26; ++i) {
    CSV_UndoList* record = undo_history_push(history, String::from_int(i));
    ASSERT_EQ(record, history.last());
  }
  EXPECT_EQ(history.count, undo_records_max);
  EXPECT_EQ(history.first()->description, String("2"));
  EXPECT_EQ(history.last()->description, String("26"));
  // A fresh record starts as "was modified" and with row -1 until a command fills it in.
  EXPECT_TRUE(history.last()->was_modified);
  EXPECT_EQ(history.last()->row, -1);
}

// The cap is 0xA00000, or 10,485,760, and is itself too much. One entry of 873,806 texts reaches
// it exactly and goes; one text fewer gives 10,485,748 and stays. Three records of 400,000 texts
// come to 14,400,264, and dropping the oldest leaves 9,600,176.
TEST(CsvUndo, HistorySizeCap) {
  struct CapCase {
    const char* name;
    std::vector<int> texts;  // one entry per record with this many texts
    int kept;
  } cases[] = {
      {"small records stay", {1, 1, 1}, 3},
      {"one huge record goes at its own end", {900000}, 0},
      {"the oldest go until under the cap", {400000, 400000, 400000}, 2},
      {"just under the cap", {(0xA00000 - 48 - 40) / 12 - 1}, 1},
      {"at the cap", {(0xA00000 - 48 - 40) / 12}, 0},
  };
  for (const CapCase& c : cases) {
    CSV_UndoHistory history;
    // The record is filled only after it was pushed, so the push cannot know its final size. That
    // is why the trim is a separate call, made once the entries are in.
    for (int n : c.texts) undo_history_push(history, String("r"))->add_column_remove(1)->texts.count_set(n);
    bool removed = undo_history_trim(history);
    EXPECT_EQ(history.count, c.kept) << c.name;
    EXPECT_EQ(removed, c.kept < static_cast<int>(c.texts.size())) << c.name;
    EXPECT_LT(undo_history_estimate(history), undo_size_cap) << c.name;
    // A record over the cap by itself is the one whose trim leaves nothing
    // (a command may then leave the history empty instead of filling it).
    EXPECT_EQ(undo_record_over_cap(1, c.texts.back()), c.kept == 0) << c.name;
  }
}

// Only the newest record is looked at, and only one without entries is dropped. The return value
// tells whether that happened; an empty history gives false.
TEST(CsvUndo, EmptyNewestRecordIsDropped) {
  CSV_UndoHistory history;
  undo_history_push(history, String("kept"))->add_row_remove(0);
  EXPECT_FALSE(undo_history_drop_empty_newest(history));
  undo_history_push(history, String("empty"));
  EXPECT_TRUE(undo_history_drop_empty_newest(history));
  EXPECT_EQ(history.count, 1);
  EXPECT_EQ(history.last()->description, String("kept"));
  CSV_UndoHistory none;
  EXPECT_FALSE(undo_history_drop_empty_newest(none));
}

}  // namespace

// An entry's packed texts come back byte for byte: empty, 8-bit, UTF-16
// with an embedded NUL, texts filling a block exactly and spilling over,
// one larger than a block; a copy holds the same texts.
TEST(CsvUndo, PackedTextsComeBackByteForByte) {
  // The lengths 8 and 3 are passed explicitly, because a literal taken as a C string would end at
  // its first NUL.
  std::vector<std::string> texts = {"", "plain", std::string("w\0i\0d\0e\0", 8), std::string("a\0b", 3)};
  texts.push_back(std::string((1u << 20) - 16, 'x'));  // nearly fills a block
  texts.push_back(std::string(32, 'y'));               // spills into the next
  texts.push_back(std::string(3u << 20, 'z'));         // a block of its own
  // A short text after the oversized one shows that packing goes on correctly behind it.
  texts.push_back("after");
  UndoTexts packed;
  for (const std::string& t : texts) {
    String s;
    // Takes the length from the caller, so embedded NULs are kept.
    s.assign_exact(t.data(), static_cast<int>(t.size()));
    packed.add(s);
  }
  // Copied before the checks, so both objects go through the same reads and the copy has to find
  // the texts in each of the blocks.
  UndoTexts copy = packed;
  for (const UndoTexts* p : {&packed, &copy}) {
    ASSERT_EQ(p->count(), static_cast<int>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i) {
      String s = p->at(static_cast<int>(i));
      // An empty String may have a null data pointer, which must not be passed to the std::string
      // constructor.
      EXPECT_EQ(std::string(s.data ? s.data : "", static_cast<size_t>(s.length)), texts[i]) << i;
    }
    // An index just outside either end gives an empty text instead of failing.
    EXPECT_EQ(p->at(-1).length, 0);
    EXPECT_EQ(p->at(p->count()).length, 0);
  }
  // Setting the count also empties the texts: index 2 held eight bytes and is now blank. It cannot
  // be used to shorten the list and keep its front.
  packed.count_set(3);
  EXPECT_EQ(packed.count(), 3);
  EXPECT_EQ(packed.at(2).length, 0);
}
