// The shell's folder-selection dialog and the system's open and save
// dialogs, with the framework's rules for initial folders and for joining
// several chosen files into one text.
//
// Both dialogs run through replaceable functions (the dialogs wait for a
// user, so unattended runs install their own answer); null restores the
// system's.
#pragma once

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <cstdint>

#include "qx/core/string.h"

// browse_for_folder flags (the low 16 bits choose the root).
inline constexpr uint32_t BROWSE_ROOT_MASK = 0xFFFF;
inline constexpr uint32_t BROWSE_ROOT_MY_COMPUTER = 1;
inline constexpr uint32_t BROWSE_ROOT_PROGRAMS = 2;
inline constexpr uint32_t BROWSE_ROOT_COMMON_PROGRAMS = 3;
inline constexpr uint32_t BROWSE_NOT_SHAREABLE = 0x20000;
inline constexpr uint32_t BROWSE_EDIT_BOX = 0x40000;
inline constexpr uint32_t BROWSE_RELATIVE_TO_ROOT = 0x80000;

// file_open_save_dialog flags.
inline constexpr uint32_t FILE_DIALOG_SAVE = 0x1;
inline constexpr uint32_t FILE_DIALOG_MULTI = 0x2;
inline constexpr uint32_t FILE_DIALOG_CREATE_EMPTY = 0x4;
inline constexpr uint32_t FILE_DIALOG_MUST_EXIST = 0x8;
inline constexpr uint32_t FILE_DIALOG_FULL_PATHS = 0x10;
inline constexpr uint32_t FILE_DIALOG_LINES = 0x20;
inline constexpr uint32_t FILE_DIALOG_NOT_RECENT = 0x40;

// Runs the folder dialog: true and the chosen folder in `chosen` when the
// user confirms.
using BrowseFolderRunner = bool (*)(BROWSEINFOW* info, String& chosen);
BrowseFolderRunner browse_folder_runner_set(BrowseFolderRunner runner);
// Runs GetOpenFileNameW (save false) or GetSaveFileNameW (save true).
using FileDialogRunner = BOOL (*)(OPENFILENAMEW* dialog, bool save);
FileDialogRunner file_dialog_runner_set(FileDialogRunner runner);

bool browse_for_folder(HWND owner, String& folder, const wchar_t* title, uint32_t flags);
bool file_open_save_dialog(HWND owner, uint32_t flags, String& file, const wchar_t* filter,
                           const wchar_t* default_extension, const wchar_t* title);
