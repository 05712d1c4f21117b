// Opening CSV files in the main window: the open-by-path entry with the
// remembered properties, the document a load makes (columns, rows, row
// numbers, warnings pane, lock, options), the failure boxes that leave no
// document, Abort closing the load's own document, the empty-file box,
// storing the properties, and requests that wait for a running load.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "qx/core/name_value_list.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/system/file_errors.h"
#include "qx/system/path_text.h"
#include "tests/editor/csv_window_fixture.h"
#include "tests/support/scratch_folder.h"

namespace {

// The tests write small CSV files into a scratch folder, open them in the fixture's window and
// compare the document, its options, the message boxes and the running state with what the bytes
// call for. In place of a progress window the fixture installs three hook functions that record
// into one file-wide struct, and the same struct tells the load when to abort. The fixture resets
// that struct for each test, but within a test its counts run on from one load to the next. The
// boxes shown are collected as well, and an answer to a box has to be queued before the open that
// shows it.
std::wstring load_wide_of(const String& s) { return csv_wide_of(s); }

class LoadMainWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
};

// The progress window seen by the load: shown with its texts; aborts at
// the call given.
struct LoadProgressSeen {
  int shown = 0;
  int closed = 0;
  int calls = 0;
  // Calls are counted from 1, so -1 matches none of them and the load runs to its end.
  int abort_at = -1;
  std::wstring caption;
  std::wstring text;
};
// File-wide because the hook functions are handed nothing that leads back to the running test.
LoadProgressSeen load_progress;

DialogProgress* load_progress_show(FormWindow*, const wchar_t* caption, const wchar_t* text, uint32_t) {
  load_progress.shown++;
  load_progress.caption = caption;
  load_progress.text = text;
  return reinterpret_cast<DialogProgress*>(&load_progress);
}
// True asks for the abort, and only at the exact call: with abort_at 2 the first call gives false,
// the second true and a third false again.
bool load_progress_set(DialogProgress*, double) { return ++load_progress.calls == load_progress.abort_at; }
void load_progress_close(DialogProgress*) { load_progress.closed++; }

class CsvLoadWindowTest : public CsvWindowTest<LoadMainWindow> {
 protected:
  void before_create() override {
    load_progress = LoadProgressSeen();
    // Copied before the three assignments below; later, the copy would hold the replacements and
    // TearDown would put those back.
    old_hooks_ = dialog_hooks;
    dialog_hooks.progress_show = load_progress_show;
    dialog_hooks.progress_set = load_progress_set;
    dialog_hooks.progress_close = load_progress_close;
  }

  void TearDown() override {
    // The base class tears down first, so progress calls made meanwhile still reach the recording
    // hooks.
    CsvWindowTest<LoadMainWindow>::TearDown();
    dialog_hooks = old_hooks_;
  }

  // Returns a value, so a failed write can only be noted with EXPECT_TRUE; ASSERT_TRUE needs a
  // void function. The path is returned either way.
  String file_with(const std::wstring& name, const std::string& bytes) {
    std::wstring full = folder.file(name);
    EXPECT_TRUE(ScratchFolder::write(full, bytes));
    return path_from_wide(full.c_str());
  }

  std::wstring cell(int row, int column) {
    CSV_TableControl* t = w.current_table();
    // No current table reads as an empty text, so a check against a non-empty text also proves
    // that there is a table.
    return t ? load_wide_of(t->cell_text_w(row, column)) : std::wstring();
  }

  ScratchFolder folder;

 private:
  DialogHooks old_hooks_;
};

}  // namespace

TEST_F(CsvLoadWindowTest, OpenByPathMakesTheDocument) {
  String path = file_with(L"a.csv", "a,b\r\n1,2\r\n3,4\r\n");
  EXPECT_EQ(w.document_open(path, 0), 0);
  ASSERT_EQ(w.document_count(), 1);
  CSV_Instance* d = w.current_document();
  ASSERT_NE(d, nullptr);
  CSV_TableControl& t = d->table;
  // The row number column '#' comes first at index 0, so the file's a and b are columns 1 and 2.
  ASSERT_EQ(t.column_count(), 3);
  EXPECT_EQ(load_wide_of(t.column_name_w(0)), L"#");
  EXPECT_EQ(load_wide_of(t.column_name_w(1)), L"a");
  ASSERT_EQ(t.row_count(), 2);
  EXPECT_EQ(cell(0, 0), L"1");
  EXPECT_EQ(cell(1, 0), L"2");
  // Rows count from 0 without the header line: row 1 is "3,4", and its column 2 is b.
  EXPECT_EQ(cell(1, 2), L"4");
  EXPECT_EQ(std::string(d->options.newline.c_str()), "\r\n");
  EXPECT_EQ(d->separator[0], ',');
  EXPECT_FALSE(d->file.is_open());  // LockFile off
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(load_progress.shown, 1);
  EXPECT_EQ(load_progress.caption, L"Open File");
  EXPECT_EQ(load_progress.text, L"Opening a.csv");
  EXPECT_EQ(load_progress.closed, 1);
  EXPECT_EQ(w.running_command, command_not_running);
  // Already open here: selected, nothing loaded again.
  EXPECT_EQ(w.document_open(path, 0), 17);
  EXPECT_EQ(w.document_count(), 1);
}

