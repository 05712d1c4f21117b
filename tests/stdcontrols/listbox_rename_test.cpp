// ListboxControl renaming in place: the box over the row, finishing with
// the accept rule, cancelling, new entries for naming, the waiting form and
// the window's hooks.
#include "listbox_fixture.h"
#include "qx/window/keyboard_input.h"

#include <functional>

namespace {

class ListboxRenameTest : public ListboxTest {
 protected:
  static void make(FormWindow& w, ListboxControl& list) {
    host_list(w, list, Rect(10, 10, 200, 150));
    list.list_flags |= list_renamable;
    fill(list, {"one", "two", "three"});
  }
};

// The list that finish_rename acts on; a timer callback gets no pointer of its own. It is null
// outside the waiting test, so a stray call does nothing.
ListboxControl* pumped_list = nullptr;

// Finishes the rename from inside the message loop that rename_begin runs while it waits. The
// timer is killed first so that it fires once.
void CALLBACK finish_rename(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (pumped_list && pumped_list->rename_box.get()) {
    pumped_list->rename_box->text_set("done");
    pumped_list->rename_end(false);
  }
}

// A window whose rename-end question runs `during` first: it may finish the
// rename again or delete the list, as a box shown from the question could.
class ReenteringWindow : public ListWindow {
 public:
  // The count is raised before `during` runs, and c is not touched at all, since `during` may have
  // deleted the list by the time it returns.
  bool entry_rename_end_query(Control* c, int index, const String& text, bool wide, bool& cancel) override {
    ++questions;
    if (during) during();
    return false;
  }
  std::function<void()> during;
  int questions = 0;
};

ListboxControl* doomed_list = nullptr;

// Deletes the list while its own rename_begin is still waiting further up the stack. The global is
// cleared first, which also tells the test that the callback ran.
void CALLBACK delete_list(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  ListboxControl* list = doomed_list;
  doomed_list = nullptr;
  list->window_set(nullptr);
  delete list;
}

}  // namespace

TEST_F(ListboxRenameTest, EnterOpensTheBoxAndFinishingStoresTheText) {
  ListWindow w;
  open(w);
  ListboxControl list;
  make(w, list);
  list.current_entry_set(1, list_change_plain);
  // The same key opens the box when no rename is running and, further down, finishes the one that
  // is.
  EXPECT_TRUE(list.key_down(key_enter, 0));
  ASSERT_TRUE(list.is_renaming());
  EXPECT_EQ(list.renaming, 1);
  EditboxControl* box = list.rename_box.get();
  EXPECT_EQ(narrow(box->text()), "two");
  EXPECT_EQ(box->rect.top, list.entry_rect(1).top);
  EXPECT_TRUE(box->has_focus());
  EXPECT_NE(box->border_pen, nullptr);
  // The box sits at the row's place, which scrolling would move, so the bar is disabled until the
  // rename ends.
  EXPECT_TRUE(list.vbar.flags & control_disabled);
  box->text_set("deux");
  EXPECT_TRUE(list.key_down(key_enter, 0));
  EXPECT_FALSE(list.is_renaming());
  EXPECT_EQ(narrow(list.entry_text(1)), "deux");
  // The window is asked first and told the result afterwards. The first number is the entry; the
  // second is 0 when the text was stored and 1 when, as in the blank test below, the old text was
  // kept.
  EXPECT_EQ(log_text(), "rename end 1; renamed 1 0");
  EXPECT_FALSE(list.vbar.flags & control_disabled);
  list.window_set(nullptr);
}

TEST_F(ListboxRenameTest, BlanksBeepAndKeepTheOldText) {
  ListWindow w;
  open(w);
  ListboxControl list;
  make(w, list);
  list.accept_mode = list_accept_not_blank;
  list.list_flags2 |= list2_rename_no_frame;
  ASSERT_TRUE(list.rename_begin(0, 0, list_change_plain));
  EXPECT_EQ(list.rename_box->border_pen, nullptr);
  list.rename_box->text_set(" \t ");
  // True means that the rename has ended, not that the new text was taken: spaces and a tab count
  // as blank, so "one" stays.
  EXPECT_TRUE(list.rename_end(false));
  EXPECT_EQ(narrow(list.entry_text(0)), "one");
  EXPECT_EQ(ListEvents::sounds.size(), 1u);
  EXPECT_EQ(log_text(), "rename end 0; renamed 0 1");
  list.window_set(nullptr);
}

TEST_F(ListboxRenameTest, EscapeCancelsAndARefusedQueryOpensNothing) {
  ListWindow w;
  open(w);
  ListboxControl list;
  make(w, list);
  list.rename_begin(2, 0, list_change_plain);
  list.rename_box->text_set("changed");
  EXPECT_TRUE(list.key_down(key_escape, 0));
  EXPECT_EQ(narrow(list.entry_text(2)), "three");
  w.refuse_rename = true;
  EXPECT_FALSE(list.rename_begin(1, 0, list_change_plain));
  EXPECT_FALSE(list.is_renaming());
  list.window_set(nullptr);
}

