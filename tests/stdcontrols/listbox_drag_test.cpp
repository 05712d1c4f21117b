// ListboxControl dragging out and surviving its own destruction: the data
// offered by format, the move that deletes the selection, the drag's data
// object freed however the drag ends, and hooks and queries that destroy
// the list while it calls them.
#include <string>

#include "listbox_fixture.h"
#include "qx/window/live_objects.h"
#include "qx/window/mouse_input.h"
#include "qx/window/ole_drag_drop.h"

namespace {

// Replaces the system drag loop with a function that reads what a list offers, then checks both
// the offered data and the list afterwards. DragSeen::drag copies each format out of the data
// object while the drag runs and leaves the copies in static members, which the tests read once
// drag_start has returned. The fixture installs that function before each test and puts the
// previous one back after it. The last three tests give a list made with new to a window that
// deletes it in the middle of a call, and check how far the call went.
struct DragSeen {
  static inline std::wstring unicode;
  static inline std::string text;
  static inline std::string drop_names;
  static inline bool wide_names = false;
  static inline int calls = 0;
  static inline DWORD answer = DROPEFFECT_COPY;
  // The drag's data object, and whether it lived while the drag ran.
  static inline const DataObject* object = nullptr;
  static inline bool object_alive = false;

  // Returns the bytes of one format, or an empty string when the object does not offer it, so the
  // caller cannot tell a missing format from an empty one. medium is only scratch space: it is
  // released before the return.
  static std::string global_bytes(IDataObject* data, CLIPFORMAT format, STGMEDIUM& medium) {
    FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    if (data->GetData(&f, &medium) != S_OK) return std::string();
    SIZE_T n = GlobalSize(medium.hGlobal);
    const char* p = static_cast<const char*>(GlobalLock(medium.hGlobal));
    // The length is passed because wide text and file lists hold zero bytes that would end a C
    // string early.
    std::string bytes(p, n);
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    return bytes;
  }

  static HRESULT drag(IDataObject* data, IDropSource*, DWORD, DWORD* effect) {
    ++calls;
    object = static_cast<DataObject*>(data);
    object_alive = live_object_is(object, live_kind_data_object);
    STGMEDIUM m{};
    std::string u = global_bytes(data, CF_UNICODETEXT, m);
    // A wchar_t takes two bytes on Windows. An absent format gives zero bytes and so clears what
    // an earlier drag left here.
    unicode.assign(reinterpret_cast<const wchar_t*>(u.data()), u.size() / 2);
    if (!unicode.empty() && unicode.back() == L'\0') unicode.pop_back();
    text = global_bytes(data, CF_TEXT, m);
    if (!text.empty() && text.back() == '\0') text.pop_back();
    std::string d = global_bytes(data, CF_HDROP, m);
    if (d.size() >= sizeof(DROPFILES)) {
      auto* header = reinterpret_cast<const DROPFILES*>(d.data());
      wide_names = header->fWide != 0;
      // pFiles is the distance from the start of the header to the first name, so the rest is the
      // names with their zero separators and the closing zero.
      drop_names = d.substr(header->pFiles);
    } else {
      drop_names.clear();
    }
    *effect = answer;
    return DRAGDROP_S_DROP;
  }
};

class ListboxDragTest : public ListboxTest {
 protected:
  void SetUp() override {
    ListboxTest::SetUp();
    // The members are static and outlive a test, so the count and the last test's answer are reset
    // here.
    DragSeen::calls = 0;
    DragSeen::answer = DROPEFFECT_COPY;
    previous_ = do_drag_drop_function_set(DragSeen::drag);
  }
  void TearDown() override {
    do_drag_drop_function_set(previous_);
    ListboxTest::TearDown();
  }
  DoDragDropFunction previous_ = nullptr;
};

// A list that keeps the address of the data object it fills and may
// refuse the drag.
class FillSeenList : public ListboxControl {
 public:
  bool drag_data_fill(DataObject& data) override {
    filled = &data;
    return ListboxControl::drag_data_fill(data);
  }
  // True cancels the drag, but the data object is filled in that case too, which lets the test
  // look for its release.
  bool drag_refuse_query() override { return refuse; }
  // Kept for comparing and for live_object_is only; the object is gone once drag_start returns, so
  // it must not be followed.
  const DataObject* filled = nullptr;
  bool refuse = false;
};

// A window whose hooks destroy the list they are told about.
class DestroyingWindow : public ListWindow {
 public:
  // Deletes the list while its own code is still on the call stack, so that code may not touch a
  // member after the hook returns.
  bool list_changed_hook(Control* list, int code) override {
    if (victim == list) kill();
    return false;
  }
  bool entries_delete_query(Control* list, int code) override {
    ++queries;
    // Queries count from 1, so the default kill_at_query of 0 never matches. Returning false lets
    // the deletion go on.
    if (victim == list && queries == kill_at_query) kill();
    return false;
  }
  // victim must come from new. Setting it to null stops a second deletion and shows the test that
  // the first took place.
  void kill() {
    delete victim;
    victim = nullptr;
  }
  ListboxControl* victim = nullptr;
  int queries = 0;
  int kill_at_query = 0;
};

}  // namespace

