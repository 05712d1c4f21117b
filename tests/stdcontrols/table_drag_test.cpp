// TableControl dragging rows out (the data offered by format, the start
// column, the refusal, the move that deletes, the table destroyed during
// the drag, the drag's data object freed however it ends) and drops on it
// (files as new rows, shell files skipped, names without folders, folders
// expanded, the query that takes a drop, text that opens the cell's
// editor).
#include <windows.h>

#include <string>

#include "qx/containers/array.h"
#include "qx/system/clipboard.h"
#include "qx/window/live_objects.h"
#include "qx/window/mouse_input.h"
#include "qx/window/ole_drag_drop.h"
#include "table_input_fixture.h"
#include "tests/support/drag_image_seen.h"

namespace {

// Takes the place of the system's drag call. The results are static because drag is installed as a
// plain function with no object of its own; tests read them once drag_over has returned.
struct TableDragSeen {
  static inline std::string text;
  static inline std::string names;
  static inline bool wide_names = false;
  static inline int calls = 0;
  static inline DWORD answer = DROPEFFECT_COPY;
  static inline std::unique_ptr<RecordingTable>* victim = nullptr;
  // The data object the table offered to its refusal query, and the one
  // dragged (alive while the drag ran).
  static inline const DataObject* offered = nullptr;
  static inline const DataObject* dragged = nullptr;
  static inline bool dragged_alive = false;

  static std::string bytes_of(IDataObject* data, CLIPFORMAT format) {
    // Asks for the format as global memory. A format that the object does not offer gives an empty
    // string, which drag below takes as absent.
    FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&f, &medium) != S_OK) return std::string();
    SIZE_T n = GlobalSize(medium.hGlobal);
    const char* p = static_cast<const char*>(GlobalLock(medium.hGlobal));
    // Copied with its length, since a name list has zeros inside, and copied before the medium is
    // released because that frees the memory.
    std::string bytes(p, n);
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    return bytes;
  }
  // Reads all it needs from the data object first and destroys the table last, so the recorded
  // texts are complete even when the table does not outlive the drag.
  static HRESULT drag(IDataObject* data, IDropSource*, DWORD, DWORD* effect) {
    ++calls;
    dragged = static_cast<DataObject*>(data);
    // Has to be asked during the drag: the table frees the object afterwards and a later check
    // would give false.
    dragged_alive = live_object_is(dragged, live_kind_data_object);
    text = bytes_of(data, CF_TEXT);
    // Clipboard text ends in a zero byte; it is dropped so that tests can compare with plain
    // literals.
    if (!text.empty() && text.back() == '\0') text.pop_back();
    std::string d = bytes_of(data, CF_HDROP);
    // Cleared before the size check, so a drag without a name list does not leave the names of an
    // earlier one.
    names.clear();
    if (d.size() >= sizeof(DROPFILES)) {
      auto* header = reinterpret_cast<const DROPFILES*>(d.data());
      wide_names = header->fWide != 0;
      // pFiles is the distance from the start of the block to the first name, so the header is
      // left out here.
      names = d.substr(header->pFiles);
    }
    if (victim) victim->reset();
    *effect = answer;
    // Tells the table that a drop took place; the effect set above decides whether it was a move,
    // after which the table deletes the rows.
    return DRAGDROP_S_DROP;
  }
};

// Rows offer their first cell's text; a drag may be refused; a files query
// may take the drop.
class DragTable : public RecordingTable {
 public:
  // A column below 0 asks for the text of the row as a whole; a real column goes to the base
  // class. It answers true for an empty text too, which the name list test relies on.
  bool row_drag_text_get(int row, int column, String& out) override {
    if (column >= 0) return TableControl::row_drag_text_get(row, column, out);
    out = cell_text(row, 0);
    return true;
  }
  // Records the object before answering, so a refused drag can still be checked for having freed
  // it.
  bool drag_refuse_query(ControlArg drag) override {
    TableDragSeen::offered = reinterpret_cast<DataObject*>(drag);
    return refuse;
  }
  bool files_drop_query_w(ControlArg list) override {
    // Recorded whether or not the query takes the files; seen starts at -1, so 0 would mean that
    // it was called with an empty list.
    seen = reinterpret_cast<Vector<String>*>(list)->count;
    return take_files;
  }
  void drag_picture_query(ControlArg drag) override {
    if (picture) reinterpret_cast<DataObject*>(drag)->drag_bitmap_set(picture, false);
  }
  bool refuse = false;
  bool take_files = false;
  int seen = -1;
  HBITMAP picture = nullptr;
};

