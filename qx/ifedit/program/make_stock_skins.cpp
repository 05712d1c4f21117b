// Writes the shipped skins into a folder: make_stock_skins FOLDER. Run by
// the build; exits with 0 when every skin was written.
#include <windows.h>

#include <cstdio>

#include "qx/core/string.h"
#include "qx/ifedit/stock_skins.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_stock_skins FOLDER\n");
    return 2;
  }
  // INI files are written by full path (a bare name goes to the Windows
  // folder).
  wchar_t full[MAX_PATH];
  DWORD n = GetFullPathNameW(argv[1], MAX_PATH, full, nullptr);
  if (n == 0 || n >= MAX_PATH) return 2;
  String folder_w;
  folder_w.assign_w(full);
  CreateDirectoryW(folder_w.c_str_w(), nullptr);
  String folder = path_from_wide(folder_w, 0);
  for (int i = 0; i < stock_skin_count; ++i) {
    String path = path_join(folder, String(stock_skins[i].file_name));
    if (!stock_skin_write(stock_skins[i], path)) {
      std::fprintf(stderr, "make_stock_skins: %s was not written\n", stock_skins[i].file_name);
      return 1;
    }
  }
  return 0;
}
