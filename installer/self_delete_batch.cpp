// The self-deleting batch.
#include "installer/self_delete_batch.h"

#include <windows.h>

#include <cwchar>

#include "installer/batch_runner.h"
#include "installer/installer_globals.h"
#include "installer/uninstall_removal.h"
#include "qx/system/environment.h"
#include "qx/system/file_ops.h"
#include "qx/system/process.h"
#include "qx/system/shell_verbs.h"

namespace {

// A path inside double quotes of the batch: "%" doubled, so that the
// interpreter does not expand a part of the name.
String quoted(const String& path_w) {
  String r;
  r.append_wchar(L'"');
  // The doubling works on a copy, and C:\50%\a.exe goes into the text as "C:\50%%\a.exe".
  String p = path_w;
  p.replace_all_w(L"%", L"%%");
  r.append_w(p.c_str_w(), p.length_w());
  r.append_wchar(L'"');
  return r;
}

// The path is always quoted, so a folder name with spaces stays one argument of the command.
void line(String& text, const wchar_t* command, const String& path_w) {
  text.append_w(command);
  text.append_wchar(L' ');
  String q = quoted(path_w);
  text.append_w(q.c_str_w(), q.length_w());
  text.append_w(L"\r\n");
}

String joined(const String& folder_w, const String& relative_w) {
  String r = folder_w;
  r.drop_suffix_char_w(L'\\');
  r.append_wchar(L'\\');
  r.append_w(relative_w.c_str_w(), relative_w.length_w());
  return r;
}

// The uninstall folder and its parents below the install folder, deepest
// first, as paths relative to the install folder.
void append_folder_removals(String& text, const String& install_folder_w, const String& subfolder_w,
                            const Array<String>* parents_w) {
  String sub = subfolder_w;
  while (sub.length_w() > 0 && sub.wchar_at(0) == L'\\') sub.keep_range_w(1, sub.length_w() - 1);
  sub.drop_suffix_char_w(L'\\');
  // rd without /s removes only an empty folder, so the deepest must go first, and a folder that
  // still holds files stays. For Tools\Remove the first pass writes its rd and cuts at index 5,
  // the second writes the rd for Tools and stops. An empty sub writes none.
  for (int level = 0; sub.length_w() > 0 && level < SELF_DELETE_FOLDER_LEVELS; level++) {
    line(text, L"rd", joined(install_folder_w, sub));
    int cut = sub.length_w() - 1;
    while (cut >= 0 && sub.wchar_at(cut) != L'\\') cut--;
    if (cut < 0) break;
    sub.truncate_w(cut);
  }
  line(text, L"rd", install_folder_w);
  if (!parents_w) return;
  auto& parents = const_cast<Array<String>&>(*parents_w);
  for (int i = 0; i < parents.count; i++) line(text, L"rd", *parents.at(i));
}

// The temporary folder is the working folder because Windows does not remove a folder that is a
// process's current directory. The shell is tried only when the interpreter did not start.
bool start_hidden(const String& batch_w, bool wait) {
  String command;
  command.concat_set_w(L"\"", command_interpreter_path().c_str_w(), L"\" /c ", quoted(batch_w).c_str_w(), nullptr);
  unsigned flags = RUN_NEW_CONSOLE | RUN_HIDDEN | (wait ? RUN_WAIT : 0);
  String folder = temp_folder_w();
  if (run_process(command.c_str_w(), flags, folder.c_str_w(), nullptr) != RUN_NOT_STARTED) return true;
  return shell_execute_w(batch_w.c_str_w(), nullptr, folder.c_str_w(), L"open", SW_HIDE);
}

}  // namespace

String self_delete_batch_text(const String& uninstaller_w, const String& install_folder_w,
                              const String& uninstall_subfolder_w, const String& batch_w,
                              const Array<String>* parents_w) {
  String u = quoted(uninstaller_w);
  String text;
  wchar_t tries[16];
  swprintf(tries, 16, L"%d", SELF_DELETE_TRIES);
  text.append_w(L"set DelTries=0\r\n");
  text.append_many_w(L":Repeat\r\ndel ", u.c_str_w(), L"\r\nif not exist ", u.c_str_w(), L" goto Removed\r\n", nullptr);
  // Counting and testing stand on separate lines because the interpreter expands %DelTries% when
  // it reads a line. The 120th failed try leaves at once, so at most 119 waits are made.
  text.append_many_w(L"set /a DelTries+=1\r\nif %DelTries% GEQ ", tries, L" goto Removed\r\n", nullptr);
  // The waits ping the loopback address (one second between echoes):
  // CHOICE's timer is not honoured by every command interpreter.
  text.append_many_w(SELF_DELETE_RETRY_WAIT, L"\r\ngoto Repeat\r\n:Removed\r\n", nullptr);
  text.append_many_w(SELF_DELETE_SETTLE_WAIT, L"\r\n", nullptr);
  append_folder_removals(text, install_folder_w, uninstall_subfolder_w, parents_w);
  // This deletion must stay last: the interpreter reads a batch from its file as it goes, so later
  // lines would be lost.
  line(text, L"del", batch_w);
  return text;
}

bool self_delete_batch_start(const String& uninstaller_w, const String& batch_w, bool wait) {
  const InstallerSettings& s = *installer_settings;
  String text = batch_add_code_page_line(
      self_delete_batch_text(uninstaller_w, s.install_folder_w, s.uninstall_subdir_w, batch_w, &uninstall_batch_folders()));
  if (file_save_bytes_w(batch_w, text.c_str(), text.length) != 0) return false;
  return start_hidden(batch_w, wait);
}

bool write_self_delete_batch() {
  String own;
  if (!program_path_w(own)) return false;
  String batch = temp_folder_w();
  batch.drop_suffix_char_w(L'\\');
  batch.append_w(L"\\delunins.bat");
  // The batch can delete this program only after it has ended, so waiting for it here would use up
  // the tries.
  return self_delete_batch_start(own, batch, false);
}