class TableDrag : public TableInputTest {
 protected:
  // The base fixture goes first, then its table is replaced by one that answers the drag queries.
  // The static record outlives a test and has to be reset here.
  void SetUp() override {
    TableInputTest::SetUp();
    table = std::make_unique<DragTable>();
    TableDragSeen::calls = 0;
    TableDragSeen::answer = DROPEFFECT_COPY;
    TableDragSeen::victim = nullptr;
    previous_ = do_drag_drop_function_set(TableDragSeen::drag);
  }
  void TearDown() override {
    // Put back before the base fixture is torn down, so no later test drags through the fake.
    do_drag_drop_function_set(previous_);
    TableInputTest::TearDown();
  }
  // The cast holds as long as tests that make a new table make a DragTable, as SetUp does.
  DragTable& t() { return static_cast<DragTable&>(*table); }
  static Array<String> wide_list(std::initializer_list<const wchar_t*> names) {
    Array<String> out;
    for (const wchar_t* n : names) out.add(wide_string(n));
    return out;
  }
  DoDragDropFunction previous_ = nullptr;
};

}  // namespace

// ---- dragging rows out ----

TEST_F(TableDrag, TextDragsOfferOneLinePerSelectedRow) {
  host(4);
  table->multi_row_selection_mode_set();
  // The pointer is over row 1, which is never selected: the drag offers the selected rows 0 and 2,
  // not the row under the mouse.
  Point p = at(1, check);
  EXPECT_FALSE(table->drag_over(p.x, p.y, 1));  // dragging is off
  table->drag_format = 1;
  EXPECT_FALSE(table->drag_over(p.x, p.y, 1));  // nothing selected
  table->row_selected_set(0, true, 0);
  table->row_selected_set(2, true, 0);
  EXPECT_TRUE(table->drag_over(p.x, p.y, 1));
  // The last row ends in CR LF like the others, so the text is one complete line per row.
  EXPECT_EQ(TableDragSeen::text, "r0\r\nr2\r\n");
  // Only from the drag column, when one is named.
  table->drag_column = text;
  EXPECT_FALSE(table->drag_over(p.x, p.y, 1));
  p = at(1, text);
  EXPECT_TRUE(table->drag_over(p.x, p.y, 1));
  t().refuse = true;
  EXPECT_FALSE(table->drag_over(p.x, p.y, 1));
  // Two drags got through; the four calls that answered false never reached the drag function.
  EXPECT_EQ(TableDragSeen::calls, 2);
  // A press on a cell that opens no editor names the drag row.
  table->drag_column = -1;
  EXPECT_FALSE(table->mouse_left_down(at(3, check).x, at(3, check).y, 0));
  EXPECT_EQ(table->drag_row, 3);
  // The window watches the button that was pressed.
  ASSERT_NE(table->window, nullptr);
  EXPECT_EQ(table->window->drag_button, mouse_left);
  // Clears the pressed button, so the right press below is judged on its own and not against what
  // the left one left behind.
  table->window->drag_clear();
  EXPECT_FALSE(table->mouse_right_down(at(2, check).x, at(2, check).y, 0));
  EXPECT_EQ(table->window->drag_button, mouse_right);
  table->window->drag_clear();
}