TEST_F(CsvLoadWindowTest, FailuresLeaveNoDocument) {
  struct Case {
    const char* what;
    const char* bytes;  // null: no file
    bool silent;
    // Empty means that no box may appear.
    std::wstring text;
  };
  const Case cases[] = {
      {"missing", nullptr, false,
       std::wstring(L"Failed to load the CSV file.\r\n\r\n") + file_error_text_w(FILE_ERROR_NOT_FOUND)},
      {"missing, silent", nullptr, true, L""},
      {"only line breaks", "\r\n\r\n", false, L"No column names were detected on the first line of the file."},
      {"break in a name", "\"a\r\nb\",c\r\n", false, L"The file does not appear to be in valid CSV format."},
      {"break in a name, silent", "\"a\r\nb\",c\r\n", true, L""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The boxes of earlier cases would otherwise be counted with this one's.
    boxes.clear();
    // A fresh name for each case (f0.csv, f1.csv and so on) keeps the files apart and leaves the
    // missing ones truly missing.
    std::wstring name = L"f" + std::to_wstring(n++) + L".csv";
    String path = c.bytes ? file_with(name, c.bytes) : path_from_wide(folder.file(name).c_str());
    // The silent flag changes only whether a box is shown; the result is 1 either way.
    EXPECT_EQ(w.document_open(path, c.silent ? open_silent : 0), 1);
    EXPECT_EQ(w.document_count(), 0);
    EXPECT_TRUE(w.csv_documents.empty());
    if (c.text.empty()) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, L"Open File");
      EXPECT_EQ(boxes[0].text, c.text);
    }
  }
}

