// Export HTML, Export Select Columns and Print on a real hidden main window
// with a document: the dialogs driven through their controls at their
// start, the clipboard for real, exports into a scratch folder read back,
// the boxes through the box hook, the system's HTML printing through its
// launcher seam and the HTML view's printing through its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "editor/csv_column_dialogs.h"
#include "editor/csv_export_commands.h"
#include "editor/csv_main_window.h"
#include "editor/csv_table_print.h"
#include "qx/composite/file_chooser.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/radio.h"
#include "qx/core/html_text.h"
#include "qx/forms/message_window.h"
#include "qx/forms/qx_config.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_export.h"
#include "qx/system/clipboard.h"
#include "qx/system/ini_profile.h"
#include "qx/system/path_text.h"
#include "qx/system/program_entry.h"
#include "qx/system/shell_dialogs.h"
#include "qx/system/shell_verbs.h"
#include "qx/window/stock_pictures.h"
#include "tests/editor/csv_dialog_scripts.h"
#include "tests/editor/csv_window_fixture.h"
#include "tests/support/scratch_folder.h"

namespace {

String wide(const std::wstring& text) {
  String s;
  s.assign_w(text.c_str());
  return s;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ExportMainWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return folder; }
  String folder;
};

// What the system's HTML printing was asked to start; whether it starts.
std::vector<std::wstring> launched;
bool launch_works = false;
bool launch_record(const String& command_w) {
  launched.push_back(csv_wide_of(command_w));
  return launch_works;
}

// The HTML view's printing, faked: its calls and its answer.
std::vector<std::wstring> viewed;
HtmlPrintResult viewer_answer = HtmlPrintResult::printed;
bool viewer_saw_abort = false;
HtmlPrintResult viewer_fake(HWND, const wchar_t* path_w, const std::function<bool()>& abort_query) {
  viewed.push_back(path_w);
  viewer_saw_abort = abort_query && abort_query();
  return viewer_answer;
}

// The steps of the message window; an Abort at the step named.
std::vector<std::wstring> steps;
std::wstring abort_at;
void step_record(MessageWindow& window, const wchar_t* step) {
  steps.push_back(step);
  if (abort_at == step) window.flags_word |= message_aborted;
}

