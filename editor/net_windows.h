// The windows of the network layer's waits: HTTP and mail waits show the
// framework's progress window (with Abort), and a failed mail delivery shows
// the framework's message box whose Details button opens the transcript.
#pragma once

// Installs the progress display factory and the failure window; called by
// net_settings_install.
void net_windows_install();