TEST_F(ListboxRenameTest, ACancelledNewEntryGoesAndTheOldCurrentReturns) {
  ListWindow w;
  open(w);
  RecordingList list;
  make(w, list);
  list.current_entry_set(1, list_change_plain);
  // The new entry takes index 1 and pushes "two", the current entry, to 2. Cancelling removes it
  // again, so current has to come back to 1.
  ASSERT_TRUE(list.insert_for_naming(1));
  EXPECT_EQ(list.count(), 4);
  EXPECT_EQ(list.renaming, 1);
  EXPECT_TRUE(list.list_flags & list_renaming_new);
  // Cleared so that the "before 1" found below must come from the cancel.
  ListEvents::log.clear();
  list.rename_end(true);
  EXPECT_EQ(texts(list), "one,two,three");
  EXPECT_EQ(list.current, 1);
  EXPECT_NE(log_text().find("before 1"), std::string::npos);
  // A named new entry stays.
  list.list_flags |= list_add_at_end;
  // Entry 1 is current, yet list_add_at_end puts the new entry after "three".
  ASSERT_TRUE(list.key_down(key_insert, 0));
  list.rename_box->text_set("four");
  list.rename_end(false);
  EXPECT_EQ(texts(list), "one,two,three,four");
  list.window_set(nullptr);
}

TEST_F(ListboxRenameTest, DeletingDuringARenameCancelsItAndDeletesTheEntry) {
  ListWindow w;
  open(w);
  ListboxControl list;
  make(w, list);
  list.rename_begin(0, 0, list_change_plain);
  // The box has to close along with the deletion: index 0 belongs to "two" afterwards, and a
  // rename left open would store its text there.
  EXPECT_EQ(list.selection_delete(), 1);
  EXPECT_FALSE(list.is_renaming());
  EXPECT_EQ(texts(list), "two,three");
  list.window_set(nullptr);
}

TEST_F(ListboxRenameTest, TheWaitingFormPumpsUntilTheBoxCloses) {
  ListWindow w;
  open(w);
  ListboxControl list;
  make(w, list);
  pumped_list = &list;
  // With no window, SetTimer ignores the id given and makes its own, which the callback receives
  // and kills. The timer message is dispatched only once rename_begin pumps messages, so a slow
  // start cannot make it fire too early.
  SetTimer(nullptr, 0, 20, finish_rename);
  EXPECT_TRUE(list.rename_begin(2, list_rename_wait, list_change_plain));
  EXPECT_FALSE(list.is_renaming());
  EXPECT_EQ(narrow(list.entry_text(2)), "done");
  pumped_list = nullptr;
  list.window_set(nullptr);
}

TEST_F(ListboxRenameTest, WideEntriesRenameAsWideText) {
  ListWindow w;
  open(w);
  ListboxControl list;
  make(w, list);
  list.entry_add_w(L"\u0101");
  list.rename_begin(3, 0, list_change_plain);
  // The box takes its mode from the entry being renamed, here one added as wide text.
  EXPECT_EQ(list.rename_box->text_mode(), editbox_mode_utf16);
  list.rename_box->text_set_w(L"\u0102x");
  list.rename_end(false);
  EXPECT_EQ(wide(list.entry_text_w(3)), L"\u0102x");
  list.window_set(nullptr);
}

TEST_F(ListboxRenameTest, FinishingAgainFromTheQuestionIsRefused) {
  ReenteringWindow w;
  open(w);
  ListboxControl list;
  make(w, list);
  // Starts as true, so that false afterwards proves the inner call ran and was refused. Were it
  // accepted, it would ask the question again, which would call rename_end again without end.
  bool inner = true;
  w.during = [&] { inner = list.rename_end(false); };
  list.rename_begin(1, 0, list_change_plain);
  list.rename_box->text_set("second");
  EXPECT_TRUE(list.rename_end(false));
  EXPECT_FALSE(inner);
  EXPECT_EQ(w.questions, 1);
  EXPECT_FALSE(list.is_renaming());
  EXPECT_EQ(narrow(list.entry_text(1)), "second");
  EXPECT_EQ(ListEvents::log.back(), "renamed 1 0");
  list.window_set(nullptr);
}

TEST_F(ListboxRenameTest, AListDeletedWhileItsQuestionRunsEndsTheRenameQuietly) {
  ReenteringWindow w;
  open(w);
  // On the heap because the callback deletes it; a local list would be destroyed a second time at
  // the end of the test.
  auto* list = new ListboxControl;
  make(w, *list);
  list->rename_begin(0, 0, list_change_plain);
  w.during = [&] {
    list->window_set(nullptr);
    delete list;
  };
  // The list is gone when this returns, so only the window is checked and the usual window_set at
  // the end is left out.
  EXPECT_FALSE(list->rename_end(false));
  EXPECT_EQ(w.questions, 1);
}

TEST_F(ListboxRenameTest, AListDeletedDuringTheWaitingPumpEndsTheWait) {
  ListWindow w;
  open(w);
  auto* list = new ListboxControl;
  make(w, *list);
  doomed_list = list;
  SetTimer(nullptr, 0, 20, delete_list);
  EXPECT_FALSE(list->rename_begin(1, list_rename_wait, list_change_plain));
  // rename_begin also returns false when it opens nothing; the cleared pointer shows that the
  // timer really deleted the list during the wait.
  EXPECT_EQ(doomed_list, nullptr);
}
