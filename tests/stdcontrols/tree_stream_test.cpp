// The branch stream: golden bytes of both forms, the reader's checks on
// damaged and hostile streams, and randomized round trips through the
// stream, the clipboard and paste.
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "qx/core/string_stream.h"
#include "qx/system/clipboard.h"
#include "qx/system/ini_settings_store.h"
#include "qx/window/ole_drag_drop.h"
#include "qx/stdcontrols/tree_stream.h"
#include "tests/support/scratch_folder.h"
#include "tree_fixture.h"

namespace {

class TreeStream : public TreeTest {};

using Bytes = std::vector<uint8_t>;

Bytes bytes_of(const String& s) {
  return Bytes(reinterpret_cast<const uint8_t*>(s.data), reinterpret_cast<const uint8_t*>(s.data) + s.length);
}

String string_of(const Bytes& b) {
  String s;
  s.assign_exact(reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size()));
  return s;
}

// Builds streams by hand: 32-bit values, UTF-16 names of ASCII text, bytes.
struct StreamBuilder {
  Bytes b;
  StreamBuilder& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  StreamBuilder& name(const char* ascii) {
    std::string s(ascii);
    u32(static_cast<uint32_t>(s.size() * 2));
    for (char c : s) {
      b.push_back(static_cast<uint8_t>(c));
      b.push_back(0);
    }
    return *this;
  }
  StreamBuilder& raw(const char* text, int n) {
    b.insert(b.end(), text, text + n);
    return *this;
  }
  // A leaf record with a UTF-16 name and no data.
  StreamBuilder& leaf(const char* ascii) { return u32(tree_record_utf16).name(ascii).u32(0).u32(0); }
  StreamBuilder& clip() { return u32(tree_stream_magic).u32(1); }
  String str() const { return string_of(b); }
};

// A: alphabetised, data "xy", with child B; C beside it. A tree that is not
// collapsable keeps every branch expanded.
void three_branches(TreeControl& t) {
  TreeControlBranch* a = t.branch_add("A", nullptr, 0, nullptr);
  a->data = String("xy");
  a->flags |= branch_alphabetized;
  t.branch_add("B", a, 0, nullptr);
  t.branch_add("C", nullptr, 0, nullptr);
}

