// The settings start-up: folders in normal and portable mode, the access
// check of globals.ini, first-run copies and the stepwise upgrade.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config_test_support.h"
#include "qx/stdcontrols/balloon_help.h"
#include "qx/stdcontrols/control_capture_dialog.h"
#include "qx/system/file_errors.h"
#include "qx/system/message_seam.h"
#include "qx/system/shell_folders.h"
#include "qx/system/sound.h"

namespace {

// What the replaced system functions answer from and write to. They are plain functions without a
// context argument, so they reach this data through the global pointer below.
struct StartupWorld {
  std::wstring app_data, common, program;
  bool removable = false;
  std::vector<std::string> accelerators;
  // Message boxes in the order shown, each as its text and then its title.
  std::vector<std::pair<std::wstring, std::wstring>> boxes;
};
// Set only between SetUp and TearDown; the functions below use it without a check.
StartupWorld* world = nullptr;

// The shell's special folders: the scratch application-data and (32-bit)
// Common Files folders.
BOOL WINAPI special_folder(HWND, LPWSTR out, int csidl, BOOL) {
  // Stays null for a folder other than those named below, and the call then fails as the shell's
  // would.
  const std::wstring* folder = nullptr;
  if (csidl == CSIDL_APPDATA) folder = &world->app_data;
  if (csidl == CSIDL_PROGRAM_FILES_COMMON || csidl == CSIDL_PROGRAM_FILES_COMMONX86) folder = &world->common;
  // The caller's buffer holds MAX_PATH characters including the terminator, so a path of 259
  // characters still fits and one of 260 is refused.
  if (!folder || folder->size() >= MAX_PATH) return FALSE;
  wcscpy(out, folder->c_str());
  return TRUE;
}
String program() { return W(world->program.c_str()); }
bool removable() { return world->removable; }
// Only these two faces count as installed, which makes the choice of fonts independent of the
// machine running the test.
bool font_installed(const char* face) {
  return std::string(face) == "Tahoma" || std::string(face) == "Courier New";
}
void accelerator(uint32_t key, int modifiers, int command) {
  char text[64];
  // Key as eight hexadecimal digits, then modifiers and command in decimal, as in
  // "10000015/0/11121". The longest result takes 33 bytes with its terminator.
  snprintf(text, sizeof text, "%08X/%d/%d", key, modifiers, command);
  world->accelerators.push_back(text);
}
// Records the box and answers OK at once, so no test waits for a user.
int box(const wchar_t* text, const wchar_t* title, unsigned) {
  world->boxes.emplace_back(text, title);
  return IDOK;
}

class StartupTest : public ::testing::Test, public ConfigFixture {
 protected:
  // Creates only the three parent folders. The Quillox folders below them are left to put() or to
  // the start-up code, whose handling of an absent folder is part of what is tested.
  void SetUp() override {
    w.app_data = folder.file(L"appdata");
    w.common = folder.file(L"common");
    w.program = folder.file(L"program");
    CreateDirectoryW(w.app_data.c_str(), nullptr);
    CreateDirectoryW(w.common.c_str(), nullptr);
    CreateDirectoryW(w.program.c_str(), nullptr);
    world = &w;
    // Starts from the system's functions and replaces just the folder lookup, so the rest behaves
    // as in the program.
    source = shell_folder_source_system();
    source.special_folder_path = special_folder;
    shell_folder_source_set(&source);
    previous_box = system_message_hook_set(box);
    ConfigSeams seams{};
    seams.program_folder = program;
    seams.program_on_removable_drive = removable;
    seams.font_installed = font_installed;
    seams.register_accelerator = accelerator;
    config_seams_set(&seams);
  }
  // The replaced functions are taken out before the pointer they use is cleared. The sound
  // function is reset too, because the start-up registers one.
  void TearDown() override {
    config_seams_set(nullptr);
    shell_folder_source_set(nullptr);
    system_message_hook_set(previous_box);
    sound_enabled_function_set(nullptr);
    world = nullptr;
  }