// The drag shows the picture the table's picture query put in the drag
// object (a copy: the table's own bitmap stays); none without one.
TEST_F(TableDrag, RowsDraggedShowThePictureOfThePictureQuery) {
  DragImageSeen shell;
  drag_image_objects_override(true, &shell, nullptr);
  host(2);
  table->drag_format = 1;
  table->multi_row_selection_mode_set();
  table->row_selected_set(0, true, 0);
  Point p = at(0, check);
  EXPECT_TRUE(table->drag_over(p.x, p.y, 1));
  // The drag itself went ahead, but without a picture the shell's image helper must not be set up
  // at all.
  EXPECT_EQ(shell.inits, 0);
  HDC screen = GetDC(nullptr);
  // Width and height differ, so the size checks below would catch the two being swapped.
  t().picture = CreateCompatibleBitmap(screen, 12, 7);
  ReleaseDC(nullptr, screen);
  EXPECT_TRUE(table->drag_over(p.x, p.y, 1));
  EXPECT_EQ(shell.inits, 1);
  EXPECT_EQ(shell.last.sizeDragImage.cx, 12);
  EXPECT_EQ(shell.last.sizeDragImage.cy, 7);
  EXPECT_EQ(shell.last.crColorKey, drag_image_shell_key_color);
  // The shell is given another bitmap handle, and GetObjectW succeeding on the table's own shows
  // that it was not deleted along with the drag. The test still owns it and deletes it.
  EXPECT_NE(shell.last.hbmpDragImage, t().picture);
  BITMAP info{};
  EXPECT_NE(GetObjectW(t().picture, sizeof info, &info), 0);
  DeleteObject(t().picture);
  // The override holds a pointer to the local shell, so it has to be taken back before the test
  // returns.
  drag_image_objects_override(false, nullptr, nullptr);
}

TEST_F(TableDrag, NameListsEndEachNameWithAZeroAndAMoveDeletesTheRows) {
  host(4);
  table->multi_row_selection_mode_set();
  table->drag_format = 15;
  table->drag_effects = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  // An empty name would read as the end of the list, so row 1 must add none.
  table->cell_text_set(1, text, "");
  for (int r : {0, 1, 2}) table->row_selected_set(r, true, 0);
  TableDragSeen::answer = DROPEFFECT_MOVE;
  EXPECT_TRUE(table->drag_over(at(3, check).x, at(3, check).y, 1));
  EXPECT_FALSE(TableDragSeen::wide_names);
  // r0 and r2 take 3 bytes each with their zeros, and one more zero closes the list, 7 in all. The
  // length is given because the literal would otherwise end at its first zero.
  EXPECT_EQ(TableDragSeen::names, std::string("r0\0r2\0\0", 7));
  // The move deletes all selected rows, including row 1 that gave no name. Row 3 stays, although
  // the drag began over it.
  EXPECT_EQ(texts(text), "r3");
}

TEST_F(TableDrag, ATableDestroyedDuringTheDragDoesNothingMore) {
  host(3);
  table->multi_row_selection_mode_set();
  table->drag_format = 1;
  table->row_selected_set(1, true, 0);
  TableDragSeen::answer = DROPEFFECT_MOVE;
  TableDragSeen::victim = &table;
  Point p = at(1, check);
  // The fake empties the unique_ptr while the call is running, so the call goes through a raw
  // pointer. Afterwards it dangles and must not be used again.
  TableControl* before = table.get();
  // With a move as the answer the table would normally delete its rows; here it has to notice that
  // it is gone, touch no member, and still answer true.
  EXPECT_TRUE(before->drag_over(p.x, p.y, 1));
  EXPECT_EQ(table, nullptr);
}

