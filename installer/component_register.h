// Registration of installed components after the file loop: COM servers
// (regsvr32, else the library's own DllRegisterServer), type libraries,
// and driver packages handed to the driver store. Each item runs under the
// crash guard; a crash is logged and the next item follows.
#pragma once

#include <windows.h>

#include "installer/install_entry.h"
#include "qx/containers/deque.h"
#include "qx/core/string.h"

// The driver-store error that Windows may leave without a message.
inline constexpr DWORD DRIVER_ERROR_NO_SIGNATURE = 0xE000022Fu;
inline constexpr char DRIVER_NO_SIGNATURE_TEXT[] = "The INF does not contain digital signature information.";

// SetupCopyOEMInfW as the driver pass calls it; a test may replace it
// (null: the one of "Setupapi.dll", bound for the pass).
using CopyOemInfFunction = BOOL(WINAPI*)(PCWSTR, PCWSTR, DWORD, DWORD, PWSTR, DWORD, PDWORD, PWSTR*);
CopyOemInfFunction driver_install_function_set(CopyOemInfFunction function);

// One COM server: regsvr32 run hidden in the system folder; when it fails,
// the library's DllRegisterServer called in this process (then a success
// whatever it answers). True on success; `exit_code` is regsvr32's.
bool com_server_register(const String& path_w, DWORD& exit_code);

// The passes over the lists, logging each item.
void com_servers_register(const Deque<String>& paths, String& failures);
void type_libraries_register(const Deque<String>& paths, String& failures);
void driver_packages_install(const Deque<String>& paths);

// The install run's step: COM servers and type libraries (when either list
// has an item), then driver packages.
void component_registration_pass(const InstallRunLists& lists, String& failures);