// Shell opens.
std::vector<std::wstring> opened;
HINSTANCE WINAPI shell_record(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
  opened.push_back(file ? file : L"");
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

// The save dialog of Export Select Columns answers this path.
std::wstring save_answer;
BOOL save_dialog(OPENFILENAMEW* dialog, bool) {
  if (save_answer.empty() || save_answer.size() >= dialog->nMaxFile) return FALSE;
  wcscpy(dialog->lpstrFile, save_answer.c_str());
  return TRUE;
}

// The path in the last quotes of a command line.
std::wstring quoted_path(const std::wstring& command) {
  size_t end = command.rfind(L'"');
  if (end == std::wstring::npos || end == 0) return L"";
  size_t start = command.rfind(L'"', end - 1);
  return start == std::wstring::npos ? L"" : command.substr(start + 1, end - start - 1);
}

class CsvExportTest : public CsvWindowTest<ExportMainWindow> {
 protected:
  void before_create() override {
    w.folder = path_from_wide(folder.path().c_str());
    config_folders_set(w.folder, w.folder);
    csv_dialog_scripts_clear();
    old_start_ = csv_column_dialog_start_set(csv_dialog_script_run);
    launched.clear();
    launch_works = false;
    old_launcher_ = print_html_launcher_set(launch_record);
    viewed.clear();
    viewer_answer = HtmlPrintResult::printed;
    old_viewer_ = table_print_viewer_set(viewer_fake);
    steps.clear();
    abort_at.clear();
    old_watch_ = table_print_step_watch_set(step_record);
    opened.clear();
    old_shell_ = shell_execute_w_function_set(shell_record);
    save_answer.clear();
    old_dialog_ = file_dialog_runner_set(save_dialog);
    old_hooks_ = dialog_hooks;
  }

  void TearDown() override {
    CsvWindowTest<ExportMainWindow>::TearDown();
    dialog_hooks = old_hooks_;
    file_dialog_runner_set(old_dialog_);
    shell_execute_w_function_set(old_shell_);
    table_print_step_watch_set(old_watch_);
    table_print_viewer_set(old_viewer_);
    print_html_launcher_set(old_launcher_);
    csv_column_dialog_start_set(old_start_);
    ini_flush_cache(wide(folder.file(L"globals.ini")));
    config_folders_set(String(), String());
  }

  // A document with data columns "a", "b" and "c" and rows of cells
  // "<column><row>".
  CSV_TableControl& document(int rows = 2) {
    w.document_new();
    pump();
    CSV_TableControl& t = *w.current_table();
    for (const char* name : {"a", "b", "c"}) t.column_add(name, csv_column_flags_8bit, 1.0);
    t.add_rows(rows, 0);
    for (int r = 0; r < rows; ++r)
      for (int c = 1; c <= 3; ++c) t.cell_text_set(r, c, (std::string(1, char('a' + c - 1)) + std::to_string(r)).c_str());
    w.renumber_rows(0, rows - 1);
    return t;
  }

  // Export HTML answered with the clipboard (true) or the path.
  void export_answered(bool clipboard, const std::wstring& path) {
    csv_dialog_scripts.push_back([clipboard, path](Dialog& d) {
      auto& e = csv_dialog_as<CSV_ExportHtmlDialog>(d);
      (clipboard ? e.clipboard_radio : e.file_radio)->check_set(true, 0);
      e.path_box->text_set_w(path.c_str());
      d.command_post(form_command_ok);
    });
    w.export_html();
    pump();
  }

  ScratchFolder folder;

 private:
  CSV_ColumnDialogStart old_start_ = nullptr;
  ProcessLauncher old_launcher_ = nullptr;
  TablePrintViewer old_viewer_ = nullptr;
  TablePrintStepWatch old_watch_ = nullptr;
  ShellExecuteWFunction old_shell_ = nullptr;
  FileDialogRunner old_dialog_ = nullptr;
  DialogHooks old_hooks_{};
};

// ---- Export HTML ----

// The columns in the HTML as a table of marks: "Don't export to HTML"
// leaves a column out, "Don't print" does not, the "#" column never
// appears; the file's report tells its size and lines, and "Open File"
// opens it.
TEST_F(CsvExportTest, ExportHtmlFileLeavesOutTheNotExportedColumns) {
  CSV_TableControl& t = document(40);
  struct Case {
    bool b_not_exported, c_not_printed;
    bool b_in, c_in;
  } cases[] = {
      {false, false, true, true},
      {true, false, false, true},
      {false, true, true, true},
      {true, true, false, true},
  };
  std::wstring path = folder.file(L"out.htm");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.b_not_exported) + std::to_string(c.c_not_printed));
    t.column_not_exported_set(2, c.b_not_exported);
    t.column_not_printed_set(3, c.c_not_printed);
    boxes.clear();
    box_answers = {1};  // "Open File"
    opened.clear();
    export_answered(false, path);
    std::string html = ScratchFolder::read(path);
    EXPECT_TRUE(has(html, "<td>a</td>"));
    EXPECT_TRUE(has(html, "<td>a1</td>"));
    EXPECT_EQ(has(html, "<td>b</td>"), c.b_in);
    EXPECT_EQ(has(html, "<td>b0</td>"), c.b_in);
    EXPECT_EQ(has(html, "<td>c</td>"), c.c_in);
    EXPECT_FALSE(has(html, "<td>#</td>"));
    EXPECT_FALSE(has(html, "<td>1</td>"));
    EXPECT_TRUE(has(html, "cellpadding=2 "));
    EXPECT_FALSE(has(html, "style=\"font-size"));
    EXPECT_FALSE(has(html, "font-family"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Export HTML");
    int lines = 0;
    for (char ch : html) lines += ch == '\n';
    // Past 1,024 bytes the short form follows the grouped size.
    ASSERT_GT(html.size(), 1024u);
    std::wstring size = csv_wide_of(String::from_int64_grouped_w(static_cast<int64_t>(html.size())));
    std::wstring expected = L"Export succeeded.\r\n\r\nSize: " + size + L" bytes (";
    EXPECT_EQ(boxes[0].text.substr(0, expected.size()), expected);
    EXPECT_NE(boxes[0].text.find(L"KB)\r\nLines: "), std::wstring::npos);
    EXPECT_NE(boxes[0].text.find(L"\r\nLines: " + std::to_wstring(lines)), std::wstring::npos);
    EXPECT_NE(boxes[0].buttons.find(L"Open File~!~Open the export file that was just created."), std::wstring::npos);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], path);
  }
  // The choice and the path are kept for the next run.
  EXPECT_FALSE(w.export_html_to_clipboard);
  EXPECT_EQ(csv_wide_of(w.export_html_path), path);
}

