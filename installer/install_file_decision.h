// What the install run does with one archive entry: where it goes, whether
// it is written, and what is recorded for it.
//
// Each file type has a default folder, a rule for creating folders, a
// version rule and a removal rule (install_file_type_rule). The target path
// comes from the entry's name and its target text; the overwrite mode and
// the version and date rules then decide, from what is found at the target,
// whether the file is written and which log line says why. Nothing here
// touches the disk except existing_file_read.
#pragma once

#include <cstdint>

#include "installer/setup_archive.h"
#include "qx/core/string.h"
#include "qx/system/file_timestamp.h"

// Entry flag bits.
inline constexpr uint32_t ENTRY_DESKTOP_SHORTCUT = 1u << 0;
inline constexpr uint32_t ENTRY_START_MENU_SHORTCUT = 1u << 1;
inline constexpr uint32_t ENTRY_OVERWRITE_MASK = 0x1C;
inline constexpr uint32_t ENTRY_PERMANENT = 1u << 5;
inline constexpr uint32_t ENTRY_INTO_UNINSTALL_FOLDER = 1u << 6;
inline constexpr uint32_t ENTRY_REMOVE_PACKAGE = 1u << 7;

enum InstallFileType : uint32_t {
  FILE_TYPE_PLAIN = 0,
  FILE_TYPE_SHARED = 1,
  FILE_TYPE_TARGETED = 2,
  FILE_TYPE_TARGETED_2 = 3,
  FILE_TYPE_FONT = 4,
  FILE_TYPE_STARTUP = 5,
  FILE_TYPE_SYSTEM_SHARED = 6,
  FILE_TYPE_COM_SERVER = 7,
  FILE_TYPE_TYPE_LIBRARY = 8,
  FILE_TYPE_VERSIONED = 9,
  FILE_TYPE_DRIVER_PACKAGE = 10,
  FILE_TYPE_PACKAGE = 11,
  FILE_TYPE_APPLET = 12,
  FILE_TYPE_COUNT = 13,
};

enum OverwriteMode {
  OVERWRITE_NORMAL,
  OVERWRITE_SKIP,
  OVERWRITE_IF_PRESENT,
  OVERWRITE_IF_ABSENT,
  OVERWRITE_IF_NOT_NEWER,
};
OverwriteMode overwrite_mode_of(uint32_t entry_flags);

enum DefaultFolder { FOLDER_NONE, FOLDER_INSTALL, FOLDER_SHARED, FOLDER_FONTS, FOLDER_SYSTEM };
enum VersionRule { VERSION_RULE_NONE, VERSION_RULE_DATE, VERSION_RULE_VERSION_AND_DATE };

struct InstallFileTypeRule {
  DefaultFolder folder;
  bool creates_folders;  // without a target text (with one, folders are always made)
  VersionRule version_rule;
  bool removal_kind;  // recorded on the uninstall list
  bool shared_list;   // counted on the shared-file list
};
// The rule of a type; null outside 0 to 12.
const InstallFileTypeRule* install_file_type_rule(uint32_t type);

// Corrupt-installer number of a type 2 or 3 entry without a target text.
inline constexpr int INSTALL_FILE_ERROR_NO_TARGET = 110;

// The folders a target is resolved against (UTF-16).
struct InstallTargetFolders {
  String install_w;
  String shared_w;
  String uninstall_data_w;
  String fonts_w;
  String system_w;
  // A type-1 entry drops its target text (removable target whose shared
  // folder is the removable-target subfolder).
  bool shared_ignores_target = false;
};

enum InstallTargetResult {
  TARGET_OK,
  TARGET_NO_TARGET_TEXT,  // types 2 and 3: corrupt installer, 110
  TARGET_UNSAFE_NAME,     // the entry's name is absolute or climbs out of its folder
  TARGET_BAD_TYPE,
};

struct InstallTarget {
  String name;    // the entry name after the override (framework path text)
  String path_w;  // full path
  bool creates_folders = false;
};

// Steps of the target: the name override, the folder by type or the
// expanded target text, made absolute and full.
InstallTargetResult install_target_resolve(const SetupFileEntry& entry, const InstallTargetFolders& folders,
                                           InstallTarget& out);

// The shared-file list's mark of a type (" ", "^", 0xA9 or none: 0).
char shared_file_mark(uint32_t type, bool permanent);

// What is found at the target.
struct ExistingFile {
  bool exists = false;
  bool time_read = false;
  FileTimestamp time;
  String version;  // 8-bit, empty when none
};
// Reads the target's presence, local time and (with_version) version.
ExistingFile existing_file_read(const String& path_w, bool with_version);

struct InstallFileDecision {
  bool write = false;
  bool record_removal = false;  // record the target even though it is not written
  bool existed = false;
  String log_w;  // the log line, CR LF included; empty: none
};

// Steps of the overwrite mode and the version rule for an entry whose
// target is `path_w`.
InstallFileDecision install_file_decide(const SetupFileEntry& entry, const String& path_w,
                                        const ExistingFile& existing);

// Whether a relative name is absolute, names a drive or a share, or climbs
// above its base folder with ".." components (the entry names' rule, also
// used for the names of shortcuts).
bool entry_name_is_unsafe(const String& name_w);
