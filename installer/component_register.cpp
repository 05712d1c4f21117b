// Registration of installed components after the file loop.
#include "installer/component_register.h"

#include <setupapi.h>

#include "installer/component_services.h"
#include "installer/crash_guard.h"
#include "installer/install_entry.h"
#include "installer/install_log.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "installer/uninstall_record.h"
#include "qx/core/codepage.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/process.h"
#include "qx/system/shell_folders.h"
#include "qx/system/system_errors.h"

namespace {

// Registers what the file loop has installed: COM servers first, then type libraries, then driver
// packages. Each item is shown on the status line, run under the crash guard and logged with its
// outcome, and a failed item does not stop the ones after it. Crashes of COM servers and type
// libraries are also added to the caller's failure text, while ordinary failures and the whole
// driver pass are reported in the log only. Drivers that were installed leave their final path in
// the uninstall record.
CopyOemInfFunction copy_oem_inf_override = nullptr;

void show_item(const String& path_w) {
  String text_w = installer_text(TEXT_REGISTERING_ITEM);
  text_w.replace_all_w(L"<file>", path_w.c_str_w(), 0);
  // Marks the time of the latest progress, since a single registration may take long.
  activity_tick = GetTickCount();
  if (installer_page_hooks.show_status) installer_page_hooks.show_status(text_w);
}

String ansi(const String& text_w) {
  String out;
  wide_to_multibyte_str(text_w, out, CP_ACP, "?");
  return out;
}

void com_server_item(const String& path_w, String& failures) {
  log_concat_w(L"Registering COM File \"", path_w.c_str_w(), L"\"...", nullptr);
  show_item(path_w);
  bool registered = false;
  DWORD exit_code = 0;
  // The guard answers false when the call crashed; registered and exit_code then say nothing
  // useful, so the item ends here.
  if (!crash_guarded([&] { registered = com_server_register(path_w, exit_code); })) {
    log_write_cstring("CRASHED!\r\n");
    // The failure text is 8-bit, so the path is converted to the system's code page, with "?" for
    // characters it lacks.
    failures.append_many("Crashed while registering COM file ", ansi(path_w).c_str(), "\r\n", nullptr);
    return;
  }
  if (registered)
    log_write_cstring("OK\r\n");
  else
    log_printf("FAILED, code %d\r\n", static_cast<int>(exit_code));
}

void type_library_item(const String& path_w, String& failures) {
  log_concat_w(L"Registering Type Library \"", path_w.c_str_w(), L"\"...", nullptr);
  show_item(path_w);
  bool registered = false;
  DWORD error = 0;
  if (!crash_guarded([&] {
        registered = type_library_register(path_from_wide(path_w));
        // Taken right after the call, before logging or freeing strings can overwrite the thread's
        // last error.
        error = GetLastError();
      })) {
    log_write_cstring("CRASHED!\r\n");
    failures.append_many("Crashed while registering TLB file ", ansi(path_w).c_str(), "\r\n", nullptr);
    return;
  }
  if (registered) {
    log_write_cstring("OK\r\n");
    return;
  }
  String message_w = system_error_text_w(error);
  log_concat_w(L"FAILED\r\n", message_w.c_str_w(), L"\r\n", nullptr);
}

void driver_item(CopyOemInfFunction copy, const String& path_w) {
  show_item(path_w);
  log_concat_w(L"Installing driver \"", path_w.c_str_w(), L"\"...", nullptr);
  bool crashed = !crash_guarded([&] {
    wchar_t destination[MAX_PATH] = {};
    if (!copy(path_w.c_str_w(), nullptr, SPOST_PATH, 0, destination, MAX_PATH, nullptr, nullptr)) {
      // Read before any other call, since the message lookup and the log may change it.
      DWORD code = GetLastError();
      String message = system_error_text(code);
      if (message.is_empty() && code == DRIVER_ERROR_NO_SIGNATURE) message.assign(DRIVER_NO_SIGNATURE_TEXT);
      log_printf("FAILED!  Code 0x%08X: %s\r\n", static_cast<unsigned>(code), message.c_str());
      return;
    }
    // The package is installed, but without a path there is nothing to record for the uninstall.
    if (destination[0] == 0) {
      log_write_cstring("OK, but resulting filepath is unknown\r\n");
      return;
    }
    log_concat_w(L"OK\r\nFinal driver location: ", destination, L"\r\n", nullptr);
    wchar_t full[MAX_PATH] = {};
    DWORD n = GetFullPathNameW(destination, MAX_PATH, full, nullptr);
    String final_w;
    // GetFullPathNameW returns 0 on failure and the needed size when the buffer is too small; in
    // both cases the path is used as the driver store gave it.
    final_w.assign_w(n > 0 && n < MAX_PATH ? full : destination);
    // The record keeps one path per line, each closed by CR LF.
    String& list = uninstall_record_sections().inf_text;
    list.append(path_from_wide(final_w));
    list.append("\r\n");
  });
  if (crashed) log_write_cstring("CRASHED!\r\n");
}

}  // namespace