// A small file reports its size without the short form; OK opens nothing.
// A name without extension gets ".htm".
TEST_F(CsvExportTest, ExportHtmlReportOfASmallFile) {
  CSV_TableControl& t = document();
  t.column_not_exported_set(2, true);
  t.column_not_exported_set(3, true);
  std::wstring path = folder.file(L"small.htm");
  box_answers = {0};
  export_answered(false, folder.file(L"small"));
  EXPECT_EQ(csv_wide_of(w.export_html_path), path);
  std::string html = ScratchFolder::read(path);
  ASSERT_LE(html.size(), 1024u);
  int lines = 0;
  for (char ch : html) lines += ch == '\n';
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Export succeeded.\r\n\r\nSize: " + std::to_wstring(html.size()) + L" bytes\r\nLines: " +
                               std::to_wstring(lines));
  EXPECT_TRUE(opened.empty());
}

// The clipboard gets the HTML as 8-bit text, and the next run preselects
// "Export to clipboard".
TEST_F(CsvExportTest, ExportHtmlToClipboardIsRemembered) {
  document();
  w.export_html_to_clipboard = false;
  export_answered(true, L"");
  String text;
  ASSERT_TRUE(clipboard_get_text(text));
  std::string html(text.c_str(), text.length);
  EXPECT_TRUE(has(html, "<td>a0</td>"));
  EXPECT_FALSE(has(html, "<td>#</td>"));
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(w.export_html_to_clipboard);
  // The next dialog starts on the clipboard, the path row disabled.
  bool clipboard_checked = false, path_enabled = true;
  csv_dialog_scripts.push_back([&](Dialog& d) {
    auto& e = csv_dialog_as<CSV_ExportHtmlDialog>(d);
    clipboard_checked = e.clipboard_radio->is_checked();
    path_enabled = !(e.path_box->flags & control_disabled);
    d.command_post(form_command_cancel);
  });
  w.export_html();
  EXPECT_TRUE(clipboard_checked);
  EXPECT_FALSE(path_enabled);
}

// "Export to file" with an empty path: the message at the path, the
// dialog stays (Cancel then ends it, nothing written, nothing stored).
TEST_F(CsvExportTest, ExportHtmlWithoutPathKeepsTheDialog) {
  document();
  w.export_html_to_clipboard = true;
  csv_dialog_scripts.push_back([](Dialog& d) {
    auto& e = csv_dialog_as<CSV_ExportHtmlDialog>(d);
    e.file_radio->check_set(true, 0);
    EXPECT_FALSE(e.path_box->flags & control_disabled);
    e.path_box->text_set_w(L"  ");
    d.command_post(form_command_ok);
    d.command_post(form_command_cancel);
  });
  w.export_html();
  pump();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"You must specify the filepath of the export file.");
  EXPECT_TRUE(w.export_html_to_clipboard);
  EXPECT_EQ(csv_dialog_captions, std::vector<std::string>{"Export HTML"});
}

