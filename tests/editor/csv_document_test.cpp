// The CSV main window's documents: the document record and its table, views
// made, laid out and removed per document, new files, the open-file text,
// the command guard, the table helpers and the tables' shared picture.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "editor/csv_table_picture.h"
#include "editor/editor_pictures.h"
#include "editor/recent_files_panel.h"
#include "qx/controls/control_flags.h"
#include "qx/core/charset_names.h"
#include "qx/stdcontrols/developer_tools.h"
#include "qx/system/image_library.h"
#include "qx/system/path_text.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/ole_drag_drop.h"
#include "tests/editor/csv_window_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"

namespace {

// Goes through csv_wide_of, so a String can be compared with a wide literal. The 8-bit counterpart
// below takes the length from the String itself, so it does not stop at a zero byte.
std::wstring document_wide(const String& s) { return csv_wide_of(s); }
std::string document_text(const String& s) { return std::string(s.c_str(), s.length); }

// A CSV window without data files; the open dialog answers from a list.
class DocumentMainWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
  // Stands in for the dialog. An empty open_answer counts as a cancelled prompt before any load is
  // tried. Otherwise the named file is loaded and load_file's success flag is turned round: a load
  // that worked gives 0, a failed one gives 1.
  int document_open_prompt() override {
    ++open_prompts;
    if (open_answer.empty()) return open_prompt_cancelled;
    CSV_FormatOptions options;
    options.path = path_from_wide(open_answer.c_str());
    return load_file(options, L"Open File") ? 0 : 1;
  }
  // Replaces the window's own handling with a count, so a test can see that closing a document or
  // passing the guard asked for the cell mode to end. The base class's work does not run in these
  // tests.
  void mode_leave() override { ++modes_left; }
  std::wstring open_answer;
  int open_prompts = 0;
  int modes_left = 0;
};

class CsvDocumentTest : public CsvWindowTest<DocumentMainWindow> {
 protected:
  // GoogleTest constructs the fixture before it calls SetUp and the test body, so both settings
  // are in place by then.
  CsvDocumentTest() {
    strict_boxes = true;
    show_window = true;
  }
};

// ---- the record and its table ----

TEST_F(CsvDocumentTest, InstanceAndTableStartAsTheRecordSays) {
  // Built directly and not through document_new, so the values seen are the record's own defaults,
  // without any preference of the window applied. Rows and columns count from 0, which leaves -1
  // free to mean "no cell" in the editor, picked and bookmark fields.
  CSV_Instance d;
  EXPECT_EQ(d.edit_mode, 0);
  EXPECT_EQ(d.editor_row, -1);
  EXPECT_EQ(d.editor_column, -1);
  EXPECT_EQ(d.picked_row, -1);
  EXPECT_EQ(d.picked_column, -1);
  EXPECT_EQ(d.bookmark_row, -1);
  EXPECT_EQ(d.bookmark_column, -1);
  EXPECT_EQ(d.separator[0], ',');
  EXPECT_EQ(d.separator[1], 0);
  EXPECT_EQ(d.warnings.count, 0);
  EXPECT_FALSE(d.file.is_open());
  String defaults;
  // Default options write as empty text. HelpersWithoutADocumentDoNothing relies on this to show
  // that default_options was left alone.
  d.options.write(defaults);
  EXPECT_EQ(defaults.length, 0);
  EXPECT_STREQ(d.table.name.c_str(), "Table");
  EXPECT_STREQ(d.splitter.name.c_str(), "MultilineSplitter");
  EXPECT_STREQ(d.editor.name.c_str(), "Editor");
  EXPECT_STREQ(d.warnings_list.name.c_str(), "Warnings");

  CSV_TableControl& t = d.table;
  // Comparing with the whole mask demands that all four of its bits are set; a plain truth test of
  // the masked value would pass with just one of them.
  EXPECT_EQ(t.table_flags & 0x9001100u, 0x9001100u);
  EXPECT_TRUE(t.flags & csv_table_control_flag);
  EXPECT_EQ(t.tab_through_cells, 1);
  EXPECT_EQ(t.dual_sort, 1);
  EXPECT_EQ(t.drag_column, 0);
  // Windows gives the same id for the same format name throughout a session, so registering the
  // name again here yields the number that the table should hold.
  EXPECT_EQ(t.drag_format, static_cast<int32_t>(RegisterClipboardFormatA("Quillox CSV Editor Row")));
  EXPECT_TRUE(t.flags & control_padding_off);
  EXPECT_TRUE(t.menu_button_get() != nullptr);
  EXPECT_TRUE(t.flags2 & control2_font_steps);
}

// ---- views ----

