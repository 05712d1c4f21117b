// The one way the installer's system services write to the install log:
// the log fills in its append function when it starts; until then (and in
// tests that capture the lines) the hook decides where the text goes.
#pragma once

#include "qx/core/string.h"

// Receives UTF-16 text to append to the log as it is (line ends included).
using InstallLogAppend = void (*)(const String& text_w);

// Replaces the append function (null: texts are dropped); returns the previous.
InstallLogAppend install_log_append_set(InstallLogAppend append);
void install_log_append(const String& text_w);
void install_log_append_w(const wchar_t* text);
