// Registrations made right after a file is written, inside the file loop:
// Windows Installer packages run with "REBOOT=R", and control-panel
// applets given their class key and their place in the control panel's
// namespace (both in the 64-bit registry view, both recorded for removal).
#pragma once

#include <windows.h>

#include "installer/setup_archive.h"
#include "qx/core/string.h"

// Corrupt-installer numbers of an applet entry.
inline constexpr int APPLET_ERROR_NO_NAME = 78;
inline constexpr int APPLET_ERROR_NO_CLASS = 79;
// The result of a package whose call crashed.
inline constexpr UINT PACKAGE_CRASHED = 0x8000FFFFu;

inline constexpr wchar_t APPLET_CLASS_KEY[] = L"Software\\Classes\\CLSID\\";
inline constexpr wchar_t APPLET_NAMESPACE_KEY[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ControlPanel\\NameSpace\\";

// Runs the package (the entry's ui level), logs the outcome, puts a
// failure into the failure summary and, with the entry's removal flag, the
// package on the uninstall record's package list. The package's result.
UINT package_install(const SetupFileEntry& entry, const String& path_w, String& failures);

// The applet's keys below the machine root; true when the class key, its
// command key and the namespace key were made. An entry without a name or
// class identifier ends the run as a corrupt installer.
bool applet_register(const SetupFileEntry& entry, const String& path_w);