TEST_F(CsvDocumentTest, NewFileShowsATabWithTheIndexColumn) {
  // The preferences are set before document_new because the new document takes its options from
  // them at that moment: no_column_names arrives as no_names 2, delimit_all as delimit, and
  // trim_cells as trim 0.
  w.pref_code_page = 65001;
  w.pref_delimit_all = true;
  w.pref_no_column_names = true;
  w.pref_trim_cells = false;
  w.document_new();
  pump();
  ASSERT_EQ(w.csv_documents.size(), 1u);
  ASSERT_EQ(w.document_count(), 1);
  ASSERT_EQ(w.document_bar->folder_count(), 1);
  const String& name = w.document_bar->folder_at(0)->name_w;
  EXPECT_EQ(std::wstring(name.c_str_w(), name.length_w()), L"new file.csv");
  EXPECT_EQ(w.document_bar->folder_at(0)->group->item_flags, csv_bar_folder_flags);
  EXPECT_FALSE(w.start_page_showing());
  CSV_Instance& d = *w.current_document();
  EXPECT_EQ(d.options.code_page, 65001);
  EXPECT_TRUE(d.options.delimit);
  EXPECT_EQ(d.options.no_names, 2);
  EXPECT_EQ(d.options.trim, 0);
  EXPECT_EQ(d.options.backslash, 0);
  EXPECT_EQ(d.separator[0], ',');
  EXPECT_FALSE(w.modified_query());
  ASSERT_EQ(d.table.column_count(), 1);
  EXPECT_EQ(document_wide(d.table.column_name_w(0)), L"#");
  EXPECT_EQ(d.table.row_count(), 0);
  EXPECT_TRUE(d.table.is_shown());
  EXPECT_EQ(d.table.window, &w);

  // Closing it leaves its cell mode and brings the start page back.
  int left_before = w.modes_left;
  w.document_close();
  // Checked before pump, so the mode has to be left inside document_close itself, and exactly
  // once.
  EXPECT_EQ(w.modes_left, left_before + 1);
  pump();
  EXPECT_TRUE(w.csv_documents.empty());
  EXPECT_TRUE(w.start_page_showing());
}

TEST_F(CsvDocumentTest, RemovingADocumentRemovesItsInstanceAtTheSameIndex) {
  w.document_new();
  w.document_new();
  w.document_new();
  pump();
  ASSERT_EQ(w.csv_documents.size(), 3u);
  // The vector owns its records through pointers, so erasing the middle entry moves the pointers
  // and not the records. The addresses taken here therefore still identify the first and last
  // documents after the removal.
  CSV_Instance* first = w.csv_documents[0].get();
  CSV_Instance* last = w.csv_documents[2].get();
  // The middle of three is removed, so taking the wrong record would show up as a missing first or
  // last one, and the bar's folder count has to follow the vector.
  w.document_remove(1);
  ASSERT_EQ(w.csv_documents.size(), 2u);
  EXPECT_EQ(w.document_count(), 2);
  EXPECT_EQ(w.document_bar->folder_count(), 2);
  EXPECT_EQ(w.csv_documents[0].get(), first);
  EXPECT_EQ(w.csv_documents[1].get(), last);
  // An index outside removes nothing.
  w.document_remove(5);
  EXPECT_EQ(w.csv_documents.size(), 2u);
}

TEST_F(CsvDocumentTest, AViewThatCannotTakeItsPlaceTakesItsFolderAway) {
  // A stray record ahead of the bar: the new view would not match index 0.
  w.csv_documents.push_back(std::make_unique<CSV_Instance>());
  // The stray record holds index 0, so the new record would land at index 1 while its folder in
  // the bar is number 0. document_new has to take back both, which leaves no folder, no current
  // document and just the stray record.
  w.document_new();
  pump();
  EXPECT_EQ(w.document_count(), 0);
  EXPECT_EQ(w.document_bar->folder_count(), 0);
  EXPECT_EQ(w.csv_documents.size(), 1u);
  EXPECT_EQ(w.current_document(), nullptr);
  // The stray record has no folder in the bar, so it is cleared from the vector directly.
  w.csv_documents.clear();
}

