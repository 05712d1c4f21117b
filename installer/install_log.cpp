// "Install.log": the body file, its writers and the end step.
#include "installer/install_log.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cwchar>

#include "installer/install_log_writer.h"
#include "installer/installer_globals.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "installer/setup_script.h"
#include "qx/core/codepage.h"
#include "qx/core/date.h"
#include "qx/system/file.h"
#include "qx/system/file_errors.h"
#include "qx/system/file_ops.h"
#include "qx/system/file_transfer.h"
#include "qx/system/message_seam.h"
#include "qx/system/os_version.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/system_errors.h"

// Gathers the run's log lines in a temporary UTF-8 file and adds them to the permanent log as one
// block at the end. log_body_open comes first: the writers convert their text to UTF-8 and pass it
// to log_write_raw, which drops it while no body is open. install_log_complete closes the run: it
// shows the closing boxes, has install_log_append_block join header, body and failure summary,
// opens the log if the user asked, and discards the body last. Text for the log after that goes
// through install_log_append_after_end, straight into the permanent file.
InstallLogHooks install_log_hooks;

namespace {

constexpr char UTF8_BOM[] = "\xEF\xBB\xBF";
constexpr int UTF8_BOM_LENGTH = 3;
constexpr char BLOCK_SEPARATOR[] = "\r\n\r\n**********************************************\r\n";
constexpr char DATE_PATTERN[] = "d-M-yy h:ii:ssap";

// The body file and its path (the File of the installer's globals when they
// are built, else one of its own).
File own_body;
// Chosen anew at each call, so opening, writing and discarding reach the same file only while
// installer_files stays built, or stays unbuilt, between them.
File& body() { return installer_files.built() ? installer_files->log_body : own_body; }
String body_path_w;

String utf8_of_wide(const String& text_w) {
  String out;
  if (text_w.length > 0) wide_to_multibyte_str(text_w, out, CP_UTF8, nullptr);
  return out;
}

// Goes through UTF-16, as the Windows conversions have no direct way from one 8-bit code page to
// another. A count of 0 or less gives an empty text.
String utf8_of_western(const char* bytes, int count) {
  String wide;
  if (count > 0) multibyte_to_wide(bytes, count, wide, CODE_PAGE_SCRIPT);
  return utf8_of_wide(wide);
}

String utf8_of_western(const String& text) { return utf8_of_western(text.data, text.length); }

void body_append_w(const String& text_w) { log_write_string_w(text_w); }

String vformat(const char* format, va_list arguments) {
  va_list copy;
  // The measuring call uses up its argument list, so it gets a copy and the original is left for
  // the real formatting.
  va_copy(copy, arguments);
  int n = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  String out;
  if (n <= 0) return out;
  char* p = out.length_set(n);
  // The size n + 1 makes room for the terminating zero; with n alone the last character would be
  // cut off.
  vsnprintf(p, n + 1, format, arguments);
  return out;
}

String vformat_w(const wchar_t* format, va_list arguments) {
  // Grows the buffer until the text fits (vswprintf gives -1 when it does not).
  String out;
  // Tries 256, 1024, 4096 and so on up to 16,777,216 characters. A text of 300 fails at 256 and
  // fits at 1024. The result is empty when even the largest buffer fails, as it is for a format
  // that cannot be converted at all.
  for (int size = 256; size <= (1 << 24); size *= 4) {
    va_list copy;
    // Each round needs a fresh copy, because vswprintf consumes the list even when the text does
    // not fit.
    va_copy(copy, arguments);
    wchar_t* p = reinterpret_cast<wchar_t*>(out.length_exact_set_w(size));
    int n = vswprintf(p, size, format, copy);
    va_end(copy);
    if (n >= 0 && n < size) {
      out.length_exact_set_w(n);
      return out;
    }
  }
  out.clear();
  return out;
}

// Converts an old log kept in code page 1252 to UTF-8 with a byte-order
// mark; gives whether the log holds anything.
bool log_prepare(const String& path_w) {
  String old;
  if (file_load_w(path_w, old) != 0 || old.is_empty()) return false;
  // The byte-order mark shows that the file is UTF-8 already; converting it a second time would
  // garble its non-ASCII characters.
  if (old.starts_with(UTF8_BOM)) return true;
  String converted(UTF8_BOM);
  converted.append(utf8_of_western(old));
  file_save_w(path_w, converted);
  return true;
}

String header_block(bool reinstall) {
  String h;
  // Null while the settings are not built. The header is still written then, with an empty product
  // name and location and without the version lines.
  const InstallerSettings* s = installer_settings.built() ? &*installer_settings : nullptr;
  uint64_t flags = setup_script.built() ? setup_script->product_flags : 0;
  h.append_pair(String("Installation log for: "), utf8_of_wide(s ? s->product_name_w : String()));
  h.append("\r\nInstall date: ");
  h.append(utf8_of_western(DateTime::now().format(DATE_PATTERN)));
  h.append("\r\n");
  if (flags & PRODUCT_UNINSTALL_SUPPORT) {
    h.append_many("Install type: ", reinstall ? "Reinstall" : "New", "\r\n", nullptr);
  }
  h.append_pair(String("Install location: "), utf8_of_wide(s ? s->install_folder_w : String()));
  h.append_many("\r\nInstaller version: ", INSTALLER_VERSION_TEXT, "\r\n", nullptr);
  if (s && s->version_w.length > 0) {
    h.append_pair(String("Product version: "), utf8_of_wide(s->version_w));
    h.append("\r\n");
  }
  if (s && s->old_version_w.length > 0) {
    h.append_pair(String("Overwriting version: "), utf8_of_wide(s->old_version_w));
    h.append("\r\n");
  }
  String os;
  os_name_text(os, 0);
  h.append_pair(String("Operating system: "), utf8_of_western(os));
  h.append("\r\n\r\n");
  return h;
}

String body_text() {
  String text;
  File& f = body();
  if (!f.is_open()) return text;
  // Flushed first so that the size and the read include lines still held in the buffer.
  f.flush();
  int64_t size = f.size();
  if (size > 0 && size < INT32_MAX && f.seek(0)) f.read_all(text);
  // Puts the position back at the end, so that later log lines are appended and do not overwrite
  // the start of the body.
  f.seek_from_end(0);
  return text;
}

bool show_question(int text, int caption) {
  String text_w = installer_text(text);
  const String path_w = install_log_path();
  FormatArgument path = FormatArgument::of(path_w);
  text_w = format_checked_w(text_w, &path, 1);
  String caption_w = installer_text(caption);
  return system_message_box(text_w.c_str_w(), caption_w.c_str_w(), MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) ==
         IDYES;
}

// Step 2: the closing message, or the summary page when it has a choice;
// the options chosen there.
int show_closing(uint64_t& flags) {
  // Offering a choice about the log makes no sense when none is kept. The change is made in the
  // caller's flags, which install_log_complete stores back in the script.
  if ((flags & PRODUCT_KEEP_LOG) == 0) flags &= ~PRODUCT_SUMMARY_LOG_CHOICE;
  bool page_has_choice = summary_page_lists_present() || (flags & PRODUCT_SUMMARY_LOG_CHOICE) != 0;
  // A pending restart leads to the plain message even when the page has a choice, and so does a
  // missing page hook. The plain message yields no options: 0.
  if (page_has_choice && (flags & PRODUCT_RESTART_PENDING) == 0 && install_log_hooks.show_summary_page)
    return install_log_hooks.show_summary_page();
  String text_w = installer_text(TEXT_INSTALL_FINISHED);
  String caption_w = installer_text(TEXT_INSTALL_FINISHED_CAPTION);
  system_message_box(text_w.c_str_w(), caption_w.c_str_w(), MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
  return 0;
}

}  // namespace

// Calling it again while the body is open changes nothing. On failure the path is emptied, so
// log_body_discard has no file to delete.
bool log_body_open() {
  File& f = body();
  if (f.is_open()) return true;
  body_path_w = temp_file_name_w(String(), String(), 0);
  if (body_path_w.is_empty() ||
      f.open(body_path_w, FOPEN_CREATE_ALWAYS | FOPEN_SHARE_READ | FOPEN_WIDE_NAME) != FILE_OK) {
    body_path_w.clear();
    return false;
  }
  // From here on, text sent through the shared append function lands in the body too.
  install_log_append_set(body_append_w);
  return true;
}

void log_body_discard() {
  File& f = body();
  if (f.is_open()) f.close();
  // The file is closed above before it is deleted, as Windows may refuse to delete an open one.
  if (!body_path_w.is_empty()) file_delete_w(body_path_w, 0);
  body_path_w.clear();
  // The append function goes back to none, unless another one took its place.
  InstallLogAppend current = install_log_append_set(nullptr);
  if (current != body_append_w) install_log_append_set(current);
}

String log_body_path() { return body_path_w; }

// Without an open body the bytes are dropped silently, so callers may log at any time but lose
// what comes before log_body_open.
void log_write_raw(const String& bytes) {
  File& f = body();
  if (f.is_open() && bytes.length > 0) f.write(bytes.data, bytes.length);
}

void log_write_string(const String& text) { log_write_raw(utf8_of_western(text)); }

void log_write_cstring(const char* text) {
  if (text) log_write_raw(utf8_of_western(text, static_cast<int>(strlen(text))));
}

void log_write_string_w(const String& text_w) { log_write_raw(utf8_of_wide(text_w)); }

void log_write_cstring_w(const wchar_t* text) {
  if (text == nullptr) return;
  String w;
  w.assign_w(text);
  log_write_string_w(w);
}

void log_printf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  String text = vformat(format, arguments);
  va_end(arguments);
  log_write_string(text);
}