TEST_F(TreeStream, GoldenBytesOfBothForms) {
  TreeControl t;
  three_branches(t);
  String clip;
  tree_branch_stream_make(t, *t.child_find("A", nullptr), clip);
  const Bytes record_a = {0x00, 0x00, 0x0A, 0x40, 0x02, 0x00, 0x00, 0x00, 'A',  0x00, 0x02, 0x00, 0x00, 0x00,
                          'x',  'y',  0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x40, 0x02, 0x00, 0x00, 0x00,
                          'B',  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  Bytes want = {0x81, 0xC2, 0x9B, 0x4F, 0x01, 0x00, 0x00, 0x00};
  want.insert(want.end(), record_a.begin(), record_a.end());
  EXPECT_EQ(bytes_of(clip), want);

  t.alphabetize_main = 1;
  String state;
  tree_state_stream_make(t, state);
  want = {0x81, 0xC2, 0x9B, 0x4F, 0x00, 0x00, 0x08, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00};
  want.insert(want.end(), record_a.begin(), record_a.end());
  const Bytes record_c = {0x00, 0x00, 0x02, 0x40, 0x02, 0x00, 0x00, 0x00, 'C', 0x00,
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  want.insert(want.end(), record_c.begin(), record_c.end());
  EXPECT_EQ(bytes_of(state), want);

  // Expanded bits are left out while the tree collapses on its own; the
  // enciphered bit marks every record of a tree that enciphers its names.
  t.auto_furl = 1;
  t.tree_flags |= tree_names_enciphered;
  tree_branch_stream_make(t, *t.child_find("C", nullptr), clip);
  Bytes got = bytes_of(clip);
  ASSERT_GE(got.size(), 12u);
  EXPECT_EQ(Bytes(got.begin() + 8, got.begin() + 12), (Bytes{0x00, 0x20, 0x00, 0x40}));
}

// What a crafted stream under an empty tree leaves: the read's result and
// the names added at the top level.
struct ReadCase {
  const char* what;
  Bytes stream;  // after the clipboard header
  bool ok;
  const char* names;
};

std::string top_names(TreeControl& t) {
  std::string out;
  for (TreeControlBranch& b : t.main_branches) {
    if (!out.empty()) out += ",";
    out += tree_text(b.name);
  }
  return out;
}

TEST_F(TreeStream, ReaderChecksEveryLength) {
  auto s = [] { return StreamBuilder(); };
  std::vector<ReadCase> cases = {
      {"an ended stream is an empty list", s().b, true, ""},
      {"one leaf", s().u32(1).leaf("A").b, true, "A"},
      {"a count above the limit adds nothing", s().u32(tree_stream_count_limit + 1).leaf("A").b, false, ""},
      {"a count read as unsigned", s().u32(0xFFFFFFFF).leaf("A").b, false, ""},
      {"flags cut off", s().u32(1).b, false, ""},
      {"a negative name length", s().u32(1).u32(tree_record_utf16).u32(0xFFFFFFFE).b, false, ""},
      {"a name longer than the stream", s().u32(1).u32(tree_record_utf16).u32(0x7FFFFFF0).u32(0).b, false, ""},
      {"an odd UTF-16 name length", s().u32(1).u32(tree_record_utf16).u32(3).raw("abc", 3).u32(0).u32(0).b, false,
       ""},
      {"an empty name", s().u32(1).u32(tree_record_utf16).u32(0).u32(0).u32(0).b, true, ""},
      {"an old 8-bit name", s().u32(1).u32(0).u32(2).raw("Ab", 2).u32(0).u32(0).b, true, "Ab"},
      {"a negative data length keeps the branch",
       s().u32(1).u32(tree_record_utf16).name("A").u32(0x80000000).b, false, "A"},
      {"data as long as the bytes left", s().u32(1).u32(tree_record_utf16).name("A").u32(4).u32(0).b, false, "A"},
      {"a damaged second record keeps the first", s().u32(2).leaf("A").u32(tree_record_utf16).u32(9).b, false,
       "A"},
      {"an unreadable enciphered name",
       s().u32(1).u32(tree_record_utf16 | tree_record_enciphered).u32(6).raw("abcdef", 6).u32(0).u32(0).b, false,
       ""},
      {"a duplicate is numbered", s().u32(2).leaf("A").leaf("a").b, true, "A,a1"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    TreeControl t;
    StringStream in;
    in.text = string_of(c.stream);
    EXPECT_EQ(tree_branches_read(t, in, nullptr, false, nullptr), c.ok);
    EXPECT_EQ(top_names(t), c.names);
  }
}

TEST_F(TreeStream, OldNamesAreCodePage1252AndDataMayBeSkipped) {
  TreeControl t;
  StringStream in;
  in.text = StreamBuilder().u32(1).u32(0).u32(1).raw("\x80", 1).u32(3).raw("a\0b", 3).u32(0).str();
  ASSERT_TRUE(tree_branches_read(t, in, nullptr, false, nullptr));
  TreeControlBranch& b = t.main_branches.oldest->value;
  ASSERT_EQ(b.name.length_w(), 1);
  EXPECT_EQ(b.name.c_str_w()[0], 0x20AC);
  EXPECT_EQ(bytes_of(b.data), (Bytes{'a', 0, 'b'}));

  TreeControl skipped;
  in.cursor = 0;
  ASSERT_TRUE(tree_branches_read(skipped, in, nullptr, true, nullptr));
  EXPECT_TRUE(skipped.main_branches.oldest->value.data.is_empty());
}

// Levels 0 .. tree_level_limit read, with the empty child list of the
// deepest record; one record deeper does not.
TEST_F(TreeStream, NestingHasALimit) {
  for (int levels : {tree_stream_depth_limit, tree_stream_depth_limit + 1, tree_stream_depth_limit + 2}) {
    SCOPED_TRACE(levels);
    StreamBuilder s;
    for (int i = 0; i < levels; ++i) s.u32(1).u32(tree_record_utf16).name("n").u32(0);
    s.u32(0);
    TreeControl t;
    StringStream in;
    in.text = s.str();
    EXPECT_EQ(tree_branches_read(t, in, nullptr, false, nullptr), levels <= tree_level_limit + 1);
    // What was read before the limit stays.
    EXPECT_EQ(t.main_branches.count, 1);
  }
}

// A chain of `levels` branches named "n" under the parent; the deepest one.
TreeControlBranch* chain_add(TreeControl& t, TreeControlBranch* parent, int levels) {
  for (int i = 0; i < levels; ++i) {
    TreeControlBranch* b = t.branch_add("n", parent, 0, nullptr);
    if (!b) break;
    parent = b;
  }
  return parent;
}

int deepest_level(TreeControl& t) {
  int deepest = -1;
  std::vector<TreeBranchTable*> tables = {&t.main_branches};
  while (!tables.empty()) {
    TreeBranchTable* table = tables.back();
    tables.pop_back();
    for (TreeControlBranch& b : *table) {
      if (b.level > deepest) deepest = b.level;
      if (b.children.get()) tables.push_back(b.children.get());
    }
  }
  return deepest;
}

// The saved state of the tree, read into a new tree: the result and the
// deepest level read.
std::pair<int, int> state_read_back(TreeControl& t) {
  String state;
  tree_state_stream_make(t, state);
  TreeControl back;
  int result = tree_state_stream_read(back, state);
  return {result, deepest_level(back)};
}

// Whatever the tree holds, its saved state reads back whole: adding stops
// at the deepest level, and a paste or a drop counts the levels from its
// target's own level.
TEST_F(TreeStream, TheDeepestBranchesTheTreeHoldsReadBack) {
  TreeControl t;
  t.tree_flags |= tree_children_insertable | tree_main_insertable;
  TreeControlBranch* deepest = chain_add(t, nullptr, tree_level_limit + 1);
  ASSERT_EQ(deepest->level, tree_level_limit);
  EXPECT_EQ(t.branch_add("deeper", deepest, 0, nullptr), nullptr);
  EXPECT_FALSE(t.may_insert(deepest));
  EXPECT_TRUE(t.may_insert(deepest->parent));
  EXPECT_EQ(state_read_back(t), std::make_pair(int{tree_state_read}, tree_level_limit));

  // A path that would reach below the deepest level stops there.
  t.current = deepest->parent;
  EXPECT_EQ(t.branch_add_w(w("x\\y"), nullptr, tree_add_path, nullptr), nullptr);
  EXPECT_EQ(deepest_level(t), tree_level_limit);

  // A chain of 1,000 levels pasted under a branch at level 4.
  TreeControl source;
  chain_add(source, nullptr, tree_level_limit);
  String clip;
  tree_branch_stream_make(source, source.main_branches.oldest->value, clip);
  for (bool dropped : {false, true}) {
    SCOPED_TRACE(dropped);
    TreeControl target;
    TreeControlBranch* nested = chain_add(target, nullptr, 5);
    ASSERT_EQ(nested->level, 4);
    TreeControlBranch* pasted = nullptr;
    uint32_t flags = dropped ? uint32_t{tree_paste_make_current} : 0u;
    ASSERT_TRUE(target.paste_branch(nested, clip, flags, &pasted));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->level, 5);
    EXPECT_EQ(target.paste_complete, 0);  // cut off at the deepest level
    EXPECT_EQ(deepest_level(target), tree_level_limit);
    EXPECT_EQ(state_read_back(target), std::make_pair(int{tree_state_read}, tree_level_limit));
  }
  // Pasted at the top it fits whole.
  TreeControl top;
  ASSERT_TRUE(top.paste_branch(nullptr, clip, 0, nullptr));
  EXPECT_EQ(top.paste_complete, 1);
  EXPECT_EQ(deepest_level(top), tree_level_limit - 1);
}

// ---- randomized round trips ----

// Names of any UTF-16 the tree keeps: printable units, the separator,
// surrogate pairs, empty and long names.
String random_name(std::mt19937& rng) {
  String name;
  int shape = rng() % 10;
  int n = shape == 0 ? 0 : shape == 1 ? 200 + rng() % 400 : 1 + rng() % 12;
  for (int i = 0; i < n; ++i) {
    switch (rng() % 6) {
      case 0:
        name.append_wchar(static_cast<wchar_t>(0xD800 + rng() % 0x400));
        name.append_wchar(static_cast<wchar_t>(0xDC00 + rng() % 0x400));
        break;
      case 1:
        name.append_wchar(L'\\');
        break;
      case 2:
        name.append_wchar(static_cast<wchar_t>(0x100 + rng() % 0xD000));
        break;
      default:
        name.append_wchar(static_cast<wchar_t>(L'a' + rng() % 26));
    }
  }
  return name;
}

String random_data(std::mt19937& rng) {
  String data;
  int n = rng() % 301;
  char* p = n > 0 ? data.length_exact_set(n) : nullptr;
  for (int i = 0; i < n; ++i) p[i] = static_cast<char>(rng() % 4 == 0 ? 0 : rng());
  return data;
}

void random_tree(TreeControl& t, std::mt19937& rng) {
  int total = 1 + rng() % 2000;
  std::vector<TreeControlBranch*> made;
  for (int i = 0; i < total; ++i) {
    TreeControlBranch* parent = nullptr;
    if (!made.empty() && rng() % 5 != 0) {
      parent = made[rng() % made.size()];
      if (parent->level >= 7) parent = parent->parent;
    }
    TreeControlBranch* b = t.branch_add_w(random_name(rng), parent, tree_add_number, nullptr);
    b->data = random_data(rng);
    b->flags = (b->flags & ~(branch_alphabetized | branch_unfurled)) | (rng() % 2 ? uint32_t{branch_alphabetized} : 0u) |
               (rng() % 2 ? uint32_t{branch_unfurled} : 0u);
    made.push_back(b);
  }
}

// Every name, data byte, chain order and carried bit equal, level by level.
void expect_same_tables(TreeControl& a, TreeBranchTable* ta, TreeControl& b, TreeBranchTable* tb,
                        bool with_data) {
  int na = ta ? ta->count : 0, nb = tb ? tb->count : 0;
  ASSERT_EQ(na, nb);
  if (!na) return;
  uint32_t carried = branch_alphabetized | (a.auto_furl ? 0u : uint32_t{branch_unfurled});
  auto* ea = ta->oldest;
  auto* eb = tb->oldest;
  for (; ea && eb; ea = ea->next, eb = eb->next) {
    ASSERT_EQ(bytes_of(ea->value.name), bytes_of(eb->value.name));
    if (with_data) ASSERT_EQ(bytes_of(ea->value.data), bytes_of(eb->value.data));
    else ASSERT_TRUE(eb->value.data.is_empty());
    ASSERT_EQ(ea->value.flags & carried, eb->value.flags & carried);
    expect_same_tables(a, ea->value.children.get(), b, eb->value.children.get(), with_data);
  }
}

void settings_like(const TreeControl& from, TreeControl& to) {
  to.tree_flags = from.tree_flags;
  to.auto_furl = from.auto_furl;
  to.collapsable = from.collapsable;
}

TEST_F(TreeStream, RandomTreesTravelWhole) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    TreeControl t;
    t.collapsable = rng() % 2;
    t.auto_furl = rng() % 3 == 0;
    if (rng() % 2) t.tree_flags |= tree_names_enciphered;
    t.alphabetize_main = rng() % 2;
    random_tree(t, rng);

    // The saved-state form.
    String state;
    tree_state_stream_make(t, state);
    TreeControl back;
    settings_like(t, back);
    ASSERT_EQ(tree_state_stream_read(back, state), tree_state_read);
    EXPECT_EQ(back.alphabetize_main, t.alphabetize_main);
    expect_same_tables(t, &t.main_branches, back, &back.main_branches, true);
    String again;
    tree_state_stream_make(back, again);
    ASSERT_TRUE(again == state);

    // The clipboard form of one main branch, pasted at the top level.
    TreeControlBranch* first = &t.main_branches.oldest->value;
    String clip;
    tree_branch_stream_make(t, *first, clip);
    TreeControl pasted;
    settings_like(t, pasted);
    TreeControlBranch* got = nullptr;
    ASSERT_TRUE(pasted.paste_branch(nullptr, clip, tree_paste_no_data * (seed % 2), &got));
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(bytes_of(got->name) == bytes_of(first->name));
    expect_same_tables(t, first->children.get(), pasted, got->children.get(), seed % 2 == 0);
    if (seed % 2 == 0) {
      String clip_again;
      tree_branch_stream_make(pasted, *got, clip_again);
      ASSERT_TRUE(clip_again == clip);
    }
  }
}

