// A window's image for the window commands: the "Capture Window Image"
// dialog (window_capture_dialog), the image to the clipboard, to a file and
// to the printer, and the capture of the printed picture.
//
// Plug points the program fills: window_capture_install puts these into
// WindowCommandHooks (capture_dialog, image_to_clipboard, image_save,
// print_window, capture_path_store) and PrintWindowHooks::capture; it runs
// in stdcontrols_install. Calling it again changes nothing; entries of the
// tables it does not own stay.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

class Picture;
class WindowBase;

// The window drawn into the picture (24 bits) with the capture flags
// (capture_no_cleartype, capture_client_only of window_commands.h).
bool window_picture_grab(WindowBase* window, Picture& picture, int flags);

// The fillers (the start-up test compares the installed entries with them).
bool window_image_to_clipboard(WindowBase* window, uint32_t flags, double factor);
bool window_image_save(WindowBase* window, const String& path, uint32_t flags, int quality, double factor);
bool window_image_print(WindowBase* window, uint32_t flags, bool with_dialog);
void window_capture_path_store(const String& path);

void window_capture_install();
