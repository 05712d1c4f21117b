// Rotating backups (see rotate_backups.h).
#include "qx/system/rotate_backups.h"

#include "qx/system/file_ops.h"
#include "qx/system/file_transfer.h"
#include "qx/system/folders.h"
#include "qx/system/system_errors.h"
#include "qx/system/path_checks.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"

namespace {

// The backup copy: tried again while the file is busy, with the original's
// creation time.
constexpr uint32_t backup_copy_flags = COPY_RETRY | COPY_CREATION_TIME;

// An empty text counts as blank. For the path that is an error; for the target folder it means the
// original's own folder.
bool blank_w(const String& text) {
  for (int i = 0; i < text.length_w(); ++i) {
    wchar_t c = text.wchar_at(i);
    if (c != L' ' && c != L'\t' && c != L'\r' && c != L'\n') return false;
  }
  return true;
}

// Appends a message on a line of its own.
void add_error(String* errors, const String& message) {
  if (!errors) return;
  // Messages that already end in a line break get no second one, which would leave an empty line
  // in the list.
  if (!errors->is_empty() && !errors->ends_with_w(L"\n", 1)) errors->append_w(L"\r\n");
  errors->append(message);
}

String wtext(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// Level 1 is the newest: "report.txt" gives "report.txt.bk1", and higher numbers are older.
String backup_name(const String& base, int level) {
  String name = base;
  name.append(String::from_format_w(L".bk%d", level));
  return name;
}

// Keeps the log settings of one run together, so the rotation loop passes only the level and the
// text.
class Rotation {
 public:
  Rotation(int levels, int flags, RotateLog log, void* user) : levels_(levels), flags_(flags), log_(log), user_(user) {}

  // Sends one log line (with ROTATE_REPORT and a callback); true: stop.
  // The line is a format with up to two paths, given in UTF-16.
  bool send(int level, const char* format, const String* a = nullptr, const String* b = nullptr) {
    if (!(flags_ & ROTATE_REPORT) || !log_) return false;
    String line;
    if (flags_ & ROTATE_LOG_WIDE) {
      // The same format with UTF-16 arguments ("%s" becomes "%ls").
      String wide_format;
      for (const char* p = format; *p; ++p) {
        wide_format.append_wchar((wchar_t)*p);
        // The l goes in right after the percent sign; the s follows on the next pass of the loop.
        if (*p == '%' && p[1] == 's') wide_format.append_wchar(L'l');
      }
      // Both arguments are passed even when the format names fewer, which formatted output
      // ignores.
      line = String::from_format_w(wide_format.c_str_w(), a ? a->c_str_w() : L"", b ? b->c_str_w() : L"");
    } else {
      String a8 = a ? path_from_wide(*a) : String();
      String b8 = b ? path_from_wide(*b) : String();
      line = String::from_format(format, a8.c_str(), b8.c_str());
    }
    // Levels are worked from high to low, but the callback gets a rising step: with 3 levels,
    // level 3 reports 0 and level 1 reports 2.
    return log_(levels_ - level, levels_, line, user_);
  }

 private:
  int levels_;
  int flags_;
  RotateLog log_;
  void* user_;
};

}  // namespace

// Checks the input, settles the folder and base name, then shifts the backups from the oldest down
// and copies the file last. That order frees each name before it is needed: with 3 levels, bk3 is
// deleted, bk2 becomes bk3, bk1 becomes bk2 and the file is copied to bk1. Failed deletions and
// moves do not end the run; only a failed copy turns a started rotation into ROTATE_FAILED.
int rotate_backups_w(const String& path, const String& target_folder, int levels, int flags, String* errors,
                     RotateLog log, void* user) {
  if (blank_w(path)) {
    add_error(errors, wtext(L"You must specify the name of the file to be backed-up."));
    return ROTATE_FAILED;
  }
  if (levels < 1 || levels > ROTATE_LEVELS_MAX) {
    add_error(errors, String::from_format_w(L"The number of backup levels must be between 1 and %d.", ROTATE_LEVELS_MAX));
    return ROTATE_FAILED;
  }
  if (!path_is_valid_w(path, 0)) {
    add_error(errors, String::from_format_w(L"The filepath \"%ls\" is not legal.", path.c_str_w()));
    return ROTATE_FAILED;
  }
  if (!path_exists_w(path)) {
    add_error(errors, String::from_format_w(L"The file \"%ls\" does not exist.", path.c_str_w()));
    return ROTATE_FAILED;
  }
  String folder;
  if (!blank_w(target_folder)) {
    folder = target_folder;
    if (!create_folder_w(folder)) {
      String message = String::from_format_w(L"The target folder \"%ls\" could not be created.\r\n", folder.c_str_w());
      message.append(last_error_text_w());
      message.append_w(L"\r\n");
      add_error(errors, message);
      return ROTATE_FAILED;
    }
  } else {
    folder = path_folder_part_w(path);
  }
  // With ROTATE_NO_EXTENSION "report.txt" is backed up as "report.bk1" instead of
  // "report.txt.bk1".
  String base = path_join_w(folder, (flags & ROTATE_NO_EXTENSION) ? path_name_without_extension_w(path)
                                                                     : path_name_part_w(path));
  // Has to come before the loop: when the comparison with bk1 gives 0, the call ends with no
  // backup moved. ROTATE_ALWAYS skips the comparison.
  if (!(flags & ROTATE_ALWAYS) && file_times_compare_w(path, backup_name(base, 1)) == 0) return ROTATE_CURRENT;

  const bool report = (flags & ROTATE_REPORT) != 0;
  Rotation rotation(levels, flags, log, user);
  for (int i = levels; i >= 1; --i) {
    String cur = backup_name(base, i);
    // Only the highest level is deleted, since the lower ones move up. With a single level, bk1
    // itself is deleted and then written anew.
    if (i == levels && path_exists_w(cur)) {
      // The line is sent before the action it announces, so a stop here leaves the file in place.
      if (rotation.send(i, "Deleting %s\r\n", &cur)) return ROTATE_STOPPED;
      if (!file_delete_w(cur, DELETE_KEEP_READ_ONLY)) {
        if (rotation.send(i, "FAILED\r\n")) return ROTATE_STOPPED;
        if (report) add_error(errors, String::from_format_w(L"Failed to delete oldest backup \"%ls\"", cur.c_str_w()));
      }
    }
    if (i > 1) {
      String prev = backup_name(base, i - 1);
      String prev_name = path_name_part_w(prev);
      String cur_name = path_name_part_w(cur);
      // A stop here or at the copy does not undo anything: backups already moved keep their new
      // names.
      if (rotation.send(i, "Moving %s >>> %s\r\n", &prev_name, &cur_name)) return ROTATE_STOPPED;
      // A missing backup is normal while the set is still filling. A first run with 3 levels finds
      // neither bk2 nor bk1, notes this only with ROTATE_REPORT, and goes on.
      if (!file_move_w(prev, cur, 0) && report) {
        if (!path_exists_w(prev))
          add_error(errors, String::from_format_w(L"Backup file missing: \"%ls\"", prev.c_str_w()));
        else
          add_error(errors, String::from_format_w(L"Failed to move \"%ls\" to \"%ls\"", prev.c_str_w(), cur.c_str_w()));
      }
    } else {
      if (rotation.send(i, "Copying %s\r\n", &path)) return ROTATE_STOPPED;
      if (!file_copy_w(path, cur, backup_copy_flags)) {
        String message = wtext(L"Failed to backup the original file.  ");
        message.append(last_error_text_w());
        message.append_w(L"\r\n");
        // Added even without ROTATE_REPORT, unlike the messages for deletions and moves, because
        // this failure ends the call.
        add_error(errors, message);
        // Undo the shift.
        for (int j = 1; j < levels; ++j) file_move_w(backup_name(base, j + 1), backup_name(base, j), 0);
        return ROTATE_FAILED;
      }
    }
  }
  return ROTATE_DONE;
}
