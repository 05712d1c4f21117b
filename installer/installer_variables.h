// Installer variables: "%Name%" facts of the target system and of the
// installation, replaced in a UTF-16 text, then the system's environment
// variables.
//
// The variables are replaced in their table's order, every name compared
// without regard to case except %OldVersionMajor% and %OldVersionMinor%.
// Each variable is replaced in one pass over the text: an inserted value is
// never searched again for the same name, though a later variable's name in
// it is replaced at that variable's turn. Folders are looked up anew at
// every call.
#pragma once

#include "qx/core/string.h"

// Replaces the variables, then expands environment variables; never fails.
String& expand_installer_variables(String& text_w);

// One variable's value by its name with the percent signs ("%InstallDir%",
// compared as the replacement compares it); empty for an unknown name.
String installer_variable_value(const wchar_t* name_w);
// The running installer's full path for the variables (UTF-16); null gives
// back the program's own path. Returns the previous one.
const wchar_t* installer_variables_own_path_set(const wchar_t* path_w);

// The boot drive letter: "BootDir" of the system's setup key when its second
// character is a colon and its first a letter, else 'C'.
wchar_t boot_drive_letter();
