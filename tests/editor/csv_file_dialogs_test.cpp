// Open Nonstandard File and File Properties on a hidden CSV main window:
// the dialogs driven by their controls through the start seam, the file
// chooser answered by the window. Tables: byte-order mark x chosen code
// page, remembered flags x program defaults, the comments rule, the
// newline presets.
#include <string>
#include <vector>

#include "editor/csv_column_dialogs.h"
#include "editor/csv_file_dialogs.h"
#include "editor/recent_files_panel.h"
#include "qx/controls/checkbox.h"
#include "qx/core/codepage.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_verbs.h"
#include "tests/editor/csv_dialog_scripts.h"
#include "tests/editor/csv_window_fixture.h"
#include "tests/support/scratch_folder.h"

namespace {

// Drives the CSV format dialogs without a user. A test queues a callback in csv_dialog_scripts and
// then dispatches a menu command; the replaced start functions run csv_dialog_script_run, so the
// callback gets the dialog, reads or sets its controls and posts OK or Cancel. The test then
// checks the document, the table, the message boxes and the captions. The scripts, captions and
// recorded shell calls are globals shared by the tests, so the fixture clears them before each
// test and puts the former functions back afterwards. A script has to be queued before the command
// that starts its dialog.
class FileDialogsWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
  // The title is noted before the answer is decided, so a cancelled chooser still counts as one
  // that was shown. An empty chosen path plays the part of Cancel and leaves out_path untouched.
  bool choose_file_to_open(String& out_path, const wchar_t* title) override {
    chooser_titles.push_back(title ? title : L"");
    if (chosen.is_empty()) return false;
    out_path = chosen;
    return true;
  }
  String chosen;
  std::vector<std::wstring> chooser_titles;
};

// Global because the replaced shell function is a plain function pointer and has no way to reach
// the test object.
std::vector<std::wstring> fdt_shell_opened;
HINSTANCE WINAPI fdt_shell_record(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
  fdt_shell_opened.push_back(std::wstring(verb ? verb : L"") + L" " + (file ? file : L""));
  // ShellExecute reports success with a value above 32, so 42 tells the caller that the file was
  // opened.
  return reinterpret_cast<HINSTANCE>(42);
}

class CsvFileDialogsTest : public CsvWindowTest<FileDialogsWindow> {
 protected:
  void before_create() override {
    csv_dialog_scripts_clear();
    fdt_shell_opened.clear();
    // Each set call hands back the function that was there before, which TearDown needs to restore
    // it.
    old_start_ = csv_file_dialog_start_set(csv_dialog_script_run);
    old_column_start_ = csv_column_dialog_start_set(csv_dialog_script_run);
    old_shell_ = shell_execute_w_function_set(fdt_shell_record);
  }
  void TearDown() override {
    // The base goes first, so that whatever the window starts while it is torn down still meets
    // the replaced functions and not the real dialogs or shell.
    CsvWindowTest<FileDialogsWindow>::TearDown();
    csv_file_dialog_start_set(old_start_);
    csv_column_dialog_start_set(old_column_start_);
    shell_execute_w_function_set(old_shell_);
    csv_dialog_scripts_clear();
  }

  String file_with(const std::wstring& name, const std::string& bytes) {
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // String cannot do.
    EXPECT_TRUE(ScratchFolder::write(folder.file(name), bytes));
    return path_from_wide(folder.file(name).c_str());
  }
  // Opens the file through Open Nonstandard File with the script.
  bool open_with(const String& path, std::function<void(CSV_NonstandardDialog&)> script) {
    // The path and the script must both be in place before the dispatch, since the chooser and the
    // dialog are answered while the command runs. The result also asks for a current document, so
    // a command that was handled but loaded nothing counts as a failure.
    w.chosen = path;
    csv_dialog_scripts.push_back([script](Dialog& d) {
      auto& dialog = csv_dialog_as<CSV_NonstandardDialog>(d);
      // A fatal assertion inside the script leaves only the script; OK is still posted, so the
      // dialog ends and the test goes on to report.
      script(dialog);
      d.command_post(form_command_ok);
    });
    return w.dispatch(command_open_nonstandard) && w.current_document() != nullptr;
  }
  // Runs File Properties with the script (which ends the dialog itself).
  void properties_with(std::function<void(CSV_PropertiesDialog&)> script) {
    // Unlike open_with, nothing is posted here: a script that posts neither OK nor Cancel leaves
    // the dialog without an end.
    csv_dialog_scripts.push_back([script](Dialog& d) { script(csv_dialog_as<CSV_PropertiesDialog>(d)); });
    w.dispatch(command_file_properties);
  }

