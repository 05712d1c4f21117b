// The standard window commands every framework window answers (closing
// with a result, minimising, maximising and docking, enlarging and
// shrinking, centring, the default position, always-on-top, transparency,
// refreshing, capturing or printing the window's image, help and the
// program's links), the caption (window) menu that offers them, the
// image-capture rules and the render speed test.
//
// WindowBase::standard_command is the base of the window's command
// operation: derived windows handle their own numbers first and pass the
// rest on; what no entry claims goes to the global command hooks
// (command_hooks_run), except 11000, which is never handled.
//
// Hooks: what the commands need of code that lives elsewhere (the popup
// menu run, the capture dialog, the window image, printing, the message
// box, the Interface and Skins submenus). A null hook means the part does
// not exist (yet): the command then does nothing and answers not handled
// where it has nothing to call. Main thread only.
//
// Kinds of entries: filled by the program are the capture dialog, the
// image to the clipboard, to a file and to the printer and the capture
// path (window_capture_install, in stdcontrols_install) and the Interface
// and Skins submenus (forms_hooks_install). Test seams, whose empty
// default is the real behaviour: popup_menu_run and menu_bar_open (the
// window's own popup run), menu_option_run (the command is posted),
// message_box (the system layer's box), developer_flag (the settings'
// own), resource_sound (the sound layer).
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/geometry.h"
#include "qx/core/string.h"

class Menu;
class MenuOption;
class WindowBase;

// Command numbers of the standard window commands.
enum StandardCommand : int {
  command_none = 11000,
  command_handled_nothing = 11508,
  command_ok = 11021,
  command_cancel = 11022,
  command_render_speed = 11054,
  command_primary_monitor = 11076,
  command_balloon_option = 11079,
  command_transparency = 11085,
  command_relayout_post = 11088,
  command_layout_pending = 11112,
  command_invalidate = 11113,
  command_maximize = 11133,
  command_minimize = 11134,
  command_minimize_tray = 11135,
  command_unmaximize = 11136,
  command_refresh = 11137,
  command_print_window = 11139,
  command_above_all = 11177,
  command_unminimize = 11188,
  command_enlarge = 11199,
  command_shrink = 11201,
  command_keystroke = 11223,
  command_tray_option = 11225,
  command_history = 11276,
  command_activate_app = 11316,
  command_website = 11349,
  command_capture = 11371,
  command_default_help = 11377,
  command_dock_left = 11401,
  command_dock_right = 11402,
  command_fonts_reset = 11451,
  command_bring_front = 11458,
  command_statistics = 11229,
  command_simulate_shutdown = 11501,
  command_cursor_refresh = 11512,
  command_size_check = 11517,
  command_centre = 11518,
  command_default_position = 11523,
  command_toolbar_option = 11529,
  command_clipboard_empty = 11530,
  command_edge_gap_option = 11531,
  command_arrange = 11532,
  command_activate_top = 11534,
  command_window_image_copy = 11536,
  command_size_check2 = 11540,
  command_frame_reapply = 11541,
  command_nc_move_refresh = 11542,
  command_inside_desktop = 11549,
  command_region_update = 11552,
};

// The argument of command_keystroke: bits 0-28 the key, 29-31 the modifiers.
inline constexpr LPARAM keystroke_key_mask = 0x1FFFFFFF;
inline constexpr int keystroke_modifier_shift = 29;

// Capture flags of the window image.
enum CaptureFlag : uint32_t {
  capture_file = 0x1,          // added when the image is saved to a file
  capture_no_cleartype = 0x4,  // ClearType off (or a factor other than 1)
  capture_client_only = 0x20,
};

// The choices of the "Capture Window Image" dialog.
struct CaptureChoice {
  enum Destination : int { clipboard = 0, print = 1, file = 2 };
  int destination = clipboard;
  bool cleartype_off = true;
  bool client_only = false;
  double factor = 1.0;
  String path;  // path text of the file
};

// The error text of the choices ("The scale is invalid.", "The image
// filepath must be specified."), or null when they can be carried out.
const char* capture_choice_error(const CaptureChoice& choice);
uint32_t capture_flags(const CaptureChoice& choice);

struct WindowCommandHooks {
  // Runs the menu as a popup at the screen point; the chosen option or null.
  MenuOption* (*popup_menu_run)(WindowBase* window, Menu* menu, const Point& screen, int flags) = nullptr;
  // Carries out a chosen option (null: its command is posted).
  void (*menu_option_run)(WindowBase* window, MenuOption* option) = nullptr;
  // The capture dialog with the choices it starts from; false: cancelled.
  bool (*capture_dialog)(WindowBase* window, CaptureChoice& choice) = nullptr;
  // The window's image to the clipboard, to a file and to the printer.
  bool (*image_to_clipboard)(WindowBase* window, uint32_t flags, double factor) = nullptr;
  bool (*image_save)(WindowBase* window, const String& path, uint32_t flags, int quality, double factor) = nullptr;
  bool (*print_window)(WindowBase* window, uint32_t flags, bool with_dialog) = nullptr;
  // A message box over the window (null: the system layer's box).
  int (*message_box)(WindowBase* window, const char* text, const char* caption, UINT type) = nullptr;
  // The developer flag (null: the settings' own).
  bool (*developer_flag)() = nullptr;
  // Opens the menu-bar menu of the index.
  bool (*menu_bar_open)(WindowBase* window, int index) = nullptr;
  // Fill the Interface (11181) and Skins (11220) submenus.
  void (*interface_menu_fill)(WindowBase* window, Menu* menu) = nullptr;
  void (*skins_menu_fill)(WindowBase* window, Menu* menu) = nullptr;
  // Plays the WAVE resource (null: the sound layer).
  void (*resource_sound)(int id) = nullptr;
  // Stores the capture path under "Capture", "Filepath".
  void (*capture_path_store)(const String& path) = nullptr;
};
WindowCommandHooks window_command_hooks_set(const WindowCommandHooks* hooks);
const WindowCommandHooks& window_command_hooks();

// The sound resource played after a capture reached the clipboard.
constexpr int capture_sound_resource = 3450;
// How long the program waits for the capture dialog to leave the screen.
constexpr uint32_t capture_settle_ms = 600;
