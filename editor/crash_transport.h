// The program's transport of crash reports (CrashTransport of the crash
// reporter): the form post and the address-echo page through the
// framework's HTTP client, the mail through crash_mail_send. Without it the
// crash dialog can show a report but keeps "Inform Us" disabled.
#pragma once

#include "qx/system/crash_reporter.h"

// The transport the program installs (the start-up test compares the
// installed one with it).
const CrashTransport& program_crash_transport();
// Installs it; called by the program's start-up (program_plugs_install).
// Calling it again changes nothing.
void crash_transport_install();
