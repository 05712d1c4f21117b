// The table's operations of its own: which commands and keys run as one,
// only the outermost of nested ones reported, none for keys typed in the
// cell editor, and no end reported for a table that went away while its
// operation ran.
#include "qx/stdcontrols/table_operation.h"
#include "qx/window/keyboard_input.h"
#include "table_input_fixture.h"

namespace {

// A table recording its operations' begin and end.
class OperationTable : public RecordingTable {
 public:
  void operation_begun() override { TableInputLog::add("operation begun"); }
  void operation_ended() override { TableInputLog::add("operation ended"); }
};

class TableOperations : public TableInputTest {
 protected:
  void SetUp() override {
    TableInputTest::SetUp();
    table = std::make_unique<OperationTable>();
  }
  // The begin and end reports in the log, in order, without what other
  // notifications logged between them.
  static std::string reports() {
    std::string out;
    for (const std::string& s : TableInputLog::log)
      if (s.rfind("operation ", 0) == 0) out += (out.empty() ? "" : ", ") + s.substr(10);
    return out;
  }
};

TEST_F(TableOperations, CommandsThatChangeRowsReportTheirBeginAndEnd) {
  struct Case {
    int command;
    const char* what;
    bool operation;
    const char* texts_after;  // column "text" in display order, the focus on the second row
  } cases[] = {
      {11300, "move the row down", true, "r0,r2,r1"},
      {11299, "move the row up", true, "r2,r0,r1"},
      {11361, "duplicate the row", true, "r2,r0,r1,r0"},
      {11148, "add a row", true, "r2,r0,r1,r0,"},
      {11142, "sort ascending: the display order only", false, ",r0,r0,r1,r2"},
      {11146, "sorting off", false, "r2,r0,r1,r0,"},
      {11212, "select all", false, "r2,r0,r1,r0,"},
      {11064, "default widths", false, "r2,r0,r1,r0,"},
  };
  host(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableInputLog::log.clear();
    table->context_column = text;
    ASSERT_TRUE(table->focus_cell_set(table->positions[1], text, TABLE_FOCUS_NO_EDITOR));
    table->end_edit(false);
    EXPECT_TRUE(table->menu_command(c.command));
    EXPECT_EQ(reports(), c.operation ? "begun, ended" : "");
    EXPECT_EQ(texts(text), c.texts_after);
    EXPECT_EQ(table->operation_depth, 0);
  }
  EXPECT_TRUE(table_command_is_operation(11471));
  EXPECT_FALSE(table_command_is_operation(11391));  // the column tools report through their own hooks
}

TEST_F(TableOperations, AltArrowsMoveTheRowAsAnOperationOtherKeysDoNot) {
  host(3);
  ASSERT_TRUE(table->focus_cell_set(0, text, TABLE_FOCUS_NO_EDITOR));
  table->end_edit(false);
  TableInputLog::log.clear();
  EXPECT_TRUE(table->key_down(key_arrow_down, input_alt));
  EXPECT_EQ(reports(), "begun, ended");
  EXPECT_EQ(texts(text), "r1,r0,r2");
  TableInputLog::log.clear();
  EXPECT_TRUE(table->key_down(key_arrow_down, 0));
  EXPECT_EQ(reports(), "");
}

TEST_F(TableOperations, TypingInTheCellEditorIsNoOperation) {
  host(2);
  ASSERT_TRUE(table->begin_edit(0, text));
  ASSERT_NE(editor(), nullptr);
  TableInputLog::log.clear();
  for (int ch : {'a', 'b', 'c'}) EXPECT_TRUE(editor()->key_down(ch, 0));
  // The editor's text notifications still reach the window, as such.
  EXPECT_NE(TableInputLog::text().find("changing"), std::string::npos);
  EXPECT_EQ(reports(), "");
  table->end_edit(true);
  EXPECT_EQ(reports(), "");
}

TEST_F(TableOperations, OnlyTheOutermostIsReportedAndAGoneTableEndsNothing) {
  host(1);
  TableInputLog::log.clear();
  {
    TableOperation outer(*table);
    {
      TableOperation inner(*table);
      TableOperation silent(*table, false);
      EXPECT_EQ(table->operation_depth, 2);
    }
    EXPECT_EQ(reports(), "begun");
  }
  EXPECT_EQ(reports(), "begun, ended");
  TableInputLog::log.clear();
  {
    TableOperation operation(*table);
    table.reset();
  }
  EXPECT_EQ(reports(), "begun");
}

}  // namespace