  ScratchFolder folder;

 private:
  CSV_FileDialogStart old_start_ = nullptr;
  CSV_ColumnDialogStart old_column_start_ = nullptr;
  ShellExecuteWFunction old_shell_ = nullptr;
};

}  // namespace

// ---- Open Nonstandard File ----

TEST_F(CsvFileDialogsTest, NonstandardSeparatorChoiceDecidesTheColumns) {
  struct Case {
    const char* bytes;
    // 0 stands for the Auto-Detect entry; any other value is the separator character itself.
    int32_t separator;
    int data_columns;
  } cases[] = {
      {"a;b;c\r\n1;2;3\r\n", ';', 3},   // chosen as "Semi-Colon"
      {"a|b\r\n1|2\r\n", 0, 2},         // Auto-Detect reads it from the first record
      {"a,b,c\r\n1,2,3\r\n", '\t', 1},  // Tab reads a comma file as one column
      {"a,b\r\n1,2\r\n", ',', 2},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // The documents of earlier cases stay open in this loop, so each case gets a file name of its
    // own and cannot meet one that is already loaded.
    String path = file_with(L"sep" + std::to_wstring(n++) + L".csv", c.bytes);
    ASSERT_TRUE(open_with(path, [&](CSV_NonstandardDialog& d) { ASSERT_TRUE(d.separator_box->select_by_id(c.separator)); }));
    // Column 0 holds the row numbers and is not data: "a;b;c" read with ';' gives four table
    // columns, so 4 - 1 = 3.
    EXPECT_EQ(w.current_table()->column_count() - 1, c.data_columns);
    EXPECT_EQ(csv_dialog_captions.back(), "Open Nonstandard File");
  }
  EXPECT_EQ(w.chooser_titles.back(), L"Open Nonstandard File");
}

TEST_F(CsvFileDialogsTest, NonstandardChooserCancelledEndsWithFalse) {
  w.chosen = String();
  EXPECT_FALSE(w.open_nonstandard_file(false));
  EXPECT_EQ(w.chooser_titles.size(), 1u);
  // No caption was noted, so the cancel came before any dialog was started.
  EXPECT_TRUE(csv_dialog_captions.empty());
  EXPECT_EQ(w.document_count(), 0);
}

TEST_F(CsvFileDialogsTest, NonstandardListsTheUnicodeSetsAfterTheFirstInstalledPage) {
  String path = file_with(L"plain.csv", "a\r\n1\r\n");
  w.chosen = path;
  std::vector<int32_t> values;
  std::vector<std::string> texts;
  csv_dialog_scripts.push_back([&](Dialog& d) {
    auto& dialog = csv_dialog_as<CSV_NonstandardDialog>(d);
    // The list is as long as the code pages installed on the machine make it, so only the first
    // four entries are looked at, and the count guards against a shorter list.
    for (int i = 0; i < 4 && i < dialog.code_page_box->list.count(); ++i) {
      values.push_back(dialog.code_page_box->list.entry_value(i));
      String t = dialog.code_page_box->list.entry_text(i);
      texts.emplace_back(t.c_str(), t.length);
    }
    // The code page box may be usable only while the character-set box is checked; the reverse is
    // not demanded.
    EXPECT_FALSE(dialog.code_page_box->is_visible_enabled() && !dialog.charset_box->is_checked());
    EXPECT_EQ(dialog.form.focus_control, dialog.no_names_box);
    d.command_post(form_command_cancel);
  });
  EXPECT_FALSE(w.open_nonstandard_file(false));
  // Fatal, because the lines below index the first four entries, which would be out of range if
  // the script had not run or the list was short.
  ASSERT_EQ(values.size(), 4u);
  // Which page comes first depends on the machine, so the test asks only that it is not UTF-8.
  EXPECT_NE(values[0], CODEPAGE_UTF8);
  EXPECT_EQ(values[1], CODEPAGE_UTF8);
  EXPECT_EQ(texts[1], "UTF-8 (8-bit Unicode)");
  EXPECT_EQ(values[2], CODEPAGE_UTF16LE);
  EXPECT_EQ(texts[2], "UTF-16, little endian (16-bit Unicode, Intel)");
  EXPECT_EQ(values[3], CODEPAGE_UTF16BE);
  EXPECT_EQ(texts[3], "UTF-16, big endian (16-bit Unicode, Motorola)");
}

