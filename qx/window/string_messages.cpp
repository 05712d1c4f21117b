// Texts between windows: atoms, temporary files, posting, sending and the
// two receive handlers.
#include "qx/window/string_messages.h"

#include <cwctype>

#include "qx/system/environment.h"
#include "qx/system/file_transfer.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_text.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_base.h"

namespace {

// Numbers of the 8-bit and the UTF-16 message; 0 until registration succeeds.
UINT message_8 = 0;
UINT message_w = 0;
// Replacement for the restart deletion; null means file_delete_w is used.
StringFileRestartDelete restart_delete = nullptr;

// Debug trace of the window system: nothing in a release build.
void trace(const char*, const String&) {}

// The temporary file of a long text: its name, and the file scheduled for
// deletion at the next restart so that it goes even when nobody reads it.
bool text_file_write(const void* bytes, int length, String& name_w) {
  if (!file_write_temp_w(bytes, length, name_w)) {
    // A failed write can still have produced a name, so the partial file is removed at once.
    if (!name_w.is_empty()) file_delete_w(name_w, 0);
    return false;
  }
  if (restart_delete) {
    restart_delete(name_w);
  } else {
    file_delete_w(name_w, DELETE_AT_RESTART);
  }
  return true;
}

// Makes a path absolute and resolves "." and ".." parts, so that the folder comparison sees the
// folder really meant. Empty on failure.
String full_path_w(const String& path_w) {
  wchar_t buffer[MAX_PATH * 2];
  DWORD n = GetFullPathNameW(path_w.c_str_w(), MAX_PATH * 2, buffer, nullptr);
  String out;
  // When the buffer is too small the function returns the size it needs, so a count at or above
  // the buffer size means nothing usable was written.
  if (n == 0 || n >= MAX_PATH * 2) return out;
  out.assign_w(buffer, static_cast<int>(n));
  return out;
}

// Expands short 8.3 folder names to their long form. Where that fails, the path comes back
// unchanged and can still be compared as spelled.
String long_path_w(const String& path_w) {
  wchar_t buffer[MAX_PATH * 2];
  DWORD n = GetLongPathNameW(path_w.c_str_w(), buffer, MAX_PATH * 2);
  if (n == 0 || n >= MAX_PATH * 2) return path_w;
  String out;
  out.assign_w(buffer, static_cast<int>(n));
  return out;
}

// "QXT", one or more hex digits, ".tmp" (letter case ignored).
bool temp_writer_name(const wchar_t* name, int length) {
  // The shortest match is "QXT", one digit and ".tmp": 3 + 1 + 4 = 8 characters. In "QXT1A2F.tmp"
  // (11) the loop checks positions 3 to 6.
  if (length < 8) return false;
  if (_wcsnicmp(name, L"QXT", 3) != 0) return false;
  if (_wcsicmp(name + length - 4, L".tmp") != 0) return false;
  for (int i = 3; i < length - 4; ++i)
    if (!iswxdigit(name[i])) return false;
  return true;
}

// The folder part of a full path, with its trailing backslash.
bool split_folder(const String& full, String& folder, String& name) {
  int n = full.length_w();
  const wchar_t* p = full.c_str_w();
  int slash = -1;
  for (int i = n - 1; i >= 0; --i)
    if (p[i] == L'\\' || p[i] == L'/') {
      slash = i;
      break;
    }
  // A path without a separator has no folder part and is refused. For "C:\Temp\QXT1.tmp" slash is
  // 7, giving the folder "C:\Temp\" and the name "QXT1.tmp".
  if (slash < 0) return false;
  folder.assign_w(p, slash + 1);
  name.assign_w(p + slash + 1, n - slash - 1);
  return true;
}

// Ignores letter case. Both folders need the trailing separator, or neither: the lengths must
// agree before the text is compared.
bool same_folder(const String& a, const String& b) {
  return a.length_w() == b.length_w() && _wcsnicmp(a.c_str_w(), b.c_str_w(), a.length_w()) == 0;
}

// The atom's name: false when the atom cannot be read. The atom is deleted
// either way.
bool atom_name_take(ATOM atom, bool wide, String& out) {
  if (wide) {
    wchar_t buffer[256];
    UINT n = GlobalGetAtomNameW(atom, buffer, 256);
    // The name is already in the buffer, so the reference can go before the result is checked; an
    // early return then leaves no atom behind.
    GlobalDeleteAtom(atom);
    if (n == 0) return false;
    out.assign_w(buffer, static_cast<int>(n > 255 ? 255 : n));
  } else {
    char buffer[256];
    UINT n = GlobalGetAtomNameA(atom, buffer, 256);
    GlobalDeleteAtom(atom);
    if (n == 0) return false;
    out.assign(buffer, static_cast<int>(n > 255 ? 255 : n));
  }
  return true;
}

// Shared by both message kinds; wide selects how the atom is read and which window method answers.
// An unreadable atom, an unknown mark or a refused file gives 0 without calling the window.
LRESULT receive(WindowBase* window, WPARAM wparam, LPARAM lparam, bool wide) {
  String text;
  ATOM atom = static_cast<ATOM>(lparam);
  // A zero atom skips the reading, and the window is called with an empty text.
  if (atom != 0) {
    String name;
    if (!atom_name_take(atom, wide, name)) return 0;
    int length = wide ? name.length_w() : name.length;
    wchar_t first = wide ? name.wchar_at(0) : static_cast<unsigned char>(name.byte_at(0));
    if (length < 1) return 0;
    if (first == static_cast<wchar_t>(string_atom_inline_mark)) {
      text = wide ? name.substr_w(1, length - 1) : name.substr(1, length - 1);
    } else if (first == static_cast<wchar_t>(string_atom_file_mark)) {
      String path = wide ? name.substr_w(1, length - 1) : name.substr(1, length - 1);
      // File checks work on UTF-16 paths, so an 8-bit path is converted first.
      String path_w = wide ? path : path_to_wide(path);
      if (!string_message_file_take(path_w, text)) return 0;
    } else {
      return 0;
    }
  }
  // Checked only after the text has been fetched, so atom and file are used up even when the
  // window has gone.
  if (!WindowBase::is_alive(window)) return 0;
  return wide ? window->on_string_message_w(wparam, text) : window->on_string_message(wparam, text);
}

LRESULT handler_8(WindowBase* window, WPARAM wparam, LPARAM lparam) {
  return receive(window, wparam, lparam, false);
}
LRESULT handler_w(WindowBase* window, WPARAM wparam, LPARAM lparam) {
  return receive(window, wparam, lparam, true);
}

}  // namespace

