// The "Import From CSV File" dialog: its controls, the mapping question
// (rows from the caller's map, the answers of Import and of everything
// else, a stale choice, the reset box), real double clicks that edit and
// never end it, and the table's CSV import end to end through the dialog
// with the caller's check and its error box.
#include <fstream>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/forms/import_csv_dialog.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/stdcontrols/table_export.h"
#include "qx/stdcontrols/text_control.h"
#include "qx/window/stock_pictures.h"
#include "table_dialog_test_support.h"

namespace {

using table_dialog_test::ScriptScope;

// Drives the import dialog by scripts that run while it is up, and compares what it showed and
// what it answered. The earlier tests look at a dialog that is built but not run; the later ones
// go through import_mapping_dialog_ask, or through the table's own CSV import, with a ScriptScope
// set up first. A script records the right-hand cells, acts as the user would and posts a command
// that ends the dialog. The fixture directs the mapping hook to the real dialog and collects
// message boxes in ImportBoxes.
String import_test_wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// Each UTF-16 unit is cut to one char, which is faithful for ASCII only; the "Café" cell is
// therefore compared as a wide String instead.
std::string import_test_narrow(const String& w) {
  std::string out;
  for (int i = 0; i < w.length_w(); ++i) out += static_cast<char>(w.c_str_w()[i]);
  return out;
}

// The cast is to a reference, so a dialog of another type throws std::bad_cast rather than giving
// null.
ImportCsvDialog& import_dialog_of(TableDialog& d) { return dynamic_cast<ImportCsvDialog&>(d); }

// The right cells of the dialog, joined by '|'.
std::string import_right_cells(TableDialog& d) {
  // An empty cell leaves nothing between the bars: three rows with the middle one unmapped give
  // "Name||Zip", and three unmapped rows give "||".
  std::string out;
  for (int r = 0; r < d.table.row_count(); ++r) {
    if (r) out += "|";
    out += import_test_narrow(d.table.cell_text_w(r, import_csv_table_column));
  }
  return out;
}

// Takes the place of the fixture's unexpected_box, which fails a test on any box. The texts gather
// in a static list shared by all tests, so it is cleared before each one and again for each case
// of the file import.
struct ImportBoxes {
  static std::vector<std::string>& seen() {
    static std::vector<std::string> s;
    return s;
  }
  static int answer(const MessageBoxRequest& r) {
    seen().push_back(import_test_narrow(r.text));
    return box_button_first;
  }
};

// A table that sees the dialog before it runs and may add a stale entry.
class HookedImportTable : public TableControl {
 public:
  ImportCsvDialog* seen = nullptr;
  bool add_stale = false;
  void import_dialog_hook(ControlArg dialog) override {
    seen = reinterpret_cast<ImportCsvDialog*>(dialog);
    // Id 9 lies outside the offered positions, which are 0 to 2 in mapping_sample, so choosing
    // this entry must map to nothing.
    if (add_stale) seen->table_column_list()->entry_add_w(L"Ghost", 9);
  }
};

class ImportCsvDialogTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    stdcontrols_install();
    // The hooks are saved after stdcontrols_install, so TearDown returns to the state that call
    // left, with only the mapping question changed in between.
    previous_hooks_ = dialog_hooks;
    dialog_hooks.import_mapping_ask = import_mapping_dialog_ask;
    previous_box_ = message_box_hook_set(ImportBoxes::answer);
    ImportBoxes::seen().clear();
    open(host);
  }
  void TearDown() override {
    close(host);
    // SetUpTestSuite sets unexpected_box only once per program, so without this line a later suite
    // would keep the answering hook and its unexpected boxes would go unnoticed.
    message_box_hook_set(previous_box_);
    dialog_hooks = previous_hooks_;
    FormTest::TearDown();
  }
  // File columns Name, Age, Zip; table columns Name, Zip, City (indexes
  // 0, 2, 3); Name and Zip mapped.
  static TableImportMapping mapping_sample() {
    TableImportMapping m;
    for (const wchar_t* n : {L"Name", L"Age", L"Zip"}) m.file_names_w.push_back(import_test_wide(n));
    for (const wchar_t* n : {L"Name", L"Zip", L"City"}) m.table_names_w.push_back(import_test_wide(n));
    m.table_columns = {0, 2, 3};
    // There is one entry for each file column, holding a position in table_names_w and not a table
    // column index; -1 means not imported. Zip has 1 here, its place among the offered names,
    // while its index in the table is 2.
    m.map = {0, -1, 1};
    m.reset_offered = true;
    return m;
  }
  void table_host(TableControl& t) {
    t.window_set(&host);
    t.rect_set(Rect(0, 0, 200, 100));
  }
  FormWindow host;
  DialogHooks previous_hooks_;
  MessageBoxRunner previous_box_ = nullptr;
};