  std::wstring user() const { return w.app_data + L"\\Quillox"; }
  std::wstring shared() const { return w.common + L"\\Quillox"; }
  // Creates only the last folder of the path, so its parent must exist. An existing folder is no
  // problem, as the result of CreateDirectoryW is ignored. A failed write records a failure but
  // leaves only this helper; the test body goes on.
  void put(const std::wstring& path, const std::string& bytes) {
    CreateDirectoryW(path.substr(0, path.rfind(L'\\')).c_str(), nullptr);
    ASSERT_TRUE(ScratchFolder::write(path, bytes));
  }
  // Flushes the profile cache first, so that the bytes read include what was written through the
  // INI functions.
  std::string read(const std::wstring& path) {
    ini_flush_cache(W(path.c_str()));
    return ScratchFolder::read(path);
  }
  // The order matters: the folders have to be known before globals.ini can be checked, and the
  // settings table has to exist before the upgrade changes settings.
  void run_startup() {
    config_startup();
    check_globals_ini_access();
    build_settings_table();
    upgrade_settings();
  }
  String version() {
    String v;
    ini_flush_cache(path_to_wide(globals_ini_path()));
    globals_ini_read_string("Quillox", "Version", v);
    return v;
  }
  // Reads the value from settings.ini, not from the table in memory, and so shows what was
  // written.
  std::string stored(const char* key) { return ns(ini_read_string("Quillox", key, "", settings_ini_path())); }
  // The index of the first recorded call equal to text; -1 when absent.
  static long call_at(const std::string& text, long from = 0) {
    auto& calls = ConfigRecord::calls();
    auto it = std::find(calls.begin() + from, calls.end(), text);
    // The index counts from the first call even when the search began later, so results can be
    // compared with each other and passed on as the next starting point.
    return it == calls.end() ? -1 : static_cast<long>(it - calls.begin());
  }
  static std::string set_call(int index) {
    return "set:" + std::to_string(index);
  }