// The table frees the drag's data object on every way out: dropped
// (copied or moved), refused, or destroyed while the drag ran.
TEST_F(TableDrag, TheDragsDataObjectIsFreedHoweverTheDragEnds) {
  struct Case {
    bool refuse;
    DWORD answer;
    bool destroyed;
    int drags;
  } cases[] = {{false, DROPEFFECT_COPY, false, 1},
               {false, DROPEFFECT_MOVE, false, 1},
               {true, DROPEFFECT_COPY, false, 0},
               {false, DROPEFFECT_MOVE, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.refuse) + " " + std::to_string(c.answer) + " " + std::to_string(c.destroyed));
    // Each case needs a fresh table, because the last may have lost rows to a move or been
    // destroyed.
    table = std::make_unique<DragTable>();
    host(3);
    table->multi_row_selection_mode_set();
    table->drag_format = 1;
    table->drag_effects = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    table->row_selected_set(1, true, 0);
    t().refuse = c.refuse;
    TableDragSeen::calls = 0;
    // Set to null for each case, so the ASSERT below proves that the refusal query ran this time.
    TableDragSeen::offered = TableDragSeen::dragged = nullptr;
    TableDragSeen::answer = c.answer;
    TableDragSeen::victim = c.destroyed ? &table : nullptr;
    Point p = at(1, check);
    table->drag_over(p.x, p.y, 1);
    EXPECT_EQ(TableDragSeen::calls, c.drags);
    ASSERT_NE(TableDragSeen::offered, nullptr);
    if (c.drags) {
      EXPECT_EQ(TableDragSeen::dragged, TableDragSeen::offered);
      EXPECT_TRUE(TableDragSeen::dragged_alive);
    }
    // The address may no longer hold an object, so it is passed to the lookup and not dereferenced
    // here.
    EXPECT_FALSE(live_object_is(TableDragSeen::offered, live_kind_data_object));
    EXPECT_EQ(table == nullptr, c.destroyed);
  }
  TableDragSeen::victim = nullptr;
}

// ---- dropping files ----

TEST_F(TableDrag, DroppedFilesBecomeRowsWithoutTheShellFiles) {
  host(2);
  auto names = wide_list({L"C:\\data\\desktop.ini", L"C:\\data\\a.csv", L"C:\\data\\Thumbs.db", L"C:\\data\\b.csv"});
  EXPECT_FALSE(table->file_list_drop_w(names));  // no drop column
  table->file_drop_column = text;
  EXPECT_TRUE(table->file_list_drop_w(names));
  EXPECT_EQ(table->row_count(), 4);
  EXPECT_EQ(texts(text), "r0,r1,C:\\data\\a.csv,C:\\data\\b.csv");
  // The focus goes to the first added row: rows 0 and 1 were there, so that is row 2.
  EXPECT_EQ(table->focus_row, 2);
  EXPECT_TRUE(table->invariants_hold());
  // Names without their folders; the 8-bit form too.
  table->table_flags |= TABLE_DROP_NAMES_ONLY;
  Array<String> narrow_names;
  narrow_names.add(String("D:\\x\\c.txt"));
  // Shell files are matched without regard to case and after the folder, so just c.txt is added
  // and the count goes from 4 to 5.
  narrow_names.add(String("D:\\x\\DESKTOP.INI"));
  EXPECT_TRUE(table->file_list_drop(narrow_names));
  EXPECT_EQ(table->row_count(), 5);
  EXPECT_EQ(narrow(table->cell_text(4, text)), "c.txt");
  // The query may take the drop.
  t().take_files = true;
  auto more = wide_list({L"C:\\e.txt"});
  // The answer is true although no row is added, as the query has dealt with the files.
  EXPECT_TRUE(table->file_list_drop_w(more));
  EXPECT_EQ(t().seen, 1);
  EXPECT_EQ(table->row_count(), 5);
}

