// The framework settings table and its named accessors.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

#include "config_test_support.h"
#include "qx/system/display_metrics.h"
#include "qx/system/os_version.h"

namespace {

SIZE injected_screen{1024, 768};
// The display source's system metrics with the injected screen size.
int WINAPI screen_metrics_stand_in(int index) {
  if (index == SM_CXSCREEN) return injected_screen.cx;
  if (index == SM_CYSCREEN) return injected_screen.cy;
  // Other metrics come from the real system, so only the screen size is under the test's control.
  return GetSystemMetrics(index);
}

class SettingsTableTest : public ::testing::Test, public ConfigFixture {
 protected:
  void SetUp() override { build_settings_table(); }
  // Runs even when an assertion ends a test early, so a display source that lived on that test's
  // stack does not stay installed.
  void TearDown() override {
    config_seams_set(nullptr);
    display_source_set(nullptr);
  }
  // Collects the indexes of rows that have the bit. Given several bits at once, it would take a
  // row that has at least one of them.
  std::set<int> with_flag(uint32_t bit) {
    std::set<int> out;
    for (int i = 0; i < settings_count(); ++i)
      if (setting_flags(i) & bit) out.insert(i);
    return out;
  }
  String stored(const char* key) { return ini_read_string("Quillox", key, "", settings_ini_path()); }
};

// Pins the size of the table and its mix of types: 45 + 47 + 21 + 12 = 125 rows, so 124 is the
// last valid index and 125 gives null. Three rows are then compared in full. Adding a row or
// changing a default's type means changing these counts.
TEST_F(SettingsTableTest, HasTheRowsOfTheFramework) {
  ASSERT_EQ(SETTINGS_COUNT, settings_count());
  EXPECT_EQ(nullptr, setting_at(125));
  int bools = 0, ints = 0, doubles = 0, strings = 0;
  for (int i = 0; i < settings_count(); ++i) {
    switch (setting_at(i)->default_value.type) {
      case VAR_BOOL: ++bools; break;
      case VAR_INT: ++ints; break;
      case VAR_DOUBLE: ++doubles; break;
      case VAR_STRING: ++strings; break;
      default: ADD_FAILURE() << "row " << i;
    }
  }
  EXPECT_EQ(45, bools);
  EXPECT_EQ(47, ints);
  EXPECT_EQ(21, doubles);
  EXPECT_EQ(12, strings);

  Quillox_Setting* font = setting_at(0);
  EXPECT_STREQ("ControlFontFace", font->key);
  EXPECT_EQ("Arial", ns(font->default_value.to_string()));
  // The braces give the expected value the same unsigned type as the field, so the comparison does
  // not mix signed and unsigned.
  EXPECT_EQ(uint32_t{SETTING_BALLOON_GROUP | SETTING_FONT_FRAME | SETTING_CONTROL_FONT}, font->flags);
  Quillox_Setting* dns = setting_at(48);
  EXPECT_STREQ("DNS_Timeout", dns->key);
  EXPECT_EQ(30, dns->default_value.to_int());
  EXPECT_EQ(uint32_t{SETTING_KEEP_ON_RESET | SETTING_SECONDS}, dns->flags);
  Quillox_Setting* nc = setting_at(108);
  EXPECT_STREQ("NCAppearance", nc->key);
  EXPECT_EQ(2, nc->default_value.to_int());
  EXPECT_EQ(uint32_t{SETTING_CONTROL_BORDERS | SETTING_FONT_FRAME | SETTING_WINDOW_BORDER | SETTING_CAPTION_MENUBAR |
                     SETTING_SIZE | SETTING_RELAYOUT | SETTING_NONCLIENT},
            nc->flags);
}

// Small groups are pinned by index, larger ones by size only, so moving a flag between two rows of
// a large group goes unnoticed here.
TEST_F(SettingsTableTest, FlagGroups) {
  EXPECT_EQ((std::set<int>{18, 20, 22, 23, 25, 54, 59, 104, 111, 112, 120}), with_flag(SETTING_PREFERENCES_CHECK));
  EXPECT_EQ(38u, with_flag(SETTING_SKIN).size());
  EXPECT_EQ(31u, with_flag(SETTING_REPAINT).size());
  EXPECT_EQ(15u, with_flag(SETTING_RELAYOUT).size());
  EXPECT_EQ((std::set<int>{40, 45}), with_flag(SETTING_ENCIPHERED));
  EXPECT_EQ((std::set<int>{46}), with_flag(SETTING_ESCAPED));
  EXPECT_EQ((std::set<int>{48}), with_flag(SETTING_SECONDS));
}

// Only the seven listed rows have limits, from 0.0 to 1.0; in the others both limits stay null.
// Rows 42 to 45 have neither category nor form, and the rest must have both, with a tip and a help
// entry in the form text.
TEST_F(SettingsTableTest, RangesPagesAndFragments) {
  const std::set<int> ranged = {52, 55, 57, 60, 61, 62, 88};
  for (int i = 0; i < settings_count(); ++i) {
    Quillox_Setting* s = setting_at(i);
    SCOPED_TRACE(i);
    if (ranged.count(i)) {
      EXPECT_EQ(VAR_DOUBLE, s->minimum.type);
      EXPECT_DOUBLE_EQ(0.0, s->minimum.to_double());
      EXPECT_DOUBLE_EQ(1.0, s->maximum.to_double());
    } else {
      EXPECT_EQ(VAR_NULL, s->minimum.type);
      EXPECT_EQ(VAR_NULL, s->maximum.type);
    }
    EXPECT_TRUE(s->key && *s->key);
    bool pageless = i >= 42 && i <= 45;
    EXPECT_EQ(pageless, s->category == nullptr);
    EXPECT_EQ(pageless, s->form == nullptr);
    if (s->form) {
      std::string form = s->form;
      EXPECT_NE(std::string::npos, form.find("tips='"));
      EXPECT_NE(std::string::npos, form.find("help='"));
    }
  }
  // A result of 0 means that the fragment begins with this text, not merely that it contains it.
  EXPECT_EQ(0, std::string(setting_at(3)->form).find("checkbox { samerow;"));
}

// The default of row 102 is chosen while the table is built, so after the system version is
// replaced the table has to be cleared and built again to show the new choice.
TEST_F(SettingsTableTest, IconQualityFollowsTheSystem) {
  EXPECT_EQ(2, setting_at(102)->default_value.to_int());  // Wine reports 6.1
  OS_VersionSeam nt4{};
  nt4.version.dwPlatformId = VER_PLATFORM_WIN32_NT;
  nt4.version.dwMajorVersion = 4;
  os_version_seam_set(&nt4);
  settings_table_clear();
  build_settings_table();
  EXPECT_EQ(1, setting_at(102)->default_value.to_int());
  // Must be undone before the function returns, because the seam points at a local variable.
  os_version_seam_set(nullptr);
}

// The size grows with the screen's diagonal in pixels: 640 x 480 is 800 and gives 9.5, 1024 x 768
// is 1280 and gives 11, 1920 x 1080 is about 2203 and gives 14.
TEST_F(SettingsTableTest, DefaultControlFontSizeByScreenDiagonal) {
  EXPECT_DOUBLE_EQ(11.0, default_control_font_size());  // the null driver's 1024 x 768
  struct {
    SIZE screen;
    double size;
  } cases[] = {{{1920, 1080}, 14}, {{1280, 1024}, 12}, {{1024, 768}, 11}, {{640, 480}, 9.5}, {{2560, 1440}, 15}};
  // A copy of the system's source with one function exchanged; the other entries keep working as
  // usual.
  DisplaySource source = display_source_system();
  source.get_system_metrics = screen_metrics_stand_in;
  display_source_set(&source);
  for (auto& c : cases) {
    injected_screen = c.screen;
    EXPECT_DOUBLE_EQ(c.size, default_control_font_size()) << c.screen.cx << "x" << c.screen.cy;
  }
  display_source_set(nullptr);
}

TEST_F(SettingsTableTest, NamedAccessors) {
  // The accessors read the values in memory, which a freshly built table does not take from the
  // defaults by itself.
  settings_values_to_defaults();
  // Sizes are held between 2 and 50: 1 is stored as 2 and 80 as 50. The relative change then
  // starts from the limited value, 50 - 38 = 12.
  control_font_size_set(1);
  EXPECT_EQ("2", ns(stored("ControlFontSize")));
  control_font_size_set(80);
  EXPECT_EQ("50", ns(stored("ControlFontSize")));
  control_font_size_add(-38);
  EXPECT_DOUBLE_EQ(12.0, control_font_size());
  // The default of 30 seconds, already turned into milliseconds by settings_values_to_defaults.
  EXPECT_EQ(30000, dns_timeout());
  // A port outside 1 to 65535 is replaced by 53 when it is read. Both edges are tried: 0 and 65536
  // fall back, 65535 is kept.
  struct {
    int stored;
    int port;
  } ports[] = {{0, 53}, {65536, 53}, {-1, 53}, {54, 54}, {65535, 65535}};
  for (auto& p : ports) {
    setting_set_int(47, p.stored, SET_NO_WRITE | SET_NO_BROADCAST);
    EXPECT_EQ(p.port, dns_port()) << p.stored;
  }
  setting_set_double(55, 0.25, SET_NO_WRITE);
  EXPECT_NEAR(12.96, menu_font_size(), 1e-9);
  EXPECT_EQ(0, control_font_style());
  setting_set_bool(3, true, SET_NO_WRITE);
  // Turning on setting 3 adds 2 to the style, which was 0 with the defaults.
  EXPECT_EQ(2, control_font_style());
  EXPECT_EQ(8, fixed_font_style());
  // 5.0 is above the accepted range and comes back from the accessor as 2.0.
  setting_set_double(121, 5.0, SET_NO_WRITE);
  EXPECT_DOUBLE_EQ(2.0, focus_brightness());
  EXPECT_TRUE(custom_nonclient_wanted());
  EXPECT_EQ(1, control_font_charset());
  EXPECT_EQ(static_cast<int>(GetACP()), control_font_codepage());

  // SET_NO_WRITE alone still broadcasts, so the calls above have left entries that would spoil the
  // order checked next.
  ConfigRecord::broadcasts().clear();
  all_font_faces_set("Tahoma");
  std::vector<int> order;
  for (auto& b : ConfigRecord::broadcasts()) order.push_back(b.second);
  // One call changes four settings, with a broadcast for each in this order.
  EXPECT_EQ((std::vector<int>{8, 0, 56, 13}), order);
  EXPECT_EQ("Tahoma", ns(caption_font_face()));
  EXPECT_EQ("Tahoma", ns(menu_font_face()));
}

}  // namespace
