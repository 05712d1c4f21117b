// The character-set combo box: its entries against the offered table
// (alphabetical, valued by font character sets, "System Default" chosen),
// the selected set read back, its feature button, and 11383 opening the
// character map over it (the error sound when none is installed).
#include <algorithm>
#include <string>
#include <vector>

#include "composite_fixture.h"
#include "qx/composite/chooser_hooks.h"
#include "qx/composite/code_page_combo.h"
#include "qx/containers/collection.h"
#include "qx/core/charset_names.h"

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
  std::vector<std::pair<std::string, int32_t>> offered;
  CollectionPosition cursor{};
  for (const CharsetData* d = codepage_choice_first(cursor); d; d = codepage_choice_next(cursor))
    if ((d->flags & CHARSET_CHOICE_OFFERED) && d->display_name) offered.emplace_back(d->display_name, d->charset);
  ASSERT_GT(offered.size(), 2u);
  // The table's own order is not alphabetical ("System Default" first).
  ASSERT_TRUE(std::is_sorted(offered.begin(), offered.end()) == false);

  CommonCodePageComboboxControl box;
  EXPECT_TRUE(box.is_static());
  ASSERT_EQ(box.list.entries.count, static_cast<int>(offered.size()));
  std::sort(offered.begin(), offered.end());
  for (int i = 0; i < box.list.entries.count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::string(box.list.entry_text(i).c_str()), offered[i].first);
    EXPECT_EQ(box.list.entry_value(i), offered[i].second);
  }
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