TEST_F(CsvDocumentTest, ArrangeShowsAndStacksTheControlsOfEachMode) {
  CSV_TableControl& t = table_with(2, 3);
  CSV_Instance& d = *w.current_document();
  // The mode and the warnings flag are what goes in; the four remaining flags say which controls
  // must then be shown.
  struct Case {
    int mode;
    bool warnings;
    bool splitter, editor, list, notice;
  };
  // The rules behind the table: the editor belongs to mode 1, the list follows the warnings flag,
  // the notice belongs to modes 2 to 4, and the splitter appears when the editor or the list does.
  // Mode 3 with warnings therefore shows splitter, list and notice, but no editor.
  const Case cases[] = {
      {0, false, false, false, false, false}, {1, false, true, true, false, false},
      {0, true, true, false, true, false},    {1, true, true, true, true, false},
      {2, false, false, false, false, true},  {3, true, true, false, true, true},
      {4, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " warnings " << c.warnings);
    // The fields are written directly, so arrange is tested apart from edit_mode_set. That switch
    // clears warnings_visible on entering a mode with a notice, so it would not leave the pair of
    // mode 3 and warnings by itself.
    d.edit_mode = c.mode;
    d.warnings_visible = c.warnings;
    w.arrange();
    EXPECT_TRUE(t.is_shown());
    EXPECT_EQ(d.splitter.is_shown(), c.splitter);
    EXPECT_EQ(d.editor.is_shown(), c.editor);
    EXPECT_EQ(d.warnings_list.is_shown(), c.list);
    EXPECT_EQ(d.mode_notice.is_shown(), c.notice);
    // Stacked top to bottom under the bar.
    int y = w.document_bar->rect.bottom;
    EXPECT_EQ(t.rect.top, y);
    y = t.rect.bottom;
    // y carries the bottom edge of the last shown control. A hidden one is skipped without moving
    // y, so it may not leave a gap in the stack. The casts give the braced list a single element
    // type.
    for (Control* control : {static_cast<Control*>(&d.splitter), static_cast<Control*>(&d.editor),
                             static_cast<Control*>(&d.warnings_list), static_cast<Control*>(&d.mode_notice)}) {
      if (!control->is_shown()) continue;
      EXPECT_EQ(control->rect.top, y) << document_text(control->name);
      EXPECT_GE(control->rect.bottom, control->rect.top);
      y = control->rect.bottom;
    }
  }
  // A second document hides the first one's controls.
  d.edit_mode = 1;
  // The first document was just put in mode 1, where its editor would be shown if it were still
  // current. Left in mode 4 from the last case, the editor would be hidden anyway and the check
  // below would prove nothing.
  w.document_new();
  pump();
  w.arrange();
  EXPECT_FALSE(t.is_shown());
  EXPECT_FALSE(d.editor.is_shown());
  EXPECT_TRUE(w.current_table()->is_shown());
}

TEST_F(CsvDocumentTest, NoticePictureFillsTheNoticeLessATenthKeepingItsAspect) {
  Picture picture;
  DIB_Image image;
  ASSERT_TRUE(image.create(40, 20, 32));
  picture.image_set(image);
  // The notice is 150 - 100 = 50 high; less a tenth that gives a picture height of 45. The picture
  // is 40 by 20, so the width becomes 45 * 40 / 20 = 90, and the result has to stay between the
  // notice's top and bottom.
  Rect r = CSV_MainWindow::notice_picture_rect(Rect(0, 100, 600, 150), picture);
  EXPECT_EQ(r.bottom - r.top, 45);
  EXPECT_EQ(r.right - r.left, 90);
  EXPECT_GE(r.top, 100);
  EXPECT_LE(r.bottom, 150);
}

// ---- the table's own answers ----

TEST_F(CsvDocumentTest, TableAcceptsFileListsWhileEmptyAndRowsOverOtherRows) {
  w.document_new();
  pump();
  CSV_TableControl& t = *w.current_table();
  // The data objects are reference counted: new gives the test a reference, which is given back
  // with Release at the end and not with delete.
  DataObject* files = new DataObject();
  files->format_add(CF_HDROP, String("x"), 0);
  DataObject* row = new DataObject();
  // Windows hands out registered format ids between 0xC000 and 0xFFFF, so the cast to 16 bits
  // loses nothing.
  row->format_add(static_cast<uint16_t>(RegisterClipboardFormatA("Quillox CSV Editor Row")), String("1"), 0);
  // A table without columns takes the files itself (with columns the
  // table's own answer decides).
  CSV_Instance bare;
  EXPECT_TRUE(bare.table.drag_accept_row(files, -1));

  t.column_add("c", 0, 1.0);
  t.add_rows(3, 0);
  // drag_row names the row being dragged. With rows 0 to 2 and row 1 in the air, row 2 is a valid
  // target, while row 1 itself and -1 are not.
  t.drag_row = 1;
  EXPECT_TRUE(t.drag_accept_row(row, 2));
  EXPECT_FALSE(t.drag_accept_row(row, 1));   // onto itself
  EXPECT_FALSE(t.drag_accept_row(row, -1));  // outside the rows
  files->Release();
  row->Release();
}

TEST_F(CsvDocumentTest, RowDragStartsOnlyOnAnUnsortedRow) {
  CSV_TableControl& t = table_with(1, 3);
  CSV_Instance& d = *w.current_document();
  String bytes;
  t.drag_row = -1;
  // Without a dragged row there is nothing to collect, so the drag is refused.
  EXPECT_FALSE(t.drag_data_collect(0, reinterpret_cast<ControlArg>(&bytes)));
  t.drag_row = 2;
  t.sort_column = 1;
  EXPECT_FALSE(t.drag_data_collect(0, reinterpret_cast<ControlArg>(&bytes)));
  // Both refusals must come before any side effect: the editor is still enabled here, and it is
  // disabled once a drag really starts.
  EXPECT_FALSE(d.editor.flags & control_disabled);
  t.sort_column = -1;
  // Text is put in the editor first, so the length of 0 further down shows that starting the drag
  // emptied it. The drag also selects the dragged row, 2, and leaves row 0 alone.
  d.editor.text_set_w(L"pending");
  EXPECT_TRUE(t.drag_data_collect(0, reinterpret_cast<ControlArg>(&bytes)));
  EXPECT_TRUE(d.editor.flags & control_disabled);
  EXPECT_EQ(d.editor.text_length_get(), 0);
  EXPECT_TRUE(t.is_row_selected(2));
  EXPECT_FALSE(t.is_row_selected(0));
  EXPECT_EQ(t.drag_effects, csv_row_drag_kind);
}

