// TableControl on big tables: deleting a list of rows, shuffling and growing
// stay proportional to the rows touched (read from the move and visit
// counters, never from clocks), with the same results and notifications as
// the row-by-row forms.
#include <gtest/gtest.h>

#include <vector>

#include "qx/controls/control_factory.h"
#include "qx/controls/form_window.h"
#include "qx/core/random.h"
#include "qx/stdcontrols/table_control.h"

namespace {

// A window recording each run's query and notification with the row count
// the table had at that moment.
class RunWindow : public FormWindow {
 public:
  struct Event {
    char kind;  // 'q' delete query, 'd' deleted
    int first, last, rows;
  };
  bool rows_delete_query(Control* t, int first, int last) override {
    events.push_back({'q', first, last, static_cast<TableControl*>(t)->row_count()});
    return false;
  }
  void rows_deleted(Control* t, int first, int last) override {
    auto* table = static_cast<TableControl*>(t);
    events.push_back({'d', first, last, table->row_count()});
    // The rows after the run are readable where the table now has them.
    if (last + 1 <= table->row_count() - 1 && first < table->row_count()) {
      reads_ok = reads_ok && table->row_data(first) == expected_after_run(first, last);
    }
  }
  // Every other row (the even ones) goes; run (r, r): the row now at r was r + 1.
  static int expected_after_run(int first, int last) { return last + 1; }
  std::vector<Event> events;
  bool reads_ok = true;
};

TEST(TableBig, DeletingEveryOtherRowMovesEachKeptRowOnce) {
  const int n = 100000;
  RunWindow w;
  TableControl t;
  t.column_add("a", 0, 1.0);
  t.add_rows(n, TABLE_ROWS_NO_WINDOW);
  for (int r = 0; r < n; ++r) t.row_data_set(r, r);
  t.window_set(&w);
  std::vector<int> rows;
  for (int r = 0; r < n; r += 2) rows.push_back(r);
  long long moved = t.rows_moved();
  ASSERT_TRUE(t.delete_row_list(rows, 0));
  EXPECT_LE(t.rows_moved() - moved, n / 2);
  ASSERT_EQ(t.row_count(), n / 2);
  bool kept = true;
  for (int r = 0; r < n / 2; ++r) kept = kept && t.row_data(r) == 2 * r + 1;
  EXPECT_TRUE(kept);
  EXPECT_TRUE(t.invariants_hold());
  // Each run's query and notification, the last run first, with the table
  // as it stands after that run.
  ASSERT_EQ(w.events.size(), static_cast<size_t>(n));
  bool in_order = true;
  for (int k = 0; k < n / 2; ++k) {
    int row = n - 2 - 2 * k;
    const RunWindow::Event& q = w.events[2 * k];
    const RunWindow::Event& d = w.events[2 * k + 1];
    in_order = in_order && q.kind == 'q' && q.first == row && q.last == row && q.rows == n - k;
    in_order = in_order && d.kind == 'd' && d.first == row && d.rows == n - k - 1;
  }
  EXPECT_TRUE(in_order);
  EXPECT_TRUE(w.reads_ok);
  t.window_set(nullptr);
  // Bad lists change nothing.
  EXPECT_FALSE(t.delete_row_list({3, 2}, 0));
  EXPECT_FALSE(t.delete_row_list({1, n}, 0));
  EXPECT_FALSE(t.delete_row_list({}, 0));
  EXPECT_EQ(t.row_count(), n / 2);
}

TEST(TableBig, ShuffleIsOnePassAndKeepsThePinnedRow) {
  for (int pinned : {-1, 0, 777, 1999}) {
    const int n = 2000;
    TableControl fast, literal;
    for (TableControl* t : {&fast, &literal}) {
      t->column_add("a", 0, 1.0);
      t->add_rows(n, TABLE_ROWS_NO_WINDOW);
      for (int r = 0; r < n; ++r) t->row_data_set(r, r);
      t->pinned_row = pinned;
    }
    random_seed(42, static_cast<uint32_t>(pinned + 7));
    long long moved = fast.rows_moved();
    fast.shuffle_rows();
    EXPECT_EQ(fast.rows_moved() - moved, n);
    random_seed(42, static_cast<uint32_t>(pinned + 7));
    for (int i = 0; i < n; ++i) literal.move_row(i, random_below(n), TABLE_ROWS_NO_WINDOW | TABLE_ROWS_NO_REBUILD);
    bool same = true;
    for (int r = 0; r < n; ++r) same = same && fast.row_data(r) == literal.row_data(r);
    EXPECT_TRUE(same) << pinned;
    EXPECT_EQ(fast.pinned_row, literal.pinned_row);
    if (pinned >= 0) {
      EXPECT_EQ(fast.row_data(fast.pinned_row), pinned);
      fast.sort(0);
      EXPECT_EQ(fast.positions[n - 1], fast.pinned_row);
    }
  }
}

TEST(TableBig, GrowingAMillionRowsTakesTheColumnDefaults) {
  TableControl t;
  t.column_add("plain", 0, 1.0);
  int named = t.column_add("named", COLUMN_UTF16, 1.0);
  t.column(named)->default_text = String("new");
  int number = t.column_add_integer("n", 0, 1.0, "12");
  int check = t.column_add_checkbox("c", COLUMN_CHECKED_DEFAULT, 1.0);
  const int n = 1000000;
  ASSERT_EQ(t.add_rows(n, TABLE_ROWS_NO_WINDOW), 0);
  EXPECT_EQ(t.row_count(), n);
  for (int r : {0, 123456, n - 1}) {
    EXPECT_TRUE(t.is_cell_utf16(r, named));
    String text = t.cell_text_w(r, named);
    EXPECT_EQ(std::wstring(text.c_str_w(), text.length_w()), L"new");
    EXPECT_EQ(t.cell_int(r, number), 12);
    EXPECT_TRUE(t.is_cell_checked(r, check));
    EXPECT_EQ(t.cell_text_ptr(r, 0).size, 0);
  }
  // Without control columns and row buttons no row is visited.
  long long visited = t.rows_visited();
  t.renumber_cell_controls();
  t.flags |= control_shown;
  t.subcontrols_show(true);
  EXPECT_EQ(t.rows_visited(), visited);
  // "Any row selected" is a kept count.
  t.multi_row_selection_mode_set();
  EXPECT_FALSE(t.any_row_selected());
  t.row_selected_set(n - 1, true, 0);
  EXPECT_TRUE(t.any_row_selected());
  t.delete_rows(n - 1, n - 1, TABLE_ROWS_NO_WINDOW | TABLE_ROWS_NO_REBUILD);
  EXPECT_FALSE(t.any_row_selected());
}

TEST(TableBig, ControlColumnsNumberTheirCells) {
  TableControl t;
  t.column_add("a", 0, 1.0);
  int boxes = t.column_add_control("box", control_kind_button, 1.0);
  Control* probe = control_create(control_kind_button);
  if (!probe) GTEST_SKIP() << "no button maker";
  delete probe;
  t.add_rows(3, TABLE_ROWS_NO_WINDOW);
  for (int i = 0; i < 3; ++i) {
    Control* held = t.cell_control(i, boxes);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->id, 2 + (i + 1) * 2 + boxes);
    EXPECT_TRUE(t.is_subcontrol(held));
  }
  EXPECT_EQ(t.cell_control(0, 0), nullptr);
  long long visited = t.rows_visited();
  t.renumber_cell_controls();
  EXPECT_EQ(t.rows_visited() - visited, 3);
  t.delete_rows(0, 0, TABLE_ROWS_NO_WINDOW | TABLE_ROWS_NO_REBUILD);
  EXPECT_EQ(t.row_count(), 2);
}

}  // namespace
