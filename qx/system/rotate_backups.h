// Rotating backups: before a file is overwritten, its content becomes
// backup 1 (".bk1", the newest), backup 1 becomes backup 2, and so on up to
// the number of levels; the oldest generation falls off.
//
// Backups lie beside the file or in a target folder, named after the file
// (or after its name without extension, flag ROTATE_NO_EXTENSION) with
// ".bk<level>". A failed copy to ".bk1" moves every shifted generation back,
// so a rotation without a new ".bk1" never leaves the generations shifted
// (a deleted oldest generation stays deleted). Messages go to `errors`
// (UTF-16, each on a line of its own); nothing here shows a message.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

enum : int {
  ROTATE_ALWAYS = 0x1,         // rotate even when ".bk1" has the file's time
  ROTATE_NO_EXTENSION = 0x8,   // backups named without the file's extension
  ROTATE_REPORT = 0x40,        // log every step; failed deletions and moves leave messages
  ROTATE_LOG_WIDE = 0x80,      // the log receives UTF-16 text (else 8-bit path text)
};

enum : int {
  ROTATE_LEVELS_MAX = 999,
};

// Results.
enum : int {
  ROTATE_DONE = 0,        // the file was copied to ".bk1"
  ROTATE_FAILED = 1,      // an argument error, or the copy to ".bk1" failed
  ROTATE_CURRENT = 2,     // ".bk1" already has the file's time
  ROTATE_STOPPED = 3,     // the log callback stopped it
};

// done = levels minus the level handled, total = levels; `line` holds the
// log line as 8-bit path text, or UTF-16 with ROTATE_LOG_WIDE. True stops.
using RotateLog = bool (*)(int64_t done, int64_t total, const String& line, void* user);

int rotate_backups_w(const String& path, const String& target_folder, int levels, int flags, String* errors,
                     RotateLog log = nullptr, void* user = nullptr);
