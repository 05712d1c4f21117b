// Shell verbs and commands.
#include "qx/system/shell_verbs.h"

#include <shellapi.h>

#include <cstring>

#include "qx/system/environment.h"
#include "qx/system/file_ops.h"
#include "qx/system/folders.h"
#include "qx/system/path_checks.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_folders.h"
#include "qx/system/shell_wrappers.h"
#include "qx/system/system_detail.h"

namespace {

// Hands files, folders and command lines to ShellExecute. The short open, edit and explore helpers
// settle the verb and arguments, then go through shell_execute_w or shell_execute, which call the
// replaceable pointers execute_w and execute_a. The 8-bit form moves to the wide one for texts
// starting with '|' and for file URLs whose decoded name is found only by reading it as UTF-8.
// Success clears the last error. shell_run_command adds the choice of working folder and, in a
// 32-bit build, switches file-system redirection off around the launch.
ShellExecuteWFunction execute_w = ShellExecuteW;
ShellExecuteAFunction execute_a = ShellExecuteA;

// Null, empty and whitespace-only texts all count as blank, so the callers can refuse them before
// the shell sees them.
bool blank_text(const char* text) {
  if (!text) return true;
  for (; *text; text++)
    if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') return false;
  return true;
}

bool blank_text_w(const wchar_t* text) {
  if (!text) return true;
  for (; *text; text++)
    if (*text != L' ' && *text != L'\t' && *text != L'\r' && *text != L'\n') return false;
  return true;
}

// Decides whether a refused call may be repeated with "runas". Null counts as the default verb and
// case is ignored; verbs such as "edit" or "explore" are not repeated.
bool is_default_or_open(const wchar_t* verb) { return !verb || lstrcmpiW(verb, L"open") == 0; }
bool is_default_or_open_a(const char* verb) { return !verb || lstrcmpiA(verb, "open") == 0; }

// The terminating zero also gives -1. This lets url_decode test p[1] before p[2] without reading
// past the end of a text such as "a%".
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

String url_decode(const char* text) {
  String out;
  for (const char* p = text; *p; p++) {
    if (*p == '%' && hex_value(p[1]) >= 0 && hex_value(p[2]) >= 0) {
      // Two hex digits make one byte: "%41" gives 4 * 16 + 1 = 65, the letter A. An incomplete
      // escape such as "%2" is copied as it stands.
      char c = (char)(hex_value(p[1]) * 16 + hex_value(p[2]));
      out.append(&c, 1);
      p += 2;
    } else if (*p == '+') {
      out.append(" ", 1);
    } else {
      out.append(p, 1);
    }
  }
  return out;
}

// Folders pass as well, since any attributes count.
bool file_exists_a(const char* name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; }

String to_wide(const char* text, UINT code_page, bool* ok) {
  String out;
  *ok = true;
  if (!text) return out;
  // Strict conversion: bytes invalid in the code page fail instead of being replaced, which lets
  // shell_execute test whether a name is UTF-8. The -1 makes n include the terminator, so "abc"
  // gives 4 and three characters are kept below.
  int n = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (n <= 0) {
    *ok = false;
    return out;
  }
  wchar_t* p = out.append_space_w(n);
  MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text, -1, p, n);
  out.keep_range_w(0, n - 1);
  return out;
}

}  // namespace

ShellExecuteWFunction shell_execute_w_function_set(ShellExecuteWFunction function) {
  ShellExecuteWFunction previous = execute_w;
  execute_w = function ? function : ShellExecuteW;
  return previous;
}

ShellExecuteAFunction shell_execute_a_function_set(ShellExecuteAFunction function) {
  ShellExecuteAFunction previous = execute_a;
  execute_a = function ? function : ShellExecuteA;
  return previous;
}

bool shell_execute_w(const wchar_t* file, const wchar_t* parameters, const wchar_t* folder, const wchar_t* verb,
                     int show) {
  if (blank_text_w(file)) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  // Cleared first, so that an error found afterwards does not stem from earlier work.
  SetLastError(0);
  INT_PTR answer = (INT_PTR)execute_w(nullptr, verb, file, parameters, folder, show);
  // "runas" asks the user for elevation. The second answer replaces the first, so a declined
  // prompt is reported as a failure.
  if (answer == SE_ERR_ACCESSDENIED && is_default_or_open(verb))
    answer = (INT_PTR)execute_w(nullptr, L"runas", file, parameters, folder, show);
  // The returned HINSTANCE is really a number: values above 32 mean success, the others are error
  // codes.
  if (answer <= 32) return false;
  SetLastError(0);
  return true;
}

