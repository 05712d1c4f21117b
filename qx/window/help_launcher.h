// The help launcher: shows a topic of a help file, choosing the way by the
// kind of target. A web or mail address (the topic) goes to the shell's
// default verb; a WinHelp file ("hlp") to WinHelp; the framework's compiled
// help documents ("nqfc") to the help viewer, which is the program itself
// started again with /help, or the separate viewer program. Any other file
// is not shown.
//
// The viewer's command line: the viewer command, the absolute document in
// double quotes, /c and the caption in double quotes, and /k and the topic in
// double quotes when there is a topic; double quotes inside caption and topic
// are doubled.
//
// Starting the viewer and calling WinHelp go through replaceable functions
// (HelpLaunchHooks) so that tests record them instead of starting programs;
// the shell side goes through the shell verbs' own replaceable ShellExecute.
// Main thread only.
#pragma once

#include <windows.h>

#include "qx/core/string.h"

constexpr const char* framework_help_file = "quillox.nqfc";
constexpr const char* framework_help_caption = "Quillox Help";
constexpr const char* framework_help_first_topic = "introduction";
constexpr const wchar_t* help_viewer_program = L"NQHELP.EXE";

struct HelpLaunchHooks {
  // Starts the command line with the working folder; true when the process
  // was created. Null: run_process.
  bool (*process_start)(const String& command_line_w, const String& folder_w) = nullptr;
  // WinHelpA; null: the system's.
  BOOL (*win_help)(HWND owner, const char* file, UINT command, ULONG_PTR data) = nullptr;
};
// Installs the hooks (null: the system's); returns the ones before.
HelpLaunchHooks help_launch_hooks_set(const HelpLaunchHooks* hooks);

// True when the text starts (ASCII case ignored) with "http://", "https://",
// "ftp://", "mailto:" or "file:///".
bool help_topic_is_url(const String& topic);

// The start of the viewer's command line (UTF-16).
String help_viewer_command();
// Starts the viewer's command line (UTF-16) in the program folder through
// the launcher's process hook; true when the process was created.
bool help_viewer_start(const String& command_line_w);

bool help_open(HWND owner, const String& file, const String& topic, const String& caption);