// A file held without sharing cannot be created: the error, no report.
TEST_F(CsvExportTest, ExportHtmlFileThatCannotBeCreated) {
  document();
  std::wstring path = folder.file(L"held.htm");
  HANDLE held = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  export_answered(false, path);
  CloseHandle(held);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind(L"Failed to create file.\r\n\r\n", 0), 0u);
  EXPECT_GT(boxes[0].text.size(), 26u);
  EXPECT_TRUE(ScratchFolder::read(path).empty());
}

// Without a document the guard refuses under each command's title and no
// dialog runs.
TEST_F(CsvExportTest, CommandsWithoutDocumentAreRefused) {
  struct Case {
    int command;
    const wchar_t* title;
  } cases[] = {
      {command_export_html, L"Export HTML"},
      {command_export_select_columns, L"Export Select Columns"},
      {command_print_table, L"Print"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    boxes.clear();
    box_answers = {box_cancelled};
    // (Print's start-page step is not the subject here.)
    if (c.command == command_print_table) {
      w.print_table();
    } else {
      EXPECT_TRUE(w.on_command(c.command, 0));
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, c.title);
  }
  EXPECT_TRUE(csv_dialog_captions.empty());
  EXPECT_TRUE(launched.empty());
}

// ---- Export Select Columns ----

// The table's export dialog writes with the document's separator.
TEST_F(CsvExportTest, ExportSelectColumnsUsesTheDocumentsSeparator) {
  document();
  w.current_document()->separator[0] = ';';
  dialog_hooks.table_csv_export_ask = [](TableControl&, TableCsvExportChoice& choice) {
    choice.encoding = TABLE_CSV_ANSI;
    return true;
  };
  dialog_hooks.export_result_report = [](FormWindow*, const String&, const String&, const String&) {};
  save_answer = folder.file(L"columns.csv");
  EXPECT_TRUE(w.on_command(command_export_select_columns, 0));
  pump();
  std::string csv = ScratchFolder::read(save_answer);
  EXPECT_EQ(csv.substr(0, 6), "a;b;c\r") << csv;
  EXPECT_TRUE(has(csv, "a0;b0;c0"));
}

// ---- Print ----

// Print runs the options dialog under "Print" and hands the file to the
// system's HTML printing: size, face (escaped) and padding read back from
// the file; the "#" and the not-printed columns are absent, a column not
// exported to HTML is printed.
TEST_F(CsvExportTest, PrintHandsTheHtmlToTheSystemsPrinting) {
  CSV_TableControl& t = document();
  t.column_not_exported_set(2, true);
  t.column_not_printed_set(3, true);
  launch_works = true;
  const int waiting = exit_delete_count_w();
  csv_dialog_scripts.push_back([](Dialog& d) {
    auto& p = csv_dialog_as<TablePrintDialog>(d);
    p.size_used->check_set(true, 0);
    p.size_box->text_set("12.5");
    p.face_used->check_set(true, 0);
    p.face_box->text_set("Arial\" onload=\"x<y");
    p.padding_box->text_set("7");
    d.command_post(form_command_ok);
  });
  w.print_table();
  pump();
  EXPECT_EQ(csv_dialog_captions, std::vector<std::string>{"Print"});
  ASSERT_EQ(launched.size(), 1u);
  std::wstring path = quoted_path(launched[0]);
  EXPECT_EQ(csv_wide_of(print_html_command_w(path.c_str())), launched[0]);
  std::string html = ScratchFolder::read(path);
  EXPECT_TRUE(has(html, "cellpadding=7 "));
  EXPECT_TRUE(has(html, "font-size: 12.5pt"));
  EXPECT_TRUE(has(html, "Arial&quot; onload=&quot;x&lt;y"));
  EXPECT_FALSE(has(html, "onload=\""));
  EXPECT_TRUE(has(html, "<td>b0</td>"));
  EXPECT_FALSE(has(html, "<td>c0</td>"));
  EXPECT_FALSE(has(html, "<td>#</td>"));
  EXPECT_EQ(path.substr(path.size() - 4), L".htm");
  // A framework temporary name, removed when the program ends.
  size_t name_at = path.rfind(L'\\') + 1;
  EXPECT_EQ(path.substr(name_at, 3), L"QXT");
  EXPECT_EQ(exit_delete_count_w(), waiting + 1);
  EXPECT_EQ(steps, (std::vector<std::wstring>{L"Generating...", L"Printing..."}));
  EXPECT_TRUE(viewed.empty());
  EXPECT_TRUE(boxes.empty());
}

// Without the checkboxes the HTML keeps the table's own font and size;
// the values stay in "TablePrint" for the next run.
TEST_F(CsvExportTest, PrintOptionsAreKept) {
  document();
  launch_works = true;
  csv_dialog_scripts.push_back([](Dialog& d) {
    auto& p = csv_dialog_as<TablePrintDialog>(d);
    EXPECT_FALSE(p.size_used->is_checked());
    EXPECT_TRUE(p.size_box->flags & control_disabled);
    EXPECT_EQ(csv_wide_of(p.size_box->text_w()), L"10");
    EXPECT_EQ(csv_wide_of(p.padding_box->text_w()), L"2");
    p.size_box->text_set("20");
    p.padding_box->text_set("0");
    p.face_used->check_set(true, 0);
    d.command_post(form_command_ok);
  });
  w.print_table();
  ASSERT_EQ(launched.size(), 1u);
  std::string html = ScratchFolder::read(quoted_path(launched[0]));
  EXPECT_FALSE(has(html, "style=\"font-size"));
  EXPECT_FALSE(has(html, "20pt"));
  EXPECT_TRUE(has(html, "style=\"font-family: 'Segoe UI', Calibri"));
  EXPECT_TRUE(has(html, "cellpadding=0 "));
  csv_dialog_scripts.push_back([](Dialog& d) {
    auto& p = csv_dialog_as<TablePrintDialog>(d);
    EXPECT_FALSE(p.size_used->is_checked());
    EXPECT_TRUE(p.face_used->is_checked());
    EXPECT_EQ(csv_wide_of(p.size_box->text_w()), L"20");
    EXPECT_EQ(csv_wide_of(p.padding_box->text_w()), L"0");
    d.command_post(form_command_cancel);
  });
  w.print_table();
  EXPECT_EQ(launched.size(), 1u);
}

// Stored values that are no numbers or out of range come back as defaults.
TEST(TablePrintValues, StoredTextsOutsideTheirRangesAreDefaults) {
  struct Case {
    const char* text;
    double size;
    int padding;
  } cases[] = {
      {"12", 12, 12}, {"4", 4, 4},      {"99", 99, 99}, {"3.5", 10, 2}, {"100", 10, 2}, {"x", 10, 2},
      {"", 10, 2},    {"7.5", 7.5, 2}, {"-1", 10, 2},  {"0", 10, 0},   {" 5 ", 5, 5},  {"1e400", 10, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(table_print_size_parse(String(c.text)), c.size);
    EXPECT_EQ(table_print_padding_parse(String(c.text)), c.padding);
  }
}

// The system's printing cannot start: the HTML view prints the file; when
// that fails the message follows; an Abort during "Loading..." prints
// nothing and says nothing.
TEST_F(CsvExportTest, PrintFallsBackToTheHtmlView) {
  document();
  struct Case {
    HtmlPrintResult answer;
    const wchar_t* abort_step;
    size_t views;
    bool message;
  } cases[] = {
      {HtmlPrintResult::printed, L"", 1, false},
      {HtmlPrintResult::failed, L"", 1, true},
      {HtmlPrintResult::aborted, L"", 1, false},
      {HtmlPrintResult::printed, L"Loading...", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    viewer_answer = c.answer;
    abort_at = c.abort_step;
    viewed.clear();
    boxes.clear();
    launched.clear();
    steps.clear();
    csv_dialog_scripts.push_back([](Dialog& d) { d.command_post(form_command_ok); });
    w.print_table();
    pump();
    EXPECT_EQ(launched.size(), 1u);
    EXPECT_EQ(steps, (std::vector<std::wstring>{L"Generating...", L"Printing...", L"Loading..."}));
    ASSERT_EQ(viewed.size(), c.views);
    if (c.views) {
      EXPECT_EQ(viewed[0], quoted_path(launched[0]));
    }
    ASSERT_EQ(boxes.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(boxes[0].caption, L"Print");
      EXPECT_EQ(boxes[0].text, L"Failed to open temporary file into browser.");
      EXPECT_EQ(boxes[0].picture, stock_picture_named("Print"));
    }
  }
}

// Under Wine the HTML view has no engine: the real fallback says so in
// one plain message.
TEST_F(CsvExportTest, PrintThroughTheRealHtmlViewSaysThereIsNoEngine) {
  document();
  table_print_viewer_set(nullptr);
  csv_dialog_scripts.push_back([](Dialog& d) { d.command_post(form_command_ok); });
  w.print_table();
  pump();
  table_print_viewer_set(viewer_fake);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Print");
  EXPECT_EQ(boxes[0].text, L"Tables cannot be printed here: this system has no HTML engine to print them with.");
}

// A table without rows shows no dialog and prints nothing.
TEST_F(CsvExportTest, PrintingAnEmptyTableDoesNothing) {
  w.document_new();
  pump();
  w.current_table()->column_add("a", csv_column_flags_8bit, 1.0);
  print_table_as_html(&w, *w.current_table(), L"Print", COLUMN_OUTPUT_NOT_PRINTED);
  EXPECT_TRUE(csv_dialog_captions.empty());
  EXPECT_TRUE(launched.empty());
}

// The dialog's defaults and caption when printed without a title.
TEST_F(CsvExportTest, TablePrintDialogDefaults) {
  document();
  std::string face, padding;
  bool focus_on_size = false;
  std::vector<std::wstring> size_steps;
  csv_dialog_scripts.push_back([&](Dialog& d) {
    auto& p = csv_dialog_as<TablePrintDialog>(d);
    face = std::string(p.face_box->text_get().c_str());
    padding = std::string(p.padding_box->text_get().c_str());
    focus_on_size = p.form.focus_control == p.size_used;
    // The size steps by half a point inside 4 to 99.
    p.size_box->increment(p.size_box->number_step);
    size_steps.push_back(csv_wide_of(p.size_box->text_w()));
    p.size_box->text_set("99");
    p.size_box->increment(p.size_box->number_step);
    size_steps.push_back(csv_wide_of(p.size_box->text_w()));
    p.size_box->text_set("4");
    p.size_box->increment(-p.size_box->number_step);
    size_steps.push_back(csv_wide_of(p.size_box->text_w()));
    d.command_post(form_command_cancel);
  });
  print_table_as_html(&w, *w.current_table(), nullptr, COLUMN_OUTPUT_NOT_PRINTED);
  EXPECT_EQ(csv_dialog_captions, std::vector<std::string>{"Print Table"});
  EXPECT_EQ(face, "'Segoe UI', Calibri, 'Myriad Pro', 'Open Sans', 'Lucida Grande', Verdana, Tahoma, Arial, sans-serif");
  EXPECT_EQ(padding, "2");
  EXPECT_TRUE(focus_on_size);
  EXPECT_EQ(size_steps, (std::vector<std::wstring>{L"10.5", L"99", L"4"}));
  EXPECT_TRUE(launched.empty());
}

}  // namespace
