// System services for particular kinds of installed files: type libraries,
// fonts, Windows Installer packages, and the lookup of an installed product
// in the system's uninstall list. The system libraries ("oleaut32.dll",
// "MSI.DLL") are bound on first use and kept. Nothing here shows a message.
#pragma once

#include <windows.h>
#include <msi.h>
#include <oleauto.h>

#include "qx/core/string.h"

// The functions of "oleaut32.dll" the type-library services call; a test
// may replace them.
struct TypeLibraryFunctions {
  HRESULT(WINAPI* load)(LPCOLESTR, ITypeLib**) = nullptr;
  HRESULT(WINAPI* register_library)(ITypeLib*, LPCOLESTR, LPCOLESTR) = nullptr;
  HRESULT(WINAPI* unregister_library)(REFGUID, WORD, WORD, LCID, SYSKIND) = nullptr;
};
const TypeLibraryFunctions* type_library_functions_set(const TypeLibraryFunctions* functions);

// The library at the path (framework path text) registered with no help
// folder; true when loading and registering succeed.
bool type_library_register(const String& path);
// The library's registration (by its attributes) removed; false when the
// file no longer loads (the registry is then left alone).
bool type_library_unregister(const String& path);

// AddFontResourceW: true when at least one font was added.
bool font_resource_add(const String& file_w);
bool font_resource_remove(const String& file_w);
// The font title's value in the system fonts key (below the machine root of
// utility_services.h) names the file.
bool font_register(const String& title_w, const String& file_name_w);
// Deletes the title's value; true also when it was not there.
bool font_unregister(const String& title_w);

// The functions of "MSI.DLL"; a test may replace them.
struct MsiFunctions {
  UINT(WINAPI* install_product)(LPCWSTR, LPCWSTR) = nullptr;
  INSTALLUILEVEL(WINAPI* set_internal_ui)(INSTALLUILEVEL, HWND*) = nullptr;
};
const MsiFunctions* msi_functions_set(const MsiFunctions* functions);

// Installs a package with the property text; the user-interface level and
// the window go to MsiSetInternalUI first when it is there. The package's
// result; ERROR_CALL_NOT_IMPLEMENTED without the library or the install
// function.
UINT msi_call(const String& package_w, const String& properties_w, int ui_level, HWND window);
// The same with " REMOVE=ALL" after the properties ("REMOVE=ALL" alone for
// none).
UINT msi_uninstall(const String& package_w, const String& properties_w, int ui_level, HWND window);

// Whether the product's key in the system's uninstall list holds
// "UninstallString" or "QuietUninstallString"; the folder and the version
// (UTF-16; either may be null) are emptied first, then filled from
// "InstallLocation" and "DisplayVersion".
bool installed_product_lookup(const String& product_w, String* folder_w, String* version_w);
