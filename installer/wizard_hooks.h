// The wizard's pages as the installing run calls them.
//
// The module that makes the pages fills installer_wizard_hooks at start-up.
// Until then, and for every member left null, a page answers as a page left
// with its default button (accepted, nothing changed). Automatic mode never
// calls a page.
#pragma once

#include "qx/core/string.h"

struct SetupScript;

// Positions of the page looks in the script (field 54).
enum InstallerPageLook {
  LOOK_GREETING = 0,
  LOOK_LANGUAGE = 1,
  LOOK_LICENCE = 2,
  LOOK_README = 3,
  LOOK_CHOOSE_FOLDER = 4,
  LOOK_START_MENU = 5,
  LOOK_PROGRESS = 6,
  LOOK_SUMMARY = 7,
};

// The wizard's pages and windows. A plug point the installer program fills it at start-up (wizard_pages_install, in its WinMain);
// tests replace the entries.
struct InstallerWizardHooks {
  // Each page: true when left with Next or OK, false when cancelled.
  // The language page sets installer_settings->language.
  bool (*language_page)(int look) = nullptr;
  bool (*greeting_page)(int look, const String& caption_w, const String& text_w) = nullptr;
  bool (*licence_page)(int look, const String& text_w) = nullptr;
  bool (*readme_page)(int look, const String& text_w) = nullptr;
  // True when the user chose to uninstall the installed copy first.
  bool (*must_uninstall_page)() = nullptr;
  // The folder pages edit the folder they are given.
  bool (*choose_folder_page)(int look, String& folder_w) = nullptr;
  bool (*start_menu_page)(int look, String& folder_w) = nullptr;
  void (*progress_window_create)(int look) = nullptr;
  // The background window: its title text (then shown and painted), and
  // bringing it to the front.
  void (*background_text_set)(const String& text_w) = nullptr;
  void (*background_to_front)() = nullptr;
  // The background window made right after the script's sixth field, and
  // its look once the whole script is read.
  void (*background_create)(const SetupScript& script) = nullptr;
  void (*background_look_set)(const SetupScript& script) = nullptr;
};
extern InstallerWizardHooks installer_wizard_hooks;
