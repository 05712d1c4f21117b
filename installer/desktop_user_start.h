// Starting a program through the running desktop shell, so that it runs as
// the user of the desktop and not with the installer's rights.
#pragma once

#include <windows.h>
#include <exdisp.h>

// The file with its arguments, folder and verb (each may be null) and a
// show mode. Returns S_OK or the first failing COM result of its steps:
// E_NOINTERFACE for a missing interface, E_FAIL when the shell has no
// desktop window.
HRESULT shell_execute_as_desktop_user(const wchar_t* file, const wchar_t* arguments, const wchar_t* folder,
                                      const wchar_t* verb, int show);

// Tests: what makes the shell's window collection (null: the system's
// object). Returns the previous maker.
using ShellWindowsMaker = HRESULT (*)(IShellWindows** out);
ShellWindowsMaker shell_windows_maker_set(ShellWindowsMaker maker);