TEST_F(TableDrag, FoldersAreExpandedUnderTheFlags) {
  host(0);
  table->file_drop_column = text;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The process id keeps test programs running at the same time out of each other's folders.
  std::wstring root = std::wstring(temp) + L"table drop " + std::to_wstring(GetCurrentProcessId());
  std::wstring sub = root + L"\\inner";
  CreateDirectoryW(root.c_str(), nullptr);
  CreateDirectoryW(sub.c_str(), nullptr);
  for (const std::wstring& f : {root + L"\\one.txt", sub + L"\\two.txt"}) {
    HANDLE h = CreateFileW(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // The file was opened without sharing, so the handle must be closed before the file can be
    // deleted at the end.
    CloseHandle(h);
  }
  auto list = wide_list({root.c_str()});
  table->table_flags |= TABLE_DROP_EXPANDS_FOLDERS | TABLE_DROP_NAMES_ONLY;
  EXPECT_TRUE(table->file_list_drop_w(list));
  // Without the recursion flag the folder is opened one level deep: inner is not entered and adds
  // no row of its own.
  EXPECT_EQ(texts(text), "one.txt");
  table->table_flags |= TABLE_DROP_RECURSES;
  auto again = wide_list({root.c_str()});
  EXPECT_TRUE(table->file_list_drop_w(again));
  // The second drop adds both files to the one row already there. Their order is left open, hence
  // the search for the name instead of a full comparison.
  EXPECT_EQ(table->row_count(), 3);
  EXPECT_NE(texts(text).find("two.txt"), std::string::npos);
  // Files go first, then the inner folder, then the outer, since RemoveDirectoryW removes empty
  // folders only.
  DeleteFileW((sub + L"\\two.txt").c_str());
  DeleteFileW((root + L"\\one.txt").c_str());
  RemoveDirectoryW(sub.c_str());
  RemoveDirectoryW(root.c_str());
}

TEST_F(TableDrag, ANameListWithoutItsEndAddsNoPhantomRows) {
  host(0);
  table->file_drop_column = text;
  // A header and two names, the list's closing zero missing.
  std::string block(DROPFILES_HEADER_SIZE, '\0');
  // The header's first field is the offset of the names, stored low byte first, so one byte is
  // enough to set it. The other fields stay zero, which marks the names as 8-bit.
  block[0] = DROPFILES_HEADER_SIZE;
  // Two names of 5 bytes and the zero between them make 11. The block ends right after the last
  // letter, so the reader has to stop at the block's length.
  block += std::string("a.txt\0b.txt", 11);
  String bytes;
  bytes.append(block.data(), static_cast<int>(block.size()));
  Array<String> names;
  expand_drop_file_list(bytes, names, 0);
  EXPECT_TRUE(table->file_list_drop(names));
  EXPECT_EQ(texts(text), "a.txt,b.txt");
}

TEST_F(TableDrag, FilesDroppedThroughTheWindow) {
  host(1);
  table->file_drop_column = text;
  Point p = at(0, plain);
  // at() gives a point in the window while a DropRecord carries screen coordinates, so it is
  // converted first.
  POINT screen{p.x, p.y};
  ClientToScreen(w.hwnd, &screen);
  DropRecord record;
  record.x = screen.x;
  record.y = screen.y;
  auto names = wide_list({L"C:\\f.txt"});
  EXPECT_TRUE(w.files_drop_at(record, names));
  // The drop was over row 0 in another column, yet the name goes to a new row in file_drop_column.
  EXPECT_EQ(texts(text), "r0,C:\\f.txt");
}

// ---- dropping text ----

TEST_F(TableDrag, DroppedTextOpensTheCellsEditor) {
  host(3);
  DataObjectHold data(new DataObject());
  data->format_add(CF_TEXT, String("dropped"), 0);
  table->drag_accept_at_point(data.get(), at(1, text));
  EXPECT_EQ(cell_id(table->focus_row, table->focus_column), "1,0");
  EXPECT_NE(editor(), nullptr);
  // Closes the editor of the first drop, so that the refused one below starts with none open.
  table->end_edit(false);
  // A read-only column takes no text.
  table->column(plain)->flags |= COLUMN_READ_ONLY;
  EXPECT_FALSE(table->drag_accept_at_point(data.get(), at(2, plain)));
  // A refused drop must not move the focus to the cell under the pointer either.
  EXPECT_EQ(table->focus_row, 1);
}
