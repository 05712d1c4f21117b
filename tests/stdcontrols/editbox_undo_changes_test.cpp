// EditboxControl: the undo list kept as one whole text and the changes
// between snapshots gives the same snapshots, restores and limits as a list
// of whole texts: random edits checked against whole-text copies, the size
// limit counting whole texts, and memory running out while the list moves.
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "editbox_fixture.h"
#include "qx/core/memory.h"

namespace {

std::string bytes_of(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.length)); }

int upper_ascii(String& t, intptr_t) {
  for (int i = 0; i < t.length; ++i)
    if (t.data[i] >= 'a' && t.data[i] <= 'z') t.data[i] = static_cast<char>(t.data[i] - 32);
  return 0;
}

// The whole-text reference: every snapshot's text as it was when taken,
// by record. A snapshot first seen after an operation must hold the text
// from before it; one seen before must hold what it held then.
struct WholeTexts {
  std::map<const EditboxUndo*, std::string> known;

  void check(EditboxControl& box, const std::string& before, const std::string& step) {
    std::map<const EditboxUndo*, std::string> now;
    int wholes = 0;
    for (int i = 0; i < box.undo_list.count; ++i) {
      const EditboxUndo* r = box.undo_list.at(i);
      std::string t = bytes_of(box.undo_snapshot_text(i));
      auto it = known.find(r);
      EXPECT_EQ(t, it != known.end() ? it->second : before) << step << ", snapshot " << i << (it != known.end() ? " (known)" : " (new)");
      EXPECT_EQ(static_cast<int>(t.size()), r->length) << step << ", snapshot " << i;
      now[r] = t;
      wholes += r->whole ? 1 : 0;
    }
    EXPECT_EQ(wholes, box.undo_list.count > 0 ? 1 : 0) << step;
    EXPECT_LE(box.undo_position, box.undo_list.count) << step;
    EXPECT_GE(box.undo_position, -2) << step;
    known = now;
  }

  // After a successful Undo or Redo: the box holds the restored snapshot.
  void check_restored(EditboxControl& box, const std::string& step) {
    int index = box.undo_position + 1;
    ASSERT_TRUE(index >= 0 && index < box.undo_list.count) << step;
    EXPECT_EQ(bytes_of(box.layout.text), known[box.undo_list.at(index)]) << step;
    EXPECT_EQ(box.caret, box.undo_list.at(index)->selection.caret) << step;
  }
};

// The reallocation hook fails the next `changes_failures` calls of at least
// changes_failing_size bytes, then lets everything through.
int changes_failures = 0;
size_t changes_failing_size = 1;
void* changes_failing_realloc(void* block, size_t size) {
  if (changes_failures > 0 && size >= changes_failing_size) {
    --changes_failures;
    return nullptr;
  }
  return std::realloc(block, size);
}

std::string random_text(std::mt19937& rng, int max_length) {
  static const char units[] = "abcxyz  \n\xE9";
  std::string t;
  int n = static_cast<int>(rng() % static_cast<unsigned>(max_length + 1));
  for (int i = 0; i < n; ++i) t += units[rng() % (sizeof units - 1)];
  return t;
}

String widened(const std::string& narrow_text) {
  String w;
  w.assign_widened(narrow_text.c_str(), static_cast<int>(narrow_text.size()));
  return w;
}

// One random edit or Undo/Redo; its name for the failure message.
std::string random_step(EditboxControl& box, std::mt19937& rng, WholeTexts& reference) {
  bool wide = box.text_mode() == editbox_mode_utf16;
  int length = box.text_length();
  int a = length ? static_cast<int>(rng() % static_cast<unsigned>(length + 1)) : 0;
  int b = length ? static_cast<int>(rng() % static_cast<unsigned>(length + 1)) : 0;
  if (a > b) std::swap(a, b);
  switch (rng() % 12) {
    case 0:
    case 1:
      // (Over a selection typing takes two snapshots, one for the
      // deletion: the reference tells snapshots apart by record.)
      box.deselect();
      box.caret_set(a, true);
      box.type_char("ab \n"[rng() % 4]);
      return "type";
    case 2:
      if (b > a) box.delete_range(a, b - 1, true);
      return "delete";
    case 3: {
      if (b > a) box.selection_set(a, b);
      std::string t = random_text(rng, 40) + "\r\n" + random_text(rng, 10);
      if (wide)
        box.paste_text_w(widened(t));
      else
        box.paste_text(String(t.c_str()));
      return "paste";
    }
    case 4:
      box.text_set_as_change(random_text(rng, 300).c_str(), true);
      return "replace all";
    case 5: {
      std::string t = random_text(rng, 200);
      box.change_begin(true);
      if (wide)
        box.text_set(t.c_str());
      else
        box.text_set_w(widened(t).c_str_w());
      box.change_end();
      return "mode switch";
    }
    case 6:
      if (!wide) box.apply_text_transform(upper_ascii, transform_unchanged_ok, nullptr, 0);
      return "transform";
    case 7: {
      // Memory running out once during a snapshot: this box's releaser
      // gives back its base or empties the list (with nothing to give back
      // the program would end), and what stays keeps its texts.
      bool releasable = box.undo_list.count > 0 || box.undo_base.data;
      changes_failures = releasable && rng() % 3 == 0 ? 1 : 0;
      ReallocHook before = realloc_hook_set(changes_failing_realloc);
      box.undo_push();
      realloc_hook_set(before);
      changes_failures = 0;
      return "snapshot";
    }
    case 8:
      if (box.undo_push()) box.undo_drop_last();
      return "snapshot dropped";
    case 9:
    case 10:
      if (box.undo()) reference.check_restored(box, "undo");
      return "undo";
    default:
      if (box.redo()) reference.check_restored(box, "redo");
      return "redo";
  }
}