// A dragged row's picture query answers with the shared picture (the
// program's bitmap, read from tabrellex.exe here), borrowed.
TEST_F(CsvDocumentTest, DraggedRowsShowTheSharedTablePicture) {
  CSV_TableControl& t = table_with(1, 2);
  std::wstring program = test_program_path(L"..\\..\\editor\\tabrellex.exe");
  // Loaded as a data file, the program gives access to its resources without its code being run.
  HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr) << "tabrellex.exe not found beside the test program";
  // Remembered so that the library is stopped afterwards only if this test started it; otherwise
  // another user would lose it.
  bool library_was_started = image_library_started();
  image_library_start();
  picture_resource_module_set(module);
  editor_pictures_bind();
  // The picture and its bitmap have to be made while the module is still set and loaded.
  // Afterwards they stand on their own, which is why the module can be cleared and freed before
  // the checks.
  Picture& picture = shared_table_picture();
  HBITMAP bitmap = shared_table_bitmap();
  picture_resource_module_set(nullptr);
  FreeLibrary(module);
  if (!library_was_started) image_library_stop();
  ASSERT_FALSE(picture.is_empty());
  EXPECT_EQ(picture.image.height(), units_to_pixels_int(table_picture_height_units, nullptr));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(shared_table_bitmap(), bitmap);  // made once
  DataObject* data = new DataObject();
  t.drag_picture_query(reinterpret_cast<ControlArg>(data));
  // The drag object receives the same handle and not a copy, and bitmap_owned stays false so that
  // releasing the object does not delete the shared bitmap.
  EXPECT_EQ(data->drag_bitmap, bitmap);
  EXPECT_FALSE(data->bitmap_owned);
  EXPECT_EQ(data->drag_bitmap_size.cx, picture.image.width());
  EXPECT_EQ(data->drag_bitmap_size.cy, picture.image.height());
  data->Release();
  // The shared bitmap outlives the drag object.
  BITMAP info{};
  // GetObjectW returns 0 for a handle that no longer exists, so a nonzero result shows that
  // Release left the bitmap alone.
  EXPECT_NE(GetObjectW(bitmap, sizeof info, &info), 0);
  // Read back, the bitmap shows the picture, with its see-through pixels
  // (if the bitmap has any) in the shell's key colour.
  const int width = picture.image.width(), height = picture.image.height();
  std::vector<uint32_t> seen = csv_bitmap_colors(bitmap, width, height);
  ASSERT_FALSE(seen.empty());
  const uint32_t picture_key = Color(242, 23, 203).value;
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Only pixels in the picture's key colour may differ: they come back as the shell's key
      // colour, while the others must match exactly. Mismatches are counted, so a bad bitmap gives
      // one failure and not one per pixel.
      uint32_t was = picture.image.pixel_color_get(x, y).value;
      uint32_t expected = was == picture_key ? uint32_t(drag_image_shell_key_color) : was;
      if (seen[static_cast<size_t>(y) * width + x] != expected) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(CsvDocumentTest, ActiveEditorFollowsTheEditMode) {
  CSV_TableControl& t = table_with(1, 1);
  CSV_Instance& d = *w.current_document();
  EXPECT_EQ(t.editor_get(), t.cell_editor());
  // unused
  d.edit_mode = csv_mode_multiline;
  EXPECT_EQ(t.editor_get(), &d.editor);
}

// ---- the open-file text ----

TEST_F(CsvDocumentTest, OpenFileTextSplitsPathAndOptions) {
  ScratchFolder files;
  for (const wchar_t* name : {L"a.csv", L"b.csv", L"c.csv;Codepage=65001"})
    ASSERT_TRUE(ScratchFolder::write(files.file(name), "x;y\r\n1;2\r\n"));
  std::wstring a = files.file(L"a.csv");
  // The first CR LF ends the path; what follows is a list of name=value pairs divided by
  // semicolons. The separator is given as a character code, and 59 is ';'.
  ASSERT_TRUE(w.open_file((a + L"\r\nCodepage=65001;Separator=59").c_str()));
  CSV_Instance* d = w.current_document();
  ASSERT_TRUE(d);
  EXPECT_EQ(document_text(d->options.path), document_text(path_from_wide(a.c_str())));
  EXPECT_EQ(d->options.code_page, 65001);
  EXPECT_EQ(d->options.separator, ';');
  // Each unit narrowed by its low byte: U+013B is ';'.
  ASSERT_TRUE(w.open_file((files.file(L"b.csv") + L"\r\nSeparator=5\x0139").c_str()));
  // U+0139 is cut to its low byte 0x39, the digit 9. Together with the 5 before it the value reads
  // 59, which is again ';'.
  EXPECT_EQ(w.current_document()->options.separator, ';');
  // No CR LF: all path, default options.
  std::wstring c = files.file(L"c.csv;Codepage=65001");
  ASSERT_TRUE(w.open_file(c.c_str()));
  d = w.current_document();
  EXPECT_EQ(document_text(d->options.path), document_text(path_from_wide(c.c_str())));
  // The file name itself ends in text that looks like an option. A value of 65001 here would mean
  // that it had been read as one.
  EXPECT_EQ(d->options.code_page, 0);
}

