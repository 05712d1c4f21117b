// One shortcut the install run is to make: from the script's shortcut list,
// from a file entry, or the installer's own.
#pragma once

#include "qx/core/string.h"

struct ShortcutEntry {
  bool desktop = false;
  bool start_menu = false;
  bool startup = false;
  bool permanent = false;      // not recorded for removal
  bool expand_target = false;  // installer variables in the target
  bool quiet = false;          // a failure is not reported
  int show_mode = 0;           // 0 normal, 1 minimised, 2 maximised
  String target_w;             // what the shortcut starts
  String name;                 // UTF-8; may hold sub-folders; the link is name + ".lnk"
  String icon;                 // empty: the target's own icon
  String arguments;            // 8-bit
  String working_folder;
  String folder;               // a further folder to make it in, empty for none
};