// Returns the previous function so that a caller can put it back.
StringFileRestartDelete string_file_restart_delete_set(StringFileRestartDelete function) {
  StringFileRestartDelete old = restart_delete;
  restart_delete = function;
  return old;
}

void string_messages_register() {
  // Returns early only when both numbers are set, so a failed registration is tried again on the
  // next call.
  if (message_8 && message_w) return;
  message_8 = register_window_message(string_message_name);
  message_w = register_window_message(string_message_name_w);
  if (message_8) message_handler_set(message_8, handler_8);
  if (message_w) message_handler_set(message_w, handler_w);
}

UINT string_message_id() {
  string_messages_register();
  return message_8;
}

UINT string_message_id_w() {
  string_messages_register();
  return message_w;
}

// A text of 253 bytes becomes a 254-character name; one of 254 bytes goes to a file and the atom
// carries its path. The leading mark also keeps a text such as "#123" from being taken as an
// integer atom, and gives an empty text a name.
ATOM string_message_atom_make(const String& text) {
  String name;
  if (text.length > string_atom_text_max) {
    String file_w;
    if (!text_file_write(text.c_str(), text.length, file_w)) return 0;
    name = path_from_wide(file_w);
    name.insert_fill(string_atom_file_mark, 1, 0);
  } else {
    name.assign(&string_atom_inline_mark, 1);
    name.append(text);
  }
  return GlobalAddAtomA(name.c_str());
}

