// Skin files of the interface editor: saving the current skin over its file,
// saving it under a new name, exporting it anywhere and importing a skin
// file. The editor window keeps the remembered export skin path
// ("ExportSkinFilepath", UTF-16) and hands it in; these functions read and
// update it and tell what became of the current skin, so that the window
// updates its caption and refreshes.
//
// Questions, errors and file dialogs run through the framework's boxes
// and choose_file (their seams drive them in tests). Main thread only.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

class WindowBase;

// The editor's File menu commands of skin files.
enum SkinFileCommand : int {
  command_skin_save = 1920,
  command_skin_save_as = 1922,
  command_skin_export = 1001,
  command_skin_import = 1921,
};

constexpr const wchar_t skin_file_filter[] = L"Quillox Skins (*.SKIN)\0*.SKIN\0";
constexpr const wchar_t* skin_file_extension = L"skin";
constexpr const wchar_t* skin_save_as_title = L"Save Skin As";
constexpr const wchar_t* skin_export_title = L"Export Skin";
constexpr const wchar_t* skin_import_title = L"Import Skin";
constexpr const char* skin_save_caption = "Save Skin";
constexpr const char* skin_save_failed_text = "Failed to save the skin file:";
// The overwrite question's box style (OK/Cancel with the question icon).
constexpr uint32_t skin_overwrite_box_style = 0x2200010;
// choose_file flags: save (not added to the recent documents), and open
// (existing files only, not added to the recent documents).
constexpr uint32_t skin_file_save_flags = 65;
constexpr uint32_t skin_file_open_flags = 72;

// What a save did.
enum class SkinSaveOutcome {
  nothing,        // cancelled
  written,        // the file was written; the current skin stays
  made_current,   // written into the shared folder and now the current skin
  failed,         // the write failed (the user was told)
};

// Save skin: over the current skin's file in the shared folder, asking
// before overwriting; without a current skin name it is Save skin as.
SkinSaveOutcome skin_file_save(WindowBase* owner, String& export_skin_path_w);
// Save skin as (save_as true) and Export skin (false).
SkinSaveOutcome skin_file_save_as(WindowBase* owner, bool save_as, String& export_skin_path_w);
// Import skin: true when a chosen file was loaded and applied (colours and
// skin settings stored, the skin change broadcast); the skin name stays.
bool skin_file_import(WindowBase* owner, String& export_skin_path_w);

// The folder a file dialog starts in for the remembered path (UTF-16): the
// shared folder when it is blank, the path itself when it is a folder, else
// the folder part of the file it names.
String skin_file_start_folder_w(const String& remembered_w);
// Writes the current colours and skin settings into the file (UTF-16 path)
// and raises its version; false when the file cannot be written.
bool skin_file_write(const String& path_w, bool in_house);
