// The windows of the network layer's waits: HTTP and mail waits show the
// framework's progress window (with Abort), and a failed mail delivery shows
// the framework's message box whose Details button opens the transcript.
#pragma once

#include <windows.h>

class Picture;
class ProgressDisplay;

// Installs the progress display factory and the failure window: plug points
// of the network layer the program fills, through net_settings_install.
// Calling it again changes nothing.
void net_windows_install();
// The fillers it installs (the start-up test compares the installed ones
// with them).
ProgressDisplay* net_progress_open(HWND owner, const char* caption, const char* text, Picture* icon, int style);
void net_failure_show(HWND owner, const char* caption, const char* text, const char* details, Picture* icon);
