// The installing run before the install: the language, the refusals (a
// wrong system, a missing master product, a second installer, a newer
// installed copy), the installed copy with its must-uninstall and install
// type, the greeting, licence and readme pages, the programs to close, and
// the install folder with its checks and the start-menu folder. Nothing in
// the system changes here except the programs closed, the install folder
// made and the notification requests.
#pragma once

#include <cstdint>

#include "installer/installed_copy.h"

// ProductFlags bits the run before the install reads.
inline constexpr uint64_t PRODUCT_MUST_UNINSTALL = 1ull << 0;
inline constexpr uint64_t PRODUCT_ALWAYS_GREET = 1ull << 3;
inline constexpr uint64_t PRODUCT_CHOOSE_FOLDER_PAGE = 1ull << 7;
inline constexpr uint64_t PRODUCT_SINGLE_INSTANCE = 1ull << 8;
inline constexpr uint64_t PRODUCT_NO_INSTALL_QUESTION = 1ull << 28;
inline constexpr uint64_t PRODUCT_START_MENU_PAGE = 1ull << 34;
inline constexpr uint64_t PRODUCT_COMPARE_VERSIONS = 1ull << 36;
inline constexpr uint64_t PRODUCT_NO_GREETING = 1ull << 43;
inline constexpr uint64_t PRODUCT_UPGRADE_QUESTION = 1ull << 44;
inline constexpr uint64_t PRODUCT_PROGRESS_WINDOW = 1ull << 51;
// Header flags (the second flag word).
inline constexpr uint32_t SETUP_HEADER_NO_START_MENU_ON_REMOVABLE = 1u << 11;
inline constexpr uint32_t SETUP_HEADER_RECORD_INSTALL_PATH_VALUE = 1u << 13;

// The name of the single-instance object.
inline constexpr wchar_t SINGLE_INSTANCE_NAME[] = L"Stelvar VKT";

// Installer texts of the run before the install.
enum InstallPreludeText {
  TEXT_BACKGROUND_TITLE = 0,
  TEXT_GREETING = 1,
  TEXT_INSTALL_QUESTION_CAPTION = 2,
  TEXT_INSTALL_PLAIN = 3,
  TEXT_INSTALL_SAME = 4,
  TEXT_INSTALL_UPGRADE = 5,
  TEXT_INSTALL_DOWNGRADE = 6,
  TEXT_INSTALL_QUESTION_END = 7,
  TEXT_NO_UNINSTALL_COMMAND = 9,
  TEXT_MASTER_MISSING = 12,
  TEXT_EXCLUDED_SYSTEM = 61,
  TEXT_INSTALLING_CAPTION = 65,
  TEXT_LICENCE_LEAD = 63,
  TEXT_README_LEAD = 64,
  TEXT_UPGRADE_QUESTION = 72,
  TEXT_WRONG_BITNESS = 81,
  TEXT_ALREADY_RUNNING = 91,
  TEXT_NO_DOWNGRADE = 106,
  TEXT_MASTER_TOO_OLD = 112,
};

// The install type: the number of the text that names it.
int install_type(const InstalledCopy& copy);

// The must-uninstall command: the installed copy's command, then
// " /r:\"" + this installer's command line with every double quote turned
// into a backquote + "\"".
String must_uninstall_command(const String& uninstall_command_w, const String& own_command_line_w);

// Runs the steps up to the install; ends the program (exit code 1) on a
// refusal or a cancel.
void run_before_install();

// The installed copy found (empty when none was looked for).
const InstalledCopy& installed_copy();
