// The character-set combo box: its entries (the fifteen offered sets
// in alphabetical order, valued by font character sets, "System Default"
// chosen),
// the selected set read back, its feature button, and 11383 opening the
// character map over it (the error sound when none is installed).
#include <string>
#include <utility>
#include <vector>

#include "composite_fixture.h"
#include "qx/composite/chooser_hooks.h"
#include "qx/composite/code_page_combo.h"

namespace {

struct MapRun {
  static inline std::vector<std::pair<Control*, int32_t>> runs;
  static inline Rect placement{0, 0, -1, -1};
  static void run(Control* control, const Rect& place, int32_t charset) {
    runs.emplace_back(control, charset);
    placement = place;
  }
};

class CodePageComboTest : public CompositeTest {
 protected:
  void SetUp() override {
    CompositeTest::SetUp();
    previous_ = chooser_hooks.character_map_run;
    MapRun::runs.clear();
  }
  void TearDown() override {
    chooser_hooks.character_map_run = previous_;
    CompositeTest::TearDown();
  }
  void (*previous_)(Control*, const Rect&, int32_t) = nullptr;
};

TEST_F(CodePageComboTest, ListsTheOfferedCharacterSetsByName) {
  // The fifteen character sets offered to users, by name, each valued by
  // its font character set.
  const std::vector<std::pair<std::string, int32_t>> offered = {
      {"Arabic", 178},         {"Baltic", 186},         {"Chinese, Simplified", 134}, {"Chinese, Traditional", 136},
      {"Cyrillic", 204},       {"European, Central", 238}, {"European, Western", 0}, {"Greek", 161},
      {"Hebrew", 177},         {"Japanese", 128},       {"Korean, Hangul", 129},      {"Korean, Johab", 130},
      {"System Default", 1},   {"Thai", 222},           {"Turkish", 162},
  };
  CommonCodePageComboboxControl box;
  EXPECT_TRUE(box.is_static());
  std::vector<std::pair<std::string, int32_t>> listed;
  for (int i = 0; i < box.list.entries.count; ++i)
    listed.emplace_back(std::string(box.list.entry_text(i).c_str()), box.list.entry_value(i));
  EXPECT_EQ(listed, offered);
  // "System Default" (character set 1) chosen; the default value 1.
  EXPECT_EQ(box.selected_charset(), 1);
  EXPECT_TRUE(box.text() == "System Default");
  EXPECT_EQ(box.default_value.to_int(), 1);
  struct Case {
    const char* name;
    int32_t charset;
  } cases[] = {{"European, Western", 0}, {"Arabic", 178}, {"Cyrillic", 204}};
  for (const Case& c : cases) {
    ASSERT_TRUE(box.select_text(c.name)) << c.name;
    EXPECT_EQ(box.selected_charset(), c.charset) << c.name;
  }
  box.choice_clear(1);
  EXPECT_EQ(box.selected_charset(), 1);
}

TEST_F(CodePageComboTest, CharacterMapOpensForTheChosenSet) {
  DrawerWindow w;
  open(w);
  CommonCodePageComboboxControl box;
  ButtonControl* button = box.feature_button_add();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->command_plain, code_page_command_character_map);
  EXPECT_TRUE(button->caption.is_empty());
  EXPECT_TRUE(button->balloon_text == "Display the characters in this character set.");
  box.window_set(&w);
  box.rect_set(Rect(10, 10, 200, 30));

  // Unset: the error sound, nothing else.
  chooser_hooks.character_map_run = nullptr;
  EXPECT_TRUE(box.menu_command(code_page_command_character_map));
  EXPECT_EQ(CompositeEvents::sounds.size(), 1u);

  chooser_hooks.character_map_run = MapRun::run;
  box.select_text("Greek");
  EXPECT_TRUE(box.menu_command(code_page_command_character_map));
  box.choice_clear(1);
  EXPECT_TRUE(box.menu_command(code_page_command_character_map));
  ASSERT_EQ(MapRun::runs.size(), 2u);
  EXPECT_EQ(MapRun::runs[0].first, static_cast<Control*>(&box));
  EXPECT_EQ(MapRun::runs[0].second, 161);
  EXPECT_EQ(MapRun::runs[1].second, 1);  // nothing chosen: the default set
  Rect outer;
  box.window_rect_get(outer);
  EXPECT_TRUE(MapRun::placement == outer);
}

}  // namespace
