// ZipWriter (see zip_writer.h).
#include "qx/core/zip_writer.h"

#include <windows.h>

#include <minizip/zip.h>
// After zip.h: it needs zlib's declarations.
#include <minizip/iowin32.h>

#include "qx/core/codepage.h"
#include "qx/core/crc32.h"
#include "qx/system/environment.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/path_transform.h"

namespace {

constexpr int block_size = 8192;
constexpr int version_made_by = 36;
constexpr int flag_utf8_name = 0x800;

// A folder, or a path whose attributes can't be read, counts as no file.
bool file_exists_w(const String& path) {
  DWORD attributes = GetFileAttributesW(path.c_str_w());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Stand-in until the file services land: a new empty file with a unique name
// in the folder (GetTempFileNameW); empty when none can be made.
String temp_file_name_local_w(const String& folder) {
  wchar_t buffer[MAX_PATH + 1] = {};
  String out;
  // The 0 lets Windows choose the number and create the file at once, so a caller that gives up
  // has to delete it.
  if (GetTempFileNameW(folder.c_str_w(), L"qxz", 0, buffer)) out.assign_w(buffer);
  return out;
}

// Stand-in until the file services land (file_replace with flag 0x100): the
// new file takes the place of the old one. (Wine's ReplaceFileW leaves a
// stray temporary file behind when the old file is held open, so the plain
// rename serves here.)
bool file_replace_local_w(const String& final_w, const String& temp_w) {
  // MOVEFILE_COPY_ALLOWED matters when create_w had to fall back to the temporary folder, which
  // may be on another volume where a plain rename fails.
  return MoveFileExW(temp_w.c_str_w(), final_w.c_str_w(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) != 0;
}

void set_zip_time(zip_fileinfo& info, const SYSTEMTIME& t) {
  info.tmz_date.tm_sec = t.wSecond;
  info.tmz_date.tm_min = t.wMinute;
  info.tmz_date.tm_hour = t.wHour;
  info.tmz_date.tm_mday = t.wDay;
  // SYSTEMTIME counts months from 1 and tm_mon from 0, so March goes from 3 to 2. The year is
  // passed in full.
  info.tmz_date.tm_mon = t.wMonth - 1;
  info.tmz_date.tm_year = t.wYear;
}

// The entry name of an absolute path: "drive X" for a drive letter, no
// leading backslash.
void entry_name_tidy(String& name) {
  // C:\a\b.txt loses "C:", gets the prefix and becomes drive C\a\b.txt. It then starts with a
  // letter, so the backslash test below acts only on names that had no drive.
  if (name.length_w() >= 2 && name.wchar_at(1) == L':') {
    wchar_t drive = name.wchar_at(0);
    name.remove_w(0, 2);
    wchar_t prefix[] = L"drive X";
    // Index 6 is the X of the prefix.
    prefix[6] = drive;
    name.insert_w(prefix, 0);
  }
  if (name.length_w() >= 1 && name.wchar_at(0) == L'\\') name.remove_w(0, 1);
}

}  // namespace

bool ZipWriter::open_at(const String& path_w, const String& base_folder_w, int flags) {
  // APPEND_STATUS_CREATEAFTER needs a file to exist, so the append flag counts only when there is
  // one; otherwise a new file is made.
  int append = (flags & ZIP_CREATE_APPEND) && file_exists_w(path_w) ? APPEND_STATUS_CREATEAFTER : APPEND_STATUS_CREATE;
  zlib_filefunc64_def functions;
  // The wide function table makes minizip take the path given to zipOpen2_64 as UTF-16.
  fill_win32_filefunc64W(&functions);
  archive = zipOpen2_64(path_w.c_str_w(), append, nullptr, &functions);
  if (!archive) return false;
  if (base_folder_w.is_empty())
    base_w = path_folder_part_w(path_w);
  else
    base_w = base_folder_w;
  base = path_from_wide(base_w);
  return true;
}

bool ZipWriter::create(const String& path, const char* base_folder, int flags) {
  // An archive still open is finished first and its result dropped; call close() beforehand when
  // that result matters.
  close();
  entries = bytes = 0;
  if (path.is_blank()) return false;
  // A path or base starting with '|' is passed on to create_w, so that archive is written through
  // a temporary file and the append flag has no effect.
  if (path.byte_at(0) == '|' || (base_folder && base_folder[0] == '|')) {
    String base_wide = path_to_wide(base_folder ? base_folder : "");
    return create_w(path_to_wide(path), base_wide.c_str_w(), flags);
  }
  String absolute = path;
  path_make_absolute_in_current_folder(absolute);
  String base_wide = path_to_wide(base_folder ? base_folder : "");
  return open_at(path_to_wide(absolute), base_wide, flags);
}

bool ZipWriter::create_w(const String& path_w, const wchar_t* base_folder_w, int flags) {
  close();
  entries = bytes = 0;
  String final_w = path_w;
  // The trimmed copy serves only to refuse a blank path; the path itself is then used as given.
  final_w.trim_left_whitespace_w();
  if (final_w.is_empty()) return false;
  final_w = path_w;
  path_make_absolute_in_current_folder_w(final_w);
  // Beside the final name, so the replacement is a rename on one volume.
  String temp_w = temp_file_name_local_w(path_folder_part_w(final_w));
  // When the target folder takes no temporary file, the system's temporary folder is tried.
  if (temp_w.is_empty()) temp_w = temp_file_name_local_w(temp_folder_w());
  if (temp_w.is_empty()) return false;
  String base_given;
  if (base_folder_w) base_given.assign_w(base_folder_w);
  if (base_given.is_empty()) base_given = path_folder_part_w(final_w);
  // The append flag is masked out because the temporary file already exists and would otherwise
  // pass for an archive to append to.
  if (!open_at(temp_w, base_given, flags & ~ZIP_CREATE_APPEND)) {
    DeleteFileW(temp_w.c_str_w());
    return false;
  }
  // Set only after opening succeeded: close() takes a non-empty final_path as the order to replace
  // that file.
  temp_path = path_from_wide(temp_w);
  final_path = final_w;
  return true;
}

// Writes one entry from either source: file_w when given, else length bytes at data. The info
// pointer is untyped so that the header needs no minizip types.
bool ZipWriter::add_entry(const String& name_w, const void* info_p, const void* data, int length,
                          const String* file_w, uint32_t crc) {
  const zip_fileinfo& info = *static_cast<const zip_fileinfo*>(info_p);
  String name;
  if (!wide_to_multibyte_str(name_w, name, CODEPAGE_UTF8, "?")) return false;
  HANDLE file = INVALID_HANDLE_VALUE;
  int64_t size = length;
  if (file_w) {
    file = CreateFileW(file_w->c_str_w(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER s;
    // The size only feeds the bytes total, so a failed query counts as 0; the copy below runs
    // until a read returns nothing.
    size = GetFileSizeEx(file, &s) ? s.QuadPart : 0;
    // Traditional encryption puts part of the CRC in front of the data, so the file is read once
    // for its checksum before it is read again for packing.
    if (!password.is_empty() && !file_crc32(file_w->c_str_w(), &crc)) {
      CloseHandle(file);
      return false;
    }
  }
  const char* key = password.is_empty() ? nullptr : password.c_str();
  // Negative window bits give the raw deflate stream that ZIP requires, without a zlib header. A
  // null key leaves the entry unencrypted.
  int opened = zipOpenNewFileInZip4_64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       level, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, key, crc, version_made_by,
                                       flag_utf8_name, 0);
  bool ok = opened == ZIP_OK;
  if (ok) {
    ++entries;
    bytes += (int32_t)size;
    if (file_w) {
      char* block = new char[block_size];
      for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, block, block_size, &got, nullptr)) {
          ok = false;
          break;
        }
        // A successful read of 0 bytes is the end of the file.
        if (got == 0) break;
        if (zipWriteInFileInZip(archive, block, got) != ZIP_OK) {
          ok = false;
          break;
        }
      }
      delete[] block;
    } else {
      const char* p = static_cast<const char*>(data);
      // 20000 bytes go out as 8192, 8192 and 3616. With length 0 the loop is skipped and the entry
      // is empty.
      for (int done = 0; done < length; done += block_size) {
        int n = length - done < block_size ? length - done : block_size;
        if (zipWriteInFileInZip(archive, p + done, (unsigned)n) != ZIP_OK) {
          ok = false;
          break;
        }
      }
    }
    // Runs after a failed write too, so the entry doesn't stay open in the archive; the earlier
    // failure is kept in ok.
    if (zipCloseFileInZip(archive) != ZIP_OK) ok = false;
  }
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return ok;
}

