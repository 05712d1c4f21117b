// The system folders of the installer: each found by a fixed chain of
// sources that works from old Windows versions up (the shell's folder by
// CSIDL number, the known folder, an environment variable, a registry value,
// a fixed fall-back); the first source that gives a non-empty path wins.
// Every source is asked through the framework's ShellFolderSource, so a test
// makes them fail one by one. Results are UTF-16 text; registry paths lose a
// trailing backslash unless they are a drive root.
//
// Also the registry key names the installer shares with the system, and the
// shell's notification of a changed desktop.
#pragma once

#include "qx/core/string.h"

enum class InstallerFolder {
  common_app_data,
  app_data,
  common_desktop,
  desktop,
  common_documents,
  documents,
  common_favorites,
  favorites,
  fonts,
  common_start_menu,
  common_programs,
  programs,
  start_menu,
  common_startup,
  startup,
  system_x86,     // the 32-bit system folder
  system,         // the system folder
  driver_inf,     // the first folder of "DevicePath"
  media,
  web_root,       // the web server's root folder
  inetpub,        // its parent
  user_profile,
  profiles,       // the parent of the user's profile
};

String installer_folder_w(InstallerFolder folder);
// The same in framework path text (used for the desktops and the fonts).
String installer_folder(InstallerFolder folder);

// Program Files and Common Files by kind: INSTALLER_FOLDER_32BIT (1) the
// 32-bit folder, 2 or 4 the 64-bit folder, any other the system's own; on
// 32-bit Windows every kind is the system's own.
inline constexpr int INSTALLER_FOLDER_32BIT = 1;
inline constexpr int INSTALLER_FOLDER_64BIT = 2;
inline constexpr int INSTALLER_FOLDER_64BIT_TOO = 4;
inline constexpr int INSTALLER_FOLDER_OWN = 0;
String installer_program_files_w(int kind);
String installer_common_files_w(int kind);

// The boot drive's letter is installer_variables.h's boot_drive_letter.

// Key names shared with the system (below HKLM).
const wchar_t* fonts_key_name();
const wchar_t* shared_dlls_key_name();
const wchar_t* uninstall_key_name();

// Tells the shell that the all users' (all_users) or the user's desktop
// folder changed; nothing when its path is empty. False when no
// notification could be sent.
bool desktop_changed_notify(bool all_users);