TEST_F(CsvFileDialogsTest, MarkDecidesTheCharacterSetWhateverWasChosen) {
  // The length is given because the text contains zero bytes, at which a plain literal would end:
  // 2 bytes of mark and 6 characters of 2 bytes make 14. The literal is split after \xFE and
  // before the 1, since "\xFEa" would be read as one longer hex escape and "\01" as one octal
  // escape.
  const std::string utf16le_body("\xFF\xFE" "a\0\r\0\n\0" "1\0\r\0\n\0", 14);
  // An octal escape takes at most three digits, so "\0001" is a zero byte followed by the
  // character 1.
  const std::string utf16be_body("\xFE\xFF" "\0a\0\r\0\n" "\0001\0\r\0\n", 14);
  struct Case {
    std::string bytes;
    int32_t chosen;          // checked and selected in the dialog; 0: unchecked
    int32_t preset;          // what the dialog shows at its start
    bool locked;             // the character-set controls disabled
    int32_t loaded;          // the document's code page
  } cases[] = {
      {"\xEF\xBB\xBF" "a\r\n1\r\n", 1252, CODEPAGE_UTF8, true, CODEPAGE_UTF8},
      {"\xEF\xBB\xBF" "a\r\n1\r\n", 0, CODEPAGE_UTF8, true, CODEPAGE_UTF8},
      {utf16le_body, 1252, CODEPAGE_UTF16LE, true, CODEPAGE_UTF16LE},
      {utf16be_body, CODEPAGE_UTF8, CODEPAGE_UTF16BE, true, CODEPAGE_UTF16BE},
      {"a\r\n1\r\n", CODEPAGE_UTF8, 0, false, CODEPAGE_UTF8},
      {"a\r\n1\r\n", 0, 0, false, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    String path = file_with(L"mark" + std::to_wstring(n++) + L".csv", c.bytes);
    // No case expects -1, so a script that never ran cannot pass for a right preset.
    int32_t preset = -1;
    bool locked = false;
    ASSERT_TRUE(open_with(path, [&](CSV_NonstandardDialog& d) {
      // An unchecked box counts as 0 whatever the list has selected, the same convention as the
      // table's columns.
      preset = d.charset_box->is_checked() ? d.code_page_box->selected_value() : 0;
      locked = !d.charset_box->is_visible_enabled() && !d.code_page_box->is_visible_enabled();
      // Locked controls are left alone as a user would have to leave them, so c.chosen comes into
      // play only for files without a mark.
      if (!locked) {
        d.charset_box->check_set(c.chosen != 0, 0);
        if (c.chosen) d.code_page_box->select_by_id(c.chosen);
      }
    }));
    EXPECT_EQ(preset, c.preset);
    EXPECT_EQ(locked, c.locked);
    EXPECT_EQ(w.current_document()->options.code_page, c.loaded);
    EXPECT_EQ(csv_column_cells(*w.current_table(), 1, ","), "1");
    // A file read as UTF-8 or UTF-16 without a mark stays without one.
    EXPECT_EQ(w.current_document()->options.no_bom, !c.locked && c.loaded != 0);
    // open_with takes any current document as success, so the last one has to be gone before the
    // next case.
    w.document_close();
  }
}

TEST_F(CsvFileDialogsTest, RememberedFlagsOverrideTheProgramDefaults) {
  // In these rows 56 (32 + 16 + 8) turns on no_names, backslash and comments together, and 8 turns
  // on no_names alone. Trim runs the other way: Flags=0 shows it on even with the defaults off,
  // and 128 shows it off even with them on. Remembered flags replace the defaults as a whole, so
  // Flags=8 clears backslash and comments although both defaults are on. The remembered 1250 shows
  // only in the row where the default code page is set too; with the defaults off the box stays
  // unchecked.
  struct Case {
    const char* remembered;  // null: nothing remembered
    bool defaults;           // every program default on (off otherwise)
    bool no_names, backslash, comments, trim;
    int32_t code_page;       // selected and checked; 0: unchecked
  } cases[] = {
      {nullptr, false, false, false, false, false, 0},
      {nullptr, true, true, true, true, true, 1252},
      {"Flags=56", false, true, true, true, true, 0},
      {"Flags=128", true, false, false, false, false, 1252},
      {"Flags=0;CodePage=1250", false, false, false, false, true, 0},
      {"Flags=8;CodePage=1250", true, true, false, false, true, 1250},
  };
  String path = file_with(L"remembered.csv", "a\r\n1\r\n");
  w.chosen = path;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remembered ? c.remembered : "none");
    // The path is the same in all cases, so the store is emptied first; otherwise the row's flags
    // would linger into the next one.
    w.remembered_properties = RememberedProperties();
    if (c.remembered) w.remembered_properties.store(path, String(c.remembered));
    w.pref_no_column_names = w.pref_backslash_escape = w.pref_ignore_comments = w.pref_trim_cells = c.defaults;
    w.pref_code_page = c.defaults ? 1252 : 0;
    bool seen[4] = {};
    int32_t code_page = -1;
    csv_dialog_scripts.push_back([&](Dialog& d) {
      auto& dialog = csv_dialog_as<CSV_NonstandardDialog>(d);
      seen[0] = dialog.no_names_box->is_checked();
      seen[1] = dialog.backslash_box->is_checked();
      seen[2] = dialog.comments_box->is_checked();
      seen[3] = dialog.trim_box->is_checked();
      code_page = dialog.charset_box->is_checked() ? dialog.code_page_box->selected_value() : 0;
      d.command_post(form_command_cancel);
    });
    // Cancel ends the call with false and loads nothing, which lets the next case open the same
    // file again.
    EXPECT_FALSE(w.open_nonstandard_file(false));
    EXPECT_EQ(seen[0], c.no_names);
    EXPECT_EQ(seen[1], c.backslash);
    EXPECT_EQ(seen[2], c.comments);
    EXPECT_EQ(seen[3], c.trim);
    EXPECT_EQ(code_page, c.code_page);
  }
}