TEST_F(ImportCsvDialogTest, ControlsOfTheDialog) {
  ImportCsvDialog d;
  EXPECT_EQ(std::string(d.caption.c_str()), "Import From CSV File");
  EXPECT_EQ(d.window_flags, 0x8001000u);
  ASSERT_NE(d.message, nullptr);
  EXPECT_EQ(std::string(d.message->text_get().c_str()),
            "Choose which column in the table that each column in the import file will map to.");
  EXPECT_EQ(d.button_row_mode, table_dialog_buttons_plain);
  // The checkbox.
  ASSERT_EQ(d.checkbox.get(), d.reset_box);
  EXPECT_EQ(std::string(d.reset_box->text_get().c_str()), "Reset table contents");
  EXPECT_FALSE(d.reset_box->is_checked());
  EXPECT_EQ(std::string(d.reset_box->balloon_title.c_str()), "Reset Table Contents");
  EXPECT_EQ(std::string(d.reset_box->balloon_text.c_str()),
            "If checked, all existing rows will be discarded from the table before the new rows are imported.");
  // The buttons.
  ASSERT_EQ(d.buttons.size(), 2u);
  struct Expected {
    ButtonControl* b;
    const char* caption;
    int command;
    const char* tip;
    Picture* picture;
  };
  for (const Expected& e : {Expected{d.import_button, "Import", 11021, "Proceed with the import.",
                                     stock_picture_named("OK")},
                            Expected{d.cancel_button, "Cancel", 11022, "Abort the import.",
                                     stock_picture_named("Cancel")}}) {
    EXPECT_EQ(std::string(e.b->text_get().c_str()), e.caption);
    EXPECT_EQ(e.b->command_plain, e.command);
    EXPECT_EQ(std::string(e.b->balloon_text.c_str()), e.tip);
    EXPECT_EQ(std::string(e.b->balloon_title.c_str()), e.caption);
    EXPECT_EQ(e.b->picture.get(), e.picture);
  }
  EXPECT_TRUE(d.import_button->button_state & button_default);
  // The columns.
  ASSERT_EQ(d.table.column_count(), 2);
  EXPECT_EQ(std::string(d.table.column_name(0).c_str()), "Import Column");
  EXPECT_EQ(std::string(d.table.column_name(1).c_str()), "Table Column");
  EXPECT_TRUE(d.table.column(0)->flags & COLUMN_READ_ONLY);
  EXPECT_TRUE(d.table.column(0)->flags & COLUMN_UTF16);
  EXPECT_TRUE(d.table.column(1)->flags & COLUMN_UTF16);
  EXPECT_FALSE(d.table.column(1)->flags & COLUMN_READ_ONLY);
  ComboboxControl* list = d.table_column_list();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->is_static());
  EXPECT_TRUE(list->combo_flags & combo_list_only);
  bool clear_tip = false;
  // The loop ends at the first index for which feature_button_get returns null. The button is
  // known by its balloon text, so its place among the feature buttons may change.
  for (int i = 0; ButtonControl* b = list->feature_button_get(i); ++i)
    if (std::string(b->balloon_text.c_str()) == "Clear the selection so that the column is not imported.")
      clear_tip = true;
  EXPECT_TRUE(clear_tip);
  EXPECT_EQ(std::string(d.table.header_button(0)->balloon_text.c_str()),
            "Each column in the import source appears here.  These cannot be edited.");
  EXPECT_EQ(std::string(d.table.header_button(1)->balloon_text.c_str()),
            "For each cell in this column, select a table column from the drop down list.  The column from the "
            "import file will be imported into this table column.");
}

