// File: construction, opening with the framework's flags and retries,
// closing, copying and taking.
#include "qx/system/file.h"

#include <utility>

#include "qx/system/environment.h"
#include "qx/system/fatal.h"
#include "qx/system/file_errors.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"

namespace {

thread_local int open_attempts = 0;

// A new, empty temporary file in a folder (the temp folder when the folder
// is empty or cannot hold one); empty when none can be made.
String temp_file_in_w(const String& folder) {
  String dir = folder.length > 0 ? folder : temp_folder_w();
  wchar_t buffer[MAX_PATH + 1];
  for (int i = 0; i < 100; i++) {
    if (GetTempFileNameW(dir.c_str_w(), L"QXT", 0, buffer)) {
      String r;
      r.assign_w(buffer);
      return r;
    }
    dir = temp_folder_w();
  }
  return String();
}

// A new, empty temporary file in the temp folder whose name ends with the
// extension; empty when none can be made.
String temp_file_with_extension_w(const String& extension) {
  for (int i = 0; i < 500; i++) {
    String name = temp_file_in_w(String());
    if (name.length <= 0) return name;
    String target = name;
    if (extension.length > 0) {
      if (extension.c_str_w()[0] != '.') target.append_wchar(L'.');
      target.append(extension);
    }
    if (MoveFileW(name.c_str_w(), target.c_str_w())) return target;
    DeleteFileW(name.c_str_w());
  }
  return String();
}

bool drive_letter_exists(wchar_t letter) {
  if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return false;
  char root[4] = {(char)letter, ':', '\\', 0};
  return GetDriveTypeA(root) != DRIVE_NO_ROOT_DIR;
}

// CreateFileW's disposition for each value of the disposition bits.
const DWORD kCreateDisposition[4] = {OPEN_ALWAYS, OPEN_EXISTING, CREATE_NEW, CREATE_ALWAYS};

// The sharing a flags word asks for; a one-way open also shares the way it
// does not use when the other way is shared.
DWORD share_mode(uint32_t flags) {
  DWORD share = 0;
  if (flags & FOPEN_SHARE_READ) share |= FILE_SHARE_READ;
  if (flags & FOPEN_SHARE_WRITE) share |= FILE_SHARE_WRITE;
  if ((flags & FOPEN_WRITE_ONLY) && (flags & FOPEN_SHARE_WRITE)) share |= FILE_SHARE_READ;
  if ((flags & FOPEN_READ_ONLY) && (flags & FOPEN_SHARE_READ)) share |= FILE_SHARE_WRITE;
  return share;
}

// For the name kinds that make the name (temporary files, a name inside the
// temp folder): the UTF-16 name in made_w, and the disposition those kinds
// impose. False for the kinds that open the name argument itself.
bool name_made_by_kind(uint32_t flags, const String& arg_w, String& made_w, uint32_t& disposition) {
  switch (fopen_kind(flags)) {
    case FOPEN_TEMP:
      made_w = temp_file_in_w(String());
      disposition = FOPEN_CREATE_ALWAYS;
      return true;
    case FOPEN_TEMP_IN_FOLDER:
      made_w = temp_file_in_w(arg_w);
      disposition = FOPEN_CREATE_ALWAYS;
      return true;
    case FOPEN_IN_TEMP_FOLDER:
      made_w = path_join_w(temp_folder_w(), arg_w);
      return true;
    case FOPEN_TEMP_BESIDE:
      made_w = temp_file_in_w(path_folder_part_w(arg_w));
      disposition = FOPEN_CREATE_ALWAYS;
      return true;
    case FOPEN_TEMP_WITH_EXTENSION:
      made_w = temp_file_with_extension_w(arg_w);
      return true;
    default:
      return false;
  }
}

// CreateFileW with the retries the flags allow: once more after 150 ms with
// FOPEN_RETRY_ONCE, and up to five times 100 ms apart while another process
// holds the file (unless FOPEN_NO_SHARING_RETRY). Counts every attempt in
// open_attempts; on failure error holds the last Win32 error.
HANDLE create_with_retries(const String& name_w, DWORD access, DWORD share, DWORD create,
                           DWORD attributes, uint32_t flags, DWORD& error) {
  int failures = 0;
  for (;;) {
    open_attempts++;
    HANDLE h = CreateFileW(name_w.c_str_w(), access, share, nullptr, create, attributes, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    error = GetLastError();
    if (flags & FOPEN_RETRY_ONCE) {
      if (failures == 0) {
        failures++;
        Sleep(150);
        continue;
      }
      failures++;
    }
    if (error == ERROR_SHARING_VIOLATION && !(flags & FOPEN_NO_SHARING_RETRY) && failures < 5) {
      failures++;
      Sleep(100);
      continue;
    }
    return INVALID_HANDLE_VALUE;
  }
}

// The file error code of a failed open: the Win32 error's code, made more
// precise for a missing drive and for a read-only file opened for writing.
int open_failure_code(DWORD error, const String& name_w, DWORD access) {
  int code = file_error_from_win32(error);
  const wchar_t* n = name_w.c_str_w();
  if (error == ERROR_PATH_NOT_FOUND && name_w.length_w() >= 2 && n[1] == ':' && !drive_letter_exists(n[0]))
    code = FILE_ERROR_NO_DRIVE;
  if (error == ERROR_ACCESS_DENIED && (access & GENERIC_WRITE)) {
    DWORD attrs = GetFileAttributesW(n);
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY)) code = FILE_ERROR_READ_ONLY;
  }
  return code;
}

}  // namespace