TEST_F(CsvFileDialogsTest, OkGivesTheLoadOptions) {
  String path = file_with(L"options.csv", "a,b\r\n1,2\r\n");
  w.chosen = path;
  CSV_NonstandardDialog dialog;
  // The dialog is built but never started, so its controls can be set and read directly, without a
  // script or posted commands.
  dialog.build(w);
  dialog.no_names_box->check_set(true, 0);
  dialog.backslash_box->check_set(true, 0);
  dialog.comments_box->check_set(false, 0);
  dialog.trim_box->check_set(true, 0);
  dialog.charset_box->check_set(true, 0);
  dialog.code_page_box->select_by_id(CODEPAGE_UTF16BE);
  dialog.separator_box->select_by_id('|');
  CSV_FormatOptions options;
  dialog.options_read(options);
  // A checked box is written as 2 and an unchecked one as 0, not as 1 and 0.
  EXPECT_EQ(options.no_names, 2);
  EXPECT_EQ(options.backslash, 2);
  EXPECT_EQ(options.comments, 0);
  EXPECT_EQ(options.trim, 2);
  EXPECT_EQ(options.code_page, CODEPAGE_UTF16BE);
  // The file has no mark, so reading it as UTF-16 has to record that none was there.
  EXPECT_TRUE(options.no_bom);
  EXPECT_EQ(options.separator, '|');
  dialog.charset_box->check_set(false, 0);
  // The same options object is read into again on purpose: the code page and no_bom set by the
  // first read must be overwritten, not left standing.
  dialog.options_read(options);
  EXPECT_EQ(options.code_page, 0);
  EXPECT_FALSE(options.no_bom);
}