// The same random trees through the real clipboard, the drag data
// object's GetData and an INI file: every name, data byte, order and bit
// comes back, and writing again gives the same bytes.
TEST_F(TreeStream, RandomTreesTravelThroughTheClipboardDragDataAndAnIniFile) {
  ScratchFolder folder;
  String file(folder.file_ansi("trees.ini").c_str());
  for (uint32_t seed = 1001; seed <= 1030; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    TreeControl t;
    t.name = String("tree");
    t.collapsable = rng() % 2;
    t.auto_furl = rng() % 3 == 0;
    if (rng() % 2) t.tree_flags |= tree_names_enciphered;
    t.alphabetize_main = rng() % 2;
    random_tree(t, rng);
    TreeControlBranch* first = &t.main_branches.oldest->value;
    String clip;
    tree_branch_stream_make(t, *first, clip);

    // The clipboard, pasted at the top level of an empty tree.
    ASSERT_TRUE(t.copy_branch(first, false));
    TreeControl pasted;
    settings_like(t, pasted);
    ASSERT_TRUE(pasted.clipboard_paste(false));
    EXPECT_TRUE(pasted.paste_complete);
    ASSERT_EQ(pasted.main_branches.count, 1);
    TreeControlBranch* got = &pasted.main_branches.oldest->value;
    EXPECT_TRUE(bytes_of(got->name) == bytes_of(first->name));
    EXPECT_TRUE(bytes_of(got->data) == bytes_of(first->data));
    expect_same_tables(t, first->children.get(), pasted, got->children.get(), true);
    String clip_again;
    tree_branch_stream_make(pasted, *got, clip_again);
    ASSERT_TRUE(clip_again == clip);

    // The drag data object hands out the same bytes.
    auto* data = new DataObject();
    ASSERT_TRUE(t.drag_data_fill(0, reinterpret_cast<ControlArg>(data), first));
    String dragged;
    ASSERT_TRUE(data_object_get(data, t.clipboard_format_get(), dragged));
    if (data->Release() == 0) delete data;
    ASSERT_TRUE(dragged == clip);

    // The saved state through the INI file.
    {
      INI_SettingsStore store(file);
      store.set_path("Trees\\");
      store.writing = true;
      t.state_save(store);
      ASSERT_TRUE(t.state_load(store));
    }
    TreeControl loaded;
    loaded.name = String("tree");
    settings_like(t, loaded);
    {
      INI_SettingsStore store(file);
      store.set_path("Trees\\");
      store.writing = false;
      loaded.state_save(store);
      ASSERT_TRUE(loaded.state_load(store));
    }
    EXPECT_EQ(loaded.alphabetize_main, t.alphabetize_main);
    expect_same_tables(t, &t.main_branches, loaded, &loaded.main_branches, true);
    String state, state_again;
    tree_state_stream_make(t, state);
    tree_state_stream_make(loaded, state_again);
    ASSERT_TRUE(state_again == state);
  }
}

