// The uninstaller's fonts, shared files, pins and packages.
#include "installer/uninstall_steps.h"

#include <cstdlib>
#include <cstring>

#include "installer/component_services.h"
#include "installer/product_fonts.h"
#include "installer/shared_files.h"
#include "installer/special_folders.h"
#include "installer/uninstaller_ui.h"
#include "installer/utility_services.h"
#include "qx/core/codepage.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/process.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/system_errors.h"

namespace {

// Takes back what the product shares with the system: fonts, counted shared files, taskbar pins
// and Windows Installer packages. For shared files, uninstall_shared_files opens the counts' key
// once, lowers the recorded counts and passes a file at zero to release_shared_file, whose answer
// decides whether the count value goes too. A failure to open that key or to remove a package is
// appended to the caller's failure text, and the work goes on. The unpin and package steps end in
// uninstall_wait, so the status on screen stays readable.
String wide(const wchar_t* text) { return String::from_concat_w(text, nullptr); }

// ---- shared files ----
// The count value of a path; false when there is none.
bool read_count(HKEY key, const SharedFileEntry& e, DWORD& count) {
  // The size goes in as the room available, four bytes. A larger value makes the query fail, so it
  // is treated as if there were no count.
  DWORD type = 0, size = sizeof count;
  LSTATUS s;
  // A path starting with '|' is converted and looked up by its wide name, any other by its bytes
  // as they stand. write_count and delete_count make the same test, so all three reach the same
  // value.
  if (e.path.length > 0 && e.path.c_str()[0] == '|') {
    String path_w = path_to_wide(e.path);
    s = RegQueryValueExW(key, path_w.c_str_w(), nullptr, &type, reinterpret_cast<BYTE*>(&count), &size);
  } else {
    s = RegQueryValueExA(key, e.path.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&count), &size);
  }
  if (s != ERROR_SUCCESS) return false;
  // A value of another type that fits in four bytes counts as zero: the file is then handled as no
  // longer used, and the value is not rewritten.
  if (type != REG_DWORD) count = 0;
  return true;
}

