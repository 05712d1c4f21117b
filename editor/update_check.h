// Check for update: reads the newest version of this product from the
// maker's product-information file ("Products.INI" below the home page URL,
// vendor_info.update_info_address), offers to download it, to read the
// revision history or to open the home page, saves the downloaded installer
// in "Updates" in the program's folder and starts it, when its code
// signature names the build's signer, to install over the running copy;
// the program then closes.
//
// The steps that touch the desktop (closing the owner chain, minimising
// every window, the priority, the quit message) and the revision-history
// window go through seams; the boxes go through the box hook, the installer
// start and the browser through shell_execute_w's seam, the signature check
// through update_verifier_set.
// Main thread only.
#pragma once

#include <windows.h>

#include "qx/core/string.h"

class WindowBase;

// Results of check_for_update.
enum UpdateCheckResult : int {
  update_installer_started = 0,  // the program is closing
  update_not_possible = 1,       // no owner, no address, fetch or parse failure
  update_is_newest = 2,
  update_offer_closed = 4,
  update_download_failed = 5,    // download, saving or verification failed
  update_install_declined = 6,   // the install question declined or a window refused to close
};

int check_for_update(WindowBase* owner);

struct UpdateCheckSeams {
  // Closes one window of the owner chain; false when it refused.
  bool (*window_close)(HWND window);
  void (*desktop_minimize)();
  void (*priority_raise)();
  void (*quit_post)(int exit_code);
  // The read-only text window of the revision history.
  void (*text_show)(WindowBase* owner, const char* caption, const String& text);
};
// Null entries keep the real step; null restores every one.
void update_check_seams_set(const UpdateCheckSeams* seams);
const UpdateCheckSeams& update_check_seams();