// ---- the clipboard ----

TEST_F(TreeStream, CopyCutAndPasteNeverLoseABranch) {
  RecordingTree t;
  three_branches(t);
  TreeControlBranch* a = t.child_find("A", nullptr);
  EXPECT_FALSE(t.copy_branch(nullptr, false));
  TreeEvents::log.clear();
  ASSERT_TRUE(t.copy_branch(a, false));
  EXPECT_EQ(TreeEvents::text(), "tree query 5");
  EXPECT_NE(t.clipboard_format, 0u);
  EXPECT_EQ(t.clipboard_format_get(), register_clipboard_format("Tree Clipboard Format"));

  // Pasted onto its own parent (the top level): a numbered duplicate beside it.
  ASSERT_TRUE(t.clipboard_paste(false));
  EXPECT_EQ(top_names(t), "A,C,A1");
  TreeControlBranch* a1 = t.child_find("A1", nullptr);
  ASSERT_NE(a1, nullptr);
  EXPECT_EQ(t.current, a1);
  EXPECT_EQ(bytes_of(a1->data), (Bytes{'x', 'y'}));
  EXPECT_EQ(chain_names(a1->children.get()), "B");

  // The empty structure: names and nesting without data, under C.
  TreeControlBranch* c = t.child_find("C", nullptr);
  ASSERT_TRUE(t.select_branch(c, 0, tree_change_plain));
  ASSERT_TRUE(t.clipboard_paste(true));
  TreeControlBranch* ca = t.child_find("A", c);
  ASSERT_NE(ca, nullptr);
  EXPECT_EQ(t.current, ca);
  EXPECT_TRUE(ca->data.is_empty());
  EXPECT_TRUE(ca->flags & branch_alphabetized);
  EXPECT_EQ(chain_names(ca->children.get()), "B");

  // Cut removes the branch once the clipboard holds it.
  ASSERT_TRUE(t.copy_branch(c, true));
  EXPECT_EQ(top_names(t), "A,A1");
  TreeControl other;
  ASSERT_TRUE(other.clipboard_paste(false));
  EXPECT_EQ(top_names(other), "C");
  EXPECT_EQ(chain_names(other.child_find("C", nullptr)->children.get()), "A");
}

