// The table's "Export To CSV File" dialog: the column check list with its
// feature buttons, the selected-rows option, the encoding box and its
// button, the names option from the export flags, the table's hooks and
// the answers, each run driven from its own start.
#include <functional>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/radio.h"
#include "qx/forms/table_export_dialogs.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_export.h"

namespace {

// The export tests set start, run the dialog and let the callback read and change the controls
// before it posts OK or Cancel. Afterwards they check three things: the answers in the choice, the
// encoding kept in the table, and the hook calls the table recorded.
class ScriptedExportDialog : public TableCsvExportDialog {
 public:
  std::function<void(ScriptedExportDialog&)> start;
  void on_modal_start() override {
    if (start) start(*this);
  }
};

// Records each hook call with the flags as they stand at that moment. The flags come by reference,
// so a hook could change them; these leave them as they are.
class HookedExportTable : public TableControl {
 public:
  std::vector<std::string> calls;
  void export_header_hook(ControlArg, uint32_t& export_flags) override {
    calls.push_back("header " + std::to_string(export_flags));
  }
  void export_row_hook(ControlArg, uint32_t& export_flags) override {
    calls.push_back("row " + std::to_string(export_flags));
  }
};

// Fills three parallel lists, where entry i of names_w, columns and checked describe the same
// column. For {a, b, c} the columns are 0, 1, 2 and checked is 1, 1, 1.
TableCsvExportChoice export_choice_of(std::initializer_list<const wchar_t*> names) {
  TableCsvExportChoice choice;
  int c = 0;
  for (const wchar_t* n : names) {
    String w;
    w.assign_w(n);
    choice.names_w.push_back(w);
    choice.columns.push_back(c++);
    choice.checked.push_back(1);
  }
  return choice;
}

using TableExportDialogTest = FormTest;

TEST_F(TableExportDialogTest, ControlsAndAnswers) {
  HookedExportTable table;
  table.value_text_encoding = TABLE_CSV_UTF16LE;
  TableCsvExportChoice choice = export_choice_of({L"a", L"b", L"c"});
  choice.selected_only_offered = true;
  choice.encoding = TABLE_CSV_UTF16LE;
  // The first flag makes the dialog create the names box, the second makes it start unchecked.
  choice.export_flags = TABLE_EXPORT_NAMES_OFFERED | TABLE_EXPORT_NAMES_UNCHECKED;
  ScriptedExportDialog d;
  std::vector<std::string> seen;
  d.start = [&](ScriptedExportDialog& s) {
    seen.push_back(std::to_string(s.list->entries.count));
    // The check list shows its checks as selected entries, so the preset 1 in checked reads as
    // selected here.
    seen.push_back(s.list->is_entry_selected(2) ? "checked" : "unchecked");
    seen.push_back(std::to_string(s.list->feature_buttons.count));
    seen.push_back(s.selected_only ? "selected option" : "no selected option");
    seen.push_back(std::to_string(s.encoding_box->list.entries.count) + " encodings");
    // The encoding constants serve as positions in this list, so the preset TABLE_CSV_UTF16LE
    // shows as entry 2, and select_index below can take TABLE_CSV_UTF8 directly.
    seen.push_back(std::to_string(s.encoding_box->list.current));
    seen.push_back(std::to_string(s.encoding_help->command_plain));
    seen.push_back(s.names_box->is_checked() ? "names" : "no names");
    // Unchecks the middle column; its place in the answer stays and only its mark turns to 0.
    s.list->select(1, false);
    s.selected_only->check_set(true, 0);
    s.encoding_box->select_index(TABLE_CSV_UTF8);
    s.command_post(form_command_ok);
  };
  ASSERT_TRUE(d.run_export(table, choice));
  EXPECT_EQ(seen, (std::vector<std::string>{"3", "checked", "2", "selected option", "4 encodings", "2", "11349",
                                            "no names"}));
  EXPECT_EQ(choice.checked, (std::vector<uint8_t>{1, 0, 1}));
  EXPECT_TRUE(choice.selected_only);
  EXPECT_EQ(choice.encoding, TABLE_CSV_UTF8);
  // OK stores the encoding in the table as well as in the choice.
  EXPECT_EQ(table.value_text_encoding, TABLE_CSV_UTF8);
  EXPECT_TRUE(choice.export_flags & TABLE_EXPORT_NO_NAMES);
  // The header hook sees the flags as passed in, 96 for the two names flags. The row hook comes
  // after the answers are stored: the names box was left unchecked, which adds
  // TABLE_EXPORT_NO_NAMES (8), so it sees 96 + 8 = 104.
  EXPECT_EQ(table.calls, (std::vector<std::string>{"header 96", "row 104"}));
}

TEST_F(TableExportDialogTest, OptionalControlsAbsent) {
  HookedExportTable table;
  TableCsvExportChoice choice = export_choice_of({L"a"});
  choice.encoding_offered = false;
  choice.export_flags = TABLE_EXPORT_NO_NAMES;
  ScriptedExportDialog d;
  bool absent = false;
  d.start = [&](ScriptedExportDialog& s) {
    // An option that is not offered has no control at all, and its pointer is null.
    // TABLE_EXPORT_NO_NAMES alone does not bring up the names box; that takes
    // TABLE_EXPORT_NAMES_OFFERED.
    absent = !s.selected_only && !s.encoding_box && !s.names_box;
    s.command_post(form_command_cancel);
  };
  EXPECT_FALSE(d.run_export(table, choice));
  EXPECT_TRUE(absent);
  // The header hook has run even though the dialog was cancelled, while the row hook has not.
  EXPECT_EQ(table.calls, std::vector<std::string>{"header 8"});
}

TEST_F(TableExportDialogTest, NamesCheckedClearsTheFlag) {
  HookedExportTable table;
  TableCsvExportChoice choice = export_choice_of({L"a"});
  // The box starts checked although TABLE_EXPORT_NO_NAMES is set, because
  // TABLE_EXPORT_NAMES_UNCHECKED is absent. OK with the box untouched therefore clears the flag.
  choice.export_flags = TABLE_EXPORT_NAMES_OFFERED | TABLE_EXPORT_NO_NAMES;
  ScriptedExportDialog d;
  d.start = [&](ScriptedExportDialog& s) { s.command_post(form_command_ok); };
  ASSERT_TRUE(d.run_export(table, choice));
  EXPECT_FALSE(choice.export_flags & TABLE_EXPORT_NO_NAMES);
}

}  // namespace

