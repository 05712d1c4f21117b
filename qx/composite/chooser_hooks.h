// ChooserHooks: the windows the composite choosers (file and folder
// choosers, file lists, colour and character-set choosers) open, which live
// in the forms layer; that layer fills the table at its start
// (forms_hooks_install). Unset entries fall back as each caller says: the
// system's own dialogs where there is one, otherwise the error sound.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/core/geometry.h"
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
  // The framework's own folder picker over the parent, its prompt line
  // (8-bit text) and the folder it starts at (UTF-16): true and folder_w
  // the chosen folder when the user chose one. Unset: the system's folder
  // browser.
  bool (*directory_picker_run)(WindowBase* parent, const String& prompt, String& folder_w) = nullptr;
  // The image file preview window owned by the parent, of the file (UTF-16
  // path); false when the image could not be shown.
  bool (*preview_image_run)(WindowBase* parent, const String& path_w) = nullptr;

  // ---- the file list and the colour chooser ----
  // The framework's own file picker: in paths_w the start folder, out the
  // chosen files (UTF-16, one a line); multiple lets the user choose more
  // than one. False when cancelled. Unset: the system's open dialog.
  bool (*file_picker_run)(WindowBase* parent, bool multiple, const String& caption_w, String& paths_w) = nullptr;
  // The copy-files window over a list of files (UTF-16 paths when wide,
  // else path text), with the problems met while listing them and the
  // window's picture. Unset: the error sound, nothing copied.
  bool (*copy_files_run)(WindowBase* parent, const Deque<String>& files, bool wide, const String& problems,
                         Picture* picture) = nullptr;
  // The colour picker placed over a rectangle of the screen: color in, and
  // out when the user chose one (true). Unset: the error sound.
  bool (*color_picker_run)(WindowBase* parent, const Rect& placement, uint32_t& color) = nullptr;

  // ---- the character-set chooser ----
  // The character map of a font character set, placed over the control's
  // outer rectangle (screen) and run modally. Unset: the error sound.
  void (*character_map_run)(Control* control, const Rect& placement, int32_t charset) = nullptr;
};

extern ChooserHooks chooser_hooks;