bool shell_execute(const char* file, const char* parameters, const char* folder, const char* verb, int show) {
  if (blank_text(file)) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  // A leading '|' on the file or the folder sends all the texts through path_to_wide. Arguments
  // given as null stay null instead of becoming empty texts.
  if (file[0] == '|' || (folder && folder[0] == '|')) {
    String f = path_to_wide(String(file)), p, d, v;
    if (parameters) p = path_to_wide(String(parameters));
    if (folder) d = path_to_wide(String(folder));
    if (verb) v = path_to_wide(String(verb));
    return shell_execute_w(f.c_str_w(), parameters ? p.c_str_w() : nullptr, folder ? d.c_str_w() : nullptr,
                           verb ? v.c_str_w() : nullptr, show);
  }
  String target(file);
  if (_strnicmp(file, "file:///", 8) == 0) {
    const char* rest = file + 8;
    if (file_exists_a(rest)) {
      target.assign(rest);
    } else {
      String decoded = url_decode(rest);
      if (file_exists_a(decoded.c_str())) {
        target = decoded;
      } else {
        bool ok = false;
        // Bytes such as %C3%A9 may be a UTF-8 letter that the 8-bit file functions do not find. If
        // the bytes are not valid UTF-8, target still holds the whole URL and goes to the shell
        // below.
        String wide = to_wide(decoded.c_str(), CP_UTF8, &ok);
        if (ok) {
          String p, d, v;
          bool ok_p = true, ok_d = true, ok_v = true;
          if (parameters) p = to_wide(parameters, CP_ACP, &ok_p);
          if (folder) d = to_wide(folder, CP_ACP, &ok_d);
          if (verb) v = to_wide(verb, CP_ACP, &ok_v);
          return shell_execute_w(wide.c_str_w(), parameters ? p.c_str_w() : nullptr, folder ? d.c_str_w() : nullptr,
                                 verb ? v.c_str_w() : nullptr, show);
        }
      }
    }
  }
  SetLastError(0);
  INT_PTR answer = (INT_PTR)execute_a(nullptr, verb, target.c_str(), parameters, folder, show);
  if (answer == SE_ERR_ACCESSDENIED && is_default_or_open_a(verb))
    answer = (INT_PTR)execute_a(nullptr, "runas", target.c_str(), parameters, folder, show);
  if (answer <= 32) return false;
  SetLastError(0);
  return true;
}

bool shell_open(const char* file, const char* folder, int show) { return shell_execute(file, nullptr, folder, nullptr, show); }
bool shell_open_w(const wchar_t* file, const wchar_t* folder, int show) {
  return shell_execute_w(file, nullptr, folder, nullptr, show);
}
bool shell_edit(const char* file, const char* folder, int show) { return shell_execute(file, nullptr, folder, "edit", show); }
bool shell_edit_w(const wchar_t* file, const wchar_t* folder, int show) {
  return shell_execute_w(file, nullptr, folder, L"edit", show);
}

bool shell_open_document(const String& path) { return shell_execute(path.c_str(), nullptr, nullptr, nullptr, SW_SHOWNORMAL); }
bool shell_open_document_w(const String& path_w) {
  return shell_execute_w(path_w.c_str_w(), nullptr, nullptr, nullptr, SW_SHOWNORMAL);
}

bool shell_explore_folder_w(const String& path_in, uint32_t flags) {
  String path = path_in;
  if (flags & EXPLORE_FILE_FOLDER) path = path_folder_part_w(path);
  if (!path_is_valid_folder_w(path, 0)) {
    SetLastError(ERROR_DIRECTORY);
    return false;
  }
  if (!folder_exists_w(path)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  int n = path.length_w();
  // The closing backslash marks the text as a folder, so "C:\Tools" is passed as "C:\Tools\".
  if (n > 0 && path.c_str_w()[n - 1] != L'\\') path.append_wchar(L'\\');
  if (flags & EXPLORE_OPEN) return shell_open_w(path.c_str_w(), nullptr, SW_SHOWNORMAL);
  return shell_execute_w(path.c_str_w(), nullptr, nullptr, L"explore", SW_SHOWNORMAL);
}

void shell_command_split(const String& command_line, String& file, String& parameters) {
  const char* p = command_line.c_str();
  while (*p == ' ' || *p == '\t') p++;
  // Both outputs must be other objects than command_line, because p still points into its text.
  file.clear();
  parameters.clear();
  // A quoted program keeps its blanks: "C:\My App\a.exe" in quotes followed by /x gives that path
  // and "/x". Without a closing quote the text is split like an unquoted one and the opening quote
  // stays in file.
  if (*p == '"') {
    const char* end = strchr(p + 1, '"');
    if (end) {
      file.assign(p + 1, (int)(end - p - 1));
      p = end + 1;
      while (*p == ' ' || *p == '\t') p++;
      parameters.assign(p);
      return;
    }
  }
  // Unquoted text splits at the first space, and a tab does not split it. Further spaces stay in
  // front of the parameters, so two spaces before a.txt give " a.txt".
  const char* blank = strchr(p, ' ');
  if (!blank) {
    file.assign(p);
    return;
  }
  file.assign(p, (int)(blank - p));
  file.trim_right(" ");
  parameters.assign(blank + 1);
}

bool shell_run_command(const String& command_line, const String* folder, uint32_t flags) {
  bool native = false;
  void* redirection = nullptr;
  const ShellFolderSource& source = shell_folder_source();
  if ((flags & RUN_NATIVE) && source.windows_is_64bit && source.windows_is_64bit()) {
#ifdef _WIN64
    native = true;  // a 64-bit program sees the native folders already
#else
    // The switch affects the current thread only. A failure returns before anything is launched.
    if (!disable_fs_redirection(&redirection)) {
      system_message_box(nullptr, "Unable to disable the 64-bit redirector.", "Error", MB_ICONERROR);
      return false;
    }
    native = true;
#endif
  }
  String where;
  if (folder) where = *folder;
  else where = native ? native_system_folder() : system_folder();
  String file, parameters;
  shell_command_split(command_line, file, parameters);
  bool ok = shell_execute(file.c_str(), parameters.is_empty() ? nullptr : parameters.c_str(), where.c_str(),
                          (flags & RUN_ELEVATED) ? "runas" : nullptr, SW_SHOWNORMAL);
#ifndef _WIN64
  if (native) {
    // The last error is saved across the revert, so the caller sees the one left by the launch.
    DWORD error = GetLastError();
    revert_fs_redirection(redirection);
    SetLastError(error);
  }
#endif
  (void)redirection;
  return ok;
}