// ---- the guard ----

TEST_F(CsvDocumentTest, GuardChecksEveryFlagInOrder) {
  struct Case {
    const char* what;
    int columns, rows;  // data columns; -1: no document
    int focus_row, focus_column;
    bool select_row;
    uint32_t flags;
    const wchar_t* text;  // null: passes
  };
  const wchar_t* empty = L"This tool cannot run on an empty table.";
  // table_with(0, n) has just the "#" column, which does not count as data, so such a table is
  // empty to the guard even with two rows. require_no_data_column waives that check, while a table
  // with a data column but no rows is turned away only under require_rows.
  const Case cases[] = {
      {"index column only", 0, 2, -1, -1, false, 0, empty},
      {"index column only, Create Column", 0, 0, -1, -1, false, require_no_data_column, nullptr},
      {"no rows", 1, 0, -1, -1, false, require_rows, empty},
      {"no rows allowed", 1, 0, -1, -1, false, 0, nullptr},
      {"one row", 1, 1, -1, -1, false, require_two_rows, L"There must be at least two rows."},
      {"two rows", 1, 2, -1, -1, false, require_two_rows, nullptr},
      {"index column focused", 1, 2, 0, 0, false, require_data_column,
       L"Please select a column first by clicking on any cell in the column."},
      {"data column focused", 1, 2, 0, 1, false, require_data_column, nullptr},
      {"no focus cell", 1, 2, -1, -1, false, require_focus_cell, L"Please click on a cell first."},
      {"focus cell", 1, 2, 1, 1, false, require_focus_cell, nullptr},
      {"a row selected", 1, 2, 1, 1, true, require_no_selection,
       L"This tool cannot operate on multiple rows.  Please right click on the table and choose \"Deselect All\" "
       L"first."},
      {"nothing selected", 1, 2, 1, 1, false, require_no_selection, nullptr},
      {"neither cell nor rows", 1, 2, -1, -1, false, require_cell_or_rows,
       L"Either a cell must have input focus, or one or more rows must be selected.  To give a cell input focus, "
       L"simply click on it.  To select multiple rows, hold down the Ctrl key and click on cells in the first "
       L"column which is labeled \"#\"."},
      {"a selected row", 1, 2, -1, -1, true, require_cell_or_rows, nullptr},
      {"first failing check wins", 0, 0, -1, -1, false, require_two_rows | require_focus_cell, empty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    while (w.document_count() > 0) w.document_remove(0);
    // The documents of the previous case are gone by now, so its focus cell and selected rows
    // cannot carry over into this one.
    CSV_TableControl& t = table_with(c.columns, c.rows);
    if (c.focus_row >= 0) t.focus_cell_set(c.focus_row, c.focus_column, 0);
    if (c.select_row) {
      t.selection_mode = 2;
      t.row_selected_set(0, true, 0);
    }
    // An answer is queued only where a box is expected, so none is left over to serve a later
    // case.
    if (c.text) box_answers.push_back(0);
    int left_before = w.modes_left;
    bool stop = w.require_document(c.flags, L"Some Tool", nullptr);
    // require_document returns true when the command has to stop. A refusal shows one box and
    // leaves the cell mode alone; a pass shows no box and leaves the mode exactly once.
    EXPECT_EQ(stop, c.text != nullptr);
    if (c.text) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, L"Some Tool");
      EXPECT_EQ(boxes[0].text, c.text);
      EXPECT_EQ(w.modes_left, left_before);
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(w.modes_left, left_before + 1);
    }
  }
  // 0x200 keeps the cell modes.
  int left_before = w.modes_left;
  // The last case left a document with just the index column, so require_no_data_column is needed
  // here to get past the check for an empty table.
  EXPECT_FALSE(w.require_document(require_keep_mode | require_no_data_column, L"T", nullptr));
  EXPECT_EQ(w.modes_left, left_before);
}