TEST_F(CsvFileDialogsTest, TypedSeparatorIsItsFirstCharacterAndLineBreaksAreRefused) {
  CSV_NonstandardDialog dialog;
  dialog.build(w);
  struct Case {
    const char* typed;
    bool taken;
    // Text that matches an entry gives that entry's separator, so "Semi-Colon" is ';' and not 'S';
    // other text gives its first character, so "#x" is '#'. A quote is refused, yet the character
    // is still handed back. Empty text is accepted and gives 0, the Auto-Detect value.
    char separator;
  } cases[] = {{"Semi-Colon", true, ';'}, {"#x", true, '#'}, {"\"", false, '"'}, {"", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    dialog.separator_box->text_set(c.typed);
    // None of the cases expects 'x', so a call that left the argument unwritten would show.
    char separator = 'x';
    EXPECT_EQ(separator_box_value(*dialog.separator_box, 0, separator), c.taken);
    EXPECT_EQ(separator, c.separator);
  }
  // A line break never becomes the separator (the one-line box may drop it
  // before it is read).
  for (const char* typed : {"\r", "\n", "\r\n"}) {
    dialog.separator_box->text_set(typed);
    char separator = 'x';
    bool taken = separator_box_value(*dialog.separator_box, 0, separator);
    // Printed as a number because a raw line break would be invisible in the failure message.
    EXPECT_FALSE(taken && (separator == '\r' || separator == '\n')) << static_cast<int>(separator);
  }
}

// ---- File Properties ----

TEST_F(CsvFileDialogsTest, PropertiesWithoutADocumentSaysSo) {
  // No script is queued, as no dialog should start; the message box is the whole answer.
  w.dispatch(command_file_properties);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"File Properties");
  EXPECT_EQ(boxes[0].text, L"You must first open the file that you wish to edit the properties for.");
  EXPECT_TRUE(csv_dialog_captions.empty());
}

