// Skins: the colour accessors, skin files and their versions, loading with
// its flags, the built-in skin, saving, switching and stepping.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "qx/controls/control_flags.h"
#include "qx/core/dynamic_library.h"
#include "qx/stdcontrols/balloon_help.h"
#include "qx/system/os_version.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/picture.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_settings.h"
#include "skin_test_support.h"

namespace {

// Drives the skin functions against state that is global to the process: the surfaces, the
// settings table, the skin's name and version, and the ini files in scratch folders. SkinFixture
// sets up the settings and default colours before each test; a test then changes some values,
// loads, saves or switches a skin, and compares memory, files and recorded broadcasts. Colours are
// compared as BGR numbers, so the text "1,2,3" reads back as 0x030201. Replaced hooks are global
// too: the fixture takes back the skin seams, while the picture loader and the system version are
// restored by the tests that replace them.
constexpr int setting_odd_row_brightness = 113;

using SkinAccessors = SkinFixture;
using SkinFiles = SkinFixture;
using SkinLoading = SkinFixture;
using BuiltinSkin = SkinFixture;
using SkinSwitching = SkinFixture;

// The lambda captures nothing, so it can be passed as a plain callback, and the vector travels
// through the user pointer. Sorting makes the comparison independent of the order in which the
// files are found.
std::vector<std::string> names_listed() {
  std::vector<std::string> names;
  list_skin_files([](const String& name, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(name.c_str()); },
                  &names);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST_F(SkinAccessors, IndexesOutsideTheTableAnswerNeutrally) {
  EXPECT_NE(skin_element(87), nullptr);
  EXPECT_EQ(skin_element(88), nullptr);
  EXPECT_EQ(skin_element(-1), nullptr);
  // Preset to a value no answer uses, so the check for -1 proves that a failing call still writes
  // its output.
  int out = 5;
  EXPECT_FALSE(skin_color(out, 88));
  EXPECT_EQ(out, -1);
  EXPECT_TRUE(skin_element_is_custom(200));
  EXPECT_EQ(skin_element_display_name(88), nullptr);
  EXPECT_STREQ(skin_element_display_name(0), "window background");
  out = 5;
  EXPECT_FALSE(skin_element_default(out, -3));
  EXPECT_EQ(out, -1);
  // Background elements (bit 0x1) are not custom; text elements are.
  EXPECT_FALSE(skin_element_is_custom(0));
  EXPECT_TRUE(skin_element_is_custom(1));
  // An element can be valid and still have no system colour; the call then fails in the same way
  // as for a bad index.
  EXPECT_FALSE(skin_element_system_color(out, element_disabled_background));
  EXPECT_EQ(out, -1);
  skin_color_set(88, 0x123456);  // ignored
}

TEST_F(SkinAccessors, ResetsGiveDefaultsAndSystemColours) {
  skin_color_set(element_caption_active, 0x010203);
  // A gradient, so the reset has to restore the whole surface: is_plain_color below would fail if
  // only the first colour were put back.
  skin_element(0)->from_text("1,2,3;ctype=2;color2=4,5,6");
  reset_skin_colors();
  int out;
  ASSERT_TRUE(skin_color(out, element_caption_active));
  EXPECT_EQ(out, 0xD1B499);  // #99B4D1
  for (int i = 0; i < skin_element_count; ++i) EXPECT_TRUE(skin_element(i)->is_plain_color(default_of(i))) << i;
  // Elements tied to a system colour take the current one, and the others fall back to their
  // defaults, so the loop asks each element which of the two to expect.
  reset_system_colors();
  for (int i = 0; i < skin_element_count; ++i) {
    int system;
    if (skin_element_system_color(system, i))
      EXPECT_EQ(color_of(i), GetSysColor(skin_element_info(i)->system_color)) << i;
    else
      EXPECT_EQ(color_of(i), default_of(i)) << i;
  }
}

TEST_F(SkinFiles, PathsVersionsAndNames) {
  // A bare name is trimmed, given its extension and placed in the shared folder. A blank or null
  // name gives no path, and a full path passes through unchanged.
  EXPECT_EQ(std::string(skin_file_path("  Air  ").c_str()), std::string(shared_path(L"Air.skin").c_str()));
  EXPECT_EQ(std::string(skin_file_path("   ").c_str()), "");
  EXPECT_EQ(std::string(skin_file_path(nullptr).c_str()), "");
  EXPECT_EQ(std::string(skin_file_path("C:\\skins\\Blue.skin").c_str()), "C:\\skins\\Blue.skin");

  put_skin(L"Air.skin", "[Colors]\r\nWindowBackground=1,2,3\r\n");
  put_skin(L"Rain.skin", "[Meta]\r\nVersion=7\r\n");
  put_skin(L"notes.txt", "x");
  EXPECT_EQ(skin_file_version(shared_path(L"Air.skin")), 0);
  EXPECT_EQ(skin_file_version(shared_path(L"Rain.skin")), 7);
  // A bump raises only a version that is already there: Air.skin has none and stays at 0, while
  // Rain.skin goes from 7 to 8. Giving a file its first version takes set_skin_file_version.
  bump_skin_file_version(shared_path(L"Air.skin"));
  EXPECT_EQ(skin_file_version(shared_path(L"Air.skin")), 0);
  bump_skin_file_version(shared_path(L"Rain.skin"));
  EXPECT_EQ(skin_file_version(shared_path(L"Rain.skin")), 8);
  set_skin_file_version(shared_path(L"Air.skin"), 3);
  EXPECT_EQ(skin_file_version(shared_path(L"Air.skin")), 3);
  // The names come without their extension, and notes.txt is left out.
  EXPECT_EQ(names_listed(), (std::vector<std::string>{"Air", "Rain"}));

  EXPECT_STREQ(default_skin_name(), "Zurareverov.skin");
  default_skin_name_set("Mine.skin");
  EXPECT_STREQ(default_skin_name(), "Mine.skin");
  // Null takes back the override, so the built-in name answers again.
  default_skin_name_set(nullptr);
  EXPECT_STREQ(default_skin_name(), "Zurareverov.skin");

  skin_name_set("Air.skin");
  skin_version_set(4);
  EXPECT_STREQ(skin_name().c_str(), "Air.skin");
  EXPECT_EQ(skin_version(), 4);
  EXPECT_EQ(std::wstring(skin_name_w().c_str_w()), L"Air.skin");
}

TEST_F(SkinFiles, TheFamiliarSkinFollowsTheSystem) {
  struct Case {
    DWORD major, minor;
    const char* skin;
  } cases[] = {{6, 1, "Air.skin"}, {6, 0, "Air.skin"}, {5, 1, "Experience.skin"}, {5, 0, "Old School.skin"}};
  EXPECT_STREQ(familiar_skin_name(), "Air.skin");  // Wine reports 6.1 or later
  // Both 6.x versions give the same skin, whereas 5.1 and 5.0 are told apart by their minor
  // number.
  for (const Case& c : cases) {
    OS_VersionSeam seam{};
    seam.version.dwOSVersionInfoSize = sizeof seam.version;
    seam.version.dwMajorVersion = c.major;
    seam.version.dwMinorVersion = c.minor;
    seam.version.dwPlatformId = VER_PLATFORM_WIN32_NT;
    os_version_seam_set(&seam);
    EXPECT_STREQ(familiar_skin_name(), c.skin) << c.major << "." << c.minor;
  }
  // Back to the real system version; SkinFixture's own destructor clears only the skin seams, so a
  // version left here could reach later tests.
  os_version_seam_set(nullptr);
}

TEST_F(SkinLoading, TheExampleLineReadsWithAndWithoutTickMarks) {
  for (const char* line : {"50,114,210;ctype=4;color2='50,114,210';color3='96,146,220'",
                           "50,114,210;ctype=4;color2=50,114,210;color3=96,146,220"}) {
    // Each spelling starts from the defaults, so the second cannot pass on what the first one left
    // behind.
    reset_skin_colors();
    INI_File ini;
    ini.parse(String::from_concat("[Colors]\r\nWindowCaptionBackgroundActive=", line, "\r\n", nullptr));
    EXPECT_TRUE(apply_colors_from_ini(ini, 0)) << line;
    const Surface& s = *skin_element(element_caption_active);
    EXPECT_EQ(s.ctype, 4) << line;
    // 50,114,210 is 32, 72, D2 in hex, stored with blue highest.
    EXPECT_EQ(s.color1, 0xD27232u) << line;
    EXPECT_EQ(s.color2, 0xD27232u) << line;
    EXPECT_EQ(s.color3, 0xDC9260u) << line;
    // Nothing else changed without the defaulting flags.
    EXPECT_TRUE(skin_element(0)->is_plain_color(default_of(0)));
  }
}

// A skin file asking for a huge image is held to the surface editor's
// ranges as it is read.
TEST_F(SkinLoading, SurfacesOfASkinAreBounded) {
  reset_skin_colors();
  INI_File ini;
  ini.parse(String("[Colors]\r\nWindowBackground=1,2,3;itype=3;widthf=1000;height=-700;offsetx=99999\r\n"));
  EXPECT_TRUE(apply_colors_from_ini(ini, 0));
  const Surface& s = *skin_element(0);
  // Each value is outside its range and is moved to the nearest limit instead of being refused:
  // the factor 1000 and the offset 99999 to their maxima, and the height -700 to -100.
  EXPECT_FLOAT_EQ(s.widthf, surface_factor_max);
  EXPECT_EQ(s.height, -100);
  EXPECT_EQ(s.offsetx, surface_size_max);
}

namespace {
// Counts the calls of counting_loader. It outlives a single test, so the test sets it to 0 first.
int loads = 0;
// Replaces the picture loader without touching a disk: it drops the old picture and succeeds for
// one file name only. It never creates a picture, so the surface's image type afterwards depends
// on the answer alone.
bool counting_loader(Surface& s) {
  ++loads;
  s.picture_delete();
  return s.imagefile.equals("good.bmp");
}
}  // namespace

TEST_F(SkinLoading, TexturesLoadOnceAndFailingOnesLeaveThePlainColour) {
  // The loader is one global hook; the old one is kept here and put back at the end of the test.
  SurfacePictureLoader previous = surface_picture_loader_set(counting_loader);
  loads = 0;
  INI_File ini;
  ini.parse(String("[Colors]\r\nWindowBackground=1,2,3;ctype=0;itype=3;imagefile=good.bmp\r\n"
                   "WindowText=4,5,6;ctype=0;itype=3;imagefile=missing.bmp\r\n"));
  EXPECT_TRUE(apply_colors_from_ini(ini, 0));
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(skin_element(0)->itype, surface_image_tiled);
  // After a failed load the image type is cleared, but the colour of the same line, 4,5,6, still
  // applies.
  EXPECT_EQ(skin_element(1)->itype, surface_image_none);
  EXPECT_EQ(color_of(1), 0x060504u);
  // The same text again is not parsed again (no second load).
  INI_File again;
  // text_of gives the element's current text, so this file asks for exactly what is already there.
  // The call then reports no change, and the load count stays at 2.
  again.parse(String::from_concat("[Colors]\r\nWindowBackground=", text_of(0).c_str(), "\r\n", nullptr));
  EXPECT_FALSE(apply_colors_from_ini(again, 0));
  EXPECT_EQ(loads, 2);
  surface_picture_loader_set(previous);
}

// The paths cover UNC names with either slash, a device path, a leading bar and the NT prefix. In
// each case the picture is refused while the plain colour of the line is kept.
TEST_F(SkinLoading, NetworkAndDeviceImagePathsAreNeverOpened) {
  for (const char* path : {"\\\\127.0.0.1\\share\\x.bmp", "\\\\.\\PhysicalDrive0", "//127.0.0.1/share/x.bmp",
                           "|\\\\127.0.0.1\\share\\x.bmp", "\\??\\UNC\\127.0.0.1\\share\\x.bmp"}) {
    reset_skin_colors();
    INI_File ini;
    ini.parse(String::from_concat("[Colors]\r\nWindowBackground=1,2,3;ctype=0;itype=1;imagefile=", path, "\r\n",
                                  nullptr));
    apply_colors_from_ini(ini, 0);
    EXPECT_EQ(skin_element(0)->itype, surface_image_none) << path;
    EXPECT_EQ(skin_element(0)->picture, nullptr) << path;
    EXPECT_EQ(color_of(0), 0x030201u) << path;
    // Only a lookup, so the check cannot load the picture itself; a null answer shows that the
    // path left no entry in the cache.
    EXPECT_EQ(picture_cache_get(path, picture_cache_lookup_only), nullptr) << path;
  }
}

TEST_F(SkinLoading, HiddenElementsAbsentKeysAndBlackSkins) {
  // Element 58 has no key in a skin file, element 2 is the one the file names, and element 3 is
  // missing from the file. The three colours set here differ from what is expected later, so any
  // change shows.
  skin_color_set(58, 0x123456);
  skin_color_set(2, 0x111111);
  skin_color_set(3, 0x222222);
  INI_File ini;
  ini.parse(String("[Colors]\r\nWindowBorderActive=9,9,9\r\n"));
  apply_colors_from_ini(ini, 0);
  EXPECT_EQ(color_of(58), default_of(58));  // hidden: always its default
  EXPECT_EQ(color_of(3), 0x222222u);         // absent, no defaulting flag
  // Each of the flags is enough by itself to send missing elements back to their defaults; the
  // element the file names takes its colour either way.
  for (int flag : {SKIN_DEFAULT_OTHERS, SKIN_DEFAULT_SETTINGS, SKIN_DEFAULT_FONTS}) {
    // The pass before left this element at its default, so it needs a foreign colour again for the
    // check to mean anything.
    skin_color_set(3, 0x222222);
    apply_colors_from_ini(ini, flag);
    EXPECT_EQ(color_of(3), default_of(3)) << flag;
    EXPECT_EQ(color_of(2), 0x090909u) << flag;
  }

  // Elements that end up plain black, counted with the hidden one (58).
  for (int black : {65, 66}) {
    reset_skin_colors();
    std::string text = "[Colors]\r\n";
    // Starts at 1 because the hidden element counts as black without a line in the file. For 65
    // the loop therefore writes 64 black lines, for 66 it writes 65, and the remaining keys get
    // 1,1,1, which is not plain black.
    int made = 1;  // element 58
    for (int i = 0; i < skin_element_count; ++i) {
      const char* key = skin_element_info(i)->key_name;
      if (!key) continue;
      text += std::string(key) + (made < black ? "=0,0,0\r\n" : "=1,1,1\r\n");
      if (made < black) ++made;
    }
    INI_File file;
    file.parse(String(text.c_str()));
    bool changed = apply_colors_from_ini(file, 0);
    EXPECT_TRUE(changed) << black;
    if (black == 66)
      EXPECT_EQ(color_of(0), 0xDFD6CFu) << "the default skin (built-in)";
    else
      EXPECT_EQ(color_of(0), 0u);
  }
}

// The steps share one state and build on each other: the marker colour 0x010101 and the delay 4321
// must survive the first two loads before the later ones replace them. A checked load answers
// false even when its fall-back has been applied, so false does not mean that nothing changed.
TEST_F(SkinLoading, CheckedFilesFallBackByTheirFlags) {
  put_skin(L"Empty.skin", "[Colors]\r\n");
  put_skin(L"Blank.skin", "[Colors]\r\nWindowBackground=\r\n[Quillox]\r\nBalloonDelay=1\r\n");
  setting_set_int(setting_balloon_delay, 4321, SET_NO_WRITE | SET_NO_BROADCAST);
  skin_color_set(0, 0x010101);
  // Without the check a missing file changes nothing.
  EXPECT_FALSE(load_skin_file(shared_path(L"Missing.skin"), SKIN_DEFAULT_SETTINGS | SKIN_DEFAULT_OTHERS));
  EXPECT_EQ(color_of(0), 0x010101u);
  EXPECT_EQ(setting_int(setting_balloon_delay), 4321);
  // Checked without fall-back flags: false, nothing changed.
  EXPECT_FALSE(load_skin_file(shared_path(L"Blank.skin"), SKIN_CHECK_FIRST));
  EXPECT_EQ(color_of(0), 0x010101u);
  EXPECT_EQ(setting_int(setting_balloon_delay), 4321);
  // 0x40000: the default skin.
  EXPECT_FALSE(load_skin_file(shared_path(L"Empty.skin"), SKIN_CHECK_FIRST | SKIN_DEFAULT_SETTINGS));
  // This is 207,214,223, the window colour of the built-in skin, so the fall-back took effect
  // although the call answered false.
  EXPECT_EQ(color_of(0), 0xDFD6CFu);
  EXPECT_EQ(setting_int(setting_balloon_delay), 4321);
  // 0x20000: the settings' defaults.
  EXPECT_FALSE(load_skin_file(shared_path(L"Blank.skin"), SKIN_CHECK_FIRST | SKIN_DEFAULT_OTHERS));
  // Neither the marker 4321 nor the 1 in Blank.skin: a file that fails the check has its settings
  // ignored as well.
  EXPECT_EQ(setting_int(setting_balloon_delay), setting_at(setting_balloon_delay)->default_value.to_int());
  // 0x100000: the default fonts.
  control_font_face_set("Nowhere Sans");
  EXPECT_FALSE(load_skin_file(shared_path(L"Missing.skin"), SKIN_CHECK_FIRST | SKIN_DEFAULT_FONTS));
  EXPECT_STRNE(control_font_face().c_str(), "Nowhere Sans");
}

TEST_F(SkinLoading, PersistingWritesSettingsColoursAndBroadcasts) {
  INI_File ini;
  ini.parse(String("[Colors]\r\nWindowBackground=10,20,30\r\n[Quillox]\r\nBorderTypeSizable=3\r\n"));
  // Emptied first, so the list holds only what this one apply sends.
  ConfigRecord::broadcasts().clear();
  apply_settings_from_ini(ini, SKIN_PERSIST);
  EXPECT_EQ(setting_int(setting_border_type_sizable), 3);
  // Read back from the settings file, since a change held only in memory would satisfy the check
  // above.
  EXPECT_EQ(std::string(ini_read_string("Quillox", "BorderTypeSizable", "", settings_ini_path()).c_str()), "3");
  EXPECT_EQ(std::string(ini_read_string("Colors", "WindowBackground", "", settings_ini_path()).c_str()), "10,20,30");
  auto& b = ConfigRecord::broadcasts();
  ASSERT_FALSE(b.empty());
  // The skin broadcast has to come last, after the settings have changed. The setting's own
  // broadcast may stand anywhere before it, so the whole list is searched for that one.
  EXPECT_EQ(b.back(), std::make_pair(uint32_t(BROADCAST_SKIN_CHANGED), 0));
  EXPECT_NE(std::find(b.begin(), b.end(), std::make_pair(uint32_t(BROADCAST_SETTING_CHANGED), 95)), b.end());
}

TEST_F(SkinLoading, StartUpWithoutColoursGivesTheDefaultSkinAndFonts) {
  // A settings file without a colours section counts as having no skin, so its font face is
  // dropped along with it.
  put_user(L"settings.ini", "[Quillox]\r\nControlFontFace=Nowhere Sans\r\n");
  skin_color_set(0, 0x010101);
  // The value holds the three fall-back bits 0x20000, 0x40000 and 0x100000, together with 0x80000.
  reload_settings_colors(0x1E0000);
  EXPECT_EQ(color_of(0), 0xDFD6CFu);
  EXPECT_STRNE(control_font_face().c_str(), "Nowhere Sans");
  // With colours the values come from the file.
  put_user(L"settings.ini", "[Quillox]\r\nBalloonDelay=300\r\n[Colors]\r\nWindowBackground=1,2,3\r\n");
  reload_settings_colors(0x1E0000);
  EXPECT_EQ(setting_int(setting_balloon_delay), 300);
  EXPECT_EQ(color_of(0), 0x030201u);
  // An element the file does not name gets its default, not the colour left by the default skin
  // loaded above.
  EXPECT_EQ(color_of(element_caption_active), default_of(element_caption_active));
}

TEST_F(BuiltinSkin, TheResourceHoldsTheWholeSkin) {
  DWORD size = 0;
  const void* data = load_resource_data(GetModuleHandleW(nullptr), BUILTIN_SKIN_RESOURCE, "BINARY", &size);
  ASSERT_NE(data, nullptr);
  INI_File ini;
  ini.parse(static_cast<const char*>(data), static_cast<int>(size), 0);
  // The section name must be the very first bytes, with no byte order mark before it.
  EXPECT_EQ(std::string(static_cast<const char*>(data), 8), "[Colors]");
  // 86 of the 88 elements have a key; the two hidden ones never appear in a skin file.
  EXPECT_EQ(ini.find_section("colors")->values.count, 86);
  int skin_settings = 0;
  for (int i = 0; i < settings_count(); ++i)
    if (setting_flags(i) & SETTING_SKIN) {
      ++skin_settings;
      String v;
      EXPECT_TRUE(ini.get("Quillox", setting_at(i)->key, v)) << setting_at(i)->key;
    }
  EXPECT_EQ(skin_settings, 38);
  // The loop shows that no skin setting is missing, and the equal count shows that the section
  // holds nothing else. A new setting flagged for skins must be added to the resource and to both
  // counts.
  EXPECT_EQ(ini.find_section("quillox")->values.count, 38);
  String version, stock;
  EXPECT_TRUE(ini.get("Meta", "Version", version));
  EXPECT_TRUE(ini.get("Meta", "StockSkin", stock));
  EXPECT_STREQ(version.c_str(), "16");
  EXPECT_STREQ(stock.c_str(), "1");
}

namespace {
// What seam_data hands out; the test changes it between calls to play different resources.
const char* seam_text = nullptr;
// With no text it answers null and leaves the size unwritten, as for a missing resource. Otherwise
// it gives the text and its length without the terminating zero.
const void* seam_data(uint32_t* size) {
  if (!seam_text) return nullptr;
  *size = static_cast<uint32_t>(std::strlen(seam_text));
  return seam_text;
}
}  // namespace

// Runs first against the real resource, then against replaced data. The settings and the colour
// set at the start differ from the skin's, so the checks can tell applied values from untouched
// ones.
TEST_F(BuiltinSkin, AppliesWithItsSettingsAndFailsWithoutTheResource) {
  setting_set_int(setting_border_type_sizable, 1, SET_NO_WRITE | SET_NO_BROADCAST);
  setting_set_int(setting_balloon_delay, 4321, SET_NO_WRITE | SET_NO_BROADCAST);
  skin_color_set(3, 0x222222);
  EXPECT_TRUE(load_builtin_skin(true));
  EXPECT_EQ(color_of(0), 0xDFD6CFu);  // 207,214,223
  EXPECT_EQ(skin_element(element_caption_active)->ctype, 4);
  EXPECT_EQ(color_of(3), default_of(3));
  EXPECT_EQ(setting_int(setting_border_type_sizable), 5);
  EXPECT_DOUBLE_EQ(setting_double(setting_odd_row_brightness), 0.98);
  // Settings outside the skin keep their values.
  EXPECT_EQ(setting_int(setting_balloon_delay), 4321);

  SkinSeams seams;
  seams.builtin_skin_data = seam_data;
  skin_seams_set(&seams);
  for (const char* text : {static_cast<const char*>(nullptr), ""}) {
    seam_text = text;
    skin_color_set(0, 0x010101);
    EXPECT_FALSE(load_builtin_skin(true));
    // A failed load must not have touched the colours; only apply_default_skin below goes on to
    // the defaults.
    EXPECT_EQ(color_of(0), 0x010101u);
    // apply_default_skin: no default file, no built-in skin: the defaults.
    apply_default_skin();
    EXPECT_EQ(color_of(0), default_of(0));
  }
  seam_text = "[Colors]\r\nWindowBackground=7,7,7\r\n";
  EXPECT_TRUE(load_builtin_skin(false));
  EXPECT_EQ(color_of(0), 0x070707u);
  // A default skin file comes first.
  put_skin(L"Zurareverov.skin", "[Colors]\r\nWindowBackground=8,8,8\r\n");
  // The seam still offers 7,7,7, so reading 8,8,8 proves that the file in the shared folder is
  // tried before the built-in skin.
  apply_default_skin();
  EXPECT_EQ(color_of(0), 0x080808u);
}

TEST_F(SkinSwitching, SavedSkinsLoadBackEqual) {
  load_builtin_skin(true);
  // A gradient among the plain colours, so the round trip also covers the longer text form of a
  // surface.
  skin_element(30)->from_text("1,2,3;ctype=2;color2=4,5,6");
  save_skin_colors(true, false);
  ini_flush_cache(path_to_wide(settings_ini_path()));
  EXPECT_EQ(std::string(ini_read_string("Colors", "ToolbarBackground", "", settings_ini_path()).c_str()),
            text_of(30));
  EXPECT_EQ(std::string(ini_read_string("Colors", "WindowBackground", "", settings_ini_path()).c_str()), "207,214,223");
  String skin = shared_path(L"Saved.skin");
  write_skin_to(skin, true);
  ini_flush_cache(path_to_wide(skin));
  // The state is recorded before everything is reset, and the load must bring all of it back. The
  // border type is set to 2 for the same reason: without that, an unchanged value would pass as a
  // loaded one.
  std::vector<std::string> before;
  for (int i = 0; i < skin_element_count; ++i) before.push_back(text_of(i));
  int border_type = setting_int(setting_border_type_sizable);
  reset_skin_colors();
  setting_set_int(setting_border_type_sizable, 2, SET_NO_WRITE | SET_NO_BROADCAST);
  EXPECT_TRUE(load_skin_file(skin, SKIN_DEFAULT_SETTINGS));
  for (int i = 0; i < skin_element_count; ++i) EXPECT_EQ(text_of(i), before[i]) << i;
  EXPECT_EQ(setting_int(setting_border_type_sizable), border_type);
  // The hidden elements are never written.
  INI_File file;
  file.load_path(skin);
  EXPECT_EQ(file.find_section("colors")->values.count, 86);
  EXPECT_EQ(file.find_section("quillox")->values.count, 38);
}

namespace {
std::vector<std::pair<int, uint32_t>> system_colors;
// Records the pairs instead of changing the desktop's colours, so the test leaves the machine as
// it was. It answers true, as a successful call would.
bool system_colors_record(int count, const int* elements, const uint32_t* colors) {
  for (int i = 0; i < count; ++i) system_colors.emplace_back(elements[i], colors[i]);
  return true;
}
}  // namespace

TEST_F(SkinSwitching, SystemColoursGoThroughTheSeamInOneCall) {
  SkinSeams seams;
  seams.system_colors_set = system_colors_record;
  skin_seams_set(&seams);
  // The list belongs to the whole file, so it is emptied before it is used.
  system_colors.clear();
  skin_color_set(0, 0x0A0B0C);
  save_skin_colors(false, true);
  size_t expected = 0;
  for (int i = 0; i < skin_element_count; ++i)
    if (skin_element_info(i)->system_color >= 0) ++expected;
  // One entry for each element with a system colour: a repeated call with the same elements would
  // make the list longer than this.
  EXPECT_EQ(system_colors.size(), expected);
  EXPECT_EQ(system_colors[0], std::make_pair(int(COLOR_WINDOW), 0x0A0B0Cu));
  // With the first argument false nothing goes into the settings file, even though the system
  // colours were set.
  EXPECT_TRUE(ini_read_string("Colors", "WindowBackground", "", settings_ini_path()).is_empty());
}

TEST_F(SkinSwitching, SwitchingStoresTheNameAndVersion) {
  put_skin(L"Air.skin", "[Colors]\r\nWindowBackground=1,2,3\r\n[Meta]\r\nVersion=5\r\n");
  ConfigRecord::broadcasts().clear();
  // The name is given without its extension but stored with it, and the version is taken from the
  // file's Meta section.
  EXPECT_TRUE(switch_to_skin("Air"));
  EXPECT_EQ(color_of(0), 0x030201u);
  EXPECT_STREQ(skin_name().c_str(), "Air.skin");
  EXPECT_EQ(skin_version(), 5);
  EXPECT_EQ(ConfigRecord::broadcasts().back(), std::make_pair(uint32_t(BROADCAST_SKIN_CHANGED), 0));
  EXPECT_EQ(std::string(ini_read_string("Colors", "WindowBackground", "", settings_ini_path()).c_str()), "1,2,3");
  // A failure changes nothing.
  EXPECT_FALSE(switch_to_skin("Nowhere"));
  EXPECT_FALSE(switch_to_skin("  "));
  EXPECT_STREQ(skin_name().c_str(), "Air.skin");
  EXPECT_EQ(color_of(0), 0x030201u);
}

TEST_F(SkinSwitching, ANewerSkinFileIsAppliedAgain) {
  put_skin(L"Air.skin", "[Colors]\r\nWindowBackground=1,2,3\r\n[Meta]\r\nVersion=17\r\n");
  check_skin_version();  // no name stored: nothing
  EXPECT_EQ(color_of(0), default_of(0));
  skin_name_set("Air.skin");
  // With equal versions the file is not read into the colours, which the default window colour
  // below confirms.
  skin_version_set(17);
  check_skin_version();  // equal: nothing
  EXPECT_EQ(color_of(0), default_of(0));
  // Now the file's 17 is above the stored 16, so the skin is loaded, its version stored and its
  // colours written to the settings file.
  skin_version_set(16);
  check_skin_version();
  EXPECT_EQ(color_of(0), 0x030201u);
  EXPECT_EQ(skin_version(), 17);
  EXPECT_EQ(std::string(ini_read_string("Colors", "WindowBackground", "", settings_ini_path()).c_str()), "1,2,3");
}

TEST_F(SkinSwitching, SteppingWrapsInNameOrderIgnoringCase) {
  String failed;
  EXPECT_TRUE(select_next_skin(1, &failed));  // no skins
  put_skin(L"b.skin", "[Colors]\r\nWindowBackground=2,2,2\r\n");
  // A single skin leaves nothing to step to: the call succeeds, but the skin is neither loaded nor
  // stored as the current name.
  EXPECT_TRUE(select_next_skin(1, &failed));  // one skin
  EXPECT_TRUE(skin_name().is_empty());
  put_skin(L"A.skin", "[Colors]\r\nWindowBackground=1,1,1\r\n");
  put_skin(L"c.skin", "[Colors]\r\nWindowBackground=3,3,3\r\n");
  // The order is A, b, c. From c a step forward wraps to A, a step back wraps to c again, and one
  // more step back gives b.
  skin_name_set("c.skin");
  EXPECT_TRUE(select_next_skin(1, &failed));
  EXPECT_STREQ(skin_name().c_str(), "A.skin");
  EXPECT_EQ(color_of(0), 0x010101u);
  EXPECT_TRUE(select_next_skin(-1, &failed));
  EXPECT_STREQ(skin_name().c_str(), "c.skin");
  EXPECT_TRUE(select_next_skin(-1, &failed));
  EXPECT_STREQ(skin_name().c_str(), "b.skin");
  // Input that waited meanwhile is dropped.
  PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, VK_F11, 0);
  EXPECT_TRUE(select_next_skin(1, &failed));
  MSG msg;
  // The filter lets through key presses only, so other messages waiting in the queue cannot
  // disturb the check.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
}

TEST_F(SkinAccessors, FontRequestsStayWithinTwoToTwoHundredPoints) {
  // 500 points is far above the limit, so the control font is held to 200.
  setting_set_double(1, 500, SET_NO_WRITE | SET_NO_BROADCAST);
  setting_set_string(0, "Tahoma", SET_NO_WRITE | SET_NO_BROADCAST);
  setting_set_string(56, "Verdana", SET_NO_WRITE | SET_NO_BROADCAST);
  FontSpec spec;
  control_font_spec_get(spec);
  EXPECT_DOUBLE_EQ(spec.size, 200);
  EXPECT_STREQ(spec.face.c_str(), "Tahoma");
  EXPECT_EQ(spec.charset, control_font_charset());
  // The limit applies after the factor: 100 goes over the top and gives 200, while 0 would give no
  // size at all and is raised to 2.
  for (double factor : {100.0, 0.0}) {
    menu_font_spec_get(spec, factor);
    EXPECT_DOUBLE_EQ(spec.size, factor > 0 ? 200 : 2) << factor;
  }
  // With a size inside the range, the results are the plain ones: 10 points for the control font,
  // and menu_font_size() for the menu font at factor 1.
  setting_set_double(1, 10, SET_NO_WRITE | SET_NO_BROADCAST);
  menu_font_spec_get(spec, 1);
  EXPECT_DOUBLE_EQ(spec.size, menu_font_size());
  EXPECT_STREQ(spec.face.c_str(), "Verdana");
  EXPECT_EQ(spec.style, static_cast<uint32_t>(control_font_style()));
  control_font_spec_get(spec);
  EXPECT_DOUBLE_EQ(spec.size, 10);
}