  StartupWorld w;
  ShellFolderSource source;
  SystemMessageHook previous_box = nullptr;
};

// Records setting changes by index, skin broadcasts by name.
void record_with_index(uint32_t code, int index) {
  ConfigRecord::broadcasts().emplace_back(code, index);
  // Goes into the same list as the other recorded calls, so the order of a setting change and,
  // say, a skin reset can be compared. A change of setting 48 reads "set:48".
  ConfigRecord::calls().push_back(code == BROADCAST_SETTING_CHANGED ? "set:" + std::to_string(index)
                                                                    : "broadcast:" + std::to_string(code));
}

TEST_F(StartupTest, FirstStartCopiesTheTemplates) {
  put(shared() + L"\\quillox.ini", "[Quillox]\r\nBalloonDelay=300\r\n[Colors]\r\nWindowBackground=1,2,3\r\n");
  put(shared() + L"\\globals.ini", "[Table]\r\nX=1\r\n");
  put(shared() + L"\\htmledit.ini", "[H]\r\nh=1\r\n");
  put(shared() + L"\\sqlrw.ini", "[S]\r\ns=1\r\n");
  // Must be in place before the start-up runs, or its setting changes would not be recorded with
  // their index.
  broadcast_hook_set(record_with_index);
  run_startup();
  EXPECT_EQ(ws(path_to_wide(user_settings_folder())), user());
  // Position 0 means that the file begins with the template's text; more may follow, since the
  // start-up adds values of its own.
  EXPECT_EQ(0u, read(user() + L"\\settings.ini").find("[Quillox]\r\nBalloonDelay=300\r\n"));
  EXPECT_NE(std::string::npos, read(user() + L"\\globals.ini").find("X=1"));
  EXPECT_EQ("[H]\r\nh=1\r\n", read(user() + L"\\htmledit.ini"));
  EXPECT_EQ("[S]\r\ns=1\r\n", read(user() + L"\\sqlrw.ini"));
  EXPECT_TRUE(first_run_get());
  EXPECT_EQ(-1, call_at("save-colors(1,0)"));  // no version steps (no reset)
  long skin = call_at("default-skin");
  // Stops here if the call is absent, since the index is used as a starting point in the next
  // line.
  ASSERT_GE(skin, 0);
  EXPECT_GT(call_at(set_call(8), skin), skin);
  EXPECT_EQ("Tahoma", stored("CaptionFontFace"));
  EXPECT_EQ("Courier New", stored("FixedControlFontFace"));
  EXPECT_EQ("15.0", ns(version()));
  EXPECT_EQ((std::vector<std::string>{"10000015/0/11121", "10000016/0/11122", "10000015/2/11098",
                                      "10000016/2/11099"}),
            w.accelerators);
  EXPECT_TRUE(w.boxes.empty());
  EXPECT_EQ(nullptr, skin_module_entry(1));
  // Step 5 of the start-up: the values come from settings.ini, absent
  // ones defaulted.
  reload_settings_colors(0x1E0000);
  EXPECT_EQ(300, setting_int(setting_balloon_delay));
  EXPECT_EQ("Tahoma", ns(control_font_face()));
  // Settings 37 and 48 are not in the template, so 25 and 30000 are their defaults, whereas the
  // 300 above was read from the file.
  EXPECT_EQ(25, setting_int(37));
  EXPECT_DOUBLE_EQ(30000.0, setting_double(48));
}

TEST_F(StartupTest, UserGlobalsAreNeverOverwritten) {
  put(shared() + L"\\quillox.ini", "[Quillox]\r\n");
  put(shared() + L"\\globals.ini", "[Table]\r\nX=template\r\n");
  put(user() + L"\\globals.ini", "[Mine]\r\nK=1\r\n");
  // The user has a globals.ini but no settings.ini, so the presence of the one template target
  // must not depend on the other.
  run_startup();
  std::string globals = read(user() + L"\\globals.ini");
  EXPECT_NE(std::string::npos, globals.find("K=1"));
  EXPECT_EQ(std::string::npos, globals.find("template"));
}

TEST_F(StartupTest, NewerSettingsAreLeftAlone) {
  put(user() + L"\\settings.ini", "[Quillox]\r\nUse_OS_DNS=0\r\n");
  // Later than 15.0, the version the upgrade ends at, so no step may run and the number must not
  // be lowered.
  put(user() + L"\\globals.ini", "[Quillox]\r\nVersion=16.1\r\n");
  put(shared() + L"\\Rasta.skin", "[Meta]\r\nStockSkin=1\r\n");
  run_startup();
  EXPECT_EQ("16.1", ns(version()));
  EXPECT_TRUE(ConfigRecord::calls().empty());
  EXPECT_FALSE(first_run_get());
  EXPECT_EQ("0", stored("Use_OS_DNS"));
  // The same marked skin is deleted when the upgrade starts from 14.0.
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((shared() + L"\\Rasta.skin").c_str()));
  // The accelerators are registered on every start, whether or not there is anything to upgrade.
  EXPECT_EQ(4u, w.accelerators.size());
}

// The two versions lie on either side of the step's limit: from 3.3 the setting is switched on,
// from 3.4 the user's 0 is kept. Both end at 15.0.
TEST_F(StartupTest, VersionThreeThreeGetsAutomaticDns) {
  struct {
    const char* version;
    const char* use_os_dns;
  } cases[] = {{"3.3", "1"}, {"3.4", "0"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.version);
    // The start-up builds the settings table again for each case, so the one from the previous
    // case has to go first.
    settings_table_clear();
    put(user() + L"\\settings.ini", "[Quillox]\r\nUse_OS_DNS=0\r\n");
    put(user() + L"\\globals.ini", std::string("[Quillox]\r\nVersion=") + c.version + "\r\n");
    run_startup();
    EXPECT_EQ(c.use_os_dns, stored("Use_OS_DNS"));
    EXPECT_EQ("15.0", ns(version()));
  }
}