TEST_F(ListboxDragTest, TextDragOffersTheSelectedTextsWithLineBreaks) {
  ListWindow w;
  open(w);
  ListboxControl list;
  host_list(w, list, Rect(10, 10, 200, 150));
  list.list_flags |= list_multiple;
  fill(list, {"one", "two", "three"});
  EXPECT_FALSE(w.drag_start(Point(20, 20), 1, &list));  // no format: no drag
  list.drag_format = list_drag_format_text;
  EXPECT_FALSE(w.drag_start(Point(20, 20), 1, &list));  // nothing selected: no drag
  EXPECT_EQ(DragSeen::calls, 0);
  list.entry_selected_set(0, true);
  list.entry_selected_set(2, true);
  EXPECT_TRUE(w.drag_start(Point(20, 20), 1, &list));
  EXPECT_EQ(DragSeen::text, "one\r\nthree\r\n");
  // A list of narrow texts may leave the Unicode format out; if it offers it, the text must be the
  // same.
  EXPECT_TRUE(DragSeen::unicode.empty() || DragSeen::unicode == L"one\r\nthree\r\n");
  // Wide texts go as Unicode text, never inside CF_TEXT.
  list.drag_wide = 1;
  // The new entry is selected as it is added, so this drag carries entries 0, 2 and 3.
  list.entry_add_w(L"\u0101", 0, nullptr, list_add_selected);
  EXPECT_TRUE(w.drag_start(Point(20, 20), 1, &list));
  EXPECT_EQ(DragSeen::unicode, L"one\r\nthree\r\n\u0101\r\n");
  // The bytes o, zero, n are how "on" begins in UTF-16; the length 3 keeps the zero inside the
  // search string.
  EXPECT_EQ(DragSeen::text.find(std::string("o\0n", 3)), std::string::npos);
  list.window_set(nullptr);
}