TEST_F(CsvFileDialogsTest, NewlinePresetsFollowTheDocument) {
  struct Case {
    const char* bytes;
    const char* shown;
  } cases[] = {{"a\r\n1\r\n", "CR+LF (Windows)"},
               {"a\n1\n", "LF (Linux, Unix)"},
               {"a\r1\r", "CR (older Mac OS)"},
               {"a\n\r1\n\r", "LF+CR (RISC OS)"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // document_open returns 0 for success, here and in the tests below.
    ASSERT_EQ(w.document_open(file_with(L"nl" + std::to_wstring(n++) + L".csv", c.bytes), 0), 0);
    std::string shown;
    properties_with([&](CSV_PropertiesDialog& d) {
      String t = d.newline_box->list.current_entry_text();
      // Copied out of the dialog, because its controls cannot be relied on once the script has
      // ended it.
      shown.assign(t.c_str(), t.length);
      d.command_post(form_command_cancel);
    });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(csv_dialog_captions.back(), "File Properties");
    w.document_close();
  }
}

// A changed format is no step of Undo: undoing an edit made before it
// leaves the document modified (the file still has the old separator).
TEST_F(CsvFileDialogsTest, UndoAfterAFormatChangeLeavesTheDocumentModified) {
  ASSERT_EQ(w.document_open(file_with(L"format.csv", "a,b\r\n1,2\r\n"), 0), 0);
  CSV_TableControl& t = *w.current_table();
  // Taken before the cell changes, since the old text is what the edit is recorded with and what
  // Undo later puts back.
  String old_text = t.cell_text_raw(0, 1);
  t.cell_text_set(0, 1, "edited");
  w.cell_edited(&t, 0, 1, old_text);
  properties_with([](CSV_PropertiesDialog& d) {
    ASSERT_TRUE(d.separator_box->select_by_id(';'));
    d.command_post(form_command_ok);
  });
  EXPECT_EQ(w.current_document()->separator[0], ';');
  EXPECT_TRUE(w.modified_query());
  w.dispatch(command_undo);
  EXPECT_EQ(t.cell_text(0, 1), String("1"));
  // Undo takes back the cell alone; the separator chosen after the edit stays.
  EXPECT_EQ(w.current_document()->separator[0], ';');
  EXPECT_TRUE(w.modified_query());
}

TEST_F(CsvFileDialogsTest, UncheckingPreserveCommentsTurnsOnlyAnOnSwitchOff) {
  // The switch has three values, not two. Checking always gives 2. Unchecking turns 2 into 0 but
  // leaves 1 as it was, so pressing OK on an unchecked box does not lose a 1.
  struct Case {
    int32_t before;
    bool checked;
    int32_t after;
  } cases[] = {{2, true, 2}, {1, true, 2}, {0, true, 2}, {2, false, 0}, {1, false, 1}, {0, false, 0}};
  ASSERT_EQ(w.document_open(file_with(L"comments.csv", "a\r\n1\r\n"), 0), 0);
  for (const Case& c : cases) {
    // Packs the row into one number for the trace: before 2 and checked reads as 21, before 1 and
    // unchecked as 10.
    SCOPED_TRACE(c.before * 10 + c.checked);
    // Set directly on the open document, so one file serves every row whatever the previous row
    // left behind.
    w.current_document()->options.comments = c.before;
    properties_with([&](CSV_PropertiesDialog& d) {
      d.comments_box->check_set(c.checked, 0);
      d.command_post(form_command_ok);
    });
    EXPECT_EQ(w.current_document()->options.comments, c.after);
  }
}

TEST_F(CsvFileDialogsTest, PropertiesOkWritesTheSwitchesAndMarksModified) {
  ASSERT_EQ(w.document_open(file_with(L"props.csv", "a,b\r\n1,2\r\n"), 0), 0);
  // The order of the three passes matters: the modified mark must be off before Cancel and before
  // the OK without a change, or neither could show that it leaves the mark alone.
  EXPECT_FALSE(w.modified_query());
  // Cancel changes nothing.
  properties_with([](CSV_PropertiesDialog& d) {
    d.separator_box->select_by_id(';');
    d.command_post(form_command_cancel);
  });
  EXPECT_EQ(w.current_document()->separator[0], ',');
  EXPECT_FALSE(w.modified_query());
  // OK without a change leaves the document unmodified.
  properties_with([](CSV_PropertiesDialog& d) { d.command_post(form_command_ok); });
  EXPECT_FALSE(w.modified_query());
  properties_with([](CSV_PropertiesDialog& d) {
    d.separator_box->select_by_id(';');
    // Entry 1 of the list is LF, as the check of options.newline below confirms.
    d.newline_box->select_index(1);
    d.no_names_box->check_set(true, 0);
    d.delimit_box->check_set(true, 0);
    d.backslash_box->check_set(true, 0);
    d.command_post(form_command_ok);
  });
  CSV_Instance& d = *w.current_document();
  EXPECT_EQ(d.separator[0], ';');
  EXPECT_TRUE(d.options.newline == "\n");
  EXPECT_EQ(d.options.no_names, 2);
  EXPECT_TRUE(d.options.delimit);
  EXPECT_EQ(d.options.backslash, 2);
  EXPECT_TRUE(w.modified_query());
  // Saved in the new format.
  ASSERT_TRUE(w.save_file(path_from_wide(folder.file(L"props.csv").c_str())));
  // Without the names line, every cell quoted, ';' and LF.
  EXPECT_EQ(ScratchFolder::read(folder.file(L"props.csv")), "\"1\";\"2\"\n");
}

// A separator none of the entries names (":" from Open Nonstandard File)
// shows as itself, and OK keeps it: the document stays unmodified.
TEST_F(CsvFileDialogsTest, PropertiesKeepASeparatorTheListDoesNotName) {
  ASSERT_EQ(w.document_open(file_with(L"colon.csv", "a:b\r\n1:2\r\n"), 0), 0);
  CSV_Instance& d = *w.current_document();
  // The separator is put in directly, as a stand-alone starting state, and the modified mark is
  // then cleared so that only the dialog's OK could set it.
  d.separator[0] = ':';
  w.modified_set(false);
  std::string shown;
  properties_with([&](CSV_PropertiesDialog& p) {
    // The text is read and not the selected entry, because no entry of the list stands for ':'.
    shown = p.separator_box->text().c_str();
    p.command_post(form_command_ok);
  });
  EXPECT_EQ(shown, ":");
  EXPECT_EQ(w.current_document()->separator[0], ':');
  EXPECT_FALSE(w.modified_query());
  // The user's choice still changes it.
  properties_with([](CSV_PropertiesDialog& p) {
    p.separator_box->select_by_id('\t');
    p.command_post(form_command_ok);
  });
  EXPECT_EQ(w.current_document()->separator[0], '\t');
  EXPECT_TRUE(w.modified_query());
}

TEST_F(CsvFileDialogsTest, CodePageChangeConvertsTheCellsAndEndsTheUndoHistory) {
  ASSERT_EQ(w.document_open(file_with(L"cp.csv", "a\r\nx\r\n"), 0), 0);
  CSV_TableControl& t = *w.current_table();
  String old_text = t.cell_text(0, 1);
  w.cell_text_set(0, 1, nullptr);
  // Gives Undo a step to lose. Without it the history would be empty from the start and the sound
  // at the end would prove nothing about the code page change.
  w.record_cell_edit(0, 1, old_text);
  properties_with([](CSV_PropertiesDialog& d) {
    d.code_page_box->select_by_id(CODEPAGE_UTF8);
    d.command_post(form_command_ok);
  });
  EXPECT_EQ(w.current_document()->options.code_page, CODEPAGE_UTF8);
  // Either form is accepted: the cell holds UTF-16 text after the conversion, or it is empty and
  // has no text to convert.
  EXPECT_TRUE(t.is_cell_utf16(0, 1) || t.cell_text(0, 1).length == 0);
  EXPECT_TRUE(w.modified_query());
  // Earlier sounds are dropped so that the check below hears only what the undo call does.
  sounds.clear();
  w.undo();
  // Undo answers with a sound when it has no step to take back, which shows that the recorded edit
  // is gone.
  EXPECT_FALSE(sounds.empty());
}

TEST_F(CsvFileDialogsTest, NoByteOrderMarkOnlyForUnicodeSets) {
  ASSERT_EQ(w.document_open(file_with(L"bom.csv", "a\r\n1\r\n"), 0), 0);
  struct Case {
    int32_t code_page;
    bool enabled;
  } cases[] = {{0, false}, {CODEPAGE_UTF8, true}, {CODEPAGE_UTF16LE, true}, {CODEPAGE_UTF16BE, true}, {1252, false}};
  std::vector<bool> seen;
  properties_with([&](CSV_PropertiesDialog& d) {
    for (const Case& c : cases) {
      d.code_page_box->select_by_id(c.code_page);
      // Called by the test itself, so that the result does not depend on whether selecting an
      // entry from code notifies the dialog.
      d.mark_box_update();
      // The box may not be shown at this moment, and then is_visible_enabled is false whatever its
      // state; in that case the disabled flag alone decides.
      seen.push_back(d.no_bom_box->is_visible_enabled() || (!d.no_bom_box->is_shown() && !(d.no_bom_box->flags & control_disabled)));
    }
    d.command_post(form_command_cancel);
  });
  ASSERT_EQ(seen.size(), 5u);
  // The five results are in the order of the table, so index i names the same code page in both.
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], cases[i].enabled) << cases[i].code_page;
}

