// Copying, moving, replacing and deleting files; temporary names and files;
// wininit.ini.
#include "qx/system/file_transfer.h"

#include <shellapi.h>

#include <random>

#include "qx/system/file.h"
#include "qx/system/file_ops.h"
#include "qx/system/folders.h"
#include "qx/system/path_checks.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/path_transform.h"
#include "qx/system/process.h"
#include "qx/system/security.h"
#include "qx/system/system_errors.h"
#include "qx/system/system_detail.h"

namespace {

// Copies, moves, replaces and deletes files by name, makes temporary files, and queues work for
// the next restart. The path-text forms convert their names and call the UTF-16 forms, which build
// on one another: a replacement uses temporary names, copies, moves and deletions, and a move
// deletes an existing destination through file_delete_w. Failure reasons travel in the thread's
// last error, so code that must clean up or wait first saves that value and sets it again. Restart
// work goes to MoveFileExW first and to wininit.ini only when that fails and wininit.exe exists.
String system_windows_folder() { return windows_folder_w(); }

// Read again at each use, so a source installed by windows_folder_source_set takes effect at once
// for both the wininit.exe test and the wininit.ini path.
WindowsFolderSource windows_source = system_windows_folder;

// The folder of wininit.exe and wininit.ini: the system's unless a test
// installed its own.
String wininit_folder_w() { return windows_source(); }


bool blank(const String& s) { return text_is_blank_w(s); }

bool exists(const String& name) { return GetFileAttributesW(name.c_str_w()) != INVALID_FILE_ATTRIBUTES; }

// The access list of one file copied onto another (the security module's
// copy); the error goes to the last error.
bool copy_security(const String& from, const String& to) {
  DWORD error = copy_file_security_w(from.c_str_w(), to.c_str_w());
  SetLastError(error);
  return error == ERROR_SUCCESS;
}

// Short name of a path in the ANSI code page, '?' for what cannot be shown.
String short_ansi(const String& path) {
  String wide = short_path_name_w(path);
  String out;
  // The first call only measures and the second fills the space. The length is passed explicitly,
  // so no terminating NUL is counted or written into the text.
  int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str_w(), wide.length_w(), nullptr, 0, "?", nullptr);
  if (n > 0) {
    char* p = out.append_space(n);
    WideCharToMultiByte(CP_ACP, 0, wide.c_str_w(), wide.length_w(), p, n, "?", nullptr);
  }
  return out;
}

bool wininit_exe_exists() { return exists(path_join_w(wininit_folder_w(), wide_text(L"wininit.exe"))); }

// The system's text of an error, "System error N" when it has none.
String error_text_of(DWORD error) {
  String r = system_error_text_w(error);
  if (r.is_empty()) {
    wchar_t text[40];
    wsprintfW(text, L"System error %lu", (unsigned long)error);
    r.assign_w(text);
  }
  return r;
}

void random_wait_25_to_75() {
  static std::minstd_rand generator(GetTickCount());
  DWORD error = GetLastError();
  // The remainder is 0 to 50, which gives waits of 25 to 75 ms.
  sleep_ms(25 + (uint32_t)(generator() % 51));
  SetLastError(error);
}

String format_w(const wchar_t* format, const String& a, const String& b, const String& c) {
  // format holds %s markers in order; %d is handled by the caller.
  String out;
  const String* args[3] = {&a, &b, &c};
  int next = 0;
  for (const wchar_t* p = format; *p; p++) {
    // Inserted arguments are not scanned again, so a path that itself contains "%s" comes out
    // unchanged. Once three markers are used, a further "%s" is copied as it stands.
    if (p[0] == L'%' && p[1] == L's' && next < 3) {
      out.append(*args[next++]);
      p++;
    } else {
      out.append_wchar(*p);
    }
  }
  return out;
}

}  // namespace

WindowsFolderSource windows_folder_source_set(WindowsFolderSource source) {
  WindowsFolderSource previous = windows_source;
  windows_source = source ? source : system_windows_folder;
  return previous;
}


// ---- copying ----