TEST_F(StartupTest, UpgradeFromFiveRunsEveryStepInOrder) {
  put(user() + L"\\settings.ini", "[Quillox]\r\nDNS_Timeout=30\r\nBA_Dropdown_S=3\r\nControlIconQuality=0\r\n");
  put(user() + L"\\globals.ini", "[Quillox]\r\nVersion=5.0\r\n[ConfigEditor]\r\nSkinName=Default.skin\r\n");
  broadcast_hook_set(record_with_index);
  run_startup();
  long reset = call_at("default-skin");
  // Each later search starts where the previous step was found, so an earlier call with the same
  // text is not mistaken for the one that belongs to this step.
  long colors = call_at("save-colors(1,0)");
  long skin_changed = call_at("broadcast:" + std::to_string(BROADCAST_SKIN_CHANGED));
  long timeout = call_at(set_call(48), skin_changed);
  // The default skin of the reset is tried first; the version step's switch
  // comes later.
  long switched = call_at("switch:Zurareverov.skin", timeout);
  long fonts = call_at(set_call(8), switched);
  // With the first index known to be 0 or more, the rising chain below also proves that each later
  // call was made: an absent one is -1 and breaks the chain.
  ASSERT_GE(reset, 0);
  EXPECT_LT(reset, colors);
  EXPECT_LT(colors, skin_changed);
  EXPECT_LT(skin_changed, timeout);
  EXPECT_LT(timeout, switched);
  EXPECT_LT(switched, fonts);
  // The 30 in the old file ends up as 30000, both in settings.ini and in the value in use.
  EXPECT_EQ("30000", stored("DNS_Timeout"));
  EXPECT_EQ(30000, dns_timeout());
  EXPECT_EQ("2", stored("ControlIconQuality"));
  EXPECT_EQ("25", stored("BA_Dropdown_S"));
  EXPECT_EQ("Tahoma", stored("ControlFontFace"));
  EXPECT_EQ("Dururadaz.adiz", ns(skin_name()));
  // The settings existed before this start, so it is not a first run even though the skin was
  // reset.
  EXPECT_FALSE(first_run_get());
  EXPECT_EQ("15.0", ns(version()));
}

TEST_F(StartupTest, StockSkinsOfOlderVersionsAreDeleted) {
  struct {
    const char* label;
    bool at_orvantis;
    bool rasta_gone;
  } cases[] = {{"normal", false, true}, {"at the maker's site", true, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.label);
    settings_table_clear();
    // Drops the remembered answer, so that the next start reads AtOrvantis from the globals.ini
    // written for this case.
    at_orvantis_forget();
    put(user() + L"\\settings.ini", "[Quillox]\r\n");
    put(user() + L"\\globals.ini",
        std::string("[Quillox]\r\nVersion=14.0\r\nAtOrvantis=") + (c.at_orvantis ? "1" : "0") + "\r\n");
    // Written again for each case, because the first one deletes it. Aqua.skin is kept for its
    // StockSkin=0, and Mine.skin although it is marked, so the mark alone does not lead to
    // deletion.
    put(shared() + L"\\Rasta.skin", "[Meta]\r\nStockSkin=1\r\n");
    put(shared() + L"\\Aqua.skin", "[Meta]\r\nStockSkin=0\r\n");
    put(shared() + L"\\Mine.skin", "[Meta]\r\nStockSkin=1\r\n");
    run_startup();
    auto exists = [&](const wchar_t* name) {
      return GetFileAttributesW((shared() + L"\\" + name).c_str()) != INVALID_FILE_ATTRIBUTES;
    };
    EXPECT_EQ(!c.rasta_gone, exists(L"Rasta.skin"));
    EXPECT_TRUE(exists(L"Aqua.skin"));
    EXPECT_TRUE(exists(L"Mine.skin"));
  }
}

TEST_F(StartupTest, ByteOrderMarkIsDropped) {
  // The last hexadecimal escape ends at the bracket, which is not a hexadecimal digit. With the
  // three bytes left in front, the first line would not be read as the section [a].
  put(user() + L"\\globals.ini", "\xEF\xBB\xBF[a]\r\nb=c\r\n");
  // Only the first two steps run; the upgrade would store a version in globals.ini and the exact
  // comparison below would no longer hold.
  config_startup();
  check_globals_ini_access();
  EXPECT_EQ("[a]\r\nb=c\r\n", read(user() + L"\\globals.ini"));
  EXPECT_TRUE(w.boxes.empty());
  String value;
  EXPECT_TRUE(globals_ini_read_string("a", "b", value));
  EXPECT_EQ("c", ns(value));
}