TEST_F(CsvDocumentTest, GuardWithoutADocumentOffersNewAndOpen) {
  struct Case {
    const char* what;
    uint32_t flags;
    int answer;
    const wchar_t* open_answer;
    bool stop;
    int documents_after;
  };
  // The answer is the button's position counted from 0. With require_offer_new, 0 is New File and
  // 2 is Cancel; without it, 0 is Open File and 1 is Cancel. A new file has just the "#" column,
  // so those cases also pass require_no_data_column; otherwise the check for an empty table would
  // follow.
  const Case cases[] = {
      {"cancel", require_offer_new, 2, L"", true, 0},
      {"new file stops without 0x100", require_offer_new | require_no_data_column, 0, L"", true, 1},
      {"new file goes on with 0x100", require_offer_new | require_continue | require_no_data_column, 0, L"",
       false, 1},
      {"open cancelled", require_continue | require_no_data_column, 0, L"", true, 0},
      {"open goes on with 0x100", require_continue | require_no_data_column, 0, L"x.csv", false, 1},
      {"open stops without 0x100", require_no_data_column, 0, L"x.csv", true, 1},
      {"cancel without new", 0, 1, L"", true, 0},
  };
  ScratchFolder opened;
  ASSERT_TRUE(ScratchFolder::write(opened.file(L"x.csv"), "a\r\n1\r\n"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    while (w.document_count() > 0) w.document_remove(0);
    boxes.clear();
    box_answers.push_back(c.answer);
    // An empty open_answer makes document_open_prompt report a cancelled dialog, so "open
    // cancelled" ends with no document although the Open File button was chosen.
    w.open_answer = *c.open_answer ? opened.file(c.open_answer) : std::wstring();
    EXPECT_EQ(w.require_document(c.flags, L"Create Column", nullptr), c.stop);
    EXPECT_EQ(w.document_count(), c.documents_after);
    EXPECT_EQ(static_cast<int>(w.csv_documents.size()), c.documents_after);
    // One box in total: going on after New File or Open File must not ask anything more.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, box_kind_choice);
    EXPECT_EQ(boxes[0].caption, L"Create Column");
    if (c.flags & require_offer_new) {
      EXPECT_EQ(boxes[0].text, L"You must first open a file or create a new one.");
      EXPECT_EQ(boxes[0].buttons,
                L"`New File~!~Create a new CSV file.\n`Open File~!~Open an existing CSV file.\nCancel");
    } else {
      EXPECT_EQ(boxes[0].text, L"You must first open a file.");
      EXPECT_EQ(boxes[0].buttons, L"`Open File~!~Open an existing CSV file.\nCancel");
    }
  }
}

// ---- helpers ----

TEST_F(CsvDocumentTest, AutomaticColumnNames) {
  struct Case {
    int index;
    int format;
    const char* name;
  };
  // Letters run like a count without a zero: 26 names of one letter, then 26 * 26 = 676 of two.
  // That makes 702 names, so index 701 is the last of them, ZZ, and 702 starts at AAA. Format 1 is
  // simply the index plus 1.
  const Case cases[] = {{0, 0, "A"},    {25, 0, "Z"},    {26, 0, "AA"}, {27, 0, "AB"}, {701, 0, "ZZ"},
                        {702, 0, "AAA"}, {0, 1, "1"},     {1, 1, "2"},   {701, 1, "702"}};
  for (const Case& c : cases) {
    w.unnamed_column_format = c.format;
    String name;
    w.automatic_column_name(c.index, name);
    EXPECT_EQ(document_text(name), c.name) << c.index << " format " << c.format;
  }
}

TEST_F(CsvDocumentTest, RelabelNamesEveryDocumentWithoutColumnNames) {
  w.unnamed_column_format = 0;
  CSV_TableControl& named = table_with(2, 0);
  w.current_document()->options.no_names = 0;
  // The earlier reference stays valid while more documents are added, because each record is
  // allocated on its own and the vector holds just the pointers.
  CSV_TableControl& ansi = table_with(2, 0);
  w.current_document()->options.no_names = 2;
  w.current_document()->options.code_page = 0;
  CSV_TableControl& wide = table_with(3, 0);
  w.current_document()->options.no_names = 2;
  w.current_document()->options.code_page = 65001;
  w.relabel_unnamed_columns();
  EXPECT_EQ(document_text(named.column_name(1)), "c");
  // Column 0 is "#", so data column n gets the automatic name of index n - 1: column 1 is A and
  // column 2 is B. The 65001 document's names are read as UTF-16, those of the document with code
  // page 0 as 8-bit text.
  EXPECT_EQ(document_text(ansi.column_name(1)), "A");
  EXPECT_EQ(document_text(ansi.column_name(2)), "B");
  EXPECT_EQ(document_wide(wide.column_name_w(3)), L"C");
  EXPECT_EQ(document_wide(wide.column_name_w(0)), L"#");
}

TEST_F(CsvDocumentTest, RenumberRowsSwapsAndClamps) {
  CSV_TableControl& t = table_with(1, 8);
  struct Case {
    int first, last;
    const char* numbers;  // column 0 of rows 0-7 ('.' empty)
  };
  // Row r is numbered r + 1. Bounds 5 and 2 are swapped, so rows 2 to 5 read 3 to 6. The largest
  // int is cut to the last row, 7, and -4 is raised to row 0. With eight rows each number is one
  // digit, which keeps the strings aligned with the rows.
  const Case cases[] = {{5, 2, "..3456.."}, {2, 2147483647, "..345678"}, {-4, 0, "1......."}};
  for (const Case& c : cases) {
    // Column 0 is emptied first, so rows that renumber_rows leaves alone show up as dots.
    for (int r = 0; r < 8; ++r) t.cell_text_set(r, 0, "");
    w.renumber_rows(c.first, c.last);
    std::string seen;
    for (int r = 0; r < 8; ++r) {
      String text = t.cell_text(r, 0);
      seen += text.length ? text.c_str() : ".";
    }
    EXPECT_EQ(seen, c.numbers) << c.first << ", " << c.last;
  }
}

TEST_F(CsvDocumentTest, CommandRowsCellTextsAndFocus) {
  CSV_TableControl& t = table_with(2, 4);
  Throng<int32_t> rows;
  w.command_rows(rows, false);
  EXPECT_EQ(rows.count, 0);
  w.focus_cell_set(2, 1);
  // With no row selected, the row of the focus cell is the one a command works on.
  w.command_rows(rows, false);
  ASSERT_EQ(rows.count, 1);
  EXPECT_EQ(*rows.at(0), 2);
  rows.clear();
  // With true the focus row no longer stands in for a selection, so the list stays empty. It was
  // cleared first, so the 0 cannot hide a row left from the call before.
  w.command_rows(rows, true);
  EXPECT_EQ(rows.count, 0);
  t.selection_mode = 2;
  t.row_selected_set(3, true, 0);
  t.row_selected_set(1, true, 0);
  // Once rows are selected they replace the focus row: row 2 has the focus but is not listed. Rows
  // 3 and 1 were selected in that order and come back in ascending order.
  w.command_rows(rows, false);
  ASSERT_EQ(rows.count, 2);
  EXPECT_EQ(*rows.at(0), 1);
  EXPECT_EQ(*rows.at(1), 3);

  int row = -1, column = -1;
  EXPECT_TRUE(w.focus_cell_valid(row, column));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, 1);
  w.focus_cell_set(9, 1);  // outside: ignored
  EXPECT_EQ(t.focus_row, 2);
  EXPECT_TRUE(w.column_valid(2));
  EXPECT_FALSE(w.column_valid(0));
  EXPECT_FALSE(w.column_valid(3));

  String text("abc");
  w.cell_text_set(0, 1, &text);
  EXPECT_EQ(document_text(t.cell_text(0, 1)), "abc");
  // A null text empties the cell.
  w.cell_text_set(0, 1, nullptr);
  EXPECT_EQ(t.cell_text(0, 1).length, 0);
  w.cell_text_set(7, 1, &text);   // outside: nothing
  w.cell_text_set(0, 9, &text);
  w.current_document()->options.code_page = 65001;
  String wide;
  wide.assign_w(L"\x00E9t\x00E9");
  w.cell_text_set(1, 2, &wide);
  // With code page 65001 the same helper stores the text as UTF-16, where the writes before it
  // went in under the document's default options.
  EXPECT_TRUE(t.is_cell_utf16(1, 2));
  EXPECT_EQ(document_wide(t.cell_text_w(1, 2)), L"\x00E9t\x00E9");
}

