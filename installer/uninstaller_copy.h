// The uninstaller put into the uninstall data folder: a copy of the running
// installer, or the installer's image without its payload written through
// the file writer (then given the product's icon). An uninstaller in use is
// replaced at the next restart. Failures go to the failure summary; the
// install goes on.
#pragma once

#include "qx/core/string.h"
#include "qx/system/file_timestamp.h"

struct UninstallerSource {
  // True: write `image` (the installer without its payload); false: copy
  // the running installer's file.
  bool from_image = false;
  String own_path_w;
  const String* image = nullptr;
  const FileTimestamp* time = nullptr;
  const String* icon_data = nullptr;  // icon file bytes, null or empty: none
};

// True when the uninstaller is in place (a replacement registered for the
// next restart counts as false).
bool install_uninstaller(const String& target_w, const UninstallerSource& source, String& failures);