void write_count(HKEY key, const SharedFileEntry& e, DWORD count) {
  if (e.path.length > 0 && e.path.c_str()[0] == '|') {
    String path_w = path_to_wide(e.path);
    RegSetValueExW(key, path_w.c_str_w(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
  } else {
    RegSetValueExA(key, e.path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
  }
}

void delete_count(HKEY key, const SharedFileEntry& e) {
  if (e.path.length > 0 && e.path.c_str()[0] == '|') {
    String path_w = path_to_wide(e.path);
    RegDeleteValueW(key, path_w.c_str_w());
  } else {
    RegDeleteValueA(key, e.path.c_str());
  }
}

// A file whose count reached zero: unregistered, and deleted unless the
// user keeps it. True when the file is gone afterwards.
bool release_shared_file(const SharedFileEntry& e, bool ask) {
  String path_w = path_to_wide(e.path);
  // Unregistering needs the file, since a COM server's own code does the work, so it comes before
  // the deletion. It also comes before the question, so a file the user keeps is unregistered all
  // the same.
  if (e.com_server) com_server_unregister(path_w);
  if (e.type_library) type_library_unregister(e.path);
  // A file that is already missing counts as gone without a question, and the caller then drops
  // its count value.
  if (!path_exists_w(path_w)) return true;
  if (ask) {
    FormatArgument a = FormatArgument::of(path_w);
    if (!uninstall_ask(TEXT_ASK_SHARED_FILE, TEXT_ASK_SHARED_FILE_CAPTION, &a, 1)) return false;
  }
  // DeleteFileW refuses a read-only file, so the attributes are reset first.
  SetFileAttributesW(path_w.c_str_w(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path_w.c_str_w());
  // The answer comes from the disk, not from the result of DeleteFileW: a file still in place
  // gives false and keeps its count.
  return !path_exists_w(path_w);
}

}  // namespace

bool uninstall_fonts(const String& fonts, bool ask) {
  Array<ProductFont> list;
  product_fonts_parse(fonts, list);
  String folder_w = installer_folder_w(InstallerFolder::fonts);
  bool removed = false;
  for (int i = 0; i < list.count; i++) {
    const ProductFont& f = *list.at(i);
    String title_w;
    multibyte_to_wide_str(f.title, title_w, CP_UTF8);
    if (ask) {
      FormatArgument a = FormatArgument::of(title_w);
      // A No skips this font only; the loop goes on with the next one.
      if (!uninstall_ask(TEXT_ASK_FONT, TEXT_ASK_FONT_CAPTION, &a, 1)) continue;
    }
    // The file goes last, after its registration and its loaded resource, because a font still
    // loaded can hold its file open.
    font_unregister(title_w);
    String file_w = path_join_w(folder_w, path_to_wide(f.file_name));
    font_resource_remove(file_w);
    SetFileAttributesW(file_w.c_str_w(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(file_w.c_str_w());
    removed = true;
  }
  return removed;
}

bool com_server_unregister(const String& path_w) {
  String system_w = installer_folder_w(InstallerFolder::system);
  String command;
  // Both paths are quoted because they may hold spaces, as in "C:\Windows\System32\regsvr32.exe"
  // /s /u "C:\My App\a.dll".
  command.concat_set_w(L"\"", path_join_w(system_w, wide(L"regsvr32.exe")).c_str_w(), L"\" /s /u \"",
                       path_w.c_str_w(), L"\"", nullptr);
  uint32_t code = run_process(command.c_str_w(), RUN_WAIT | RUN_HIDDEN, system_w.c_str_w(), nullptr);
  if (code == 0) return true;
  // The second attempt loads the library into this process, so it can only work for one built for
  // the same processor type as the uninstaller.
  HMODULE library = LoadLibraryW(path_w.c_str_w());
  if (!library) return false;
  using Unregister = HRESULT(STDAPICALLTYPE*)();
  auto entry = reinterpret_cast<Unregister>(reinterpret_cast<void*>(GetProcAddress(library, "DllUnregisterServer")));
  bool done = entry != nullptr && SUCCEEDED(entry());
  // The library is released whether or not the entry point was found; while it stayed loaded,
  // release_shared_file could not delete the file.
  FreeLibrary(library);
  return done;
}

bool uninstall_shared_files(const String& shared_files, bool ask, String& failures) {
  HKEY key = nullptr;
  // Write access is asked for at once: without it nothing has been lowered yet, and all counts
  // stay as they were.
  if (RegOpenKeyExW(installer_machine_root(), shared_dlls_key_name(), 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) {
    failures.append(SHARED_COUNT_FAILURE);
    return false;
  }
  Array<SharedFileEntry> entries;
  shared_files_parse(shared_files, entries);
  for (int i = 0; i < entries.count; i++) {
    const SharedFileEntry& e = *entries.at(i);
    DWORD count = 0;
    // A file without a count is left alone: neither unregistered nor deleted.
    if (!read_count(key, e, count)) continue;
    // The signed comparison keeps a count of 0 from wrapping round to 4294967295. A count of 2 is
    // stored as 1 and the file stays; a count of 1 is stored as 0 and the file goes on to be
    // released.
    if (static_cast<int32_t>(count) >= 1) {
      count--;
      write_count(key, e, count);
    }
    // A permanent file has its count lowered like the others, but at zero it stays registered and
    // on disk, and its count value stays too.
    if (static_cast<int32_t>(count) >= 1 || e.permanent) continue;
    // The count of a file that is gone counts nothing: it goes with the
    // file. A file kept (the user's No, or one that could not be deleted)
    // keeps its count at zero, so that a later uninstall finds it again.
    if (release_shared_file(e, ask)) delete_count(key, e);
  }
  RegCloseKey(key);
  return true;
}

void uninstall_unpin(const Deque<String>& items) {
  bool any = false;
  for (const String& item : items) {
    // Folders and registry items are never pinned.
    if (item.length <= 0 || strchr("~!^*", item.c_str()[0]) != nullptr) continue;
    String path_w = path_to_wide(item);
    if (path_w.find_w(L"\\User Pinned\\", 0, 0) < 0) continue;
    shell_execute_w(path_w.c_str_w(), nullptr, nullptr, L"taskbarunpin", SW_HIDE);
    any = true;
  }
  // The wait is worth its time only when at least one unpin was started.
  if (any) uninstall_wait();
}

void uninstall_packages(const Deque<String>& lines, String& failures, String& kept) {
  for (const String& line : lines) {
    Deque<String> fields;
    line.split(fields, ",", String::SPLIT_KEEP_EMPTY);
    // Only a line of exactly two fields, package and level, is acted on.
    if (fields.count != 2) continue;
    String package = *fields.get(0);
    package.replace_all("\"", "");
    String package_w = path_to_wide(package);
    int level = atoi(fields.get(1)->c_str());
    // REBOOT=R keeps Windows Installer from restarting the computer in the middle of the
    // uninstall.
    UINT code = msi_uninstall(package_w, wide(L"REBOOT=R"), level, nullptr);
    if (code == 0) continue;
    // The name is cut down in a copy and converted to 8-bit for the %s of the message; package_w
    // keeps the full path.
    String name = package_w;
    path_keep_name_w(name);
    name.to_multibyte(CP_ACP);
    failures.append_format("Failed to uninstall %s, code %d: %s\r\n", name.c_str(), static_cast<int>(code),
                           system_error_text(code).c_str());
    // The line is kept as it was read, quotes and level included, so that it can be parsed the
    // same way again.
    kept.append(line);
    kept.append("\r\n");
  }
  uninstall_wait();
}