namespace {

// Same scheme for the character set dialog, whose answer is a code page passed by reference.
class ScriptedCharsetDialog : public TableImportCharsetDialog {
 public:
  std::function<void(ScriptedCharsetDialog&)> start;
  void on_modal_start() override {
    if (start) start(*this);
  }
};

TEST_F(TableExportDialogTest, CharsetDialog) {
  // An incoming 0 starts on the default radio, another code page on the alternate one. Accepting
  // with the default radio hands back the code page passed in, so 0 stays 0 and 1252 stays 1252.
  // With the alternate radio the page picked in the list is the answer, as in 0 to 1201.
  struct CharsetCase {
    int code_page_in;
    bool choose_alternate;
    int choose;
    bool default_checked;
    int code_page_out;
  } cases[] = {
      {0, false, 0, true, 0},
      {0, true, 1201, true, 1201},
      {1252, false, 0, false, 1252},
      {1200, true, 1200, false, 1200},
  };
  for (const CharsetCase& c : cases) {
    ScriptedCharsetDialog d;
    bool default_checked = false;
    int listed = 0;
    d.start = [&](ScriptedCharsetDialog& s) {
      default_checked = s.default_radio->is_checked();
      listed = s.pages->list.entries.count;
      if (c.choose_alternate) {
        s.alternate_radio->check_set(true, 0);
        // The list entries carry the code page as their id, so a page is picked by number whatever
        // its position.
        s.pages->select_by_id(c.choose);
      } else if (!default_checked) {
        // Reached by the 1252 case, which starts on the alternate radio and is moved to the
        // default.
        s.default_radio->check_set(true, 0);
      }
      s.command_post(form_command_ok);
    };
    // A copy, because run_charset writes its answer into the variable and the case table is const
    // here.
    int code_page = c.code_page_in;
    ASSERT_TRUE(d.run_charset(nullptr, code_page));
    EXPECT_EQ(default_checked, c.default_checked) << c.code_page_in;
    EXPECT_GT(listed, 3);
    EXPECT_EQ(code_page, c.code_page_out) << c.code_page_in;
  }
}

}  // namespace