ATOM string_message_atom_make_w(const String& text_w) {
  String name;
  if (text_w.length_w() > string_atom_text_max) {
    String file_w;
    // The writer counts bytes: 300 UTF-16 units are written as 600 bytes.
    if (!text_file_write(text_w.c_str(), text_w.length_w() * 2, file_w)) return 0;
    name.assign_w(L":");
    name.append_w(file_w.c_str_w(), file_w.length_w());
  } else {
    name.assign_w(L"!");
    name.append_w(text_w.c_str_w(), text_w.length_w());
  }
  return GlobalAddAtomW(name.c_str_w());
}

void hwnd_message_post_string(HWND window, WPARAM wparam, const String& text) {
  if (!window) return;
  UINT message = string_message_id();
  ATOM atom = string_message_atom_make(text);
  // Once posted, the atom belongs to the receiver, which deletes it; on failure nobody will read
  // it, so it is deleted here.
  if (!PostMessageA(window, message, wparam, atom) && atom) GlobalDeleteAtom(atom);
}

void hwnd_message_post_string_w(HWND window, WPARAM wparam, const String& text_w) {
  if (!window) return;
  UINT message = string_message_id_w();
  ATOM atom = string_message_atom_make_w(text_w);
  if (!PostMessageW(window, message, wparam, atom) && atom) GlobalDeleteAtom(atom);
}

LRESULT hwnd_message_send_string_w(HWND window, WPARAM wparam, const String& text_w, UINT timeout_ms) {
  if (!window) return 0;
  UINT message = string_message_id_w();
  ATOM atom = string_message_atom_make_w(text_w);
  // This branch waits until the receiver has answered, however long that takes.
  if (timeout_ms == string_send_no_timeout) return SendMessageW(window, message, wparam, atom);
  DWORD_PTR result = 0;
  if (!send_message_timeout(window, message, wparam, atom, &result, timeout_ms, 0)) {
    trace("hwnd_message_send_string_w() timed out: %s", String());
    return 0;
  }
  return static_cast<LRESULT>(result);
}

LRESULT string_message_receive(WindowBase* window, WPARAM wparam, LPARAM atom) {
  return receive(window, wparam, atom, false);
}

LRESULT string_message_receive_w(WindowBase* window, WPARAM wparam, LPARAM atom) {
  return receive(window, wparam, atom, true);
}

bool string_message_file_acceptable(const String& path_w) {
  if (path_w.is_empty()) return false;
  String full = full_path_w(path_w);
  String folder, name;
  if (full.is_empty() || !split_folder(full, folder, name)) return false;
  if (!temp_writer_name(name.c_str_w(), name.length_w())) return false;
  String temp = full_path_w(temp_folder_w());
  if (temp.is_empty()) return false;
  // The temporary folder may be spelled with short names on one side and long ones on the other,
  // so the expanded forms are compared when the plain ones differ.
  if (!same_folder(folder, temp) && !same_folder(long_path_w(folder), long_path_w(temp))) return false;
  return true;
}

bool string_message_file_take(const String& path_w, String& out) {
  if (!string_message_file_acceptable(path_w)) return false;
  String full = full_path_w(path_w);
  // Share mode 0 makes the open fail while anyone else holds the file. The reparse flag opens a
  // link itself instead of its target, so the attribute test below can refuse it.
  HANDLE file = CreateFileW(full.c_str_w(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = false;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(file, &info) &&
      !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) &&
      info.nNumberOfLinks == 1 && info.nFileSizeHigh == 0 && info.nFileSizeLow < 0x7FFFFFF0u &&
      GetFileType(file) == FILE_TYPE_DISK) {
    int size = static_cast<int>(info.nFileSizeLow);
    String data;
    char* p = data.length_exact_set(size);
    DWORD read = 0;
    // An empty file needs no read and gives an empty text; otherwise a short read counts as
    // failure and the file is not marked for deletion.
    if (size == 0 || (p && ReadFile(file, p, static_cast<DWORD>(size), &read, nullptr) && read == static_cast<DWORD>(size))) {
      FILE_DISPOSITION_INFO disposition{TRUE};
      // Only marks the file; it disappears when the handle is closed below.
      SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
      out.take(data);
      ok = true;
    }
  }
  CloseHandle(file);
  return ok;
}