bool ZipWriter::add_file(const String& path, int flags, const String& entry_folder) {
  if (!archive) return false;
  String path_w = (flags & ZIP_ADD_WIDE_PATHS) ? path : path_to_wide(path);
  String folder_w = (flags & ZIP_ADD_WIDE_PATHS) ? entry_folder : path_to_wide(entry_folder);
  // A relative path is resolved against the archive's base folder, not the current one.
  path_make_absolute_w(path_w, base_w);
  String name;
  // An entry folder wins over ZIP_ADD_NAME_ONLY. Without either, base C:\docs and file
  // C:\docs\a\b.txt give a\b.txt, while a path left absolute gets its drive prefix from
  // entry_name_tidy.
  if (!folder_w.is_empty()) {
    name = path_join_w(folder_w, path_name_part_w(path_w));
  } else if (flags & ZIP_ADD_NAME_ONLY) {
    name = path_name_part_w(path_w);
  } else {
    name = path_w;
    path_drop_folder_prefix_w(name, base_w);
  }
  entry_name_tidy(name);

  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path_w.c_str_w(), GetFileExInfoStandard, &data)) return false;
  zip_fileinfo info = {};
  FILETIME local;
  SYSTEMTIME t;
  // ZIP entries carry local time without a zone, hence the conversion. If it fails, the date
  // fields stay zero.
  if (FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &t))
    set_zip_time(info, t);
  info.external_fa = GetFileAttributesW(path_w.c_str_w());
  return add_entry(name, &info, nullptr, 0, &path_w, 0);
}

