// The installer's global objects.
#include "installer/installer_globals.h"

namespace {

// Defines the objects that the installer's modules share, each empty until its construct() is
// called, and releases the icons and the handle that two of them own.
constexpr int UNINSTALL_FOLDER_BUCKETS = 40;

}  // namespace

StartupObject<InstallerSettings> installer_settings;
StartupObject<InstallerSwitches> installer_switches;
StartupObject<String> failure_summary;
StartupObject<UninstallList> uninstall_list;
StartupObject<SetupPayload> setup_payload;
StartupObject<SetupScript> setup_script;
StartupObject<SingleInstance> single_instance;
StartupObject<InstallerFiles> installer_files;
StartupObject<InstallerDatePatterns> date_patterns;
StartupObject<InstallerIcons> installer_icons;

InstallerIcons::~InstallerIcons() {
  if (large) DestroyIcon(large);
  if (small) DestroyIcon(small);
}

SingleInstance::~SingleInstance() {
  // Runs before the mutex member is destroyed, so the handle is closed first.
  if (handle) CloseHandle(handle);
}

void uninstall_list_clear() {
  // The list must already be built.
  uninstall_list->text.clear();
  uninstall_list->folders.clear(UNINSTALL_FOLDER_BUCKETS);
}