TEST_F(CsvFileDialogsTest, SeparatorTypedAsAQuoteIsRefusedAndTheDialogStays) {
  ASSERT_EQ(w.document_open(file_with(L"quote.csv", "a,b\r\n1,2\r\n"), 0), 0);
  bool stayed = false;
  properties_with([&](CSV_PropertiesDialog& d) {
    d.separator_box->text_set("\"");
    // on_ok is called directly so that its return can be seen: true with the dialog still open
    // means the press was handled by refusing it. The posted Cancel is what ends the dialog
    // afterwards.
    EXPECT_TRUE(d.on_ok());
    stayed = true;
    d.command_post(form_command_cancel);
  });
  EXPECT_TRUE(stayed);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, L"The separator cannot be a quote mark or a line break.");
  // The refused text must not have reached the document.
  EXPECT_EQ(w.current_document()->separator[0], ',');
}

TEST_F(CsvFileDialogsTest, NewlineButtonOpensTheArticle) {
  ASSERT_EQ(w.document_open(file_with(L"article.csv", "a\r\n1\r\n"), 0), 0);
  properties_with([](CSV_PropertiesDialog& d) {
    d.on_command(command_newline_article, 0);
    d.command_post(form_command_cancel);
  });
  // Exactly one call, so the button neither stays silent nor opens the article twice.
  ASSERT_EQ(fdt_shell_opened.size(), 1u);
  // Searched for and not compared whole, because the record holds the verb, a space and then the
  // file.
  EXPECT_NE(fdt_shell_opened[0].find(L"https://en.wikipedia.org/wiki/Newline"), std::wstring::npos);
}

