// Type libraries, fonts, Windows Installer packages and installed products.
#include "installer/component_services.h"

#include <msi.h>
#include <oleauto.h>

#include "installer/special_folders.h"
#include "installer/utility_services.h"
#include "qx/core/dynamic_library.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/registry_key.h"

namespace {

// Wraps the system services for type libraries, fonts, Windows Installer packages and the list of
// installed products. The type library and Windows Installer functions are bound at run time
// through tables of pointers, so the program starts even where a library or an entry is absent;
// such a pointer is null and is tested before use. A replacement table, when set, takes precedence
// over the system's. Font registration and the product lookup work on the registry under the
// installer's machine root.
template <class F>
F bound(HMODULE library, const char* name) {
  return library ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
}

// Only the pointer is kept, so a replacement table must live until another one, or null for the
// system's functions, is set.
const TypeLibraryFunctions* replaced_type_library = nullptr;

const TypeLibraryFunctions& type_library_functions() {
  if (replaced_type_library) return *replaced_type_library;
  // Bound once, at the first call that finds no replacement; later calls reuse the same table, and
  // the library stays loaded because the pointers lead into it.
  static const TypeLibraryFunctions system = [] {
    TypeLibraryFunctions f;
    HMODULE oleaut = load_library("oleaut32.dll", LOAD_FROM_SYSTEM);
    f.load = bound<decltype(f.load)>(oleaut, "LoadTypeLib");
    f.register_library = bound<decltype(f.register_library)>(oleaut, "RegisterTypeLib");
    f.unregister_library = bound<decltype(f.unregister_library)>(oleaut, "UnRegisterTypeLib");
    return f;
  }();
  return system;
}

const MsiFunctions* replaced_msi = nullptr;

const MsiFunctions& msi_functions() {
  if (replaced_msi) return *replaced_msi;
  static const MsiFunctions system = [] {
    MsiFunctions f;
    HMODULE msi = load_library("MSI.DLL", LOAD_FROM_SYSTEM);
    f.install_product = bound<decltype(f.install_product)>(msi, "MsiInstallProductW");
    f.set_internal_ui = bound<decltype(f.set_internal_ui)>(msi, "MsiSetInternalUI");
    return f;
  }();
  return system;
}

// The type library at the path, loaded; null when it does not load.
ITypeLib* type_library_load(const String& path) {
  // The caller owns the returned library and has to call Release on it.
  const TypeLibraryFunctions& f = type_library_functions();
  if (!f.load) return nullptr;
  String path_w = path_to_wide(path);
  ITypeLib* library = nullptr;
  if (f.load(path_w.c_str_w(), &library) < 0) return nullptr;
  return library;
}

}  // namespace

const TypeLibraryFunctions* type_library_functions_set(const TypeLibraryFunctions* functions) {
  const TypeLibraryFunctions* previous = replaced_type_library;
  replaced_type_library = functions;
  return previous;
}

bool type_library_register(const String& path) {
  const TypeLibraryFunctions& f = type_library_functions();
  ITypeLib* library = type_library_load(path);
  if (!library) return false;
  String path_w = path_to_wide(path);
  // A missing entry point counts as a failure; the library is released below in either case.
  bool ok = f.register_library &&
            f.register_library(library, path_w.c_str_w(), nullptr) >= 0;
  library->Release();
  return ok;
}

bool type_library_unregister(const String& path) {
  const TypeLibraryFunctions& f = type_library_functions();
  ITypeLib* library = type_library_load(path);
  if (!library) return false;
  TLIBATTR* attributes = nullptr;
  bool ok = false;
  // The registration is identified by GUID, version, language and system kind, and these come from
  // the file itself, so the type library must still exist when it is unregistered.
  if (library->GetLibAttr(&attributes) >= 0 && attributes) {
    ok = f.unregister_library && f.unregister_library(attributes->guid, attributes->wMajorVerNum,
                                                      attributes->wMinorVerNum, attributes->lcid,
                                                      attributes->syskind) >= 0;
    // The attributes belong to the library and go back to it before its own release.
    library->ReleaseTLibAttr(attributes);
  }
  library->Release();
  return ok;
}

