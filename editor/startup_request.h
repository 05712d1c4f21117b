// The program's command line: what one start of the editor is asked to do.
//
// Arguments are taken one at a time; one that begins with "/" or "-" is a
// switch, compared ignoring case, the checks in this order (the first match
// wins):
//   qx_new_version      restarted by the update installer
//   nc / rs / ponm      association flags: set 8 / clear 2 / set 4
//   min                 start minimised (the show-and-activate flag cleared)
//   sepN                separator 1 comma, 2 TAB, 3 semicolon, 4 pipe; other
//                       numbers change nothing
//   ncn0/1, be0/1, com0/1, trim0/1
//                       no names, backslash escapes, comments, trimming:
//                       0 off, 2 on
//   cpN                 code page N, marked as chosen; only a code page the
//                       system can convert (1200, 1201, 65001 or a valid one)
//   a"ext"              associate the extension: run mode 1; the main window
//                       object is made at once, its auto-open block set
//   uninstall           run mode 2, the show-and-activate flag cleared
// The associate and uninstall switches exclude each other. Any other
// argument is the one document path: its quotes are removed, it is made
// absolute against the current folder and kept as a framework path.
//
// Failures are reported back with their message (the start-up ends the
// program with it, exit code 1, before any window shows).
#pragma once

#include <cstdint>

#include "editor/csv_format.h"
#include "qx/core/string.h"

// Run modes.
constexpr int run_mode_normal = 0;
constexpr int run_mode_associate = 1;
constexpr int run_mode_uninstall = 2;

// Association flags (as the file association takes them).
constexpr int association_open_verb = 0x1;
constexpr int association_quiet = 0x2;
constexpr int association_new_entry = 0x4;
constexpr int association_no_question = 0x8;
constexpr int association_flags_default = association_open_verb | association_quiet;

// Main-window creation flags: caption, caption menu, maximise and minimise
// boxes, sizing border, shown and activated, UTF-16.
constexpr uint32_t main_window_creation_flags = 0x8801F;
constexpr uint32_t main_window_show_activate = 0x8000;

// The exclusive-switch mark.
constexpr int exclusive_none = 0;
constexpr int exclusive_associate = 1;
constexpr int exclusive_uninstall = 2;

struct StartupRequest {
  String path;  // framework path; empty when none was given
  CSV_FormatOptions options;
  int run_mode = run_mode_normal;
  String association_extension;  // 8-bit, unmappable characters as '?'
  int association_flags = association_flags_default;
  bool new_version = false;
  bool start_minimised = false;
  uint32_t creation_flags = main_window_creation_flags;
  int exclusive_mark = exclusive_none;

  // The defaults, then the minimising show modes (2, 6, 7, 11) of the
  // program's start: start minimised without activation.
  void init(int show_command);
};

// The message of a second document path.
extern const wchar_t* const startup_second_path_message;

// Parses the arguments (UTF-16 text, as command_line_arguments gives it)
// into the request; the current folder (UTF-16) makes a relative path
// absolute. False with the failure's message (UTF-16) when an argument is
// refused; the request then holds what was parsed before it.
bool startup_request_parse(const String& arguments_w, const String& current_folder_w, StartupRequest& request,
                           String& failure_w);
