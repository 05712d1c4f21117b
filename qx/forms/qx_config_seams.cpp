// The system answers behind ConfigSeams: shell folders, the program's drive,
// screen metrics, installed fonts, desktop composition. Shell folders and
// the message box are asked directly here until the shell and window layers
// offer them.
#include "qx/forms/qx_config_seams.h"

#include <shlobj.h>

#include "qx/forms/qx_config.h"
#include "qx/system/message_seam.h"
#include "qx/system/path_text.h"

namespace {

ConfigSeams seams{};

String shell_folder_w(int csidl) {
  wchar_t buffer[MAX_PATH + 1] = {};
  String out;
  if (SUCCEEDED(SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer)))
    out.assign_w(buffer);
  return out;
}

int CALLBACK font_found(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// Global accelerators registered before the window system's registry
// exists: kept here so that nothing is lost.
struct PendingAccelerator {
  uint32_t key;
  int modifiers;
  int command;
};
PendingAccelerator pending[8];
int pending_count = 0;

}  // namespace

void config_seams_set(const ConfigSeams* new_seams) { seams = new_seams ? *new_seams : ConfigSeams{}; }

String config_app_data_folder_w() {
  if (seams.app_data_folder) return seams.app_data_folder();
  return shell_folder_w(CSIDL_APPDATA);
}

String config_common_files_folder_w() {
  if (seams.common_files_folder) return seams.common_files_folder();
#ifdef _WIN64
  // The 32-bit Common Files folder, shared with 32-bit builds.
  return shell_folder_w(CSIDL_PROGRAM_FILES_COMMONX86);
#else
  return shell_folder_w(CSIDL_PROGRAM_FILES_COMMON);
#endif
}

String config_program_folder_w() {
  if (seams.program_folder) return seams.program_folder();
  return program_folder_w();
}

bool config_program_on_removable_drive() {
  if (seams.program_on_removable_drive) return seams.program_on_removable_drive();
  char letter = program_drive_letter();
  if (!letter) return false;
  wchar_t root[4] = {static_cast<wchar_t>(letter), L':', L'\\', 0};
  return GetDriveTypeW(root) == DRIVE_REMOVABLE;
}

SIZE config_screen_size() {
  if (seams.screen_size) return seams.screen_size();
  return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

int config_screen_dpi_y() {
  if (seams.screen_dpi_y) return seams.screen_dpi_y();
  HDC dc = GetDC(nullptr);
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

bool config_font_installed(const char* face) {
  if (seams.font_installed) return seams.font_installed(face);
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  String w;
  w.assign(face ? face : "");
  w.to_wide(CP_ACP);
  if (w.length_w() >= LF_FACESIZE || w.is_empty()) return false;
  memcpy(lf.lfFaceName, w.c_str_w(), static_cast<size_t>(w.length_w()) * sizeof(wchar_t));
  bool found = false;
  HDC dc = GetDC(nullptr);
  if (!dc) return false;
  EnumFontFamiliesExW(dc, &lf, font_found, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

void config_register_accelerator(uint32_t key, int modifiers, int command) {
  if (seams.register_accelerator) {
    seams.register_accelerator(key, modifiers, command);
    return;
  }
  if (pending_count < static_cast<int>(sizeof pending / sizeof pending[0]))
    pending[pending_count++] = PendingAccelerator{key, modifiers, command};
}

int config_message_box(const wchar_t* text, const wchar_t* title, unsigned style) {
  if (seams.message_box) return seams.message_box(text, title, style);
  return system_message_box(text, title, style);
}

bool config_desktop_composition_usable() {
  if (seams.desktop_composition_usable) return seams.desktop_composition_usable();
  HMODULE dwm = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!dwm) return false;
  using IsEnabled = HRESULT(WINAPI*)(BOOL*);
  auto is_enabled = reinterpret_cast<IsEnabled>(reinterpret_cast<void*>(GetProcAddress(dwm, "DwmIsCompositionEnabled")));
  BOOL on = FALSE;
  bool usable = is_enabled && SUCCEEDED(is_enabled(&on)) && on;
  FreeLibrary(dwm);
  return usable;
}