// The call returns the number of fonts added, so 0 means failure. The font is then usable in the
// running session; the registry value written by font_register makes it last beyond a restart.
bool font_resource_add(const String& file_w) { return AddFontResourceW(file_w.c_str_w()) > 0; }

bool font_resource_remove(const String& file_w) { return RemoveFontResourceW(file_w.c_str_w()) != FALSE; }

bool font_register(const String& title_w, const String& file_name_w) {
  RegistryKey rk;
  if (!rk.open_w(installer_machine_root(), fonts_key_name(), 0, RK_ACCESS_WRITE)) return false;
  // The size is in bytes and includes the two-byte closing null: "arial.ttf" has 9 characters, 18
  // bytes, and is stored with 20.
  return rk.value_set_w(title_w.c_str_w(), REG_SZ, file_name_w.c_str(), static_cast<DWORD>(file_name_w.length + 2));
}

bool font_unregister(const String& title_w) {
  RegistryKey rk;
  if (!rk.open_w(installer_machine_root(), fonts_key_name(), RK_OPEN_ONLY, RK_ACCESS_FULL))
    return GetLastError() == ERROR_FILE_NOT_FOUND;
  int result = rk.delete_value_w(title_w.c_str_w());
  return result == RK_DELETE_DONE || result == RK_DELETE_NOT_FOUND;
}

const MsiFunctions* msi_functions_set(const MsiFunctions* functions) {
  const MsiFunctions* previous = replaced_msi;
  replaced_msi = functions;
  return previous;
}

UINT msi_call(const String& package_w, const String& properties_w, int ui_level, HWND window) {
  const MsiFunctions& f = msi_functions();
  // Tells the caller that Windows Installer could not be bound, in the same kind of code that a
  // failed installation returns.
  if (!f.install_product) return ERROR_CALL_NOT_IMPLEMENTED;
  if (f.set_internal_ui) {
    // The function takes the window by address and writes the previous owner back through it, so
    // it gets a local copy. The level and the owner must be set before the installation starts, as
    // they apply to the calls that follow.
    HWND owner = window;
    f.set_internal_ui(static_cast<INSTALLUILEVEL>(ui_level), &owner);
  }
  return f.install_product(package_w.c_str_w(), properties_w.c_str_w());
}

UINT msi_uninstall(const String& package_w, const String& properties_w, int ui_level, HWND window) {
  String properties = properties_w;
  if (!properties.is_empty()) properties.append_w(L" ");
  // Properties are separated by blanks: "A=1" becomes "A=1 REMOVE=ALL", and an empty text becomes
  // "REMOVE=ALL" alone.
  properties.append_w(L"REMOVE=ALL");
  return msi_call(package_w, properties, ui_level, window);
}

bool installed_product_lookup(const String& product_w, String* folder_w, String* version_w) {
  // Cleared first, so a product that is not found leaves empty texts and no leftovers; either
  // pointer may be null.
  if (folder_w) folder_w->clear();
  if (version_w) version_w->clear();
  String key;
  key.assign_w(uninstall_key_name());
  key.append_w(L"\\");
  key.append(product_w);
  RegistryKey rk;
  // An empty name is refused before the open, since the path would then name no product but the
  // uninstall key itself.
  if (product_w.is_empty() || !rk.open_w(installer_machine_root(), key.c_str_w(), RK_OPEN_ONLY, RK_ACCESS_READ))
    return false;
  // A key counts as an installed product only when it offers a way to uninstall, normal or quiet.
  if (!rk.value_exists_w(L"UninstallString") && !rk.value_exists_w(L"QuietUninstallString")) return false;
  if (folder_w) rk.read_string_w(L"InstallLocation", *folder_w, 0);
  if (version_w) rk.read_string_w(L"DisplayVersion", *version_w, 0);
  return true;
}
