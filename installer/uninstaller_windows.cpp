// The uninstaller's background window, progress window and support offer.
#include "installer/uninstaller_windows.h"

#include "installer/background_setup.h"
#include "installer/background_window.h"
#include "installer/installer_globals.h"
#include "installer/uninstall_removal.h"
#include "installer/uninstaller_ui.h"
#include "installer/wizard_dialogs.h"
#include "installer/wizard_pages.h"

// Connects the uninstaller's hooks to the real background window, progress window and
// support-offer dialog. uninstaller_windows_install fills both hook tables and has to run before
// anything is to be seen. background_show first copies the uninstall entry's values into the
// shared background look, then creates or reuses the window and repaints it. The dialog's button
// number is returned unchanged, so the two constants compared here must stay equal.
static_assert(SUPPORT_OFFER_TAKEN == WIZARD_NEXT, "the support offer is taken with the dialog's first button");

namespace {

// The entry's 8-bit texts are in the system's code page.
String wide_of_entry(const String& text) {
  String wide = text;
  wide.to_wide(CP_ACP);
  return wide;
}

double size_or_one(double size) { return size > 0 ? size : 1.0; }

void background_show(const UninstallEntryBackground& entry, HICON large, HICON small) {
  // The look is set before the window is created, so it is ready for the first paint.
  // installer_settings must already be built here.
  uninstaller_background_look_set(entry, installer_settings->product_name_w);
  HWND window = background_window();
  // An existing background window is reused, so a second call only changes its look and icons.
  if (!window) window = create_background_window(GetModuleHandleW(nullptr), nullptr, false);
  if (large) SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
  if (small) SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  // The whole window is marked for repainting, as a reused one may still show the old look;
  // UpdateWindow then paints it at once instead of waiting for the message loop.
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
}

int support_offer(const String&) { return support_offer_dialog(); }

}  // namespace

void uninstaller_background_look_set(const UninstallEntryBackground& b, const String& product_name_w) {
  uint64_t flags = setup_script.built() ? setup_script->product_flags : 0;
  String folder_w = installer_settings.built() ? installer_settings->uninstall_data_folder_w : String();
  // Runs before the entry's values are written, so that those have the last word in the shared
  // look.
  background_look_for_uninstaller(folder_w, flags);
  BackgroundLook& look = background_look();
  // An entry without a display title shows the product name instead.
  look.title.text_w = b.display_title_w.length_w() > 0 ? b.display_title_w : product_name_w;
  look.title.font_face_w = wide_of_entry(b.title_font);
  look.title.size = size_or_one(b.title_size);
  look.title.color = b.title_color;
  look.title.shadow = b.title_shadow;
  look.title.position = b.title_position;
  look.copyright.text_w = b.copyright_text_w;
  look.copyright.font_face_w = wide_of_entry(b.copyright_font);
  look.copyright.size = size_or_one(b.copyright_size);
  look.copyright.color = b.copyright_color;
  look.copyright.shadow = 0;
  look.copyright.position = b.copyright_pos;
  look.top_color = b.top_color;
  look.bottom_color = b.bottom_color;
  look.mono_color = b.mono_color;
  look.taskbar_text = b.taskbar_text;
  // Without a bitmap in the entry, the size and stretch mode stay as
  // background_look_for_uninstaller left them.
  if (b.has_bitmap) {
    look.bitmap_size = static_cast<int>(b.bitmap_size);
    look.stretch_mode = static_cast<int>(b.stretch_mode);
  }
}

void uninstaller_windows_install() {
  UninstallerWindowHooks& w = uninstaller_window_hooks;
  w.background_show = background_show;
  w.progress_show = progress_window_create;
  w.progress_close = progress_window_close;
  w.support_offer = support_offer;
  // Status and progress belong to the removal pass's own table, which uninstall_status and
  // uninstall_progress also go through.
  uninstall_removal_hooks.status = progress_status_set;
  uninstall_removal_hooks.progress = progress_percent_set;
}
