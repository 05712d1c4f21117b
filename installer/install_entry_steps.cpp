// Steps of one archive entry's installation that touch the run's records.
#include "installer/install_entry_steps.h"

#include <windows.h>

#include <cstdio>

#include "installer/installer_texts.h"
#include "qx/core/codepage.h"
#include "qx/system/folders.h"
#include "qx/system/path_text.h"
#include "qx/system/system_errors.h"

namespace {

// Makes the folder an entry's file goes into and builds the text records for shared files, fonts
// and packages. install_entry_folder_create cuts the parent from the target path, passes over the
// install folder, and otherwise creates the folder or adds the reason to the failure summary. The
// remaining functions append to a list the caller owns and keep no state.
String parent_folder(const String& path_w) {
  int n = path_w.length_w();
  while (n > 0 && path_w.wchar_at(n - 1) != L'\\') n--;
  return n > 1 ? path_w.substr_w(0, n - 1) : String();
}

// Makes two spellings of a folder comparable: "C:\App\" and "c:\app" both give "c:\app". The loop
// stops at three characters so that "c:\" keeps its backslash. A path that cannot be resolved is
// compared as given.
String full_lower(const String& path_w) {
  wchar_t buffer[32768];
  DWORD n = path_w.length_w() > 0 ? GetFullPathNameW(path_w.c_str_w(), 32768, buffer, nullptr) : 0;
  String out;
  if (n > 0 && n < 32768)
    out.assign_w(buffer, static_cast<int>(n));
  else
    out = path_w;
  while (out.length_w() > 3 && out.wchar_at(out.length_w() - 1) == L'\\') out.keep_range_w(0, out.length_w() - 1);
  out.to_lower_w();
  return out;
}

String ansi(const String& text_w) {
  String out;
  wide_to_multibyte_str(text_w, out, CP_ACP, "?");
  return out;
}

}  // namespace

bool install_entry_folder_create(const String& target_w, const String& install_folder_w, bool record,
                                 String& failures) {
  String folder = parent_folder(target_w);
  if (folder.length_w() == 0 || full_lower(folder).equals_w(full_lower(install_folder_w))) return true;
  if (create_folder_w(folder)) {
    if (record) uninstall_list_add_w(folder, UNINSTALL_FOLDER);
    return true;
  }
  // Saved at once because GetFileAttributesW may overwrite the last error; it is put back below
  // before last_error_text_w reads it.
  DWORD error = GetLastError();
  DWORD attributes = GetFileAttributesW(folder.c_str_w());
  String reason;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    reason = String(FOLDER_IS_A_FILE_TEXT);
  } else {
    SetLastError(error);
    reason = ansi(last_error_text_w());
  }
  failures.append_many(installer_text_ansi(TEXT_FOLDER_NOT_CREATED).c_str(), " ", ansi(folder).c_str(), "\r\n",
                       reason.c_str(), "\r\n\r\nNot installed: ", ansi(target_w).c_str(), "\r\n\r\n", nullptr);
  return false;
}

void shared_file_list_add(Deque<String>& list, const String& path_w, char mark) {
  String* entry = list.add_new();
  *entry = path_from_wide(path_w);
  // The length of 1 is needed since the mark is a single char with no terminator.
  if (mark != 0) entry->append(&mark, 1);
}

void font_list_add(String& fonts, const String& face_utf8, const String& name) {
  fonts.append("\"");
  fonts.append(face_utf8);
  fonts.append("\" \"");
  fonts.append(name);
  fonts.append("\" ");
}

void package_removal_add(String& list, const String& path_w, uint32_t ui_level) {
  char level[16];
  // A 32-bit value has at most 10 digits, so 16 bytes hold it with its terminator.
  snprintf(level, sizeof level, "%u", ui_level);
  list.append("\"");
  list.append(path_from_wide(path_w));
  list.append_many("\",", level, "\r\n", nullptr);
}
