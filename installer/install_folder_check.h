// The install folder's checks: what the choose-folder page's answer must
// pass before the installation may use it, the space the installation
// needs on its drive, and the drive facts both ask for (a seam for tests).
#pragma once

#include <cstdint>

#include "qx/core/string.h"

// ProductFlags bits of the checks (bit 37, no network folders, is
// PRODUCT_BROWSE_DRIVES_ONLY).
inline constexpr uint64_t PRODUCT_ASK_FOLDER_EXISTS = 1ull << 31;
inline constexpr uint64_t PRODUCT_NO_REMOVABLE_FOLDER = 1ull << 55;
// Header flag (the second flag word): the folder must be plain ASCII.
inline constexpr uint32_t SETUP_HEADER_ASCII_FOLDER = 1u << 16;

// Installer texts of the checks.
enum InstallFolderText {
  TEXT_FOLDER_INVALID = 14,
  TEXT_FOLDER_NO_DRIVE = 16,
  TEXT_FOLDER_TOO_SHORT = 17,
  TEXT_FOLDER_PROGRAM_FILES = 18,
  TEXT_FOLDER_LOW_SPACE = 19,
  TEXT_FOLDER_EXISTS = 22,
  TEXT_FOLDER_WILL_BE_MADE = 23,
  TEXT_FOLDER_QUESTION_CAPTION = 24,
  TEXT_FOLDER_NOT_ASCII = 30,
  TEXT_FOLDER_NETWORK = 66,
  TEXT_FOLDER_NOT_WRITABLE = 73,
  TEXT_FOLDER_BAD_VOLUME = 96,
};

// Volume states the seam answers.
enum VolumeState { VOLUME_UNKNOWN = 0, VOLUME_WRITABLE = 1, VOLUME_READ_ONLY = 2 };

// The drive facts, asked of a drive's root ("C:\" or "\\server\share\").
struct InstallFolderDrives {
  bool (*exists)(const String& root_w) = nullptr;
  int (*kind)(const String& root_w) = nullptr;  // DRIVE_KIND_* bits, 0 unknown
  int (*volume)(const String& root_w) = nullptr;
  int64_t (*cluster_size)(const String& root_w) = nullptr;  // -1 unknown
  int64_t (*free_space)(const String& root_w) = nullptr;    // -1 unknown
};
// Null members ask the system. Returns the previous set.
InstallFolderDrives install_folder_drives_set(const InstallFolderDrives& drives);

// The installation's size on a drive with that cluster size (4096 when 0
// or below): every packed size rounded up to whole clusters, plus the
// uninstaller and the script's extra space. 64-bit throughout.
uint64_t needed_space(int64_t cluster_size);

// The refusal of a folder by its text alone and the drive facts: 0 when it
// passes, -1 for an empty folder (no message), else the message (UTF-16)
// in `message_w` and the text number as the result.
int install_folder_refusal(const String& folder_w, String& message_w);

// Everything the choose-folder page's answer must pass, with its boxes:
// the refusals, the free space (asked only for a new installation outside
// automatic mode), the exists/will-be-made question (ProductFlags bit 31),
// the folder made when missing and a write test. True when the folder is
// accepted; false: the page is shown again.
bool install_folder_check(const String& folder_w, bool installed_copy);
