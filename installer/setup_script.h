// SetupScript: the fields of the setup script in their stored order.
//
// The script is read once at start-up (script_reader.h) and written by the
// packaging code (installer/pack). Field numbers in the comments are the
// positions in the stored script. Texts marked _w hold UTF-16 bytes; the
// others hold 8-bit bytes as stored. Every count-prefixed list is a Vector
// sized to what was read. The values set here are what a new script holds:
// the writer's defaults are a script that reads back without error.
#pragma once

#include <cstdint>

#include "installer/setup_format.h"
#include "qx/containers/deque.h"
#include "qx/core/string.h"
#include "qx/system/file_timestamp.h"

inline constexpr int SCRIPT_LICENCE_MAX = 20;
inline constexpr int SCRIPT_README_MAX = 20;
inline constexpr int SCRIPT_BITMAP_SIZE_MAX = 100;
inline constexpr int SCRIPT_PAUSE_MAX = 9999;
inline constexpr int SCRIPT_LIST_MAX = 1000;        // associations, shortcuts, custom values
inline constexpr int SCRIPT_DELETIONS_MAX = 1001;
inline constexpr int SCRIPT_CLOSE_LIST_MAX = 1000;
inline constexpr int SCRIPT_LANGUAGES_MAX = 200;
inline constexpr int SCRIPT_TEXTS_MAX = 10000;
inline constexpr int SCRIPT_BATCHES = 3;
inline constexpr int SCRIPT_LATER_BATCHES = 4;
inline constexpr int SCRIPT_NOTIFY_TEXTS = 10;
inline constexpr int SCRIPT_PAGE_LOOKS = 8;
inline constexpr int SCRIPT_UNUSED_BYTES = 20;

// The code page of the script's 8-bit texts and of every 8-bit text the
// installer builds from them (messages, batch commands, the log).
inline constexpr int CODE_PAGE_SCRIPT = 1252;

// Texts of field 49, in stored order.
enum ScriptNotifyText {
  NOTIFY_END_COMMAND,
  NOTIFY_END_DOCUMENT,
  NOTIFY_END_DOCUMENT_2,
  NOTIFY_START,
  NOTIFY_INSTALL_START,
  NOTIFY_NEW_INSTALL,
  NOTIFY_UPGRADE,
  NOTIFY_DOWNGRADE,
  NOTIFY_REINSTALL,
  NOTIFY_UNINSTALL,
};

struct ConditionalDeletion {
  String pattern;
  uint8_t condition = 0;
  String value;
  uint8_t flags = 0;
};

struct FileAssociation {
  uint32_t kind = 0;
  String texts[6];
  String text_w;
  String last;
};

struct ScriptShortcut {
  String target;
  String name;  // UTF-8
  String icon;
  String arguments;  // counted text
  String working_folder;
  uint8_t desktop = 0;
  uint8_t start_menu = 0;
  uint8_t startup = 0;
  String eighth;
  uint8_t ninth = 0;
  uint8_t permanent = 0;
  bool from_script = true;
};

struct CustomValue {
  String name;
  uint8_t kind = 0;
  String value;
};

struct AutoCloseEntry {
  String window_class;
  String window_title;
  String program;
  uint8_t mode = 0;
  uint8_t pass_mask = 0;

  // Whether a window with this class (null when it could not be read: the
  // class test passes) and title is one of this record's: class or title
  // must be given, and each given one equal to the window's (with regard to
  // case) or, after a leading "*", contained in it.
  bool matches(const String* class_name, const String& title) const;
};

struct SetupScript {
  uint64_t product_flags = 0;            // 1
  uint8_t automatic_override = 0;        // 2: 1 on, 2 off
  String taskbar_text;                   // 3
  String display_title;                  // 4
  double title_size = 0;                 // 5
  uint32_t progress_alignment = 0;       // 6
  uint16_t minimum_status_ms = 0;        // 7
  uint8_t shortcut_mode = 0;             // 8
  FileTimestamp uninstaller_time;        // 9
  String publisher_w;                    // 10
  String product_name_w;                 // 11
  String description_w;                  // 12
  uint8_t bitness = 0;                   // 13
  uint8_t shared_folder_base = 0;        // 14
  String shared_path_w;                  // 15
  String removable_shared_subfolder_w;   // 16
  String start_menu_folder_w;            // 17
  String version;                        // 18
  String default_install_folder_w;       // 19
  String product_registry_w;             // 20
  String registry_lines_w;               // 21
  uint32_t bitmap_size = 0;              // 22
  uint32_t stretch_mode = 0;             // 23
  String greeting_link;                  // 24
  Deque<String> licences;               // 25
  Deque<String> readmes;                // 26
  String uninstall_subdir_w;             // 27
  String uninstaller_file_name;          // 28
  String uninstall_key_w;                // 29
  String install_path_value;             // 30
  String banner_title_w;                 // 31
  uint8_t panel_frame = 0;               // 32
  uint32_t title_color = 0;              // 33
  uint8_t title_shadow = 0;              // 34
  uint8_t title_position = 0;            // 35
  String title_font;                     // 36
  uint32_t top_color = 0;                // 37
  uint32_t bottom_color = 0;             // 38
  String background_bitmap;              // 39
  uint32_t bitmap_tpi = 0;
  uint8_t copyright_pos = 0;             // 40
  uint32_t copyright_color = 0;
  double copyright_size = 0;
  String copyright_text;
  String copyright_font;
  String master_key_w;                   // 41 (product flag 16)
  String master_display_name_w;
  String master_minimum_version_w;
  String desktop_folder_w;               // 42
  String desktop_folder_icon;            // 43
  String batches[SCRIPT_BATCHES];        // 44
  String later_batches[SCRIPT_LATER_BATCHES];  // 45: uninstall 1, 2, upgrade, reinstall
  uint8_t unused46[SCRIPT_UNUSED_BYTES] = {};  // 46
  uint32_t excluded_versions = 0;        // 47
  uint8_t archive_in_file = 0;           // 48
  String notify[SCRIPT_NOTIFY_TEXTS];    // 49
  String upgrade_question_below;         // 50
  String no_downgrade_below;             // 51
  String unused52;                       // 52
  String must_uninstall_version;         // 53
  String firewall_lines;
  String add_to_path_subfolder;
  uint64_t extra_space = 0;              // 54
  uint32_t page_looks[SCRIPT_PAGE_LOOKS] = {};
  String uninstaller_icon;               // 55 (product flag 2)
  Deque<ConditionalDeletion> deletions; // 56
  Deque<FileAssociation> associations;  // 57
  Deque<ScriptShortcut> shortcuts;      // 58
  String root_shortcut_command_w;        // 59
  String root_shortcut_name;
  String pin_program_w;
  String pin_name_w;
  Deque<CustomValue> custom_values;     // 60
  String support_offer;                  // 61
  String display_icon;                   // 62
  Deque<AutoCloseEntry> close_list;     // 63
  Deque<String> language_names_w;       // 64, 66
  // 65, 67: text t of language l at t * languages + l (UTF-16).
  int text_count = 0;
  Deque<String> texts_w;
  uint32_t end_mark = SCRIPT_END_MARK;   // 68

  // Text t in language l; empty outside the table.
  const String* text_at(int t, int language) const;
};