void log_printf_w(const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  String text_w = vformat_w(format, arguments);
  va_end(arguments);
  log_write_string_w(text_w);
}

// The argument list must end with a null pointer, which is what stops the loop; without it the
// loop would read past the arguments. A null first argument writes nothing.
void log_concat(const char* first, ...) {
  String text;
  va_list rest;
  va_start(rest, first);
  for (const char* p = first; p != nullptr; p = va_arg(rest, const char*)) text.append(p);
  va_end(rest);
  log_write_string(text);
}

void log_concat_w(const wchar_t* first, ...) {
  String text_w;
  va_list rest;
  va_start(rest, first);
  for (const wchar_t* p = first; p != nullptr; p = va_arg(rest, const wchar_t*)) text_w.append_w(p);
  va_end(rest);
  log_write_string_w(text_w);
}

void failure_append_write_error(String& failures, const String& path_w) {
  // Taken before the path conversion can change it, and set again below because last_error_text_w
  // reads the thread's last error.
  DWORD error = GetLastError();
  String path;
  wide_to_multibyte_str(path_w, path, CP_ACP, "?");
  SetLastError(error);
  String system_text;
  wide_to_multibyte_str(last_error_text_w(), system_text, CP_ACP, "?");
  // Failure texts are kept in the system's ANSI code page. install_log_append_block relies on that
  // when it converts them to UTF-8.
  failures.append_many(installer_text_ansi(TEXT_WRITE_FAILED).c_str(), " ", path.c_str(), "\r\n", system_text.c_str(),
                       "\r\n\r\n", nullptr);
}