TEST_F(StartupTest, InaccessibleGlobalsAreReported) {
  const std::wstring advice =
      L"\r\n\r\nTry reinstalling the application.  Make sure your security settings are not preventing access to "
      L"this folder.\r\n\r\nError code ";
  // A plain file where the user folder should be.
  put(user(), "not a folder");
  config_startup();
  check_globals_ini_access();
  ASSERT_EQ(1u, w.boxes.size());
  EXPECT_EQ(L"Error", w.boxes[0].second);
  // Only the beginning is compared, since the error code that follows comes from the system.
  EXPECT_EQ(0u, w.boxes[0].first.find(L"Failed to access folder:  " + user() + advice));
  // The file has to go before a folder of the same name can be created.
  DeleteFileW(user().c_str());

  // A folder where globals.ini should be.
  w.boxes.clear();
  CreateDirectoryW(user().c_str(), nullptr);
  // A folder by this name cannot be opened as a file, which makes the second check fail while the
  // user folder itself is accessible.
  CreateDirectoryW((user() + L"\\globals.ini").c_str(), nullptr);
  check_globals_ini_access();
  ASSERT_EQ(1u, w.boxes.size());
  EXPECT_EQ(0u, w.boxes[0].first.find(L"Failed to access file:  " + user() + L"\\globals.ini" + advice));
  // Start-up goes on.
  build_settings_table();
  upgrade_settings();
  // The table is complete although globals.ini could not be used: the failure is reported but does
  // not stop the start-up.
  EXPECT_EQ(SETTINGS_COUNT, settings_count());
  RemoveDirectoryW((user() + L"\\globals.ini").c_str());
}

TEST_F(StartupTest, PortableModeUsesTheProgramFolder) {
  // A program on a removable drive runs in portable mode, where the user and shared folders are
  // one folder below the program's.
  w.removable = true;
  put(shared() + L"\\a.ini", "shared");
  put(shared() + L"\\same.ini", "shared");
  put(shared() + L"\\desktop.ini", "x");
  put(shared() + L"\\thumbs.db", "x");
  put(user() + L"\\b.ini", "user");
  // Present in both folders with different contents; the expectation below shows that the user's
  // copy wins over the shared one.
  put(user() + L"\\same.ini", "user");
  config_startup();
  std::wstring p = w.program + L"\\Quillox";
  EXPECT_EQ(p, ws(path_to_wide(user_settings_folder())));
  EXPECT_EQ(p, ws(path_to_wide(shared_folder())));
  EXPECT_EQ("shared", ScratchFolder::read(p + L"\\a.ini"));
  EXPECT_EQ("user", ScratchFolder::read(p + L"\\b.ini"));
  EXPECT_EQ("user", ScratchFolder::read(p + L"\\same.ini"));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((p + L"\\desktop.ini").c_str()));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((p + L"\\thumbs.db").c_str()));
  EXPECT_EQ(ws(path_to_wide(globals_ini_path())), p + L"\\globals.ini");

  // An existing folder is used as it is.
  put(user() + L"\\c.ini", "later");
  // The file c.ini was added after the portable folder had been filled, so its absence there shows
  // that a second start copies nothing.
  config_startup();
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((p + L"\\c.ini").c_str()));
}

TEST_F(StartupTest, SoundEventsFollowTheSoundEnabledSetting) {
  run_startup();
  // The setter returns the function it replaces, so exchanging it for null and putting it back is
  // how the test reads the registered one.
  SoundEnabledFunction registered = sound_enabled_function_set(nullptr);
  sound_enabled_function_set(registered);
  EXPECT_EQ(sound_enabled, registered);
  // Changes the value in memory only, with no write to the INI file and no broadcast. The
  // registered function has to follow at once.
  setting_set_bool(setting_sound_enabled, true, SET_NO_WRITE | SET_NO_BROADCAST);
  EXPECT_TRUE(registered());
  setting_set_bool(setting_sound_enabled, false, SET_NO_WRITE | SET_NO_BROADCAST);
  EXPECT_FALSE(registered());
  // Off: nothing is posted and no worker is started.
  EXPECT_FALSE(play_sound_event("SystemHand"));
  EXPECT_FALSE(sound_worker_exists());
  setting_set_bool(setting_sound_enabled, true, SET_NO_WRITE | SET_NO_BROADCAST);
  EXPECT_TRUE(registered());
  sound_enabled_function_set(nullptr);
}

}  // namespace
