// The window-system start with the real settings store over a scratch
// settings folder, the display metrics it reads, the main window it shares
// with the system layer and the taskbar list its shutdown releases. Each
// case starts the window system in a child process of its own.
#include <gtest/gtest.h>
#include <windows.h>
#include <shobjidl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "qx/forms/qx_config.h"
#include "qx/system/busy_state.h"
#include "qx/system/display_metrics.h"
#include "qx/system/ini_profile.h"
#include "qx/system/path_text.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_base.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_settings.h"
#include "qx/window/window_system.h"
#include "tests/support/taskbar_list_stand_in.h"
#include "window_settings_support.h"

namespace {

#define CHILD_CHECK(condition)                                   \
  do {                                                           \
    if (!(condition)) {                                          \
      std::fprintf(stderr, "failed: %s\n", #condition);          \
      std::fflush(stderr);                                       \
      std::_Exit(2);                                             \
    }                                                            \
  } while (0)

// What the settings start-up did, in order, each with the state that shows
// the step before it ran.
std::vector<std::string>& events() {
  static std::vector<std::string> list;
  return list;
}

void record(const std::string& event) { events().push_back(event); }

bool file_exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string globals_version() {
  String version;
  globals_ini_read_string("Quillox", "Version", version);
  return ns(version);
}

// First call of each seam marks its step.
bool removable_drive_asked() {
  record("config_startup");
  return false;
}

// The settings table asks for the screen size (the default control font
// size) as its first row is built: the first such question after the
// configuration start-up.
int WINAPI system_metric_asked(int index) {
  if (index == SM_CXSCREEN && events().size() == 1 && events()[0] == "config_startup")
    record(std::string("build_settings_table ") +
           (file_exists(ScratchSettings::user_file(L"globals.ini")) ? "after" : "before") + " the access check");
  return GetSystemMetrics(index);
}

void accelerator_registered(uint32_t, int, int) {
  static bool seen = false;
  if (seen) return;
  seen = true;
  record("upgrade_settings over " + std::to_string(settings_count()) + " settings");
}

// The skin operations of the start-up, as they start.
void skin_call(const String& call) {
  std::string text(call.c_str());
  if (text == "check_skin_version") {
    record("skin_update_check: BA_Close " + std::to_string(setting_int(setting_ba_close)));
  } else if (text.rfind("reload_settings_colors ", 0) == 0) {
    record(text + " at version " + globals_version());
  }
}

void use_recorders() {
  ConfigSeams seams{};
  seams.program_on_removable_drive = removable_drive_asked;
  seams.register_accelerator = accelerator_registered;
  ScratchSettings::use(seams);
  static DisplaySource display;
  display = display_source_system();
  display.get_system_metrics = system_metric_asked;
  display_source_set(&display);
  skin_call_recorder_set(skin_call);
}

// The steps of the settings start-up as the recorders see them.
const std::vector<std::string>& expected_events() {
  static const std::vector<std::string> list = {
      "config_startup",
      "build_settings_table after the access check",
      "upgrade_settings over 125 settings",
      "reload_settings_colors 0x1E0000 at version 15.0",
      "skin_update_check: BA_Close 7",
  };
  return list;
}

// The colours a settings file written by the program holds (without them
// the start-up takes the defaults, the default skin and fonts).
const std::string settings_colors = "[Colors]\r\nWindowBackground=1,2,3\r\n";

// A settings file of the user with one setting the window system reads.
void write_user_settings(const char* text) {
  CreateDirectoryW((ScratchSettings::app_data() + L"\\Quillox").c_str(), nullptr);
  std::wstring path = ScratchSettings::user_file(L"settings.ini");
  ScratchFolder::write(path, text);
  ini_flush_cache(W(path.c_str()));
}

// A recording taskbar list: counts its references.
class CountingTaskbar : public TaskbarListStandIn {
 public:
  HWND progress_window = nullptr;

  HRESULT STDMETHODCALLTYPE SetProgressState(HWND w, TBPFLAG) override {
    progress_window = w;
    return S_OK;
  }
};

}  // namespace

TEST(WindowSystemSettings, StartRunsTheSettingsStartUpInOrderAndWindowsReadTheTable) {
  EXPECT_EXIT(
      {
        use_recorders();
        write_user_settings((std::string("[Quillox]\r\nBA_Close=7\r\n") + settings_colors).c_str());
        CHILD_CHECK(settings_count() == 0);
        window_system_start();
        for (const std::string& e : events()) std::fprintf(stderr, "event: %s\n", e.c_str());
        CHILD_CHECK(events() == expected_events());
        // The folders of the start-up are the scratch ones.
        CHILD_CHECK(ws(path_to_wide(user_settings_folder())) == ScratchSettings::app_data() + L"\\Quillox");
        CHILD_CHECK(ws(path_to_wide(shared_folder())) == ScratchSettings::common() + L"\\Quillox");
        // A window reads the table: the stored value, and a default where
        // the file has none.
        WindowBase w;
        CHILD_CHECK(w.create_with_style(0x3F));
        CHILD_CHECK(w.close_glyph_get() == 7);
        CHILD_CHECK(w.minimize_glyph_get() == 20);
        CHILD_CHECK(window_setting_int(setting_antialias3) == 255);
        CHILD_CHECK(window_setting_flags(setting_nc_appearance) == setting_flags(setting_nc_appearance));
        CHILD_CHECK(window_setting_flags(setting_nc_appearance) != 0);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(WindowSystemSettings, OneSetOfRegisteredMessages) {
  EXPECT_EXIT(
      {
        ScratchSettings::use();
        window_system_start();
        CHILD_CHECK(end_idle_message() == RegisterWindowMessageA("Quillox End-Idle Message"));
        CHILD_CHECK(tray_message() == RegisterWindowMessageA("Quillox Tray Message"));
        CHILD_CHECK(broadcast_message() == RegisterWindowMessageA("Quillox Broadcast Message 3"));
        CHILD_CHECK(message_handler_find(tray_message()) != nullptr);
        CHILD_CHECK(message_handler_find(broadcast_message()) != nullptr);
        CHILD_CHECK(message_handler_find(end_idle_message()) == nullptr);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(WindowSystemSettings, ASettingChangedOnDiskIsReadAgainOnTheBroadcast) {
  EXPECT_EXIT(
      {
        ScratchSettings::use();
        write_user_settings((std::string("[Quillox]\r\nBA_Close=7\r\n") + settings_colors).c_str());
        window_system_start();
        WindowBase w;
        CHILD_CHECK(w.create_with_style(0x3F));
        CHILD_CHECK(w.close_glyph_get() == 7);
        // Another instance stores a new value and announces it.
        write_user_settings("[Quillox]\r\nBA_Close=9\r\n");
        CHILD_CHECK(w.close_glyph_get() == 7);
        SendMessageW(w.hwnd, broadcast_message(), BROADCAST_SETTING_CHANGED, 64);
        CHILD_CHECK(w.close_glyph_get() == 9);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(WindowSystemSettings, StartReadsTheDisplayMetrics) {
  EXPECT_EXIT(
      {
        ScratchSettings::use();
        CHILD_CHECK(display_monitor_count() == 0);
        window_system_start();
        CHILD_CHECK(display_monitor_count() >= 1);
        Rect work = work_area_rect();
        CHILD_CHECK(work.right > work.left && work.bottom > work.top);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(WindowSystemSettings, OneMainWindowAndTheShutdownReleasesTheTaskbarList) {
  EXPECT_EXIT(
      {
        ScratchSettings::use();
        window_system_start();
        static CountingTaskbar taskbar;
        taskbar_list_use(&taskbar);
        CHILD_CHECK(taskbar.refs == 2);
        // The first framework window becomes the system layer's main window.
        main_window_handle_set(nullptr);
        WindowBase w;
        CHILD_CHECK(w.create_with_style(0x3F));
        CHILD_CHECK(main_window_handle() == w.hwnd);
        CHILD_CHECK(window_main_handle() == w.hwnd);
        CHILD_CHECK(taskbar_progress_indeterminate());
        CHILD_CHECK(taskbar.progress_window == w.hwnd);
        window_system_shutdown();
        CHILD_CHECK(taskbar.refs == 1);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