bool install_log_append_block(const String& log_path_w, const String& failures, bool reinstall) {
  // Has to run before the log is opened, since it may rewrite the whole file in UTF-8.
  bool has_content = log_prepare(log_path_w);
  File log;
  if (log.open(log_path_w, FOPEN_ALWAYS | FOPEN_APPEND | FOPEN_WIDE_NAME) != FILE_OK) return false;
  // A log with earlier content gets a separator line; a new or empty one starts with the
  // byte-order mark, which belongs only at the very beginning.
  String block(has_content ? BLOCK_SEPARATOR : UTF8_BOM);
  block.append(header_block(reinstall));
  block.append(body_text());
  block.append("\r\n");
  if (!failures.is_empty()) {
    block.append("*** FAILURE SUMMARY ***\r\n");
    String wide;
    multibyte_to_wide_str(failures, wide, CP_ACP);
    block.append(utf8_of_wide(wide));
  } else {
    block.append(utf8_of_wide(installer_text(TEXT_INSTALL_FINISHED_CAPTION)));
    block.append("\r\n");
  }
  bool written = log.write(block.data, block.length);
  log.close();
  return written;
}

bool summary_page_lists_present() {
  if (!installer_settings.built()) return false;
  const String* texts = installer_settings->notify_addresses;
  return texts[NOTIFY_END_COMMAND].length > 0 || texts[NOTIFY_END_DOCUMENT].length > 0 ||
         texts[NOTIFY_END_DOCUMENT_2].length > 0;
}

