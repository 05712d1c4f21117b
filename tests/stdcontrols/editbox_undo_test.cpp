// EditboxControl: snapshots per change, Undo and Redo, the limits of the
// list, pausing, mode changes and running out of memory while copying.
#include <cstdlib>
#include <string>
#include <vector>

#include "editbox_fixture.h"
#include "qx/core/memory.h"

namespace {

void type(EditboxControl& box, const char* text) {
  for (const char* p = text; *p; ++p) box.type_char(static_cast<unsigned char>(*p));
}

TEST_F(EditboxTest, UndoOneSnapshotPerCharacterAndRedo) {
  EditboxControl box;
  type(box, "abc");
  EXPECT_EQ(box.undo_list.count, 3);
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(narrow(box.text()), "ab");
  EXPECT_EQ(box.caret, 2);
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(narrow(box.text()), "a");
  EXPECT_TRUE(box.redo());
  EXPECT_EQ(narrow(box.text()), "ab");
  EXPECT_TRUE(box.redo());
  EXPECT_EQ(narrow(box.text()), "abc");
  EXPECT_FALSE(box.redo());
  EXPECT_TRUE(box.undo());
  EXPECT_TRUE(box.undo());
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(narrow(box.text()), "");
  EXPECT_FALSE(box.undo());
  // A change after Undo drops what Redo could restore.
  EXPECT_TRUE(box.redo());
  EXPECT_EQ(narrow(box.text()), "a");
  type(box, "z");
  EXPECT_FALSE(box.redo());
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(narrow(box.text()), "a");
}

TEST_F(EditboxTest, UndoRestoresRepeatedTextExactly) {
  struct Case {
    const wchar_t* text;
    int first, last;
  };
  const Case cases[] = {{L"aaaa", 1, 1}, {L"abcabc", 2, 3}, {L"a\xD83D\xDE00\xD83D\xDE00" L"b", 3, 4}, {L"xx", 0, 1}};
  for (int mode = 1; mode <= 2; ++mode) {
    for (const Case& c : cases) {
      if (mode == 1 && c.text[1] == 0xD83D) continue;
      EditboxControl box;
      box.multi_line_set(true);
      if (mode == 2)
        box.text_set_w(c.text);
      else
        box.text_wcstr_set(c.text);
      box.delete_range(c.first, c.last, true);
      box.type_char('z');
      EXPECT_TRUE(box.undo());
      EXPECT_TRUE(box.undo());
      EXPECT_EQ(wide(box.text_w()), c.text);
      EXPECT_TRUE(box.redo());
      EXPECT_TRUE(box.redo());
      EXPECT_EQ(box.text_w().length_w(), static_cast<int>(wcslen(c.text)) - (c.last - c.first + 1) + 1);
    }
  }
}

// Undo and Redo restore from the snapshots without using them up: the
// list holds the same texts afterwards, whether a snapshot went in as it
// is or was normalised on the way (a CR in an 8-bit multi-line box, the
// upper-case option), and the restored texts are the normalised ones.
TEST_F(EditboxTest, UndoAndRedoLeaveTheSnapshotsAsTheyWere) {
  struct Case {
    const char* name;
    bool wide;
    uint32_t options;
    const char* start;     // put into the layout as it is
    const char* restored;  // what the first Undo brings back
  };
  const Case cases[] = {
      {"8-bit", false, 0, "ab\ncd", "ab\ncd"},
      {"8-bit with CR LF", false, 0, "ab\r\ncd", "ab\ncd"},
      {"upper case", false, editbox_upper_case, "ab\ncd", "AB\nCD"},
      {"UTF-16", true, 0, "ab\r\ncd", "ab\r\ncd"},
  };
  for (const Case& c : cases) {
    EditboxControl box;
    box.multi_line_set(true);
    if (c.wide) box.unicode_set();
    box.options |= c.options;
    String start(c.start);
    if (c.wide) start.to_wide(CP_ACP);
    box.layout.text_set(start);
    box.caret_set(2, true);
    box.type_char('x');
    box.type_char('y');
    ASSERT_EQ(box.undo_list.count, 2) << c.name;
    std::vector<std::string> before;
    for (int i = 0; i < box.undo_list.count; ++i) before.push_back(narrow(box.undo_snapshot_text(i)));
    EXPECT_TRUE(box.undo()) << c.name;
    EXPECT_TRUE(box.undo()) << c.name;
    EXPECT_EQ(narrow(c.wide ? box.text_w() : box.text()), c.wide ? narrow(start) : std::string(c.restored)) << c.name;
    EXPECT_TRUE(box.redo()) << c.name;
    EXPECT_TRUE(box.redo()) << c.name;
    ASSERT_EQ(box.undo_list.count, 3) << c.name;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(narrow(box.undo_snapshot_text(i)), before[i]) << c.name << " snapshot " << i;
  }
}

TEST_F(EditboxTest, UndoRestoresSelectionAndTopLine) {
  EditboxControl box;
  box.text_set("hello");
  box.selection_set(1, 4);
  box.layout.first_visible_line = 0;
  box.delete_selection();
  EXPECT_EQ(narrow(box.text()), "ho");
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(narrow(box.text()), "hello");
  EXPECT_EQ(box.anchor, 1);
  EXPECT_EQ(box.caret, 4);
  EXPECT_TRUE(box.has_selection());
}

TEST_F(EditboxTest, UndoListLimits) {
  EditboxControl box;
  for (int i = 0; i < 101; ++i) {
    box.text_set(std::to_string(i).c_str());
    box.undo_push();
  }
  EXPECT_EQ(box.undo_list.count, 100);
  EXPECT_EQ(narrow(box.undo_snapshot_text(0)), "1");
  EXPECT_EQ(box.undo_position, 99);

  EditboxControl big;
  std::string three_mib(3 * 1024 * 1024, 'x');
  big.text_set(three_mib.c_str());
  for (int i = 0; i < 15; ++i) big.undo_push();
  EXPECT_EQ(big.undo_list.count, 11);
  EXPECT_EQ(big.undo_position, 10);
}

TEST_F(EditboxTest, PauseAndResumeNest) {
  EditboxControl box;
  box.undo_recording_pause();
  box.undo_recording_pause();
  type(box, "a");
  box.undo_recording_resume();
  type(box, "b");
  EXPECT_EQ(box.undo_list.count, 0);
  box.undo_recording_resume();
  box.undo_recording_resume();  // never below 0
  EXPECT_EQ(box.undo_suspend, 0);
  type(box, "c");
  EXPECT_EQ(box.undo_list.count, 1);
  // Undo needs a snapshot of the current text; paused, it refuses.
  box.undo_recording_pause();
  EXPECT_FALSE(box.undo());
  EXPECT_EQ(narrow(box.text()), "abc");
  box.undo_recording_resume();
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(narrow(box.text()), "ab");
}

TEST_F(EditboxTest, RestoreIntoAnotherModeAsksTheWindow) {
  FormWindow w;
  open(w);
  EditboxControl box;
  box.window_set(&w);
  box.text_set("abc");
  box.undo_push();
  box.text_set_w(L"wide");
  EditboxEvents::refuse_mode = true;
  EXPECT_FALSE(box.undo());
  EXPECT_EQ(EditboxEvents::mode_queries, 1);
  EXPECT_EQ(wide(box.layout.text), L"wide");
  EditboxEvents::refuse_mode = false;
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(EditboxEvents::mode_queries, 2);  // once for this Undo, not twice
  EXPECT_EQ(box.text_mode(), editbox_mode_8bit);
  EXPECT_EQ(narrow(box.text()), "abc");
  // Redo back into the other mode asks once as well.
  EXPECT_TRUE(box.redo());
  EXPECT_EQ(EditboxEvents::mode_queries, 3);
  EXPECT_EQ(wide(box.layout.text), L"wide");
  box.window_set(nullptr);
}

// The reallocation hook fails the next `failures` calls of the size of the
// text, then lets everything through.
int failures = 0;
size_t failing_size = 0;
void* failing_realloc(void* block, size_t size) {
  if (failures > 0 && size >= failing_size) {
    --failures;
    return nullptr;
  }
  return std::realloc(block, size);
}

// A typed character costs the list a few bytes: one snapshot holds its
// text whole, the others only what changed; the size limit still counts
// every snapshot's whole text.
TEST_F(EditboxTest, SnapshotsKeepOneWholeText) {
  EditboxControl big;
  std::string three_mib(3 * 1024 * 1024, 'x');
  big.text_set(three_mib.c_str());
  for (int i = 0; i < 12; ++i) big.undo_push();
  ASSERT_EQ(big.undo_list.count, 11);
  big.caret_set(1000, true);
  big.type_char('y');
  ASSERT_EQ(big.undo_list.count, 11);
  EXPECT_EQ(narrow(big.undo_snapshot_text(10)), three_mib);
  EXPECT_LT(big.undo_memory(), 2 * static_cast<int64_t>(three_mib.size()));
  int wholes = 0;
  for (int i = 0; i < big.undo_list.count; ++i) wholes += big.undo_list.at(i)->whole ? 1 : 0;
  EXPECT_EQ(wholes, 1);
  EXPECT_TRUE(big.undo());
  EXPECT_EQ(narrow(big.text()), three_mib);
  // Memory running out empties the list.
  EXPECT_TRUE(big.releaser.release());
  EXPECT_EQ(big.undo_list.count, 0);
  EXPECT_FALSE(big.releaser.release());
}

TEST_F(EditboxTest, SnapshotCopyRunningOutOfMemory) {
  EditboxControl box;
  std::string text(100000, 'q');
  std::string other(100000, 'r');
  box.text_set(text.c_str());
  box.undo_push();
  box.undo_push();
  ASSERT_EQ(box.undo_list.count, 2);
  failing_size = 100000;
  // One failure while keeping the change to a new text: the releasers run,
  // this box's empties its own list, and the copy then succeeds into the
  // emptied list.
  box.text_set(other.c_str());
  failures = 1;
  ReallocHook before = realloc_hook_set(failing_realloc);
  EditboxUndo* snapshot = box.undo_push();
  realloc_hook_set(before);
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(box.undo_list.count, 1);
  EXPECT_EQ(box.undo_position, 0);
  EXPECT_EQ(box.undo_snapshot_text(0), String(other.c_str()));
  // No memory at all: no snapshot and no half-made record in the list (the
  // releasers may have emptied it meanwhile), and Undo refuses rather than
  // lose the current text.
  box.text_set(text.c_str());
  failures = 1000000;
  before = realloc_hook_set(failing_realloc);
  EXPECT_EQ(box.undo_push(), nullptr);
  for (int i = 0; i < box.undo_list.count; ++i) EXPECT_EQ(box.undo_list.at(i)->length, 100000);
  EXPECT_LE(box.undo_position, box.undo_list.count);
  realloc_hook_set(before);
  failures = 0;
  box.undo_push();
  box.text_set("changed");
  failures = 1000000;
  before = realloc_hook_set(failing_realloc);
  EXPECT_FALSE(box.undo());
  realloc_hook_set(before);
  failures = 0;
  EXPECT_EQ(narrow(box.text()), "changed");
  EXPECT_LE(box.undo_position, box.undo_list.count);
  type(box, "!");
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(narrow(box.text()), "changed");
}

}  // namespace