bool ZipWriter::add_buffer(const void* data, int length, const wchar_t* name) {
  // Null data is accepted with length 0, which makes an empty entry.
  if (!archive || length < 0 || (length > 0 && !data)) return false;
  String name_w;
  name_w.assign_w(name ? name : L"");
  zip_fileinfo info = {};
  SYSTEMTIME now;
  GetLocalTime(&now);
  set_zip_time(info, now);
  // Computed here because add_entry works out a checksum only for files.
  uint32_t crc = buffer_crc32(data, length);
  return add_entry(name_w, &info, data, length, nullptr, crc);
}

bool ZipWriter::add_buffer(const void* data, int length, const char* name_ansi) {
  String name_w;
  if (!multibyte_to_wide(name_ansi ? name_ansi : "", INT_MAX, name_w, CODEPAGE_ANSI)) return false;
  return add_buffer(data, length, name_w.c_str_w());
}

bool ZipWriter::add_buffer(const String& data, const wchar_t* name) {
  return add_buffer(data.data, data.length, name);
}

// zipClose comes first: it writes the central directory and lets go of the file, which can then be
// renamed or deleted. An archive made in place has empty temp_path and final_path, so it is
// neither moved nor, on failure, deleted. All state is cleared at the end, so a second call, such
// as the destructor's, does nothing.
bool ZipWriter::close() {
  bool ok = true;
  if (archive) {
    String temp_w = path_to_wide(temp_path);
    if (zipClose(archive, nullptr) != ZIP_OK) {
      ok = false;
    } else if (!final_path.is_empty() && !file_replace_local_w(final_path, temp_w)) {
      ok = false;
    }
    if (!ok && !temp_path.is_empty()) DeleteFileW(temp_w.c_str_w());
  }
  archive = nullptr;
  base.clear();
  base_w.clear();
  temp_path.clear();
  final_path.clear();
  return ok;
}
