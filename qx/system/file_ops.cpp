// Whole-file operations, attributes, sizes, file times and comparison.
#include "qx/system/file_ops.h"

#include <shlwapi.h>

#include <cstring>
#include <utility>

#include "qx/system/file.h"
#include "qx/system/file_errors.h"
#include "qx/system/path_checks.h"
#include "qx/system/path_text.h"

namespace {

// Works on files by name: each call looks the file up or opens it, does one job and keeps nothing
// for the next call. Sizes and times are read from the directory entry through query_entry_w
// without opening the file, while loading, saving, line counting, comparing and setting times use
// a File local to the call. Several path-text forms only convert the name and call their UTF-16
// twin; loading and saving instead pass a flag telling File how the name is encoded. Failures come
// back as codes, false, -1 or null values, so callers must check results.
const int64_t kTwoGigabytes = 0x80000000LL;
const int kCompareBlock = 0x10000;
const int kLineCountMemoryLimit = 5000000;

String wide_name(const String& path_text) { return path_to_wide(path_text, 0); }

// The first entry matching a name (a one-entry folder scan); false when
// nothing matches.
bool query_entry_w(const String& name_w, WIN32_FIND_DATAW& data) {
  if (name_w.length <= 0) return false;
  HANDLE find = FindFirstFileW(name_w.c_str_w(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool found = true;
  // A wildcard such as "C:\data\*" can yield the folder's own "." and ".." entries first; they are
  // stepped over so that the caller gets a real entry. If nothing else follows, data still holds a
  // dot entry, which is why found must turn false.
  while (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0) {
    if (!FindNextFileW(find, &data)) {
      found = false;
      break;
    }
  }
  FindClose(find);
  return found;
}

FileTimestamp stamp_of(const FILETIME& ft, bool utc) {
  return utc ? file_time_to_timestamp(ft) : file_time_to_local_timestamp(ft);
}

// Selects one of the three file times, so that a single routine reads them (entry_stamp_w) and a
// single one sets them (time_by_name_set).
enum class Which { access, creation, write };

bool entry_stamp_w(const String& name_w, Which which, FileTimestamp& out, bool utc) {
  // Reset before the lookup, so a missing file leaves a null stamp; file_times_compare_w relies on
  // this because it ignores the return value.
  out = FileTimestamp();
  WIN32_FIND_DATAW data;
  if (!query_entry_w(name_w, data)) return false;
  const FILETIME& ft = which == Which::access     ? data.ftLastAccessTime
                       : which == Which::creation ? data.ftCreationTime
                                                  : data.ftLastWriteTime;
  out = stamp_of(ft, utc);
  // An entry whose time does not convert to both a date and a time counts as a failure, although
  // out has been assigned by then.
  return out.has_date() && out.has_time();
}

bool time_by_name_set(const String& name, const FileTimestamp& stamp, int form, Which which) {
  // Checked before the open, so an unknown form never touches the file.
  if (form != 0 && form != 1) return false;
  File f;
  if (f.open(name, FOPEN_EXISTING | FOPEN_SHARE_READ | FOPEN_SHARE_WRITE) != FILE_OK) return false;
  switch (which) {
    case Which::access: return form == 0 ? f.access_time_set(stamp) : f.access_time_utc_set(stamp);
    case Which::creation: return form == 0 ? f.creation_time_set(stamp) : f.creation_time_utc_set(stamp);
    case Which::write: return form == 0 ? f.write_time_set(stamp) : f.write_time_utc_set(stamp);
  }
  return false;
}

int save_bytes(const String& name, bool wide, const void* data, int length) {
  if (wide ? text_is_blank_w(name) : text_is_blank(name)) return FILE_ERROR_INVALID_NAME;
  // 0x7FFFFFFF is a marker, not a size: the length is then measured up to the first NUL, or is 0
  // for null data. It must be replaced before the write below uses it as a byte count.
  if (length == 0x7FFFFFFF) length = data ? (int)strlen((const char*)data) : 0;
  File f;
  // The old content is gone as soon as this open succeeds, so a later write error does not leave
  // the previous file in place.
  int code = f.open(name, FOPEN_CREATE_ALWAYS | (wide ? FOPEN_WIDE_NAME : 0), FILE_ATTRIBUTE_NORMAL);
  if (code != FILE_OK) return code;
  if (length > 0 && data && !f.write(data, length)) return FILE_ERROR_WRITE;
  return FILE_OK;
}

DateTime last_write_datetime_w(const String& name_w) {
  FileTimestamp stamp;
  DateTime result;
  if (!entry_stamp_w(name_w, Which::write, stamp, false)) return result;
  result.date.set(stamp.year, stamp.month, stamp.day);
  result.time.set(stamp.hour, stamp.minute, stamp.second);
  return result;
}

}  // namespace

// ---- whole files ----

int file_load(const String& name, String& out, int flags) {
  String n = name;  // `out` may be the name itself
  // Cleared before the first possible return, which keeps the promise that out is empty on every
  // failure.
  out.clear();
  File f;
  uint32_t open_flags = FOPEN_EXISTING | FOPEN_READ_ONLY | FOPEN_SHARE_READ | ((flags & FILE_LOAD_WIDE_NAME) ? FOPEN_WIDE_NAME : 0);
  int code = f.open(n, open_flags, FILE_FLAG_SEQUENTIAL_SCAN);
  if (code != FILE_OK) return code;
  int64_t size = f.size();
  // String lengths are int, so the largest size that passes is 0x7FFFFFFF (2147483647 bytes); this
  // test also makes the casts to int below lossless.
  if (size >= kTwoGigabytes) return FILE_ERROR_TOO_LARGE;
  if (size <= 0) return FILE_OK;
  // The bytes go into a separate string that is moved to out only after a complete read, so a read
  // that fails halfway exposes no partial content.
  String text;
  char* p = text.try_set_length_exact((int)size);
  if (!p) return FILE_ERROR_TOO_LARGE;
  if (!f.read_exact(p, (int)size)) return FILE_ERROR_READ;
  out = std::move(text);
  return FILE_OK;
}

int file_load_w(const String& name_w, String& out, int flags) { return file_load(name_w, out, flags | FILE_LOAD_WIDE_NAME); }

int file_save_bytes(const String& name, const void* data, int length) { return save_bytes(name, false, data, length); }
int file_save(const String& name, const String& data) { return save_bytes(name, false, data.c_str(), data.length); }
int file_save_bytes_w(const String& name_w, const void* data, int length) {
  return save_bytes(name_w, true, data, length);
}
int file_save_w(const String& name_w, const String& data) { return save_bytes(name_w, true, data.c_str(), data.length); }

bool file_can_be_opened_for_writing(const String& name) {
  File f;
  return f.open(name, FOPEN_EXISTING | FOPEN_SHARE_READ | FOPEN_SHARE_WRITE | FOPEN_TEST_ONLY) == FILE_OK;
}

bool path_exists_w(const String& path) { return path.length > 0 && PathFileExistsW(path.c_str_w()) != 0; }
bool path_exists(const String& path) { return path_exists_w(wide_name(path)); }

int file_line_count(const String& name) {
  File f;
  if (f.open(name, FOPEN_EXISTING | FOPEN_READ_ONLY | FOPEN_SHARE_READ) != FILE_OK) return -1;
  int64_t size = f.size();
  // Files under 5,000,000 bytes are counted from memory; larger ones, or those whose size is
  // negative, are counted without loading them first.
  if (size >= 0 && size < kLineCountMemoryLimit) f.load_into_memory();
  return f.count_lines();
}

// ---- attributes ----

uint32_t file_attributes_w(const String& name) {
  if (name.length <= 0) return INVALID_FILE_ATTRIBUTES;
  return GetFileAttributesW(name.c_str_w());
}

uint32_t file_attributes(const String& name) { return file_attributes_w(wide_name(name)); }

bool file_is_read_only_w(const String& name) {
  uint32_t a = file_attributes_w(name);
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing file would look
  // read-only.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
}

bool file_attribute_bits_w_set(const String& name, uint32_t values, uint32_t mask) {
  if (text_is_blank_w(name)) return false;
  uint32_t old = file_attributes_w(name);
  if (old == INVALID_FILE_ATTRIBUTES) return false;
  // With old = 0x21, mask = 0x01 and values = 0, this gives 0x20: the masked bit is cleared and
  // the other one survives. Bits of values outside the mask are ignored.
  uint32_t wanted = (values & mask) | (old & ~mask);
  if (wanted == old) return true;
  return SetFileAttributesW(name.c_str_w(), wanted) != 0;
}

bool set_file_attribute_bits(const String& name, uint32_t values, uint32_t mask) {
  if (text_is_blank(name)) return false;
  return file_attribute_bits_w_set(wide_name(name), values, mask);
}

bool file_attribute_w_set(const String& name, uint32_t mask, bool on) {
  // Passing the mask itself as the values sets all its bits, and passing 0 clears them all.
  return file_attribute_bits_w_set(name, on ? mask : 0, mask);
}

bool file_attribute_set(const String& name, uint32_t mask, bool on) {
  return set_file_attribute_bits(name, on ? mask : 0, mask);
}

bool set_read_only_w(const String& name, bool on) { return file_attribute_w_set(name, FILE_ATTRIBUTE_READONLY, on); }
bool set_read_only(const String& name, bool on) { return file_attribute_set(name, FILE_ATTRIBUTE_READONLY, on); }

// ---- sizes ----

int64_t file_size_by_name_w(const String& name) {
  WIN32_FIND_DATAW data;
  if (!query_entry_w(name, data)) return -1;
  // The cast binds before the shift, so the high half is widened to 64 bits first; a high part of
  // 1 and a low part of 5 give 4294967301.
  return (int64_t)data.nFileSizeHigh << 32 | data.nFileSizeLow;
}

int64_t file_size_by_name(const String& name) { return file_size_by_name_w(wide_name(name)); }

int file_size32(const String& name) {
  int64_t size = file_size_by_name(name);
  if (size < 0) return -1;
  // A file of 3,000,000,000 bytes is reported as 2147483647, so that result means "at least this
  // size".
  return size > 0x7FFFFFFF ? 0x7FFFFFFF : (int)size;
}

// ---- times by name ----

bool file_times_w(const String& name, FileTimestamp& out, bool utc) {
  return entry_stamp_w(name, Which::write, out, utc);
}

bool file_write_timestamp(const String& name, FileTimestamp& out, bool utc) {
  return entry_stamp_w(wide_name(name), Which::write, out, utc);
}

bool file_access_timestamp_w(const String& name, FileTimestamp& out, bool utc) {
  return entry_stamp_w(name, Which::access, out, utc);
}

bool file_creation_timestamp_w(const String& name, FileTimestamp& out, bool utc) {
  return entry_stamp_w(name, Which::creation, out, utc);
}

bool file_write_filetime_w(const String& name, FILETIME& out, bool utc) {
  out = FILETIME{};
  FileTimestamp stamp;
  if (!entry_stamp_w(name, Which::write, stamp, utc)) return false;
  // The time passes through a FileTimestamp, so it is no finer than what that type holds.
  return stamp.to_file_time(out);
}

bool file_write_filetime(const String& name, FILETIME& out, bool utc) {
  return file_write_filetime_w(wide_name(name), out, utc);
}

bool file_write_systemtime_w(const String& name, SYSTEMTIME& out, bool utc) {
  out = SYSTEMTIME{};
  FileTimestamp stamp;
  if (!entry_stamp_w(name, Which::write, stamp, utc)) return false;
  return stamp.to_system_time(out);
}

bool file_write_systemtime(const String& name, SYSTEMTIME& out, bool utc) {
  return file_write_systemtime_w(wide_name(name), out, utc);
}

DateTime file_write_datetime(const String& name) { return last_write_datetime_w(wide_name(name)); }
DateTime file_last_write_datetime_w(const String& name) { return last_write_datetime_w(name); }

bool file_access_time_by_name_set(const String& name, const FileTimestamp& stamp, int form) {
  return time_by_name_set(name, stamp, form, Which::access);
}

bool file_creation_time_by_name_set(const String& name, const FileTimestamp& stamp, int form) {
  return time_by_name_set(name, stamp, form, Which::creation);
}

bool file_write_time_by_name_set(const String& name, const FileTimestamp& stamp, int form) {
  return time_by_name_set(name, stamp, form, Which::write);
}

bool copy_file_properties(const String& source, const String& destination, int flags) {
  // With all three times skipped the call succeeds without looking up the source, even when it
  // does not exist.
  if ((flags & COPY_SKIP_ALL_TIMES) == COPY_SKIP_ALL_TIMES) return true;
  WIN32_FIND_DATAW data;
  if (!query_entry_w(wide_name(source), data)) return false;
  bool ok = true;
  // Each setter stands before "&& ok" so that it runs even after an earlier one failed; the other
  // order would skip the remaining times. The stamps are made as local time and must stay paired
  // with form 0. Each setter opens the destination anew.
  if (!(flags & COPY_SKIP_ACCESS_TIME))
    ok = file_access_time_by_name_set(destination, stamp_of(data.ftLastAccessTime, false), 0) && ok;
  if (!(flags & COPY_SKIP_CREATION_TIME))
    ok = file_creation_time_by_name_set(destination, stamp_of(data.ftCreationTime, false), 0) && ok;
  if (!(flags & COPY_SKIP_WRITE_TIME))
    ok = file_write_time_by_name_set(destination, stamp_of(data.ftLastWriteTime, false), 0) && ok;
  return ok;
}

int file_times_compare_w(const String& a, const String& b) {
  FileTimestamp sa, sb;
  // UTC keeps the order right across a daylight-saving change, when local times can repeat.
  entry_stamp_w(a, Which::write, sa, true);
  entry_stamp_w(b, Which::write, sb, true);
  return FileTimestamp::compare(sa, sb);
}

// ---- comparing contents ----

bool files_compare(const String& a, const String& b, FilesCompareProgress progress, void* user) {
  if (a.length <= 0 || b.length <= 0) return false;
  File fa, fb;
  const uint32_t flags = FOPEN_EXISTING | FOPEN_READ_ONLY | FOPEN_SHARE_READ;
  if (fa.open(a, flags, FILE_FLAG_SEQUENTIAL_SCAN) != FILE_OK) return false;
  if (fb.open(b, flags, FILE_FLAG_SEQUENTIAL_SCAN) != FILE_OK) return false;
  int64_t total = fa.size();
  // Different sizes settle the answer without reading any content. Two empty files pass and
  // compare as equal, since the loop below never runs.
  if (total < 0 || total != fb.size()) return false;
  int64_t saved_a = fa.tell64(), saved_b = fb.tell64();
  if (!fa.seek(0) || !fb.seek(0)) return false;
  char* block_a = new char[kCompareBlock];
  char* block_b = new char[kCompareBlock];
  bool same = true;
  int64_t done = 0;
  // Timing starts here, so a comparison that finishes within 200 ms never calls progress.
  ULONGLONG last_call = GetTickCount64();
  while (done < total) {
    // A total of 150000 bytes is read as 65536, 65536 and 18928, so read_exact is never asked for
    // more than remains.
    int piece = total - done < kCompareBlock ? (int)(total - done) : kCompareBlock;
    // A failed read gives the same false as differing bytes. Leave the loop with break, not
    // return, because the blocks are freed after it.
    if (!fa.read_exact(block_a, piece) || !fb.read_exact(block_b, piece) || memcmp(block_a, block_b, piece) != 0) {
      same = false;
      break;
    }
    if (progress) {
      ULONGLONG now = GetTickCount64();
      if (now - last_call >= 200) {
        last_call = now;
        // done does not yet include the block just compared, so progress never sees done equal to
        // total. Stopping also returns false, so a caller must remember that it cancelled to tell
        // this from a real difference.
        if (progress(done, total, 0, user)) {
          same = false;
          break;
        }
      }
    }
    done += piece;
  }
  delete[] block_a;
  delete[] block_b;
  fa.seek64(saved_a);
  fb.seek64(saved_b);
  return same;
}
