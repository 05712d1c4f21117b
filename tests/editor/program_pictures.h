// The program's pictures (stock and editor pictures) loaded from
// tabrellex.exe's resources once for the whole test program, as the
// program's start-up loads them. Toolbar items are made only for commands
// whose picture is loaded, so a test that reads the toolbar calls this.
#pragma once

#include <windows.h>

#include <string>

#include "editor/editor_pictures.h"
#include "qx/system/image_library.h"
#include "qx/window/picture.h"
#include "qx/window/stock_pictures.h"
#include "tests/support/child_process.h"

inline void program_pictures_load() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  std::wstring program = test_program_path(L"..\\..\\editor\\tabrellex.exe");
  HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return;
  image_library_start();
  picture_resource_module_set(module);
  builtin_images_bind();
  for (const StockPictureName& s : stock_picture_names) stock_picture(s.resource)->is_empty();
  editor_pictures_bind();
  for (const EditorPictureRecord& r : editor_picture_records) editor_picture(r.resource)->is_empty();
  picture_resource_module_set(nullptr);
  FreeLibrary(module);
}
