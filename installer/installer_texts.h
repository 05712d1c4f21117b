// The installer's text table, its placeholders and the uninstall list.
//
// Every word the installer shows comes from the script's numbered text
// table in the chosen language; a missing row or cell is an empty text.
// Script texts that take arguments are formats: they are only ever expanded
// through the checked formatter (installer_text_format), never as raw
// printf formats. The uninstall list records, one line each ending in
// CR LF, what the uninstaller must remove.
#pragma once

#include "installer/checked_format.h"
#include "qx/core/string.h"

// Text numbers the installer's own services use.
enum InstallerTextNumber {
  TEXT_BROWSE_INSTALL_FOLDER = 11,
  TEXT_QUESTION_CAPTION = 20,
  TEXT_ERROR_CAPTION = 21,
  TEXT_FOLDER_NOT_CREATED = 25,  // the folder check's and the entries' folder failure
  TEXT_CONFIRM_CANCEL = 28,
  TEXT_CANCEL = 49,  // the Cancel buttons of the pages and boxes
  TEXT_CLOSE_CAPTION_UNINSTALL = 55,
  TEXT_CLOSE_CAPTION_INSTALL = 65,
  TEXT_BROWSE_START_MENU = 88,
  TEXT_CANCELLED_INSTALL = 98,
  TEXT_CLOSE_QUESTION_INSTALL = 99,
  TEXT_CANCELLED_UNINSTALL = 101,
  TEXT_CLOSE_QUESTION_UNINSTALL = 107,
  TEXT_CANCELLED_CAPTION = 111,
};

// Kinds of uninstall-list items and the character each line begins with.
enum UninstallItemKind {
  UNINSTALL_FILE = 0,          // no leading character
  UNINSTALL_FOLDER = 1,        // "~", recorded once (letter case ignored)
  UNINSTALL_REG_VALUE = 2,     // "!"
  UNINSTALL_REG_KEY = 3,       // "^"
  UNINSTALL_REG_KEY_64 = 4,    // "*"
};

// Text t in the chosen language with its placeholders replaced (UTF-16);
// empty before the table is read or outside it.
String installer_text(int t);
// The same in the system ANSI code page, "?" for what it cannot hold.
String installer_text_ansi(int t);
// Text t used as a format with the given arguments (checked formatter).
String installer_text_format(int t, const FormatArgument* arguments, int count);
// Grows the table to at least n rows and gives the cell of row n - 1 in the
// chosen language; null for n of 0 or below.
String* installer_text_slot(int n);
// Replaces "<product>", "<description>" and "<os>" (the Windows folder),
// without regard to case.
void replace_text_placeholders(String& text_w);

// Adds one item (8-bit name); false when nothing was added.
bool uninstall_list_add(const String& name, int kind);
// The same for a UTF-16 name, first turned into the framework's path form.
bool uninstall_list_add_w(const String& name_w, int kind);
