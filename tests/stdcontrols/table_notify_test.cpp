// The table's notifications that reach its form window: a changed sort, a
// selection change reported by a control inside the table, and a drop-down
// opened or closed by a control held in a cell.
#include <memory>
#include <string>
#include <vector>

#include "editbox_fixture.h"
#include "qx/controls/control_factory.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/stdcontrols/table_control.h"

namespace {

class NotifyLogWindow : public FormWindow {
 public:
  void sort_changed(Control* table) override { log.push_back(table == expected ? "sort" : "sort from another"); }
  void table_selection_hook(Control* table, Control* source, int code) override {
    log.push_back("selection " + std::to_string(code) + (table == expected && source ? " ok" : ""));
  }
  void table_dropdown_hook(Control* table, Control* control, ControlArg argument, int row, int column) override {
    log.push_back("dropdown " + std::to_string(argument) + " at " + std::to_string(row) + "," +
                  std::to_string(column) + (table == expected && control ? " ok" : ""));
  }
  std::vector<std::string> log;
  Control* expected = nullptr;
};

class TableWindowNotify : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    stdcontrols_install();
    open(w);
    table = std::make_unique<TableControl>();
    w.expected = table.get();
  }
  void TearDown() override {
    table.reset();
    control_factory_set(control_kind_editbox, nullptr, nullptr);
    EditboxTest::TearDown();
  }
  void host(int rows) {
    int a = table->column_add_plain("a", 0, 1.0);
    table->column_add_plain("b", 0, 1.0);
    table->add_rows(rows, TABLE_ROWS_NO_WINDOW);
    for (int row = 0; row < rows; ++row) table->cell_text_set(row, a, std::to_string(rows - row).c_str());
    table->window_set(&w);
    table->rect_set(Rect(10, 10, 309, 229));
    table->shown_set(true);
  }
  std::string log() {
    std::string out;
    for (const std::string& s : w.log) out += (out.empty() ? "" : "; ") + s;
    return out;
  }
  NotifyLogWindow w;
  std::unique_ptr<TableControl> table;
};

}  // namespace

// Which sort changes reach the window: a sort set at once, a sort turned
// off (unless asked not to notify), a header press; never a sort set for
// later or refused.
TEST_F(TableWindowNotify, SortChangesReachTheWindow) {
  struct Case {
    const char* what;
    void (*act)(TableControl&);
    const char* expected;
  };
  const Case cases[] = {
      {"set and sorted", [](TableControl& t) { t.sort_set(0, true, true); }, "sort"},
      {"set for later", [](TableControl& t) { t.sort_set(0, true, false); }, ""},
      {"refused column", [](TableControl& t) { t.sort_set(7, true, true); }, ""},
      {"turned off", [](TableControl& t) { t.sort_off(0); }, "sort"},
      {"turned off quietly", [](TableControl& t) { t.sort_off(SORT_OFF_NO_NOTIFY); }, ""},
  };
  host(4);
  for (const Case& c : cases) {
    w.log.clear();
    c.act(*table);
    EXPECT_EQ(log(), c.expected) << c.what;
  }
  table->sort_set(0, true, true);
  ASSERT_EQ(table->cell_text(table->positions[0], 0), String("1"));
}

TEST_F(TableWindowNotify, SelectionReportedByAControlInsideTheTable) {
  host(2);
  Control inner;
  table->selection_changed(&inner, 3);
  EXPECT_EQ(log(), "selection 3 ok");
}

TEST_F(TableWindowNotify, DropDownOfAControlHeldInACell) {
  int boxes = table->column_add_control("c", control_kind_checkbox, 1.0);
  host(3);
  Control* box = table->cell_control(2, boxes);
  ASSERT_NE(box, nullptr);
  table->dropdown_changed(reinterpret_cast<ControlArg>(box), 1);
  EXPECT_EQ(log(), "dropdown 1 at 2,0 ok");
  // A control that is not held in a cell reports nothing.
  w.log.clear();
  Control stranger;
  table->dropdown_changed(reinterpret_cast<ControlArg>(&stranger), 1);
  EXPECT_EQ(log(), "");
}