TEST_F(CsvDocumentTest, ListsOfColumnsAndTheIndexColumnVisibility) {
  CSV_TableControl& t = table_with(2, 0);
  ListboxControl list;
  w.listbox_fill_columns(list, false);
  ASSERT_EQ(list.count(), 2);
  // An entry's value is the column number and not its place in the list, so without the index
  // column the first entry has value 1.
  EXPECT_EQ(list.entry_get(0)->value, 1);
  ListboxControl with_index;
  w.listbox_fill_columns(with_index, true);
  ASSERT_EQ(with_index.count(), 3);
  EXPECT_EQ(with_index.entry_get(0)->value, 0);

  EXPECT_EQ(t.column(0)->flags & 0x4121D09u, 0x4121D09u);
  w.hide_index_column = true;
  table_with(1, 0);
  // The second table_with made another document current, so t now belongs to a background
  // document. Both must be hidden, which shows that the setting reaches more than the current
  // table.
  w.index_column_visibility_apply();
  EXPECT_TRUE(t.column(0)->hidden);
  EXPECT_TRUE(w.current_table()->column(0)->hidden);
}

TEST_F(CsvDocumentTest, HelpersWithoutADocumentDoNothing) {
  EXPECT_EQ(w.current_document(), nullptr);
  EXPECT_EQ(w.column_count(), 0);
  EXPECT_EQ(w.row_count(), 0);
  EXPECT_FALSE(w.is_unicode());
  EXPECT_EQ(w.header_column(), -1);
  // Left without values on purpose: focus_cell_valid returns false here, and the two must not be
  // read after that.
  int row, column;
  EXPECT_FALSE(w.focus_cell_valid(row, column));
  w.focus_cell_set(0, 1);
  w.renumber_rows(0, 5);
  String text("x");
  w.cell_text_set(0, 1, &text);
  Throng<int32_t> rows;
  w.command_rows(rows, false);
  EXPECT_EQ(rows.count, 0);
  w.options_from_document();
  String written;
  w.default_options.write(written);
  EXPECT_EQ(written.length, 0);
}