bool copy_file_raw(const String& source, const String& destination, uint32_t flags) {
  if (!CopyFileW(source.c_str_w(), destination.c_str_w(), (flags & COPY_FAIL_IF_EXISTS) != 0)) return false;
  // Access list and times are extras: their results are not looked at, and the last error is reset
  // below, so a copy whose content arrived counts as a success.
  if (flags & COPY_SECURITY) copy_security(source, destination);
  if (flags & COPY_CREATION_TIME) copy_file_properties(source, destination, 5);
  SetLastError(0);
  return true;
}

bool file_copy_w(const String& source, const String& destination_in, uint32_t flags) {
  if (blank(source) || blank(destination_in)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  SetLastError(0);
  String destination = destination_in;
  // The order matters: the file name must be appended before a unique name is sought or the
  // destination is tested. Copying C:\a\x.txt into D:\b has to look at D:\b\x.txt, not at the
  // folder.
  if (flags & COPY_INTO_FOLDER) path_append_w(destination, path_name_part_w(source));
  if (flags & COPY_UNIQUE_NAME) path_make_unique_w(destination);
  if ((flags & COPY_ONLY_ONTO_EMPTY) && exists(destination) && file_size_by_name_w(destination) != 0) {
    SetLastError(ERROR_FILE_EXISTS);
    return false;
  }
  if (flags & COPY_CREATE_FOLDER) create_folder_for_file_w(destination);
  // The retry follows any failure, whatever its error. Ten attempts have nine waits between them,
  // so a copy that cannot succeed holds the caller for about 900 ms.
  int attempts = (flags & COPY_RETRY) ? 10 : 1;
  for (int i = 0; i < attempts; i++) {
    if (copy_file_raw(source, destination, flags)) return true;
    if (i + 1 < attempts) {
      DWORD error = GetLastError();
      sleep_ms(100);
      SetLastError(error);
    }
  }
  return false;
}

bool file_copy(const String& source, const String& destination, uint32_t flags) {
  return file_copy_w(path_to_wide(source), path_to_wide(destination), flags);
}

bool copy_to_temp_file_w(const String& source, String& folder) {
  String where = folder;
  // The parameter is both input and result. Emptying it early means that a false return leaves no
  // name behind.
  folder.clear();
  File in;
  if (in.open(source, FOPEN_EXISTING | FOPEN_READ_ONLY | FOPEN_SHARE_READ | FOPEN_WIDE_NAME) != 0) return false;
  if (where.is_empty()) where = path_folder_part_w(source);
  File out;
  if (out.open(where, FOPEN_TEMP_IN_FOLDER | FOPEN_WIDE_NAME) != 0) return false;
  int64_t size = in.size();
  bool ok = size >= 0 && in.copy_range_to(out, 0, size);
  String name = out.name_w;
  // The name is taken and the file closed before the deletion below, which an open handle could
  // block.
  out.close();
  if (!ok) {
    DeleteFileW(name.c_str_w());
    return false;
  }
  folder = name;
  return true;
}

// ---- moving ----

bool same_file_w(const String& a, const String& b) {
  if (a.equals_w(b)) return true;
  // No access right is requested, because only the file's identity is read, and so files in use by
  // others can usually be opened. The backup flag is what lets CreateFileW open a folder.
  HANDLE x = CreateFileW(a.c_str_w(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (x == INVALID_HANDLE_VALUE) return false;
  HANDLE y = CreateFileW(b.c_str_w(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  bool same = false;
  if (y != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION ix, iy;
    if (GetFileInformationByHandle(x, &ix) && GetFileInformationByHandle(y, &iy)) {
      // Volume serial number and file index together identify a file, so two hard links to one
      // file count as the same. An index of 0 is taken as no identity and gives false. Both
      // handles stay open during the comparison because an index may be reused once its file is
      // closed.
      same = ix.nFileIndexHigh == iy.nFileIndexHigh && ix.nFileIndexLow == iy.nFileIndexLow &&
             ix.dwVolumeSerialNumber == iy.dwVolumeSerialNumber && ix.nFileSizeHigh == iy.nFileSizeHigh &&
             ix.nFileSizeLow == iy.nFileSizeLow && (ix.nFileIndexHigh || ix.nFileIndexLow);
    }
    CloseHandle(y);
  }
  CloseHandle(x);
  return same;
}

bool file_move_w(const String& source, const String& destination_in, uint32_t flags) {
  if (blank(source) || blank(destination_in)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!exists(source)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  // Tested before any flag is applied, so moving a file onto its own name succeeds even with
  // MOVE_NO_OVERWRITE.
  if (destination_in.equals_w(source)) return true;
  String destination = destination_in;
  if (flags & MOVE_INTO_FOLDER) path_append_w(destination, path_name_part_w(source));
  if (flags & MOVE_RELATIVE_TO_SOURCE) path_make_absolute_w(destination, path_folder_part_w(source));
  if ((flags & MOVE_REFUSE_READ_ONLY) && file_is_read_only_w(destination)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // Two spellings can mean one file, such as a long and a short name. Deleting the destination
  // would then destroy the source, so the whole block is skipped and only the rename remains.
  if (!destination.equals_w(source) && !same_file_w(source, destination)) {
    bool there = exists(destination);
    if ((flags & MOVE_DESTINATION_MUST_EXIST) && !there) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return false;
    }
    if ((flags & MOVE_NO_OVERWRITE) && there) {
      SetLastError(ERROR_FILE_EXISTS);
      return false;
    }
    // MoveFileW fails when the destination exists, so it is removed first; an absent one counts as
    // removed. For a move at restart the present file stays in place until then.
    if (!(flags & MOVE_AT_RESTART) && !file_delete_w(destination, DELETE_MISSING_IS_SUCCESS)) return false;
  }
  if (flags & MOVE_CREATE_FOLDER) create_folder_for_file_w(destination);
  if (flags & MOVE_AT_RESTART) {
    if (MoveFileExW(source.c_str_w(), destination.c_str_w(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT)) {
      // The result is true although nothing has moved yet; ERROR_BUSY is how a caller tells a
      // queued move from a finished one.
      SetLastError(ERROR_BUSY);
      return true;
    }
    DWORD error = GetLastError();
    // Without wininit.exe nothing would carry out the entry, so the error of MoveFileExW is
    // reported instead.
    if (!wininit_exe_exists()) {
      SetLastError(error);
      return false;
    }
    if (!wininit_rename_add(short_ansi(destination), short_ansi(source))) return false;
    SetLastError(ERROR_BUSY);
    return true;
  }
  return MoveFileW(source.c_str_w(), destination.c_str_w());
}

bool file_move(const String& source, const String& destination, uint32_t flags) {
  return file_move_w(path_to_wide(source), path_to_wide(destination), flags);
}

// ---- deleting ----

bool file_delete_w(const String& name, uint32_t flags) {
  // The loop runs at most twice: the only way round again sets DELETE_AT_RESTART, and that branch
  // returns in each case.
  for (;;) {
    if (blank(name)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    if (flags & DELETE_ONLY_EMPTY) {
      // A missing file fails here even with DELETE_MISSING_IS_SUCCESS, as that flag is looked at
      // only after DeleteFileW.
      if (!exists(name) || file_size_by_name_w(name) != 0) {
        if (exists(name)) SetLastError(ERROR_FILE_EXISTS);
        return false;
      }
    }
    // DeleteFileW refuses a read-only file, so the attribute is removed first unless the caller
    // wants it respected.
    if (!(flags & DELETE_KEEP_READ_ONLY)) set_read_only_w(name, false);
    if (flags & DELETE_AT_RESTART) {
      // A null destination asks Windows to delete the file at the restart.
      if (MoveFileExW(name.c_str_w(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return true;
      DWORD error = GetLastError();
      // In the "[rename]" section, NUL as the destination means that the source is deleted.
      if (wininit_exe_exists() && wininit_rename_add(String("NUL"), short_ansi(name))) return true;
      SetLastError(error);
      return false;
    }
    if (flags & DELETE_TO_RECYCLE_BIN) {
      String list = name;
      // The shell takes a list of names that ends with an empty one, so the name needs a second
      // NUL after its own.
      list.append_wchar(0);
      list.append_wchar(0);
      SHFILEOPSTRUCTW operation = {};
      operation.wFunc = FO_DELETE;
      operation.pFrom = list.c_str_w();
      operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
      return SHFileOperationW(&operation) == 0;
    }
    if (DeleteFileW(name.c_str_w())) return true;
    DWORD error = GetLastError();
    bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    if (missing && (flags & DELETE_MISSING_IS_SUCCESS)) return true;
    if (!missing && (flags & DELETE_NOW_OR_AT_RESTART)) {
      // Exchanging the flags sends the next pass to the restart branch. A missing file does not
      // get here, since there would be nothing to delete later.
      flags = (flags | DELETE_AT_RESTART) & ~DELETE_NOW_OR_AT_RESTART;
      continue;
    }
    SetLastError(error);
    return false;
  }
}

bool file_delete(const String& name, uint32_t flags) { return file_delete_w(path_to_wide(name), flags); }

// ---- replacing ----

namespace {

// One try of step, and with REPLACE_RETRY_SHARING up to five more while it
// fails with a sharing violation, a random 25 to 75 ms apart. The last
// error is the one of the last try.
template <class Step>
bool retry_while_shared(uint32_t flags, Step step) {
  for (int attempt = 0;; attempt++) {
    if (step()) return true;
    if (!(flags & REPLACE_RETRY_SHARING) || GetLastError() != ERROR_SHARING_VIOLATION || attempt >= 5) return false;
    random_wait_25_to_75();
  }
}

// Where the safety copy of the original goes: beside it, or in the
// temporary folder when it lies on a floppy drive.
String safety_copy_folder(const String& old_name) {
  String folder = path_folder_part_w(old_name);
  // A bare file name has no folder part and refers to the current directory.
  if (blank(folder)) folder = current_directory_w();
  const wchar_t* f = folder.c_str_w();
  if ((f[0] == L'a' || f[0] == L'A' || f[0] == L'b' || f[0] == L'B') && f[1] == L':') folder = temp_folder_w();
  return folder;
}

}  // namespace

bool file_replace_w(const String& old_name, const String& new_name, String* errors, uint32_t flags) {
  if (old_name.is_empty()) {
    if (errors) errors->assign_w(L"No old file was specified.");
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (new_name.is_empty()) {
    if (errors) errors->assign_w(L"No new file was specified.");
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // Stays empty when there is no old file; the later steps take that to mean there is nothing to
  // restore, delete or read an access list from.
  String safety;
  if (exists(old_name)) {
    // This also creates an empty file, which reserves the name. Fall-back is off so that an empty
    // result shows that the chosen folder takes no new files.
    safety = temp_file_name_w(safety_copy_folder(old_name), String(), TEMP_NAME_NO_FALLBACK);
    if (safety.is_empty()) {
      // With no room for a safety copy the old file is overwritten in place, which needs no new
      // entry in its folder. The new file is then deleted to give the effect of a move.
      if (file_copy_w(new_name, old_name, 0)) {
        file_delete_w(new_name, 0);
        return true;
      }
      DWORD error = GetLastError();
      if (errors)
        *errors = format_w(L"Unable to replace the file \"%s\".\r\n%s\r\n", old_name, error_text_of(error), String());
      SetLastError(error);
      return false;
    }
    bool copied = retry_while_shared(flags, [&] {
      return file_copy_w(old_name, safety, (flags & REPLACE_KEEP_SECURITY) ? COPY_SECURITY : 0);
    });
    if (!copied) {
      // Saved before the clean-up, whose own calls would overwrite it.
      DWORD error = GetLastError();
      file_delete_w(safety, DELETE_NOW_OR_AT_RESTART);
      // The old file vanished after the existence test. Nothing is left to protect, so the
      // replacement goes on as if there had been none.
      if (error == ERROR_FILE_NOT_FOUND) {
        safety.clear();
      } else {
        if (errors)
          *errors = format_w(L"Failed to backup the original file \"%s\" to \"%s\".\r\n%s\r\n", old_name, safety,
                             error_text_of(error));
        SetLastError(error);
        return false;
      }
    }
  }
  bool moved = retry_while_shared(flags, [&] {
    // The two replacement flags are removed because the rest is read as move flags.
    return file_move_w(new_name, old_name, flags & ~(REPLACE_KEEP_SECURITY | REPLACE_RETRY_SHARING));
  });
  if (moved) {
    // The safety copy was made with the old access list, so it serves as the source here and may
    // be deleted only afterwards. A failure adds a message, but the result remains true because
    // the content has been replaced.
    if ((flags & REPLACE_KEEP_SECURITY) && !safety.is_empty() && !copy_security(safety, old_name) && errors) {
      *errors = wide_text(L"Failed to preserve security settings:  ");
      errors->append(error_text_of(GetLastError()));
    }
    if (!safety.is_empty()) file_delete_w(safety, DELETE_NOW_OR_AT_RESTART);
    return true;
  }
  DWORD error = GetLastError();
  if (errors) {
    String text = error_text_of(error);
    // With a read-only old file the general text for denied access is exchanged for the actual
    // cause; the code in the message stays the same.
    if (error == ERROR_ACCESS_DENIED && file_is_read_only_w(old_name)) text = wide_text(L"the read-only attribute is set.");
    if (error == ERROR_ALREADY_EXISTS) {
      if (file_copy_w(new_name, old_name, 0)) {
        file_delete_w(new_name, 0);
        if (!safety.is_empty()) file_delete_w(safety, 0);
        return true;
      }
      error = ERROR_ALREADY_EXISTS;
    }
    wchar_t code[16];
    wsprintfW(code, L"%d", (int)error);
    *errors = format_w(L"Failed to replace file \"%s\", code %s: %s\r\n", old_name, wide_text(code), text);
  }
  if (!safety.is_empty() && !file_move_w(safety, old_name, 0)) file_delete_w(safety, DELETE_NOW_OR_AT_RESTART);
  SetLastError(error);
  return false;
}

bool file_replace(const String& old_name, const String& new_name, String* errors, uint32_t flags) {
  String errors_w;
  // Without a caller's String, null is passed on, so that no message is built.
  bool ok = file_replace_w(path_to_wide(old_name), path_to_wide(new_name), errors ? &errors_w : nullptr, flags);
  if (errors) {
    errors->clear();
    int n = WideCharToMultiByte(CP_ACP, 0, errors_w.c_str_w(), errors_w.length_w(), nullptr, 0, "?", nullptr);
    if (n > 0) {
      char* p = errors->append_space(n);
      WideCharToMultiByte(CP_ACP, 0, errors_w.c_str_w(), errors_w.length_w(), p, n, "?", nullptr);
    }
  }
  return ok;
}

// ---- wininit.ini ----

bool wininit_rename_add(const String& destination, const String& source) {
  SetLastError(0);
  if (text_is_blank(destination) || text_is_blank(source)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  File file;
  String name = path_join_w(wininit_folder_w(), wide_text(L"wininit.ini"));
  if (file.open(name, FOPEN_ALWAYS | FOPEN_WIDE_NAME) != 0) return false;
  String text;
  if (!file.read_all(text)) return false;
  // The search runs on a lower-case copy, so "[Rename]" is found too. Changing ASCII case keeps
  // the length, so the position is valid in the original text, whose case is preserved.
  String lower = text;
  lower.to_lower_ascii();
  int at = lower.find("[rename]");
  String line;
  if (at < 0) {
    // The section header must begin a line, so text that does not end in a line break gets one
    // first.
    if (!(text.length >= 2 && text.ends_with("\r\n"))) text.append("\r\n");
    text.append("[rename]\r\n");
    text.append(destination);
    text.append("=");
    text.append(source);
  } else {
    line.append("\r\n");
    line.append(destination);
    line.append("=");
    line.append(source);
    // "[rename]" has 8 characters, so at + 8 is just behind the header. The new entry comes before
    // older ones: "[rename]\r\nA=B" becomes "[rename]\r\nNUL=X\r\nA=B".
    text.insert_str(line, at + 8);
  }
  return file.rewrite(text);
}

// ---- temporary names and files ----

String temp_file_name_w(const String& folder_in, const String& extension, uint32_t flags) {
  String folder = folder_in.is_empty() ? temp_folder_w() : folder_in;
  String name;
  for (int i = 0; i < 100; i++) {
    wchar_t buffer[MAX_PATH + 1];
    // The 0 makes Windows choose a unique name and create an empty file under it. After a failure
    // the remaining tries use the temporary folder, unless the caller ruled that out.
    if (!GetTempFileNameW(folder.c_str_w(), L"QXT", 0, buffer)) {
      if (flags & TEMP_NAME_NO_FALLBACK) return String();
      folder = temp_folder_w();
      continue;
    }
    name.assign_w(buffer);
    if (extension.is_empty()) return name;
    String target = name;
    path_set_extension_w(target, extension.c_str_w());
    if (file_move_w(name, target, 0)) return target;
    if (i < 99) DeleteFileW(name.c_str_w());  // the empty file of the failed rename
  }
  return name;  // the last name, whose file stays
}

String temp_file_name(const String& folder, const String& extension, uint32_t flags) {
  String folder_w, extension_w;
  if (!folder.is_empty()) folder_w = path_to_wide(folder);
  if (!extension.is_empty()) extension_w = path_to_wide(extension);
  return path_from_wide(temp_file_name_w(folder_w, extension_w, flags), 0);
}

String temp_file_name_with_extension_w(const String& extension) {
  for (int i = 0; i < 500; i++) {
    String name = temp_file_name_w(String(), String(), 0);
    if (name.is_empty()) continue;
    String target = name;
    path_set_extension_w(target, extension.c_str_w());
    // The name with the new extension has not been reserved, so it may belong to another file.
    // MOVE_NO_OVERWRITE makes the move fail then, and the next round tries a new name.
    if (file_move_w(name, target, MOVE_NO_OVERWRITE)) return target;
    // Removes the empty file that reserved the name, so that failed rounds leave none behind.
    file_delete_w(name, 0);
  }
  return String();
}

String temp_file_name_with_extension(const String& extension) {
  return path_from_wide(temp_file_name_with_extension_w(path_to_wide(extension)), 0);
}

bool file_write_temp_w(const void* data, int length, String& name_w) {
  File file;
  name_w.clear();
  if (file.open(String(), FOPEN_TEMP | FOPEN_WIDE_NAME) != 0) return false;
  // Set before the write: when the write fails the result is false but the name is filled in, and
  // the caller still has a file to delete.
  name_w = file.name_w;
  if (length == 0x7FFFFFFF) length = data ? lstrlenA(static_cast<const char*>(data)) : 0;
  // A length of 0 or less is a success and leaves the file empty.
  return length <= 0 || file.write(data, length);
}

bool file_write_temp(const void* data, int length, String& name) {
  String name_w;
  bool ok = file_write_temp_w(data, length, name_w);
  name = name_w.is_empty() ? String() : path_from_wide(name_w, 0);
  return ok;
}

bool file_write_temp(const String& data, String& name) { return file_write_temp(data.c_str(), data.length, name); }

String file_write_temp_with_extension(const void* data, int length, const String& extension) {
  String name = temp_file_name_with_extension(extension);
  if (name.is_empty()) return name;
  // Anything but 0 is a failure; the file already exists from the naming step, so it is deleted
  // before the empty name is returned.
  if (file_save_bytes(name, data, length) != 0) {
    file_delete(name, 0);
    return String();
  }
  return name;
}

bool delete_file_in_string(String& holder) {
  if (holder.is_empty()) return true;
  // On failure the name is kept, so the call can be repeated. A deletion queued for the restart
  // counts as done and empties the String while the file still exists.
  if (!file_delete(holder, DELETE_NOW_OR_AT_RESTART)) return false;
  holder.clear();
  return true;
}

bool temp_file_string_replace(String& holder, const void* data, int length) {
  // Must come first, because file_write_temp overwrites the holder and the old name would be gone.
  delete_file_in_string(holder);
  return file_write_temp(data, length, holder);
}
