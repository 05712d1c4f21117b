// The install run's shortcuts: the script's own, the file entries', and the
// installer's (the uninstaller and the install log), each made on the
// desktop (or in the product's folder there), in the Start menu, in the
// Startup folder or in a further folder; then the root-of-drive shortcut of
// a removable target and the taskbar pin. What is made is logged and
// recorded for removal; what fails goes to the failure summary unless the
// shortcut is quiet. A name that leads out of its folder is refused.
#pragma once

#include <cstdint>

#include "installer/install_entry.h"
#include "installer/setup_script.h"
#include "installer/shortcut_entry.h"
#include "qx/containers/deque.h"
#include "qx/core/string.h"

// ProductFlags bits of the shortcuts.
inline constexpr uint64_t PRODUCT_UNINSTALLER_IN_START_MENU = 1ull << 1;
inline constexpr uint64_t PRODUCT_UNINSTALLER_ON_DESKTOP = 1ull << 33;
inline constexpr uint64_t PRODUCT_UNINSTALLER_IN_ITS_FOLDER = 1ull << 38;
inline constexpr uint64_t PRODUCT_LOG_IN_START_MENU = 1ull << 59;
// ProductFlags2 bit: no shortcuts on a removable target.
inline constexpr uint32_t SETUP_HEADER_NO_SHORTCUTS_ON_REMOVABLE = 1u << 11;

// Installer texts of the shortcuts.
enum ShortcutText {
  TEXT_UNINSTALL_SHORTCUT = 33,
  TEXT_SHORTCUT_NAME = 38,  // a format with the target's file name
  TEXT_LOG_SHORTCUT = 86,
};

inline constexpr wchar_t UNINSTALLER_ICON_NAME[] = L"uninstall.ico";
inline constexpr wchar_t DESKTOP_FOLDER_ICON_NAME[] = L"Desktop Icon.ico";

// What a shortcut is resolved against.
struct ShortcutFolders {
  String install_w;
  String uninstall_data_w;
  String desktop_folder_w;  // the product's folder on the desktop, empty for none
  bool all_users = false;   // shortcut mode 1
};

// One shortcut's link values and name after its steps (arguments split from
// a "~" command line, icon and working folder made absolute, target
// expanded and made absolute, the name from text 38 when empty).
struct ShortcutResolved {
  String target_w;
  String arguments_w;
  String icon_w;
  String working_folder_w;
  String name_w;
  int flags = 0;
};
ShortcutResolved shortcut_resolve(const ShortcutEntry& entry, const ShortcutFolders& folders);

// The first token of a command line (quoted, or up to the first blank)
// without its quotes, and the trimmed rest.
void command_line_split_w(const String& command_w, String& program_w, String& arguments_w);

// A script shortcut as the run makes it.
ShortcutEntry shortcut_from_script(const ScriptShortcut& shortcut);

// The installer's own shortcuts (the uninstaller's icon written first),
// appended to the list.
void own_shortcuts_add(Deque<ShortcutEntry>& list, const ShortcutFolders& folders, const String& uninstaller_w);

// Makes every shortcut of the list.
void shortcuts_make(const Deque<ShortcutEntry>& list, const ShortcutFolders& folders, String& failures);

// The install run's step: the list in its order, then the root-of-drive
// shortcut and the taskbar pin.
void shortcuts_pass(const InstallRunLists& lists, String& failures);
