// The settings start-up of the window-system start, pointed at a scratch
// folder of the test process: the user settings go to
// "<scratch>\appdata\Quillox", the shared ones to "<scratch>\common\Quillox";
// the program is never on a removable drive; an access box of the start-up
// is written to stderr instead of waiting for a user; change broadcasts are
// counted instead of posted to every window of the desktop.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "../system/system_test_support.h"
#include "qx/forms/qx_config.h"
#include "qx/system/message_seam.h"
#include "qx/system/shell_folders.h"

struct ScratchSettings {
  // The scratch folder of this process (removed at a normal exit).
  static ScratchFolder& folder() {
    static ScratchFolder scratch;
    return scratch;
  }
  static std::wstring app_data() { return folder().file(L"appdata"); }
  static std::wstring common() { return folder().file(L"common"); }
  static std::wstring user_file(const wchar_t* name) { return app_data() + L"\\Quillox\\" + name; }

  static inline int broadcasts = 0;

  // The shell's special folders: the scratch application-data and (32-bit)
  // Common Files folders; the system's answer for any other.
  static BOOL WINAPI special_folder(HWND owner, LPWSTR out, int csidl, BOOL create) {
    std::wstring folder;
    if (csidl == CSIDL_APPDATA) folder = app_data();
    if (csidl == CSIDL_PROGRAM_FILES_COMMON || csidl == CSIDL_PROGRAM_FILES_COMMONX86) folder = common();
    if (folder.empty()) return shell_folder_source_system().special_folder_path(owner, out, csidl, create);
    if (folder.size() >= MAX_PATH) return FALSE;
    std::wcscpy(out, folder.c_str());
    return TRUE;
  }
  static bool not_removable() { return false; }
  static int box_to_stderr(const wchar_t* text, const wchar_t* title, unsigned) {
    std::fprintf(stderr, "%ls: %ls\n", title, text);
    std::fflush(stderr);
    return IDOK;
  }
  static void count_broadcast(uint32_t, int) { ++broadcasts; }

  // The seams of the settings start-up; `seams` may carry recorders of a
  // test.
  static void use(ConfigSeams seams = {}) {
    CreateDirectoryW(app_data().c_str(), nullptr);
    CreateDirectoryW(common().c_str(), nullptr);
    static ShellFolderSource source;
    source = shell_folder_source_system();
    source.special_folder_path = special_folder;
    shell_folder_source_set(&source);
    if (!seams.program_on_removable_drive) seams.program_on_removable_drive = not_removable;
    config_seams_set(&seams);
    system_message_hook_set(box_to_stderr);
    broadcast_hook_set(count_broadcast);
  }
};
