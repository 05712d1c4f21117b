// The uninstall entry's values taken from the script and the install drive,
// and the install-path value.
#include "installer/uninstall_entry_fill.h"

#include <windows.h>

#include "installer/install_folder_check.h"
#include "installer/installer_texts.h"
#include "qx/core/codepage.h"
#include "qx/system/drive_space.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_parts.h"
#include "qx/system/registry_paths.h"

namespace {

// Fills the parts of the uninstall entry that come from the setup script and the install drive,
// ready for write_uninstall_entry. Script texts are widened where the entry keeps UTF-16, the icon
// is written to disk on the way, and the required size is worked out from the drive's cluster
// size. A separate function records the install folder in a registry value that the caller names.
constexpr int SCRIPT_TEXT_CODE_PAGE = 1252;

// A fixed code page gives the same text whatever the machine's ANSI code page is.
String wide_of_script_text(const String& text) {
  String w;
  multibyte_to_wide_str(text, w, SCRIPT_TEXT_CODE_PAGE);
  return w;
}

}  // namespace

UninstallEntryBackground uninstall_entry_background(const SetupScript& s, bool mono_color) {
  UninstallEntryBackground b;
  b.display_title_w = wide_of_script_text(s.display_title);
  b.title_color = s.title_color;
  b.top_color = s.top_color;
  b.bottom_color = s.bottom_color;
  b.mono_color = mono_color;
  b.title_size = s.title_size;
  b.copyright_size = s.copyright_size;
  b.title_shadow = s.title_shadow;
  b.title_position = s.title_position;
  b.copyright_pos = s.copyright_pos;
  b.title_font = s.title_font;
  b.taskbar_text = s.taskbar_text;
  b.copyright_font = s.copyright_font;
  b.copyright_text_w = wide_of_script_text(s.copyright_text);
  b.copyright_color = s.copyright_color;
  // Needs both the flag and the data; write_background deletes the bitmap values when this is
  // false.
  b.has_bitmap = (s.product_flags & PRODUCT_BACKGROUND_BITMAP) && !s.background_bitmap.is_empty();
  b.bitmap_size = s.bitmap_size;
  b.bitmap_tpi = static_cast<int32_t>(s.bitmap_tpi);
  b.stretch_mode = s.stretch_mode;
  return b;
}

String product_icon_write(const SetupScript& s, const String& folder_w) {
  if (s.display_icon.is_empty() || folder_w.length_w() == 0) return String();
  String path_w = path_join_w(folder_w, String::from_concat_w(PRODUCT_ICON_NAME, nullptr));
  if (file_save_bytes_w(path_w, s.display_icon.data, s.display_icon.length) != 0) return String();
  // Recorded only once the file is on disk, so a failed write leaves no entry for removal and
  // gives an empty path.
  uninstall_list_add_w(path_w, UNINSTALL_FILE);
  return path_w;
}

int64_t install_required_bytes(const String& install_folder_w) {
  int64_t cluster = drive_cluster_size_w(drive_root_w(install_folder_w));
  return static_cast<int64_t>(needed_space(cluster));
}

// Besides filling values, this writes the icon file and records it. Fields not set here, such as
// the entry name, keep what the caller put in.
void uninstall_entry_script_values(UninstallEntryValues& v, const SetupScript& s, bool mono_color,
                                   const String& uninstall_data_folder_w, const String& install_folder_w) {
  v.background = uninstall_entry_background(s, mono_color);
  v.display_icon_w = product_icon_write(s, uninstall_data_folder_w);
  v.add_to_path_subfolder_w = wide_of_script_text(s.add_to_path_subfolder);
  v.notify_url = s.notify[NOTIFY_UNINSTALL];
  v.support_offer = s.support_offer;
  v.required_bytes = install_required_bytes(install_folder_w);
}

bool install_path_value_write(const String& value_path, const String& folder_w) {
  String path_w;
  multibyte_to_wide_str(value_path, path_w, CP_ACP);
  String key_w, name_w;
  HKEY root = registry_path_split_root_and_last_w(path_w, key_w, name_w);
  if (root == nullptr) return false;
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, key_w.c_str_w(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  // An empty folder is written as an empty text, and an empty value name sets the key's default
  // value.
  const wchar_t* text = folder_w.length_w() > 0 ? folder_w.c_str_w() : L"";
  LSTATUS status = RegSetValueExW(key, name_w.length_w() > 0 ? name_w.c_str_w() : L"", 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(text),
                                  static_cast<DWORD>((folder_w.length_w() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}