TEST_F(CsvDocumentTest, DebugInformationGivesTheLastTimings) {
  table_with(1, 0);
  w.current_document()->open_ms = 12;
  w.current_document()->save_ms = 3;
  // The report is appended, so the text already in the string has to stay in front of it.
  String out("x\n");
  w.debug_info_append(out);
  EXPECT_EQ(document_text(out), "x\nLast file open time: 12 ms\nLast file save time: 3 ms\n");
  // The debug window's report ends with them.
  std::string report = debug_report_text(&w).c_str();
  EXPECT_NE(report.find("\r\nLast file open time: 12 ms\nLast file save time: 3 ms\n"), std::string::npos);
}

TEST_F(CsvDocumentTest, CharacterSetFromTheSettingThenTheFontThenTheCodePage) {
  w.default_charset = 238;
  EXPECT_EQ(w.charset(), 238);
  EXPECT_EQ(w.charset_code_page(), 1250);
  // The control font's set (the settings here read 0: ANSI).
  w.default_charset = 1;
  // 1 is the Win32 DEFAULT_CHARSET, which names no set of its own, so charset() has to look
  // further and takes the control font's.
  EXPECT_EQ(w.charset(), 0);
  CSV_TableControl& t = table_with(1, 0);
  CSV_Instance& d = *w.current_document();
  w.charset_set(204);
  EXPECT_EQ(w.default_charset, 204);
  EXPECT_EQ(t.charset, 204);
  EXPECT_EQ(d.editor.charset, 204);
  EXPECT_EQ(d.warnings_list.charset, 204);
  // The Charset menu's commands: the n-th offered set is 15001 + n.
  EXPECT_TRUE(w.on_command(15002, 0));
  EXPECT_EQ(codepage_choice_index(w.default_charset), 1);
  EXPECT_EQ(t.charset, w.default_charset);
  EXPECT_FALSE(w.charset_command(15101));
  // The fixed pitch follows the setting on every table.
  w.fixed_pitch = true;
  w.charset_apply_all();
  EXPECT_TRUE(t.flags2 & control2_fixed_pitch);
  w.fixed_pitch = false;
  w.charset_apply_all();
  EXPECT_FALSE(t.flags2 & control2_fixed_pitch);
}

TEST_F(CsvDocumentTest, OptionsFromDocumentCopiesTheCurrentOptions) {
  table_with(1, 0);
  w.current_document()->options.separator = '|';
  w.options_from_document();
  EXPECT_EQ(w.default_options.separator, '|');
}

TEST_F(CsvDocumentTest, HistoryAddsTheExampleBesideTheProgram) {
  String example = program_folder_file("Example.csv");
  String example_w = path_to_wide(example);
  // The example has to exist while history_changed runs. It lies in the program's folder and not
  // in a scratch folder, so it is deleted by hand, before the checks.
  ScratchFolder::write(document_wide(example_w), "a,b\r\n1,2\r\n");
  w.history_changed();
  DeleteFileW(example_w.c_str_w());
  bool found = false;
  for (int i = 0; i < w.recent_files.count; ++i)
    if (document_text(*w.recent_files.at(i)).find("Example.csv") != std::string::npos) found = true;
  EXPECT_TRUE(found);
}

}  // namespace

// ---- the tables' shared picture ----

TEST(TablePictureTest, ScaledWithTransparentPixelsInTheKeyColour) {
  DIB_Image source;
  ASSERT_TRUE(source.create(20, 10, 32));
  // The left half has alpha 0 and the right half is opaque, so one picture shows both what becomes
  // the key colour and what must not.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) source.pixel_set(x, y, x < 10 ? 0x00000000 : 0xFF102030);
  DIB_Image out;
  ASSERT_TRUE(table_picture_make(source, 5, out));
  // Scaling 20 by 10 to a height of 5 halves the width to 10 as well, which puts the border
  // between the halves at x = 5. The samples at x = 1 and x = 8 stay clear of it, where scaling
  // could mix the colours.
  EXPECT_EQ(out.height(), 5);
  EXPECT_EQ(out.width(), 10);
  Color left = out.pixel_color_get(1, 2);
  EXPECT_EQ(left.value, Color(242, 23, 203).value);
  Color right = out.pixel_color_get(8, 2);
  EXPECT_NE(right.value, Color(242, 23, 203).value);
  DIB_Image empty;
  EXPECT_FALSE(table_picture_make(empty, 5, out));
}