// An unfinished or automatic run shows neither the question nor the closing message, but its log
// is still written when the product keeps one or something failed. The view question is asked only
// after failures and the closing message comes only without them, so at most one of the two
// appears.
int install_log_complete(const String& failures, bool reinstall, bool finished) {
  bool automatic = installer_settings.built() && installer_settings->automatic;
  uint64_t flags = setup_script.built() ? setup_script->product_flags : 0;
  bool open_log = false;
  int options = 0;
  if (finished && !failures.is_empty() && !automatic)
    open_log = show_question(TEXT_VIEW_LOG_QUESTION, TEXT_VIEW_LOG_CAPTION);
  if (finished && failures.is_empty() && !automatic && (flags & PRODUCT_NO_CLOSING_MESSAGE) == 0) {
    options = show_closing(flags);
    if (setup_script.built()) setup_script->product_flags = flags;
  }
  if ((flags & PRODUCT_KEEP_LOG) || !failures.is_empty()) {
    // If the block could not be written, the log is not opened, even if the user said yes.
    if (!install_log_append_block(install_log_path(), failures, reinstall)) open_log = false;
  } else {
    open_log = false;
  }
  if (open_log) {
    if (install_log_hooks.view_log)
      install_log_hooks.view_log();
    else
      view_install_log();
  }
  log_body_discard();
  return options;
}

bool install_log_append_after_end(const String& text_w) {
  String path_w = install_log_path();
  File log;
  if (log.open(path_w, FOPEN_ALWAYS | FOPEN_APPEND | FOPEN_WIDE_NAME) != FILE_OK) return false;
  // Only an empty or newly created log gets the byte-order mark; in the middle of a file it would
  // be a stray character.
  String bytes(log.size() > 0 ? "" : UTF8_BOM);
  bytes.append(utf8_of_wide(text_w));
  bool written = log.write(bytes.data, bytes.length);
  log.close();
  return written;
}

void view_install_log() {
  String path_w = install_log_path();
  // Tries the program registered for the log's file type first; the Notepad command below is used
  // only when that fails.
  if (shell_execute_w(path_w.c_str_w(), nullptr, nullptr, nullptr, SW_SHOWNORMAL)) return;
  String command_w;
  // The quotes keep a path with spaces together as one argument.
  command_w.concat_set_w(L"notepad.exe \"", path_w.c_str_w(), L"\"", nullptr);
  if (install_log_hooks.start_notepad) {
    install_log_hooks.start_notepad(command_w);
    return;
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into its command line, hence the cast on this function's own string.
  if (CreateProcessW(nullptr, const_cast<wchar_t*>(command_w.c_str_w()), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process)) {
    // Closing the handles does not end the viewer; it only releases this process's references to
    // it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}
