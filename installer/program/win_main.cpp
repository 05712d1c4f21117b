// The installer program's entry point: the start-up list, then the run.
#include <windows.h>

#include "installer/installer_main.h"
#include "installer/installer_startup_list.h"
#include "installer/uninstaller_windows.h"
#include "installer/wizard_pages.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  installer_startup_list_run();
  wizard_pages_install();
  uninstaller_windows_install();
  installer_main(instance);
}