TEST_F(ImportCsvDialogTest, FillMapsEquallyNamedColumns) {
  ImportCsvDialog d;
  ComboboxControl* list = d.table_column_list();
  // The entries are added in another order than the file's names, so that ids and rows differ:
  // Name in row 0 must get choice 1 and Zip in row 3 choice 0.
  list->entry_add_w(L"Zip", 0);
  list->entry_add_w(L"Name", 1);
  // 8-bit names in code page 1252: "Café" has a character outside ASCII.
  std::vector<String> names = {String("Name"), String("Age"), String("Caf\xE9"), String("Zip")};
  // Byte E9 is é in code page 1252 and must reach the cell as U+00E9. That column and Age have no
  // entry of the same name, so their right cells stay empty.
  d.fill(names, 1252);
  ASSERT_EQ(d.table.row_count(), 4);
  EXPECT_EQ(d.table.cell_text_w(2, 0), import_test_wide(L"Caf\u00E9"));
  EXPECT_EQ(import_right_cells(d), "Name|||Zip");
  EXPECT_EQ(d.row_choice(0), 1);
  EXPECT_EQ(d.row_choice(1), -1);
  EXPECT_EQ(d.row_choice(3), 0);
  EXPECT_EQ(d.initial_focus_control, &d.table);
}