int file_open_attempts_last() { return open_attempts; }

File::File() { reset_state(); }

File::File(const File& source) {
  reset_state();
  copy_from(source);
}

File& File::operator=(const File& source) {
  if (this != &source) {
    close();
    copy_from(source);
  }
  return *this;
}

File::~File() { close(); }

void File::reset_state() {
  handle = nullptr;
  mapping = nullptr;
  view = nullptr;
  in_memory = false;
  flush_each_write = false;
  can_read = can_write = can_read2 = can_write2 = false;
}

void File::names_set_w(const String& wide) {
  name_w = wide;
  // Pure ASCII stays as it is; anything else travels as marked UTF-8.
  name = path_from_wide(wide, wide.is_ascii_w() ? 0 : -1);
}

void File::names_set(const String& path_text) {
  name = path_text;
  name_w = path_to_wide(path_text, 0);
}

int File::open(const char* text, uint32_t flags, uint32_t attributes) {
  String s;
  if (text && *text) s.assign(text);
  return open(s, flags & ~FOPEN_WIDE_NAME, attributes);
}

int File::open_w(const wchar_t* text, uint32_t flags, uint32_t attributes) {
  String s;
  if (text && *text) s.assign_w(text);
  return open(s, flags | FOPEN_WIDE_NAME, attributes);
}

int File::open(const String& given, uint32_t flags, uint32_t attributes) {
  // Copy first: the name may be one of this File's own Strings.
  String arg = given;
  close();
  open_attempts = 0;
  if (!fopen_kind_allows_empty_name(flags) && arg.length <= 0) {
    SetLastError(ERROR_INVALID_NAME);
    return FILE_ERROR_INVALID_NAME;
  }

  can_read = can_read2 = !(flags & FOPEN_WRITE_ONLY);
  can_write = can_write2 = !(flags & FOPEN_READ_ONLY);
  DWORD access = (can_read ? GENERIC_READ : 0) | (can_write ? GENERIC_WRITE : 0);

  // The name argument as UTF-16, then the name the kind opens.
  String arg_w = (flags & FOPEN_WIDE_NAME) ? arg : path_to_wide(arg, 0);
  uint32_t disposition = flags & FOPEN_DISPOSITION_MASK;
  String made_w;
  if (name_made_by_kind(flags, arg_w, made_w, disposition))
    names_set_w(made_w);
  else if (flags & FOPEN_WIDE_NAME)
    names_set_w(arg_w);
  else
    names_set(arg);

  DWORD error = 0;
  HANDLE h = create_with_retries(name_w, access, share_mode(flags), kCreateDisposition[disposition],
                                 attributes, flags, error);
  if (h == INVALID_HANDLE_VALUE) {
    handle = nullptr;
    can_read = can_write = can_read2 = can_write2 = false;
    int code = open_failure_code(error, name_w, access);
    SetLastError(error);
    return code;
  }

  handle = h;
  if ((flags & FOPEN_IN_MEMORY) && !load_into_memory()) {
    close();
    return FILE_ERROR_READ;
  }
  if (flags & FOPEN_APPEND) seek_from_end(0);
  if (flags & FOPEN_TEST_ONLY) close();
  return FILE_OK;
}

