// The installer's global objects.
//
// They are built before installer_main by the installer's start-up list
// (installer_startup_list.h), each in its listed step, and destroyed in the
// reverse order at process exit. A StartupObject holds one of them: empty
// until its step builds it, so nothing depends on the order of static
// initialisers.
#pragma once

#include <windows.h>

#include <cstdint>

#include "installer/installer_switches.h"
#include "installer/payload_reader.h"
#include "installer/setup_script.h"
#include "qx/containers/hashtable.h"
#include "qx/core/string.h"
#include "qx/system/file.h"
#include "qx/system/named_mutex.h"

template <class T>
class StartupObject {
 public:
  constexpr StartupObject() = default;
  void construct() {
    if (object == nullptr) object = new T();
  }
  void destroy() {
    delete object;
    object = nullptr;
  }
  bool built() const { return object != nullptr; }
  T* operator->() const { return object; }
  T& operator*() const { return *object; }

 private:
  T* object = nullptr;
};

// The run's texts and folders (what the script and the command line set).
struct InstallerSettings {
  // Default message caption, 8-bit and UTF-16.
  String caption;
  String caption_w;
  bool automatic = false;
  String product_name_w;
  String description_w;
  String description_8;
  String version;
  String version_w;
  String shared_folder_name_w;
  String start_menu_folder_w;
  String uninstall_subdir_w;
  String banner_title_w;
  String registry_lines_w;
  String greeting_link;
  String notify_addresses[10];
  // Install folder (UTF-16 and path form); the one given by /D: is in the
  // switches.
  String install_folder_w;
  String install_folder_path;
  // The install folder's drive letter and its kind (DRIVE_KIND_* bits).
  wchar_t install_drive = 0;
  int install_drive_kind = 0;
  String uninstall_data_folder_w;
  String uninstall_data_folder_path;
  String shared_folder_w;
  String shared_folder_path;
  String desktop_shortcuts_folder_w;
  // The installed copy's version (DisplayVersion), empty when none.
  String old_version_w;
  bool mono_color = false;
  int language = 0;
  bool redirection_failed = false;
  // True once the script's text table is read.
  bool texts_read = false;
};

// The uninstall list and its folder set.
struct UninstallList {
  String text;
  HashTable<int, String> folders;
};

// Files held by the run.
struct InstallerFiles {
  File own_executable;
  File log_body;
};

// Icons of the program at the system's large and small sizes.
struct InstallerIcons {
  HICON large = nullptr;
  HICON small = nullptr;
  ~InstallerIcons();
};

// The named single-instance object.
struct SingleInstance {
  HANDLE handle = nullptr;
  Mutex mutex;
  ~SingleInstance();
};

// The date patterns of the framework's date formatting.
struct InstallerDatePatterns {
  String date = String("m/d/y");
  String date_time = String("m/d/y h:ii:ssap");
  String time = String("h:ii:ssap");
};

extern StartupObject<InstallerSettings> installer_settings;
extern StartupObject<InstallerSwitches> installer_switches;
extern StartupObject<String> failure_summary;
extern StartupObject<UninstallList> uninstall_list;
extern StartupObject<SetupPayload> setup_payload;  // packed sizes, cipher state
extern StartupObject<SetupScript> setup_script;    // the script's lists and text table
extern StartupObject<SingleInstance> single_instance;
extern StartupObject<InstallerFiles> installer_files;
extern StartupObject<InstallerDatePatterns> date_patterns;
extern StartupObject<InstallerIcons> installer_icons;

// Empties the uninstall list and gives its folder set 40 buckets.
void uninstall_list_clear();