TEST_F(ImportCsvDialogTest, AnswersOfTheMappingQuestion) {
  struct Case {
    const char* name;
    void (*act)(TableDialog&);
    bool answer;
    // Compared only where the answer is true. The refused cases carry {5, 5, 5} and true as
    // fillers; for them the mapping is checked against its starting values.
    std::vector<int> map;
    bool reset;
  };
  const Case cases[] = {
      {"import as shown", [](TableDialog& d) { d.command_post(table_dialog_command_ok); }, true, {0, -1, 1}, false},
      {"a cell cleared in its editor, reset checked",
       [](TableDialog& d) {
         ImportCsvDialog& i = import_dialog_of(d);
         ASSERT_TRUE(i.table.begin_edit(0, import_csv_table_column));
         auto* editor = dynamic_cast<ComboboxControl*>(i.table.cell_editor());
         ASSERT_NE(editor, nullptr);
         // The editor is still open when Import is posted, so the expected {-1, -1, 1} also shows
         // that a choice made in an open editor is not lost.
         editor->choice_clear(0);
         i.reset_box->check_set(true, 0);
         d.command_post(table_dialog_command_ok);
       },
       true,
       {-1, -1, 1},
       true},
      {"the clear button of the cell's editor pressed",
       [](TableDialog& d) {
         ASSERT_TRUE(d.table.begin_edit(2, import_csv_table_column));
         auto* editor = dynamic_cast<ComboboxControl*>(d.table.cell_editor());
         ASSERT_NE(editor, nullptr);
         ButtonControl* clear = nullptr;
         for (int i = 0; ButtonControl* b = editor->feature_button_get(i); ++i)
           if (std::string(b->balloon_text.c_str()) == "Clear the selection so that the column is not imported.")
             clear = b;
         ASSERT_NE(clear, nullptr);
         clear->press(0);
         // Lets the messages that the press may have posted be handled before Import is queued.
         table_dialog_test::pump();
         d.command_post(table_dialog_command_ok);
       },
       true,
       {0, -1, -1},
       false},
      {"City chosen for Age in its editor",
       [](TableDialog& d) {
         ASSERT_TRUE(d.table.begin_edit(1, import_csv_table_column));
         auto* editor = dynamic_cast<ComboboxControl*>(d.table.cell_editor());
         ASSERT_NE(editor, nullptr);
         // The list's ids are positions in the offered names, so 2 is City and the map becomes {0,
         // 2, 1}.
         editor->select_by_id(2);
         d.command_post(table_dialog_command_ok);
       },
       true,
       {0, 2, 1},
       false},
      {"cancel", [](TableDialog& d) { d.command_post(table_dialog_command_cancel); }, false, {5, 5, 5}, true},
      {"close box", [](TableDialog& d) { PostMessageW(d.hwnd, WM_CLOSE, 0, 0); }, false, {5, 5, 5}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HookedImportTable table;
    table_host(table);
    TableImportMapping m = mapping_sample();
    std::string shown;
    bool enabled = false;
    // The script has to be in place before the question is asked. It reads the cells and the reset
    // box first, because the case's action may change them or end the dialog.
    ScriptScope script([&](TableDialog& d) {
      shown = import_right_cells(d);
      enabled = !(import_dialog_of(d).reset_box->flags & control_disabled);
      c.act(d);
    });
    const bool answer = import_mapping_dialog_ask(table, m);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(shown, "Name||Zip");
    EXPECT_TRUE(enabled);
    EXPECT_NE(table.seen, nullptr);
    if (c.answer) {
      EXPECT_EQ(m.map, c.map);
      EXPECT_EQ(m.reset, c.reset);
    } else {
      // Nothing the user did reaches the mapping.
      EXPECT_EQ(m.map, (std::vector<int>{0, -1, 1}));
      EXPECT_FALSE(m.reset);
    }
    // The table is local to the loop while host lives as long as the fixture, so the table leaves
    // the window before it is destroyed.
    table.window_set(nullptr);
  }
}

TEST_F(ImportCsvDialogTest, StaleChoicesMapNowhereAndResetNeedsRows) {
  HookedImportTable table;
  table_host(table);
  table.add_stale = true;
  TableImportMapping m = mapping_sample();
  m.map = {7, -1, 1};  // 7: not an offered column
  // With no reset offered, the box must be disabled, and the answer must be false even though the
  // mapping comes in with true and the script checks the box.
  m.reset_offered = false;
  m.reset = true;
  std::string shown;
  // Starts as the opposite of what is expected, so the check below cannot pass unless the script
  // ran.
  bool enabled = true;
  ScriptScope script([&](TableDialog& d) {
    shown = import_right_cells(d);
    ImportCsvDialog& i = import_dialog_of(d);
    enabled = !(i.reset_box->flags & control_disabled);
    // The entry the table added stands for no offered column.
    i.table.cell_list_value_set(1, import_csv_table_column, 9);
    i.reset_box->check_set(true, 0);
    d.command_post(table_dialog_command_ok);
  });
  ASSERT_TRUE(import_mapping_dialog_ask(table, m));
  EXPECT_EQ(shown, "||Zip");
  EXPECT_FALSE(enabled);
  // Row 0 came in with 7 and row 1 was given the added entry 9, so both end as -1; Zip keeps its
  // position 1.
  EXPECT_EQ(m.map, (std::vector<int>{-1, -1, 1}));
  EXPECT_FALSE(m.reset);
  table.window_set(nullptr);
}

TEST_F(ImportCsvDialogTest, RealDoubleClicksEditAndNeverEnd) {
  HookedImportTable table;
  table_host(table);
  TableImportMapping m = mapping_sample();
  std::vector<std::string> seen;
  ScriptScope script([&](TableDialog& d) {
    table_dialog_test::pump();
    d.arrange();
    // The file column is read-only, so its double click must neither edit nor end the dialog; the
    // one on the table column is to open the editor. Both go to row 1, the unmapped Age.
    for (int column : {import_csv_file_column, import_csv_table_column}) {
      table_dialog_test::double_click_post(d, 1, column);
      table_dialog_test::pump();
      // A null hwnd is taken as the sign that the dialog has ended.
      seen.push_back(d.hwnd ? "open" : "ended");
    }
    seen.push_back(d.table.cell_editor() ? "editing" : "not editing");
    if (d.hwnd) d.command_post(table_dialog_command_cancel);
  });
  EXPECT_FALSE(import_mapping_dialog_ask(table, m));
  EXPECT_EQ(seen, (std::vector<std::string>{"open", "open", "editing"}));
  table.window_set(nullptr);
}

// The table's CSV import through the dialog: equally named columns
// pre-mapped, the caller's check and its box, the dialog asked again with
// the last choices, then the rows read into the chosen columns.
TEST_F(ImportCsvDialogTest, ImportFromAFileEndToEnd) {
  const std::wstring path = folder.file(L"people.csv");
  {
    // Binary mode keeps the line ends exactly as written; text mode on Windows would turn each
    // \r\n into \r\r\n.
    std::ofstream out(path.c_str(), std::ios::binary);
    // The file opens with the UTF-8 byte order mark, which must not become part of the first name,
    // or Name would not be pre-mapped. A hex escape takes in every hex digit that follows, so a
    // first name starting with A to F would need the literal split after the mark.
    out << "\xEF\xBB\xBFName,Age,Zip\r\nAnn,30,111\r\nBob,40,222\r\n";
  }
  struct Case {
    int rows_before;
    bool reset_enabled;
  };
  // The reset box is to be offered only when the table already has rows, so the import runs once
  // on an empty table and once on a table with one.
  for (const Case& c : {Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(c.rows_before);
    ImportBoxes::seen().clear();
    TableControl table;
    table.column_add("Name", 0, 1.0);
    table.column_add("Zip", 0, 1.0);
    table.column_add("City", 0, 1.0);
    if (c.rows_before) {
      table.add_rows(1, 0);
      table.cell_text_set(0, 0, "Old");
    }
    table_host(table);
    table.shown_set(true);
    int runs = 0;
    std::vector<std::string> shown;
    bool enabled = !c.reset_enabled;
    ScriptScope script([&](TableDialog& d) {
      ++runs;
      shown.push_back(import_right_cells(d));
      // The script runs once for each time the dialog is shown. The first run removes both
      // mappings, which brings the error box and a second dialog; that one must open with the
      // emptied choices, "||", and not with the names matched afresh.
      if (runs == 1) {
        enabled = !(import_dialog_of(d).reset_box->flags & control_disabled);
        // Nothing mapped: the caller refuses and asks again.
        d.table.cell_text_w_set(0, import_csv_table_column, String());
        d.table.cell_text_w_set(2, import_csv_table_column, String());
      } else {
        // File rows 0 and 2, Name and Zip, are given the ids 0 and 1, the table's own Name and
        // Zip.
        d.table.cell_list_value_set(0, import_csv_table_column, 0);
        d.table.cell_list_value_set(2, import_csv_table_column, 1);
      }
      d.command_post(table_dialog_command_ok);
    });
    ASSERT_TRUE(table.import_csv_file(import_test_wide(path.c_str()), TABLE_IMPORT_QUIET | TABLE_IMPORT_NO_PROGRESS));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(shown, (std::vector<std::string>{"Name||Zip", "||"}));
    EXPECT_EQ(enabled, c.reset_enabled);
    EXPECT_EQ(ImportBoxes::seen(), std::vector<std::string>{"You must choose at least one column to import."});
    // Reset is never checked, so the old row stays and the two new ones follow it: with one row
    // before, Ann is in row 1 and Bob in row 2.
    ASSERT_EQ(table.row_count(), c.rows_before + 2);
    const int first = c.rows_before;
    EXPECT_EQ(std::string(table.cell_text(first, 0).c_str()), "Ann");
    EXPECT_EQ(std::string(table.cell_text(first, 1).c_str()), "111");
    EXPECT_EQ(std::string(table.cell_text(first + 1, 0).c_str()), "Bob");
    EXPECT_EQ(std::string(table.cell_text(first + 1, 1).c_str()), "222");
    // City was chosen for no file column and stays empty, and the ages from the file go nowhere.
    EXPECT_EQ(std::string(table.cell_text(first + 1, 2).c_str()), "");
    table.window_set(nullptr);
  }
}

}  // namespace
