// Shortcut files through the shell's link object.
#include "installer/shortcut_files.h"

#include <shlobj.h>

#include "installer/special_folders.h"
#include "qx/system/com_support.h"
#include "qx/system/folders.h"
#include "qx/system/os_version.h"
#include "qx/system/path_parts.h"

namespace {

// Builds a shell link object from a set of values and writes it to disk through its IPersistFile
// interface. The desktop and Start menu saves choose a folder, join the name to it and go through
// shortcut_save, which gets a filled link from shortcut_create. Failures travel back as an HRESULT
// from the lower steps and as false or an empty path from the saves. A link from shortcut_create
// carries one reference, which shortcut_save releases after saving.
const CLSID shell_link_class = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Trimmed, without trailing backslashes; a bare drive keeps its backslash.
String working_folder_text(const String& folder_w) {
  String r = folder_w;
  r.trim_left_whitespace_w();
  r.trim_right_whitespace_w();
  r.trim_right_wchar(L'\\');
  // "C:\" has been trimmed to "C:", which would mean the current folder of that drive, so the
  // backslash is put back. "C:\App\" stays "C:\App".
  if (r.length_w() == 2 && r.c_str_w()[1] == L':') r.append_w(L"\\");
  return r;
}

bool ends_with_link_extension(const String& path_w) {
  int n = path_w.length_w();
  return n >= 4 && _wcsicmp(path_w.c_str_w() + n - 4, L".lnk") == 0;
}

int show_command(int flags) {
  // Minimised wins when both flags are set.
  if (flags & SHORTCUT_MINIMIZED) return SW_SHOWMINNOACTIVE;
  if (flags & SHORTCUT_MAXIMIZED) return SW_SHOWMAXIMIZED;
  return SW_SHOWNORMAL;
}

HRESULT link_values_set(IShellLinkW* link, const ShortcutValues& values) {
  HRESULT hr = link->SetPath(values.target_w.c_str_w());
  if (FAILED(hr)) return hr;
  // Without an icon the target itself is named as the icon file, and index 0 takes its first icon.
  const String& icon = values.icon_w.is_empty() ? values.target_w : values.icon_w;
  hr = link->SetIconLocation(icon.c_str_w(), 0);
  if (FAILED(hr)) return hr;
  if (!values.arguments_w.is_empty() && FAILED(hr = link->SetArguments(values.arguments_w.c_str_w()))) return hr;
  if (values.flags & (SHORTCUT_MINIMIZED | SHORTCUT_MAXIMIZED)) {
    if (FAILED(hr = link->SetShowCmd(show_command(values.flags)))) return hr;
  }
  String folder = working_folder_text(values.working_folder_w);
  if (!folder.is_empty() && FAILED(hr = link->SetWorkingDirectory(folder.c_str_w()))) return hr;
  return S_OK;
}

}  // namespace

HRESULT shortcut_create(const ShortcutValues& values, IShellLinkW** out) {
  *out = nullptr;
  if (values.target_w.is_empty()) return E_INVALIDARG;
  // CoCreateInstance fails on a thread where COM has not been initialised, so this comes first.
  ole_initialize_once();
  IShellLinkW* link = nullptr;
  HRESULT hr = CoCreateInstance(shell_link_class, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkW),
                                reinterpret_cast<void**>(&link));
  if (FAILED(hr)) return hr;
  hr = link_values_set(link, values);
  if (FAILED(hr)) {
    // The link has not been handed out yet, so its reference is dropped here and the caller keeps
    // the null set at the start.
    link->Release();
    return hr;
  }
  *out = link;
  return S_OK;
}

bool shortcut_save(const String& path_w, const ShortcutValues& values) {
  IShellLinkW* link = nullptr;
  if (FAILED(shortcut_create(values, &link))) return false;
  String file = path_w;
  // "Tool.lnk" stays as it is, while "Tool 2.0" becomes "Tool 2.0.LNK".
  if (!ends_with_link_extension(file)) file.append_w(L".LNK");
  create_folder_for_file_w(file);
  IPersistFile* persist = nullptr;
  bool saved = false;
  if (SUCCEEDED(link->QueryInterface(__uuidof(IPersistFile), reinterpret_cast<void**>(&persist)))) {
    saved = SUCCEEDED(persist->Save(file.c_str_w(), TRUE));
    persist->Release();
  }
  link->Release();
  return saved;
}

String desktop_shortcut_save(const String& name_w, const ShortcutValues& values, int flags) {
  String folder = installer_folder_w((flags & SHORTCUT_ALL_USERS) ? InstallerFolder::common_desktop
                                                                  : InstallerFolder::desktop);
  String path = path_join_w(folder, name_w);
  // The path returned is the joined one and does not show an extension appended by shortcut_save.
  // A caller that records the path must pass a name already ending in ".lnk".
  return shortcut_save(path, values) ? path : String();
}

String start_menu_shortcut_save(const String& relative_w, const ShortcutValues& values, int flags,
                                String& second_w) {
  second_w.clear();
  bool all_users = (flags & SHORTCUT_ALL_USERS) != 0;
  String first = path_join_w(installer_folder_w(all_users ? InstallerFolder::common_programs
                                                          : InstallerFolder::programs),
                             relative_w);
  if (!shortcut_save(first, values)) first.clear();
  if (all_users && !os_is_nt()) {
    String second = path_join_w(installer_folder_w(InstallerFolder::programs), relative_w);
    // When both folders are the same, the second save would only write the first link again, so
    // second_w stays empty.
    if (_wcsicmp(second.c_str_w(), first.c_str_w()) != 0 && shortcut_save(second, values)) second_w.take(second);
  }
  return first;
}