int File::open_or_fail(const String& given, uint32_t flags, uint32_t attributes) {
  int code = open(given, flags, attributes);
  if (code != FILE_OK) {
    error_text.assign(file_error_text(code));
    if (flags & FOPEN_REQUIRED) {
      String shown = (flags & FOPEN_WIDE_NAME) ? path_from_wide(given, -1) : given;
      if (name.length > 0) shown = name;
      fatal_error("Failed to open required file:\r\n%s\r\n\r\n%s", shown.c_str(), file_error_text(code));
    }
  }
  return code;
}

int File::open_or_fail_w(const String& given_w, uint32_t flags, uint32_t attributes) {
  return open_or_fail(given_w, flags | FOPEN_WIDE_NAME, attributes);
}

void File::close() {
  start_text_write_pending();
  if (view) {
    UnmapViewOfFile(view);
    view = nullptr;
  }
  if (mapping) {
    CloseHandle(mapping);
    mapping = nullptr;
  }
  write_back();
  // A clean image is dropped too, so that a later open never sees it.
  if (in_memory) {
    in_memory = false;
    memory.clear();
  }
  memory_dirty = false;
  unlock_all();
  if (is_open()) CloseHandle(handle);
  handle = nullptr;
  positions.clear();
  can_read = can_write = can_read2 = can_write2 = false;
}

bool File::copy_from(const File& other) {
  if (this == &other) return true;
  if (is_open()) close();
  if (!other.is_open()) {
    reset_state();
    return true;
  }
  HANDLE process = GetCurrentProcess();
  HANDLE copy = nullptr;
  if (!DuplicateHandle(process, other.handle, process, &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
    reset_state();
    return false;
  }
  handle = copy;
  name = other.name;
  name_w = other.name_w;
  positions = other.positions;
  memory.text = other.memory.text;
  memory.cursor = other.memory.cursor;
  in_memory = other.in_memory;
  memory_dirty = other.memory_dirty;
  flush_each_write = other.flush_each_write;
  can_read = other.can_read;
  can_write = other.can_write;
  can_read2 = other.can_read2;
  can_write2 = other.can_write2;
  return true;
}

void File::take(File& other) {
  if (this == &other) return;
  close();
  handle = other.handle;
  name = std::move(other.name);
  name_w = std::move(other.name_w);
  positions = other.positions;
  other.positions.clear();
  memory.take_from(other.memory);
  error_text = std::move(other.error_text);
  locks = other.locks;
  mapping = other.mapping;
  view = other.view;
  in_memory = other.in_memory;
  memory_dirty = other.memory_dirty;
  flush_each_write = other.flush_each_write;
  can_read = other.can_read;
  can_write = other.can_write;
  can_read2 = other.can_read2;
  can_write2 = other.can_write2;
  start_text_flags = other.start_text_flags;
  start_text = other.start_text;
  other.start_text_flags = 0;
  other.start_text.clear();
  other.positions.clear();
  other.locks.clear();
  other.memory.clear();
  other.memory_dirty = false;
  other.reset_state();
}
