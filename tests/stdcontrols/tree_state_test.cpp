// TreeControl saved state: the options by their keys, the whole structure
// through an INI file, and damaged or short saved values.
#include <random>
#include <string>
#include <vector>

#include "qx/core/var.h"
#include "qx/stdcontrols/tree_stream.h"
#include "qx/system/ini_settings_store.h"
#include "tests/support/scratch_folder.h"
#include "tree_fixture.h"

namespace {

// Saves a tree's state to an INI file in a scratch folder and loads it into a tree, checking what
// remains after whole, short and damaged values. A test either lets a tree save itself, or writes
// hand-built bytes under the key "tree", which is also the name given to the loading tree. Saving
// and loading make the same two calls, state_save then state_load, and only store.writing sets the
// direction. Each helper opens its own store on the same path, so what one writes the next finds.
class TreeState : public TreeTest {
 protected:
  static void save(TreeControl& t, const String& file) {
    INI_SettingsStore store(file);
    store.set_path("Trees\\");
    store.writing = true;
    t.state_save(store);
    t.state_load(store);
  }
  static bool load(TreeControl& t, const String& file) {
    INI_SettingsStore store(file);
    store.set_path("Trees\\");
    store.writing = false;
    t.state_save(store);
    return t.state_load(store);
  }
  static void value_write(const String& file, const String& value) {
    INI_SettingsStore store(file);
    store.set_path("Trees\\");
    store.writing = true;
    Var v;
    v.string_set(value);
    store.exchange_escaped("tree", v);
  }
};

// Recurses through the child tables and puts each child list in brackets after its parent: a
// holding a1, followed by b, gives "a(a1),b". A null table gives an empty string.
std::string names_of(TreeBranchTable* table) {
  std::string out;
  if (!table) return out;
  for (TreeControlBranch& b : *table) {
    if (!out.empty()) out += ",";
    out += tree_text(b.name);
    if (b.has_children()) out += "(" + names_of(b.children.get()) + ")";
  }
  return out;
}

TEST_F(TreeState, OptionsAndStructureComeBack) {
  ScratchFolder folder;
  String file(folder.file_ansi("state.ini").c_str());
  TreeControl saved;
  saved.name = String("tree");
  saved.tree_flags |= tree_drag_option_offered | tree_collapsable_offered;
  saved.collapsable = 1;
  saved.auto_furl = 1;
  saved.auto_switch = 1;
  saved.drag_mode = 2;
  TreeControlBranch* a = saved.branch_add("a", nullptr, 0, nullptr);
  saved.branch_add("a1", a, 0, nullptr);
  // The length is passed because the data holds a zero byte; taken as a C string it would end
  // after "x".
  a->data.assign_exact("x\0\ny", 4);
  saved.branch_add("b", nullptr, 0, nullptr);
  saved.alphabetize_main = 1;
  save(saved, file);

  TreeControl loaded;
  loaded.name = String("tree");
  loaded.tree_flags = saved.tree_flags;
  ASSERT_TRUE(load(loaded, file));
  EXPECT_EQ(loaded.collapsable, 1);
  EXPECT_EQ(loaded.auto_furl, 1);
  EXPECT_EQ(loaded.auto_switch, 1);
  EXPECT_EQ(loaded.drag_mode, 2);
  EXPECT_EQ(loaded.alphabetize_main, 1);
  EXPECT_EQ(names_of(&loaded.main_branches), "a(a1),b");
  String data = loaded.child_find("a", nullptr)->data;
  EXPECT_EQ(std::string(data.data, data.length), std::string("x\0\ny", 4));

  // A tree without a name neither saves nor restores.
  TreeControl nameless;
  // The file still holds the state loaded above, so the missing name is what makes this fail.
  EXPECT_FALSE(load(nameless, file));
  EXPECT_EQ(nameless.main_branches.count, 0);
}

TEST_F(TreeState, ShortAndDamagedValues) {
  ScratchFolder folder;
  String file(folder.file_ansi("state.ini").c_str());
  std::vector<std::string> warnings;
  static std::vector<std::string>* seen = nullptr;
  // Assigned on each run, because the static's initializer runs only once. The hook captures
  // nothing and reaches this run's vector through the static.
  seen = &warnings;
  MessageBoxRunner before = message_box_hook_set([](const MessageBoxRequest& r) {
    seen->push_back(tree_text(r.caption) + ": " + tree_text(r.text) + " " + std::to_string(r.style));
    return box_button_first;
  });
  // Three 32-bit values, 12 bytes in all. The size counts the header itself, so header(16)
  // announces four more bytes before the branch count.
  auto header = [](uint32_t size) {
    String s;
    s.append_int32_bytes(tree_stream_magic);
    s.append_int32_bytes(0);
    s.append_int32_bytes(size);
    return s;
  };
  TreeControl t;
  t.name = String("tree");
  t.branch_add("old", nullptr, 0, nullptr);

  // Exactly the header: nothing added, no warning.
  value_write(file, header(12));
  ASSERT_TRUE(load(t, file));
  EXPECT_EQ(names_of(&t.main_branches), "old");
  EXPECT_TRUE(warnings.empty());

  // A larger header is skipped; the branches join those present.
  String longer = header(16);
  // Fills bytes 12 to 15 of the 16-byte header; the count of 1 must be read from byte 16.
  longer.append_int32_bytes(0xDEADBEEF);
  longer.append_int32_bytes(1);
  longer.append_int32_bytes(tree_record_utf16);
  longer.append_int32_bytes(2);
  longer.append("n\0", 2);
  longer.append_int32_bytes(0);
  longer.append_int32_bytes(0);
  value_write(file, longer);
  ASSERT_TRUE(load(t, file));
  EXPECT_EQ(names_of(&t.main_branches), "old,n");

  // Damage after the first record: what was read stays, with a warning.
  String damaged = header(12);
  damaged.append_int32_bytes(2);
  damaged.append_int32_bytes(tree_record_utf16);
  damaged.append_int32_bytes(2);
  damaged.append("m\0", 2);
  damaged.append_int32_bytes(0);
  damaged.append_int32_bytes(0);
  // The count promises two records, but the second ends after its flags, so only "m" is complete.
  damaged.append_int32_bytes(tree_record_utf16);
  value_write(file, damaged);
  ASSERT_TRUE(load(t, file));
  EXPECT_EQ(names_of(&t.main_branches), "old,n,m");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "Warning: A corruption was detected.  The tree may have been cut off. 25165824");

  // Shorter than a header: the tree is emptied.
  value_write(file, String("short"));
  // Five bytes cannot hold the 12-byte header. The load still returns true, yet "old,n,m" is gone.
  ASSERT_TRUE(load(t, file));
  EXPECT_EQ(t.main_branches.count, 0);
  message_box_hook_set(before);
}

}  // namespace