TEST_F(ListboxDragTest, APressOnASelectedEntryWatchesThePressedButton) {
  ListWindow w;
  open(w);
  ListboxControl list;
  host_list(w, list, Rect(10, 10, 200, 150));
  list.drag_format = list_drag_format_text;
  fill(list, {"one", "two"});
  list.entry_selected_set(0, true);
  Rect r = list.entry_rect(0);
  Point first((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  list.mouse_left_down(first.x, first.y, 0);
  EXPECT_EQ(w.drag_button, mouse_left);
  w.drag_clear();
  list.mouse_right_down(first.x, first.y, 0);
  EXPECT_EQ(w.drag_button, mouse_right);
  w.drag_clear();
  list.window_set(nullptr);
}

TEST_F(ListboxDragTest, NameListDragAndTheMoveThatDeletes) {
  ListWindow w;
  open(w);
  ListboxControl list;
  host_list(w, list, Rect(10, 10, 200, 150));
  list.list_flags |= list_multiple;
  list.drag_format = list_drag_format_file_list;
  list.drag_effects = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  // The empty entry is selected too but may not reach the names, because an empty name marks the
  // end of a file list.
  fill(list, {"a.txt", "", "b.txt", "keep"});
  for (int i : {0, 1, 2}) list.entry_selected_set(i, true);
  DragSeen::answer = DROPEFFECT_MOVE;
  EXPECT_TRUE(w.drag_start(Point(20, 20), 1, &list));
  EXPECT_FALSE(DragSeen::wide_names);
  // Six bytes for each name with its zero and one closing zero make 13.
  EXPECT_EQ(DragSeen::drop_names, std::string("a.txt\0b.txt\0\0", 13));
  // The move deletes every selected entry, including the empty one that was not offered.
  EXPECT_EQ(texts(list), "keep");
  list.window_set(nullptr);
}

// The list frees the drag's data object on every way out: dropped
// (copied or moved), refused before the drag.
TEST_F(ListboxDragTest, TheDragsDataObjectIsFreedHoweverTheDragEnds) {
  struct Case {
    bool refuse;
    DWORD answer;
    int drags;
  } cases[] = {{false, DROPEFFECT_COPY, 1}, {false, DROPEFFECT_MOVE, 1}, {true, DROPEFFECT_COPY, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.refuse) + " " + std::to_string(c.answer));
    ListWindow w;
    open(w);
    FillSeenList list;
    host_list(w, list, Rect(10, 10, 200, 150));
    list.drag_format = list_drag_format_text;
    list.drag_effects = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    fill(list, {"one", "two"});
    list.entry_selected_set(0, true);
    list.refuse = c.refuse;
    // SetUp runs once for the test and not for each case, so the count is reset in the loop.
    DragSeen::calls = 0;
    DragSeen::answer = c.answer;
    w.drag_start(Point(20, 20), 1, &list);
    EXPECT_EQ(DragSeen::calls, c.drags);
    // Without a filled object the check for its release below would prove nothing.
    ASSERT_NE(list.filled, nullptr);
    if (c.drags) {
      EXPECT_EQ(DragSeen::object, list.filled);
      EXPECT_TRUE(DragSeen::object_alive);
    }
    EXPECT_FALSE(live_object_is(list.filled, live_kind_data_object));
    list.window_set(nullptr);
  }
}

TEST_F(ListboxDragTest, AHookThatDestroysTheListEndsTheChangeQuietly) {
  DestroyingWindow w;
  open(w);
  auto* list = new ListboxControl();
  host_list(w, *list, Rect(10, 10, 200, 150));
  fill(*list, {"a", "b", "c"});
  // Set after the list is filled, so that no change reported during the set-up can destroy it. The
  // list is not detached at the end, since it no longer exists.
  w.victim = list;
  EXPECT_TRUE(list->current_entry_set(1, list_change_keyboard));
  EXPECT_EQ(w.victim, nullptr);
}

TEST_F(ListboxDragTest, AQueryThatDestroysTheListEndsTheSelectionWalk) {
  DestroyingWindow w;
  open(w);
  auto* list = new ListboxControl();
  host_list(w, *list, Rect(10, 10, 200, 150));
  list->list_flags |= list_multiple;
  fill(*list, {"a", "b", "c", "d"});
  list->select_all(true);
  w.victim = list;
  w.kill_at_query = 2;
  // The first query lets one entry go and the second destroys the list, yet the call still returns
  // the one deletion it made.
  EXPECT_EQ(list->selection_delete(), 1);
  EXPECT_EQ(w.victim, nullptr);
  EXPECT_EQ(w.queries, 2);
}

TEST_F(ListboxDragTest, ADeleteAllQueryThatDestroysTheListStopsTheWalk) {
  DestroyingWindow w;
  open(w);
  auto* list = new ListboxControl();
  host_list(w, *list, Rect(10, 10, 200, 150));
  fill(*list, {"a", "b", "c", "d"});
  w.victim = list;
  w.kill_at_query = 3;
  list->all_delete();
  EXPECT_EQ(w.victim, nullptr);
  // The fourth entry is not asked about once the list is gone.
  EXPECT_EQ(w.queries, 3);
}
