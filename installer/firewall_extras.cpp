// The install run's firewall exceptions and extra files.
#include "installer/firewall_extras.h"

#include <windows.h>

#include "installer/crash_guard.h"
#include "installer/firewall_profile.h"
#include "installer/install_entry.h"
#include "installer/install_log.h"
#include "installer/installer_failures.h"
#include "installer/installer_globals.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "installer/installer_variables.h"
#include "installer/uninstall_record.h"
#include "installer/utility_services.h"
#include "qx/core/codepage.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_transform.h"

namespace {

// Carries out two install steps: firewall exceptions taken from a text, and extra files with an
// addition to the system path. The firewall text is split into lines and fields, each line adds a
// program or port through one shared FirewallProfile, and lines to undo later are copied to the
// uninstall record. The background picture and the non-empty readme and licence texts are written
// to disk, and each file that was saved enters the uninstall list. Flags, texts and folders come
// from the global setup script and installer settings.
constexpr int FIREWALL_FIELDS = 4;
constexpr int FIREWALL_PORT_TCP = 1;
constexpr int FIREWALL_PORT_UDP = 2;

uint64_t product_flags() { return setup_script->product_flags; }

String wide(const String& text, int code_page) {
  String out;
  multibyte_to_wide_str(text, out, code_page);
  return out;
}

// The lines of a text ending in CR, LF, CR LF or LF CR (empty lines left
// out).
Deque<String> text_lines(const String& text) {
  Deque<String> lines;
  int start = 0;
  // The loop runs one step past the end and sees a line feed there, so a last line without an
  // ending is still added.
  for (int i = 0; i <= text.length; i++) {
    char c = i < text.length ? text.data[i] : '\n';
    if (c != '\r' && c != '\n') continue;
    if (i > start) lines.add(text.substr(start, i - start));
    // Two different ending characters count as one: in "a\r\nb" the CR at 1 takes the LF at 2 with
    // it, and the next line starts at 3. Two equal ones enclose an empty line, which is dropped
    // above.
    if (i + 1 < text.length && (text.data[i + 1] == '\r' || text.data[i + 1] == '\n') && text.data[i + 1] != c) i++;
    start = i + 1;
  }
  return lines;
}

// Counts every field but stores at most max, so the caller can reject too many as well as too few.
// "80;Web;3;" counts 4 with an empty last field, and "80;Web;3;0;" counts 5.
int split_fields(const String& line, String* fields, int max) {
  int count = 0, start = 0;
  for (int i = 0; i <= line.length; i++) {
    if (i < line.length && line.data[i] != ';') continue;
    if (count < max) fields[count] = line.substr(start, i - start);
    count++;
    start = i + 1;
  }
  return count;
}

bool all_digits(const String& text) {
  // An empty field is not a number, so firewall_line treats it as a program path.
  if (text.length == 0) return false;
  for (int i = 0; i < text.length; i++)
    if (text.data[i] < '0' || text.data[i] > '9') return false;
  return true;
}

bool file_present(const String& path_w) {
  DWORD a = GetFileAttributesW(path_w.c_str_w());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool program_line(FirewallProfile& profile, const String& field_w, const String& name_w, const String& install_w) {
  String path_w = field_w;
  // Expansion comes first because a variable may yield a full path, which must not be joined to
  // the install folder.
  expand_installer_variables(path_w);
  path_make_absolute_w(path_w, install_w);
  if (!file_present(path_w)) {
    log_concat_w(L"Failed to add firewall exception for \"", path_w.c_str_w(), L"\": file does not exist\r\n",
                 nullptr);
    return false;
  }
  // With flags 0 an exception that is already enabled also gives FIREWALL_DONE, so its line counts
  // as added and may enter the uninstall record.
  int code = profile.application_add(path_w, name_w, 0);
  if (code == FIREWALL_DONE) {
    log_concat_w(L"Added firewall exception: ", path_w.c_str_w(), L"\r\n", nullptr);
    return true;
  }
  log_printf_w(L"Failed to add firewall exception for \"%s\", code %d\r\n", path_w.c_str_w(), code);
  return false;
}

bool port_one(FirewallProfile& profile, int port, int protocol, const String& name_w) {
  int code = profile.port_add(port, protocol, name_w, 0);
  if (code == FIREWALL_DONE) {
    log_printf("Added firewall exception: %s port %d\r\n", protocol == FIREWALL_TCP ? "TCP" : "UDP", port);
    return true;
  }
  log_printf("Failed to open firewall port %d, code %d\r\n", port, code);
  return false;
}

// One line: false when its last operation failed (or none was made).
bool firewall_line(FirewallProfile& profile, const String* fields, const String& install_w,
                   const String& product_name_w) {
  String name_w = wide(fields[1], CP_UTF8);
  if (name_w.is_empty()) name_w = product_name_w;
  // Digits alone mean a port: "80" is a port, "80.exe" a program. The path is read in the ANSI
  // code page, the name as UTF-8.
  if (!all_digits(fields[0])) return program_line(profile, wide(fields[0], CP_ACP), name_w, install_w);
  int port = atoi(fields[0].c_str());
  // Bits 3 open TCP and then UDP, and the result is that of UDP alone.
  int bits = atoi(fields[2].c_str());
  bool last = false;
  if (bits & FIREWALL_PORT_TCP) last = port_one(profile, port, FIREWALL_TCP, name_w);
  if (bits & FIREWALL_PORT_UDP) last = port_one(profile, port, FIREWALL_UDP, name_w);
  return last;
}

// ---- extra files ----
void show_path(const String& path_w) {
  if (product_flags() & PRODUCT_HIDE_FILE_NAMES) return;
  activity_tick = GetTickCount();
  if (installer_page_hooks.show_status) installer_page_hooks.show_status(path_w);
}

// The picture as a bitmap file: the bytes as they are when they begin with
// "BM", else a file header put before the device-independent bitmap.
String bitmap_file(const String& bytes) {
  if (bytes.length >= 2 && bytes.data[0] == 'B' && bytes.data[1] == 'M') return bytes;
  BITMAPINFOHEADER info = {};
  // Copies no more than the bytes there are; missing header fields stay zero.
  memcpy(&info, bytes.data, bytes.length < static_cast<int>(sizeof info) ? bytes.length : sizeof info);
  DWORD colours = info.biClrUsed;
  // A zero colour count means a full palette at up to 8 bits per pixel, for example 256 entries at
  // 8 bits.
  if (colours == 0 && info.biBitCount > 0 && info.biBitCount <= 8) colours = 1u << info.biBitCount;
  // A plain BITMAPINFOHEADER with BI_BITFIELDS is followed by three 4-byte masks; larger headers
  // already hold the masks within biSize.
  DWORD masks = info.biCompression == BI_BITFIELDS && info.biSize == sizeof info ? 12 : 0;
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  file.bfSize = static_cast<DWORD>(sizeof file + bytes.length);
  // The pixels start after both headers, the masks and the palette: 14 + 40 + 0 + 256 * 4 = 1078
  // for an 8-bit picture, and 54 for a 24-bit one without a palette.
  file.bfOffBits = static_cast<DWORD>(sizeof file + info.biSize + masks + colours * 4);
  String out;
  out.assign(reinterpret_cast<const char*>(&file), sizeof file);
  out.append(bytes);
  return out;
}

void background_picture() {
  const String& bytes = setup_script->background_bitmap;
  if (!(product_flags() & PRODUCT_BACKGROUND_PICTURE) || bytes.length == 0) return;
  String path_w = uninstall_data_path(BACKGROUND_PICTURE_NAME);
  show_path(path_w);
  // A zero result means the file was saved; only then is it listed for the uninstaller.
  if (file_save_w(path_w, bitmap_file(bytes)) == 0) uninstall_list_add_w(path_w, UNINSTALL_FILE);
}

void text_files(const Deque<String>& list, const char* stem) {
  int count = list.count;
  // text_file_names works on plain arrays, so the texts are copied; t and n share their indexes.
  String* t = new String[count > 0 ? count : 1];
  String* n = new String[count > 0 ? count : 1];
  int i = 0;
  for (const String& text : list) t[i++] = text;
  text_file_names(t, count, stem, n);
  for (i = 0; i < count; i++) {
    // An empty name marks an empty text, for which no file is written.
    if (n[i].is_empty()) continue;
    String path_w = path_join_w(installer_settings->install_folder_w, wide(n[i], CP_ACP));
    show_path(path_w);
    if (file_save_w(path_w, t[i]) == 0) uninstall_list_add_w(path_w, UNINSTALL_FILE);
  }
  delete[] t;
  delete[] n;
}

}  // namespace

void firewall_lines_apply(const String& lines, const String& install_w, const String& product_name_w,
                          String& record) {
  FirewallProfile profile;
  // Without a profile no line is tried and the record stays as it was.
  if (int code = profile.open()) {
    log_printf("Failed to connect to the firewall service: code %d\r\n", code);
    return;
  }
  for (const String& line : text_lines(lines)) {
    String fields[FIREWALL_FIELDS];
    // The count must be exactly four. Lines before a malformed one have already been applied by
    // then.
    if (split_fields(line, fields, FIREWALL_FIELDS) != FIREWALL_FIELDS) report_corrupt_installer(FIREWALL_ERROR_FIELDS);
    bool added = firewall_line(profile, fields, install_w, product_name_w);
    // The line is recorded as it was given, with its variables unexpanded. An empty last field or
    // "0" records it, while any "1" in the field keeps the exception at uninstall.
    if (added && fields[3].find_char('1') < 0) {
      record.append(line);
      record.append("\r\n");
    }
  }
  profile.close();
}

void firewall_pass(String&) {
  const String& lines = setup_script->firewall_lines;
  if (lines.length == 0) return;
  if ((setup_payload->header.flags & SETUP_HEADER_NO_FIREWALL_ON_REMOVABLE) &&
      drive_is_removable_media(installer_settings->install_folder_w))
    return;
  // A crash skips the remaining lines, but those already recorded stay, because the record lives
  // outside the guarded step.
  crash_guarded([&] {
    firewall_lines_apply(lines, installer_settings->install_folder_w, installer_settings->product_name_w,
                         uninstall_record_sections().firewall_text);
  });
}

void text_file_names(const String* texts, int count, const char* stem, String* names) {
  int number = 0;
  for (int i = 0; i < count; i++) {
    names[i] = String();
    if (texts[i].length == 0) continue;
    number++;
    names[i].assign(stem);
    // Only a sole text in last place goes without a number: {"A"} and {"", "A"} give "readme.txt",
    // {"A", "B"} gives "readme1.txt" and "readme2.txt", and {"A", ""} gives "readme1.txt".
    if (number == 1 && i == count - 1) {
      names[i].append(".txt");
      continue;
    }
    names[i].append_int(number);
    names[i].append(".txt");
  }
}

void extra_files_pass(String& failures) {
  background_picture();
  if (product_flags() & PRODUCT_README_FILES) text_files(setup_script->readmes, "readme");
  if (product_flags() & PRODUCT_LICENCE_FILES) text_files(setup_script->licences, "eula");
  if (product_flags() & PRODUCT_ADD_TO_PATH) {
    // An empty message means there is nothing to report. This is the only step here that adds to
    // the failures; a file that cannot be saved is just left off the uninstall list.
    String message_w = add_folder_to_path(true, wide(setup_script->add_to_path_subfolder, CP_ACP));
    if (!message_w.is_empty()) {
      String message;
      wide_to_multibyte_str(message_w, message, CP_ACP, "?");
      failures.append(message);
    }
  }
}