// ---- New File ----

TEST_F(CsvFileDialogsTest, NewFileReviewComesBeforeCreateColumn) {
  w.new_file_launches_properties = true;
  w.new_file_launches_create_column = true;
  // Only the review dialog gets a script; its caption must be noted before that of Create Column.
  csv_dialog_scripts.push_back([](Dialog& d) {
    auto& dialog = csv_dialog_as<CSV_PropertiesDialog>(d);
    dialog.code_page_box->select_by_id(CODEPAGE_UTF16BE);
    d.command_post(form_command_ok);
  });
  w.document_new();
  // Lets waiting messages run, so that a Create Column dialog started after document_new has
  // returned is counted too.
  pump();
  ASSERT_GE(csv_dialog_captions.size(), 2u);
  EXPECT_EQ(csv_dialog_captions[0], "New File");
  EXPECT_EQ(csv_dialog_captions[1], "Create Column");
  CSV_Instance& d = *w.current_document();
  EXPECT_EQ(d.options.code_page, CODEPAGE_UTF16BE);
  EXPECT_EQ(d.table.value_text_encoding, 3);
  // The choice has to reach the table as well as the options, so that columns brought in later are
  // UTF-16 like the document.
  EXPECT_TRUE(d.table.import_column_flags & COLUMN_UTF16);
  // OK changed the code page, yet a new file stays unmodified, unlike an opened document changed
  // through File Properties.
  EXPECT_FALSE(w.modified_query());
}

TEST_F(CsvFileDialogsTest, StartButtonOpensTheStartPagesSelectedFile) {
  String path = file_with(L"recent.csv", "a;b\r\n1;2\r\n");
  // Opening and closing the file first puts it among the recent files and leaves no document open,
  // so the start page has an entry to select.
  ASSERT_EQ(w.document_open(path, 0), 0);
  w.document_close();
  ASSERT_EQ(w.document_count(), 0);
  ASSERT_TRUE(w.start_page);
  RecentFilesList& list = w.start_page->list;
  int entry = -1;
  // The entry is looked up by its path, as its position in the list is not taken for granted.
  for (int i = 0; i < list.count(); ++i)
    if (document_paths_equal(list.entry_data(i), path)) entry = i;
  ASSERT_GE(entry, 0);
  list.current_entry_set(entry, 0);
  // With no answer ready the chooser would act as cancelled, so a document can open only if the
  // command takes the path from the list.
  w.chosen = String();
  csv_dialog_scripts.push_back([](Dialog& d) {
    csv_dialog_as<CSV_NonstandardDialog>(d).separator_box->select_by_id(';');
    d.command_post(form_command_ok);
  });
  w.dispatch(command_open_nonstandard_start);
  EXPECT_TRUE(w.chooser_titles.empty());
  ASSERT_EQ(w.document_count(), 1);
  // Two names came out of the line "a;b", so the separator picked in the dialog was used for the
  // load.
  EXPECT_EQ(csv_column_names(*w.current_table()), "a,b");
}
