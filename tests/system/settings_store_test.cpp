// SettingsStore: the path walk of set_path and the base operations.
#include <gtest/gtest.h>

#include <string>

#include "qx/core/var.h"
#include "qx/system/settings_store.h"

namespace {

// Records the walk; enter fails for the segment named "bad", go_root
// answers root_ok.
class WalkStore : public SettingsStore {
 public:
  // The walk as text: "/" for a step to the root and "[name]" for each segment entered.
  std::string log;
  bool root_ok = true;
  bool exchange(const char*, Var&) override { return true; }
  bool go_root() override {
    // Logged before the answer is given, so refused steps show up too.
    log += "/";
    return root_ok;
  }
  bool enter(const char* name) override {
    log += "[" + std::string(name) + "]";
    return std::string(name) != "bad";
  }
};

// Only exchange is given: everything else is the base.
class BareStore : public SettingsStore {
 public:
  bool exchange(const char*, Var&) override { return true; }
};

}  // namespace

TEST(SettingsStore, ConstructedState) {
  BareStore s;
  EXPECT_TRUE(s.path.is_empty());
  EXPECT_FALSE(s.writing);
  EXPECT_EQ(s.separator, '\\');
  EXPECT_FALSE(s.go_root());
  EXPECT_FALSE(s.enter("x"));
  EXPECT_FALSE(s.remove("x"));
  s.go_up();
  s.clear();
}

// A segment is entered only if a separator follows it, so "A\B" enters A and leaves B alone. A
// leading separator or an empty path goes to the root, a doubled one enters an empty name, and the
// first refusal ends the walk.
TEST(SettingsStore, SetPathWalk) {
  struct Case {
    const char* path;
    bool root_ok;
    bool result;
    const char* log;
  } cases[] = {
      {"A\\B\\", true, true, "[A][B]"},
      {"A\\B", true, true, "[A]"},
      {"\\A\\", true, true, "/[A]"},
      {"\\A\\", false, false, "/"},
      {"", true, true, "/"},
      {"", false, false, "/"},
      {"A\\\\B\\", true, true, "[A][][B]"},
      {"A\\bad\\C\\", true, false, "[A][bad]"},
      {"plain", true, true, ""},
  };
  for (const Case& c : cases) {
    WalkStore s;
    s.root_ok = c.root_ok;
    EXPECT_EQ(s.set_path(c.path), c.result) << c.path;
    EXPECT_EQ(s.log, c.log) << c.path;
  }
  WalkStore s;
  EXPECT_FALSE(s.set_path(nullptr));
  EXPECT_EQ(s.log, "");
}

// With another separator the backslash is an ordinary character of a name.
TEST(SettingsStore, OtherSeparator) {
  WalkStore s;
  s.separator = '/';
  EXPECT_TRUE(s.set_path("/x/y\\z/"));
  EXPECT_EQ(s.log, "/[x][y\\z]");
}

// The base refuses both the root and every segment. "A" still succeeds, because without a
// separator there is no step to take.
TEST(SettingsStore, BaseWithoutRootRefusesAbsolutePaths) {
  BareStore s;
  EXPECT_FALSE(s.set_path("\\A\\"));
  EXPECT_FALSE(s.set_path(""));
  EXPECT_FALSE(s.set_path("A\\"));
  EXPECT_TRUE(s.set_path("A"));
}