TEST_F(EditboxTest, UndoChangesMatchWholeTexts) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    std::mt19937 rng(seed);
    EditboxControl box;
    box.multi_line_set(true);
    if (seed % 2 == 0) box.unicode_set();
    box.text_cstr_set(random_text(rng, 200).c_str());
    WholeTexts reference;
    for (int step = 0; step < 400; ++step) {
      std::string before = bytes_of(box.layout.text);
      std::string name = random_step(box, rng, reference);
      reference.check(box, before, "seed " + std::to_string(seed) + ", step " + std::to_string(step) + " " + name);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// The size limit counts every snapshot as its whole text, however little
// the list holds of it: typed characters into a text of 200,000 bytes
// reach the 2 MiB step at the eleventh snapshot, as copies would.
TEST_F(EditboxTest, UndoSizeLimitCountsWholeTexts) {
  struct Case {
    int text_bytes;
    int typed;
    int kept;
  };
  const Case cases[] = {{200000, 20, 11}, {3 * 1024 * 1024, 15, 11}, {1000, 150, 100}, {100000, 20, 20}};
  for (const Case& c : cases) {
    EditboxControl box;
    std::string text(static_cast<size_t>(c.text_bytes), 'x');
    box.text_set(text.c_str());
    box.caret_set(c.text_bytes, true);
    std::string typed;
    for (int i = 0; i < c.typed; ++i) {
      char ch = static_cast<char>('a' + i % 26);
      box.type_char(static_cast<unsigned char>(ch));
      typed += ch;
    }
    ASSERT_EQ(box.undo_list.count, c.kept) << c.text_bytes;
    // The oldest snapshots went: the first left is the text before the
    // typed - kept + 1-th character.
    EXPECT_EQ(bytes_of(box.undo_snapshot_text(0)), text + typed.substr(0, static_cast<size_t>(c.typed - c.kept)))
        << c.text_bytes;
    EXPECT_LT(box.undo_memory(), 2 * static_cast<int64_t>(c.text_bytes) + 100000) << c.text_bytes;
    // The first Undo takes a snapshot of the current text, and the limit
    // drops the oldest one again.
    int undone = 0;
    while (box.undo()) ++undone;
    EXPECT_EQ(undone, c.kept - 1) << c.text_bytes;
    EXPECT_EQ(bytes_of(box.layout.text), text + typed.substr(0, static_cast<size_t>(c.typed - c.kept + 1)))
        << c.text_bytes;
  }
}

// Restoring a snapshot far from the whole text moves the whole text there
// change by change; memory running out on the way refuses the Undo and
// leaves the text as it was.
TEST_F(EditboxTest, UndoRunningOutOfMemoryWhileMovingTheWholeText) {
  EditboxControl box;
  std::string first(50000, 'a');
  std::string second(50000, 'b');
  box.text_set(first.c_str());
  box.undo_push();
  box.text_set(second.c_str());
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(bytes_of(box.layout.text), first);
  EXPECT_TRUE(box.redo());
  EXPECT_EQ(bytes_of(box.layout.text), second);
  changes_failures = 1000000;
  changes_failing_size = 50000;
  ReallocHook before = realloc_hook_set(changes_failing_realloc);
  EXPECT_FALSE(box.undo());
  realloc_hook_set(before);
  changes_failures = 0;
  changes_failing_size = 1;
  EXPECT_EQ(bytes_of(box.layout.text), second);
  EXPECT_EQ(box.undo_list.count, 0) << "the releasers emptied the list";
  EXPECT_FALSE(box.undo());
  // The list starts again from the text as it is.
  box.type_char('!');
  EXPECT_TRUE(box.undo());
  EXPECT_EQ(bytes_of(box.layout.text), second);
}

// Setting a text primes the copy the first snapshot starts from, so the
// first change copies nothing; the releaser gives it back first.
TEST_F(EditboxTest, UndoBaseIsPrimedAndReleasedFirst) {
  EditboxControl box;
  std::string text(100000, 'p');
  box.text_set(text.c_str());
  ASSERT_NE(box.undo_base.data, nullptr);
  const char* block = box.undo_base.data;
  box.caret_set(500, true);
  box.type_char('q');
  ASSERT_EQ(box.undo_list.count, 1);
  EXPECT_EQ(box.undo_list.at(0)->text.data, block);
  EXPECT_EQ(box.undo_base.data, nullptr);
  box.undo_clear();
  EXPECT_EQ(box.undo_base.data, block) << "the whole text stays for the next list";
  EXPECT_TRUE(box.releaser.release());
  EXPECT_EQ(box.undo_base.data, nullptr);
  EXPECT_FALSE(box.releaser.release());
  // A read-only box keeps no copy.
  EditboxControl read_only;
  read_only.options |= editbox_read_only;
  read_only.text_set(text.c_str());
  EXPECT_EQ(read_only.undo_base.data, nullptr);
}

}  // namespace
