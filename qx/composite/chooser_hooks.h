// ChooserHooks: the windows the composite choosers (file and folder
// choosers, file lists, colour and character-set choosers) open, which live
// in the forms layer; that layer fills the table at its start
// (forms_hooks_install). Unset entries fall back as each caller says: the
// system's own dialogs where there is one, otherwise the error sound.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

class Control;
class Picture;
class WindowBase;
struct Rect;

struct ChooserHooks {
  // The system's open or save dialog (flags as choose_file's): true and
  // path_w changed when the user confirmed.
  bool (*file_dialog)(WindowBase* window, uint32_t flags, String& path_w, const wchar_t* filter,
                      const wchar_t* title, const wchar_t* default_extension) = nullptr;
  // False when the caller may delete the file (confirmed), true when not.
  bool (*confirm_delete_file)(WindowBase* parent, const String& path_w, const String& caption_w, Picture* icon,
                              uint32_t flags) = nullptr;
  // Opens a folder in the shell.
  bool (*open_folder)(WindowBase* parent, const String& path_w, uint32_t flags) = nullptr;
  // Resolves a wildcard pattern (UTF-16) to one file; false when none.
  bool (*choose_matching_file)(WindowBase* parent, String& pattern_w, const char* caption, const char* message,
                               Picture* icon, uint32_t flags) = nullptr;
  // The framework's own folder picker: true and folder_w changed when the
  // user chose one. Unset: the system's folder browser.
  bool (*directory_picker_run)(WindowBase* parent, const String& prompt, String& folder_w) = nullptr;
  // The image file preview window; false when the image could not be shown.
  bool (*preview_image_run)(WindowBase* parent, const String& path_w) = nullptr;

  // ---- the file list and the colour chooser ----

  // ---- the character-set chooser ----
  // The character map of a font character set, placed over the control's
  // outer rectangle (screen) and run modally. Unset: the error sound.
  void (*character_map_run)(Control* control, const Rect& placement, int32_t charset) = nullptr;
};

extern ChooserHooks chooser_hooks;