TEST_F(CsvLoadWindowTest, LockKeepsTheFileAndALockedFileOpensReadOnly) {
  String path = file_with(L"l.csv", "a\r\n1\r\n");
  w.LockFile = true;
  ASSERT_EQ(w.document_open(path, 0), 0);
  EXPECT_TRUE(w.current_document()->file.is_open());
  EXPECT_TRUE(boxes.empty());
  // The document must go before the next open, which would otherwise just select it and return 17.
  w.document_close();

  // Sharing for reading only: while this handle is open, others can still read the file, but an
  // open asking for write access fails.
  HANDLE other = CreateFileW(folder.file(L"l.csv").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  ASSERT_EQ(w.document_open(path, 0), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Lock Failure");
  EXPECT_EQ(boxes[0].text,
            L"The file is locked by another application, although it can still be opened.  Changes cannot be saved "
            L"until the file is unlocked.");
  EXPECT_EQ(w.current_table()->row_count(), 1);
  w.document_close();
  CloseHandle(other);
}

TEST_F(CsvLoadWindowTest, AbortClosesTheLoadsOwnDocument) {
  String first = file_with(L"first.csv", "x\r\n1\r\n");
  ASSERT_EQ(w.document_open(first, 0), 0);
  std::string bytes = "a\r\n";
  // Long enough for the load to report progress at least twice; with fewer reports nothing would
  // abort and two documents would remain.
  for (int i = 0; i < 3000; i++) bytes += "1\r\n";
  String big = file_with(L"big.csv", bytes);
  // The first load has already counted calls in the same struct, so the count starts again for the
  // big file.
  load_progress.calls = 0;
  load_progress.abort_at = 2;
  EXPECT_EQ(w.document_open(big, 0), 0);  // a document was made, then closed
  ASSERT_EQ(w.document_count(), 1);
  EXPECT_EQ(w.csv_documents.size(), 1u);
  EXPECT_TRUE(document_paths_equal(w.current_path(), first));
  EXPECT_EQ(w.running_command, command_not_running);
}

TEST_F(CsvLoadWindowTest, EmptyFileKeepsADocumentAndOffersCreateColumn) {
  String path = file_with(L"empty.csv", "");
  // Answers are the button's place counted from 0, so 1 is the second of the two buttons listed
  // below.
  box_answers.push_back(1);  // Create Column
  EXPECT_EQ(w.document_open(path, 0), 0);
  EXPECT_EQ(w.document_count(), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, box_kind_choice);
  EXPECT_EQ(boxes[0].caption, L"File Empty");
  EXPECT_EQ(boxes[0].text, L"The file is completely empty.");
  EXPECT_EQ(boxes[0].buttons, L"OK\nCreate Column~!~Create the file's first column.");
  MSG msg;
  bool posted = false;
  // The choice is posted to the window, not run inside the open, so the command is taken from the
  // queue here before any dispatch.
  while (PeekMessageW(&msg, w.hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
    if (LOWORD(msg.wParam) == command_create_column) posted = true;
  EXPECT_TRUE(posted);
}

TEST_F(CsvLoadWindowTest, WarningsShowTheirPane) {
  String path = file_with(L"w.csv", "a,b,c\r\n1,2,3\r\nx,y,z,d,e\r\n");
  ASSERT_EQ(w.document_open(path, 0), 0);
  CSV_Instance* d = w.current_document();
  ASSERT_EQ(d->warnings.count, 1);
  // Row 1 is the second data row, whose five fields exceed the three names; row 0 fits and gives
  // no warning.
  EXPECT_EQ(d->warnings[0]->row, 1);
  EXPECT_TRUE(d->warnings_visible);
  String path2 = file_with(L"ok.csv", "a\r\n1\r\n");
  ASSERT_EQ(w.document_open(path2, 0), 0);
  EXPECT_FALSE(w.current_document()->warnings_visible);
}

TEST_F(CsvLoadWindowTest, RememberedPropertiesFillTheRequestAndComeBack) {
  String path = file_with(L"Data.csv", "x;y\r\n1;2\r\n");
  // Stored under another case of the path: found all the same.
  std::wstring upper = folder.file(L"DATA.CSV");
  w.remembered_properties.store(path_from_wide(upper.c_str()), String("Flags=8;CodePage=1252;SortColumn=5"));
  w.remembered_properties.store(String("C:\\other.csv"), String("Flags=0"));
  ASSERT_EQ(w.document_open(path, 0), 0);
  CSV_Instance* d = w.current_document();
  EXPECT_EQ(d->options.no_names, 2);  // Flags 0x08
  EXPECT_EQ(d->options.trim, 2);      // 0x80 clear
  EXPECT_EQ(d->options.code_page, 1252);
  ASSERT_EQ(d->table.column_count(), 3);  // '#', A and B
  EXPECT_EQ(load_wide_of(d->table.column_name_w(1)), L"A");
  // Without names the first line is data too: "x;y" and "1;2".
  EXPECT_EQ(d->table.row_count(), 2);
  EXPECT_EQ(d->table.sort_column, -1);  // column 5 is outside the table
  // The entry moved to the newest end.
  String text;
  w.remembered_properties.to_text(text);
  std::string all(text.c_str(), text.length);
  // The text runs from oldest to newest. This file was stored first, so only the move made by
  // opening it puts it after other.csv. It is looked for in lower case, the form in which the list
  // writes its paths.
  EXPECT_LT(all.find("other.csv"), all.find("data.csv"));

  // Stored from the document.
  d->table.sort_set(1, false, true);
  w.save_file_properties(path);
  NameValueList list;
  ASSERT_TRUE(w.remembered_properties_find(path, list));
  // This start value and the two zeros below differ from the expected ones, so a value left unset
  // fails.
  int sort = -1;
  EXPECT_TRUE(list.get_int("SortColumn", &sort));
  EXPECT_EQ(sort, 1);
  uint32_t flags = 0;
  EXPECT_TRUE(list.get_uint32("Flags", &flags));
  EXPECT_EQ(flags, 0x08u);
  int code_page = 0;
  EXPECT_TRUE(list.get_int("CodePage", &code_page));
  EXPECT_EQ(code_page, 1252);
}

TEST_F(CsvLoadWindowTest, SavingPropertiesKeepsTheHundredNewest) {
  String path = file_with(L"p.csv", "a\r\n1\r\n");
  ASSERT_EQ(w.document_open(path, 0), 0);
  w.save_file_properties(String());  // nothing for an empty path
  // Still 0 after the open as well: loading a file adds no entry by itself.
  EXPECT_EQ(w.remembered_properties.count(), 0);
  for (int i = 0; i < 101; i++) {
    // By now f0 to f99 fill the list. Touching f0 makes f1 the oldest, so saving f100 drops f1 and
    // keeps f0.
    if (i == 100) w.remembered_properties.touch(String("C:\\f0.csv"));  // reopened before the 101st save
    w.save_file_properties(String::from_format("C:\\f%d.csv", i));
  }
  EXPECT_EQ(w.remembered_properties.count(), 100);
  EXPECT_NE(w.remembered_properties.find(String("C:\\F0.CSV")), nullptr);
  EXPECT_EQ(w.remembered_properties.find(String("C:\\f1.csv")), nullptr);
}

TEST_F(CsvLoadWindowTest, RequestsAndChangeChecksWaitForARunningLoad) {
  String path = file_with(L"r.csv", "a\r\n1\r\n");
  String text_w = path_to_wide(path);
  // Set by hand to stand for a load in progress, since a real one would end before document_open
  // returns.
  w.loads_running = 1;
  EXPECT_EQ(w.on_string_message_w(instance_open_posted, text_w), 1);
  EXPECT_TRUE(w.on_command(command_external_check, 0));
  EXPECT_EQ(w.document_count(), 0);
  // One entry for two calls: the open request is queued here, the change check is not.
  EXPECT_EQ(w.loads_deferred_requests.size(), 1u);
  w.loads_running = 0;
  // The end of the command empties the queue, but the document is counted only after the messages
  // have been pumped.
  w.command_ended(command_document_open);
  EXPECT_TRUE(w.loads_deferred_requests.empty());
  pump();
  EXPECT_EQ(w.document_count(), 1);
}
