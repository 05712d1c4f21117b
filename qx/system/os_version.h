// Operating-system facts: the version record read once, the version tests
// built on it, a descriptive name ("Windows 7 Ultimate x64 Service Pack 1"),
// one bit per version family, and the cached remote-session and tablet-mode
// answers.
//
// Everything is computed on first use and kept for the process. A test seam
// (the default reads the running system; only tests replace it)
// (os_version_seam_set) injects the version record, the product kind, the
// architecture, the WINE version, the system metrics and the session, and
// resets every cache.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/string.h"

struct OS_VersionInfo {
  OSVERSIONINFOEXA version;
  uint32_t product_kind;       // GetProductInfo; 0 when not asked
  uint32_t system_info[5];     // page size, lowest and highest application address, processor mask, processors
  bool is_64bit;               // native architecture AMD64 or IA-64
  const char* wine_version;    // null when not under WINE
};

// What a test injects instead of asking the system.
struct OS_VersionSeam {
  OSVERSIONINFOEXA version;
  uint32_t product_kind;
  bool is_64bit;
  const char* wine_version;            // null: not under WINE
  int (*system_metric)(int index);     // GetSystemMetrics stand-in; null gives 0
  DWORD session_id;
  HKEY terminal_server_root;           // where "GlassSessionId" is read
  const char* terminal_server_subkey;
};

// Null restores the system; both reset every cache.
void os_version_seam_set(const OS_VersionSeam* seam);

const OS_VersionInfo& os_version_info();
const char* wine_version();

bool os_is_nt();
bool os_is_win2000_or_later();
bool os_is_win2000_or_later_any();
bool os_is_xp_or_later();
bool os_is_vista_or_later();
bool os_is_vista();
bool os_is_windows7();
bool os_is_windows95();
bool os_is_64bit();
bool is_media_center();
bool is_server_r2();
bool is_starter_edition();
bool is_tablet_pc();

// Version families, one bit each.
enum : int {
  OS_BIT_UNKNOWN = 1,
  OS_BIT_WIN32S = 2,
  OS_BIT_WIN95 = 4,
  OS_BIT_WIN98 = 8,
  OS_BIT_WINME = 16,
  OS_BIT_NT3 = 32,
  OS_BIT_NT4 = 64,
  OS_BIT_2000 = 128,
  OS_BIT_XP = 256,
  OS_BIT_SERVER_2003 = 512,
  OS_BIT_VISTA = 1024,
  OS_BIT_SERVER_2008 = 2048,
  OS_BIT_WIN7 = 4096,
  OS_BIT_WIN8 = 8192,
  OS_BIT_SERVER_2012 = 16384,
  OS_BIT_WIN10 = 32768,
  OS_BIT_SERVER_2016 = 65536,
};
int os_version_bit();

// Flags of os_name_text.
enum : int {
  OS_NAME_NO_SERVICE_PACK = 1,
  OS_NAME_SHORT = 2,  // no edition, no " x64"
};
void os_name_text(String& out, int flags);

bool is_remote_session();
bool is_tablet_mode();