TEST_F(TreeStream, DragDataCarriesTheClipboardForm) {
  TreeControl t;
  three_branches(t);
  TreeControlBranch* a = t.child_find("A", nullptr);
  auto* data = new DataObject();
  ASSERT_TRUE(t.drag_data_fill(0, reinterpret_cast<ControlArg>(data), a));
  String got;
  ASSERT_TRUE(data_object_get(data, t.clipboard_format_get(), got));
  data->Release();
  String want;
  tree_branch_stream_make(t, *a, want);
  EXPECT_TRUE(got == want);
  TreeControl other;
  TreeControlBranch* pasted = nullptr;
  ASSERT_TRUE(other.paste_branch(nullptr, got, 0, &pasted));
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(chain_names(pasted->children.get()), "B");
}

TEST_F(TreeStream, PasteNeedsTheHeader) {
  TreeControl t;
  TreeControlBranch* out = reinterpret_cast<TreeControlBranch*>(&t);
  EXPECT_FALSE(t.paste_branch(nullptr, StreamBuilder().u32(tree_stream_magic).str(), 0, &out));
  EXPECT_EQ(out, nullptr);
  EXPECT_FALSE(t.paste_branch(nullptr, StreamBuilder().u32(0x12345678).u32(1).leaf("A").str(), 0, nullptr));
  // A partial read still counts as pasted; what was read stays.
  EXPECT_TRUE(t.paste_branch(nullptr, StreamBuilder().clip().u32(tree_record_utf16).name("A").u32(77).str(), 0,
                             &out));
  EXPECT_EQ(top_names(t), "A");
  EXPECT_EQ(t.main_branches.count, 1);
}

}  // namespace
