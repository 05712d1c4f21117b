// Reading the uninstall entry's values.
#include "installer/uninstalled_product.h"

#include <cstdlib>

#include "qx/system/path_parts.h"

namespace {

// A number written as text ("ProductFlags", the sizes) or as a DWORD.
uint64_t entry_number(HKEY entry, const wchar_t* name, uint64_t default_value) {
  DWORD type = 0;
  DWORD size = 0;
  // The first query fetches only the type and size; the type then decides how the value is read.
  if (RegQueryValueExW(entry, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return default_value;
  if (type == REG_DWORD) return entry_dword(entry, name, static_cast<uint32_t>(default_value));
  if (type == REG_QWORD) {
    uint64_t v = 0;
    size = sizeof v;
    if (RegQueryValueExW(entry, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size) == ERROR_SUCCESS) return v;
    return default_value;
  }
  // Other types end up here. entry_text_8 gives empty text for anything that is not a string, so a
  // binary value yields the default.
  String text = entry_text_8(entry, name);
  if (text.length <= 0) return default_value;
  // Decimal text can carry all 64 flag bits: "562949953421312" is bit 49. Text that does not start
  // with a number gives 0, not the default.
  return static_cast<uint64_t>(strtoull(text.c_str(), nullptr, 10));
}

double entry_double(HKEY entry, const wchar_t* name, double default_value) {
  String text = entry_text_8(entry, name);
  if (text.length <= 0) return default_value;
  // Text without a leading number gives 0.0 rather than the default; the default is for missing or
  // empty text.
  return strtod(text.c_str(), nullptr);
}

// "RRGGBB" in hexadecimal; black when missing.
uint32_t entry_colour_text(HKEY entry, const wchar_t* name) {
  String text = entry_text_8(entry, name);
  if (text.length <= 0) return 0;
  // "FF8000" is split into red 255, green 128 and blue 0. RGB then puts red in the lowest byte, so
  // the stored colour is 0x0080FF.
  unsigned long rgb = strtoul(text.c_str(), nullptr, 16);
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

}  // namespace

uint32_t entry_dword(HKEY entry, const wchar_t* name, uint32_t default_value) {
  DWORD v = 0;
  DWORD type = 0;
  DWORD size = sizeof v;
  // The type and size must both match: a number stored as text gives the default here, which is
  // why the flags are read through entry_number instead.
  if (RegQueryValueExW(entry, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof v)
    return default_value;
  return v;
}

String entry_text_w(HKEY entry, const wchar_t* name) {
  String r;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(entry, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return r;
  // Text over 1 MiB, or shorter than one character, is treated as missing. Variables in a
  // REG_EXPAND_SZ value are not expanded.
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || size < sizeof(wchar_t) || size > 0x100000) return r;
  // Registry text may be stored without its final zero, so there is room for one more character.
  // This also covers an odd size: 7 bytes give 4 characters, which is 8 bytes.
  wchar_t* buffer = new wchar_t[size / sizeof(wchar_t) + 1]();
  // A value that has grown since the size was asked for no longer fits; the query fails and the
  // result stays empty.
  if (RegQueryValueExW(entry, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS) {
    // The size now holds the bytes actually read, so the zero lands right behind them: 10 bytes
    // put it at index 5 of 6.
    buffer[size / sizeof(wchar_t)] = 0;
    r.assign_w(buffer);
  }
  delete[] buffer;
  return r;
}

String entry_text_8(HKEY entry, const wchar_t* name) {
  String name_8;
  String name_w = String::from_concat_w(name, nullptr);
  // The 8-bit query needs the value's name in the system code page too, so the name is converted
  // in place and then copied.
  name_w.to_multibyte(CP_ACP);
  name_8 = name_w;
  String r;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(entry, name_8.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return r;
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || size == 0 || size > 0x100000) return r;
  char* buffer = new char[size + 1]();
  if (RegQueryValueExA(entry, name_8.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) ==
      ERROR_SUCCESS) {
    // The buffer is one byte larger than the size asked for, so this index is inside it even when
    // the value fills the rest.
    buffer[size] = 0;
    r.assign(buffer);
  }
  delete[] buffer;
  return r;
}

String UninstalledProduct::uninstall_folder_w() const {
  if (uninstall_subdir_w.length_w() == 0) return install_folder_w;
  return path_join_w(install_folder_w, uninstall_subdir_w);
}

void uninstalled_product_read_names(HKEY entry, UninstalledProduct& p) {
  p.display_name_w = entry_text_w(entry, L"DisplayName");
  p.install_folder_w = entry_text_w(entry, L"InstallLocation");
}

void uninstalled_product_read_rest(HKEY entry, UninstalledProduct& p) {
  p.product_flags = entry_number(entry, L"ProductFlags", 0);
  // The number is read with 64 bits and only the low 32 are kept.
  p.product_flags2 = static_cast<uint32_t>(entry_number(entry, L"ProductFlags2", 0));
  p.bitness = entry_dword(entry, L"Bitness", 0);
  UninstallEntryBackground& b = p.background;
  b.display_title_w = entry_text_w(entry, L"DisplayTitle");
  b.title_size = entry_double(entry, L"TitleSize", 1.0);
  // Without a stored colour the title takes the user's window text colour, and the top colour
  // below takes the window background, so the two defaults belong together.
  b.title_color = entry_dword(entry, L"TitleColor", GetSysColor(COLOR_WINDOWTEXT));
  b.title_shadow = static_cast<uint8_t>(entry_dword(entry, L"TitleShadow", 1));
  b.top_color = entry_dword(entry, L"TopColor", GetSysColor(COLOR_WINDOW));
  b.bottom_color = entry_dword(entry, L"BottomColor", 0);
  b.mono_color = entry_dword(entry, L"MonoColor", 1) != 0;
  b.title_position = static_cast<uint8_t>(entry_dword(entry, L"TitlePosition", 0));
  b.title_font = entry_text_8(entry, L"TitleFont");
  b.taskbar_text = entry_text_8(entry, L"TaskbarText");
  b.copyright_text_w = entry_text_w(entry, L"CopyrightText");
  b.copyright_font = entry_text_8(entry, L"CopyrightFont");
  // The default 0.0 means no size was given; uninstaller_background_look_set turns it into 1.0.
  b.copyright_size = entry_double(entry, L"CopyrightSize", 0.0);
  // This colour is stored as hexadecimal text, unlike the title and background colours, which are
  // DWORD values.
  b.copyright_color = entry_colour_text(entry, L"CopyrightColor");
  b.copyright_pos = static_cast<uint8_t>(entry_dword(entry, L"CopyrightPos", 0));
  p.version = entry_text_8(entry, L"DisplayVersion");
  p.uninstall_subdir_w = entry_text_w(entry, L"UninstallSubdir");
  p.add_to_path_subfolder_w = entry_text_w(entry, L"AddToPathSubfolder");
  p.fonts = entry_text_8(entry, L"ProductFonts");
  p.shortcut_mode = entry_dword(entry, L"ShortcutMode", 0);
  p.notify_url = entry_text_8(entry, L"NotifyURL");
  p.desktop_folder_w = entry_text_w(entry, L"DesktopFolder");
  // The bitmap values are read only when flag bit 15 is set, so product_flags must have been read
  // before. has_bitmap then tells uninstaller_background_look_set to take over the size and
  // stretch mode.
  if (p.product_flags & (1ull << 15)) {
    b.bitmap_tpi = static_cast<int32_t>(entry_dword(entry, L"BitmapTPI", static_cast<uint32_t>(-1)));
    b.stretch_mode = entry_dword(entry, L"StretchMode", 0);
    b.bitmap_size = entry_dword(entry, L"BitmapSize", 0);
    b.has_bitmap = true;
  }
  p.support_offer = entry_text_8(entry, L"SupportOffer");
  p.shared_folder_w = entry_text_w(entry, L"SharedPath");
  p.start_menu_folder_w = entry_text_w(entry, L"ProductStartMenu");
  p.uninstall_batches[0] = entry_text_8(entry, L"UninstallBatch1");
  p.uninstall_batches[1] = entry_text_8(entry, L"UninstallBatch2");
  p.shared_files = entry_text_8(entry, L"SharedFiles");
  p.product_registry_w = entry_text_w(entry, L"ProductRegistry");
}