CopyOemInfFunction driver_install_function_set(CopyOemInfFunction function) {
  CopyOemInfFunction previous = copy_oem_inf_override;
  copy_oem_inf_override = function;
  return previous;
}

bool com_server_register(const String& path_w, DWORD& exit_code) {
  // The quotes keep a path with blanks together as one argument.
  String command_w = String::from_concat_w(L"regsvr32.exe /s \"", path_w.c_str_w(), L"\"", nullptr);
  String folder_w = system_folder_w();
  exit_code = run_process(command_w.c_str_w(), RUN_WAIT | RUN_HIDDEN, folder_w.c_str_w(), nullptr);
  if (exit_code == 0) return true;
  // Second way, inside this process: the library's own code runs here, which is why the caller
  // wraps this function in the crash guard.
  HMODULE library = LoadLibraryW(path_w.c_str_w());
  if (!library) return false;
  using RegisterServer = HRESULT(WINAPI*)();
  void* entry = reinterpret_cast<void*>(GetProcAddress(library, "DllRegisterServer"));
  auto register_server = reinterpret_cast<RegisterServer>(entry);
  if (register_server) register_server();
  FreeLibrary(library);
  // The pointer is only compared with null, as the library is already released. After a success on
  // this way exit_code still holds regsvr32's nonzero code.
  return register_server != nullptr;
}

void com_servers_register(const Deque<String>& paths, String& failures) {
  for (const String& path_w : paths) com_server_item(path_w, failures);
}

void type_libraries_register(const Deque<String>& paths, String& failures) {
  for (const String& path_w : paths) type_library_item(path_w, failures);
}

void driver_packages_install(const Deque<String>& paths) {
  if (paths.count == 0) return;
  HMODULE library = nullptr;
  // With a replacement set, library stays null and Setupapi.dll is neither loaded nor freed here.
  CopyOemInfFunction copy = copy_oem_inf_override;
  if (!copy) {
    library = LoadLibraryW(L"Setupapi.dll");
    if (!library) {
      log_write_cstring("Cannot install INF files...unable to open Setupapi.dll\r\n");
      return;
    }
    copy = reinterpret_cast<CopyOemInfFunction>(reinterpret_cast<void*>(GetProcAddress(library, "SetupCopyOEMInfW")));
    if (!copy) {
      log_write_cstring("Cannot install INF files...unable to link to SetupCopyOEMInf()\r\n");
      FreeLibrary(library);
      return;
    }
  }
  for (const String& path_w : paths) driver_item(copy, path_w);
  // Must come after the loop, because copy points into this library.
  if (library) FreeLibrary(library);
}

void component_registration_pass(const InstallRunLists& lists, String& failures) {
  // The driver pass stands outside this test, so a setup with only drivers still gets them
  // installed.
  if (lists.com_servers.count > 0 || lists.type_libraries.count > 0) {
    com_servers_register(lists.com_servers, failures);
    type_libraries_register(lists.type_libraries, failures);
  }
  driver_packages_install(lists.driver_packages);
}
