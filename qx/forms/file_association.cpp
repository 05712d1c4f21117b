// File association: the association of an extension with the program, the
// elevated restart, and the listing and restoring of associations.
#include "qx/forms/file_association.h"

#include <cwctype>

#include "qx/forms/file_association_detail.h"
#include "qx/system/file_associations.h"
#include "qx/system/os_version.h"
#include "qx/system/path_parts.h"
#include "qx/system/process.h"
#include "qx/system/registry_key.h"
#include "qx/system/security.h"
#include "qx/system/shell_folders.h"
#include "qx/system/shell_verbs.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/system_errors.h"
#include "qx/window/error_box.h"

namespace {

constexpr const wchar_t* associate_title = L"Associate";
constexpr const wchar_t* user_choice_parent = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";
// Extensions whose Open verb is never taken over: programs and installers.
constexpr const wchar_t* reserved_extensions[] = {L"exe", L"bat", L"pif", L"com", L"dll", L"scr", L"msc", L"msi"};
// Characters an extension may not hold.
constexpr const wchar_t* illegal_characters = L"\\/\"<>|*?:;.";

// A static inside the function is built on first use, so the roots are ready whenever they are
// first asked for. The reference lets association_roots_set replace them in place.
AssociationRoots& roots_now() {
  static AssociationRoots roots;
  return roots;
}

std::wstring system_command_query(const std::wstring& extension) {
  String out;
  registry_associated_command(out, association_narrow(extension).c_str(), nullptr, ASSOC_COMMAND_WIDE);
  return association_std(out);
}

DWORD system_last_error() { return GetLastError(); }

// These three pointers are never null: their setters put the system function back when given null,
// so callers use them unchecked.
AssociationCommandQuery command_query = system_command_query;
AssociationLastError last_error_query = system_last_error;
AssociationOsNt os_nt_query = os_is_nt;

bool is_blank(const std::wstring& text) { return text.find_first_not_of(L" \t\r\n") == std::wstring::npos; }

std::wstring trimmed(const std::wstring& text) {
  size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return std::wstring();
  size_t last = text.find_last_not_of(L" \t");
  return text.substr(first, last - first + 1);
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty.
std::wstring replaced(std::wstring text, const std::wstring& what, const std::wstring& with) {
  for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// Only A to Z are changed, so the result does not depend on the locale.
std::wstring lower_ascii(std::wstring text) {
  for (wchar_t& c : text)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return text;
}

std::wstring file_name_of(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The program of an associated command: its leading quoted part, else the
// command without "%1"; blanks trimmed.
std::wstring command_program(std::wstring command) {
  if (command.size() > associate_command_max) command.resize(associate_command_max);
  command = trimmed(command);
  if (!command.empty() && command[0] == L'"') {
    size_t close = command.find(L'"', 1);
    // The text starts at index 1, so close - 1 is its length: "C:\A\b.exe" "%1" gives C:\A\b.exe.
    // Without a closing quote everything after the opening one is taken.
    return trimmed(command.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
  }
  // The quoted form goes first; removing the bare %1 first would leave an empty pair of quotes
  // behind.
  return trimmed(replaced(replaced(command, L"\"%1\"", L""), L"%1", L""));
}

std::wstring own_program_path() {
  String path;
  program_path_w(path);
  return association_std(path);
}

}  // namespace

bool extension_opens_with_this_program(const std::wstring& extension) {
  // The full paths are compared here, while take_over_accepted compares file names only. A copy of
  // the program in another folder therefore does not count as this one here, yet causes no
  // question there.
  std::wstring program = command_program(command_query(extension));
  return !program.empty() && _wcsicmp(program.c_str(), own_program_path().c_str()) == 0;
}

namespace {

// Step 3: false when another program owns the extension and the user
// declined the change.
bool take_over_accepted(const AssociationRequest& request, const std::wstring& extension) {
  if (request.flags & associate_no_question) return true;
  std::wstring program = command_program(command_query(extension));
  // No program found for the extension means nobody to take it from, so no question is asked.
  if (program.empty()) return true;
  if (_wcsicmp(file_name_of(program).c_str(), file_name_of(own_program_path()).c_str()) == 0) return true;
  std::wstring text = extension + L" files are currently associated with:\r\n\r\n" + program +
                      L"\r\n\r\nShould the association be changed?";
  // Any answer but the first button counts as declined.
  return association_box(request.owner, request.picture, box_kind_ok_cancel, text) == box_button_first;
}

// Opens root\path through the opener seam.
bool key_open(RegistryKey& key, HKEY root, const std::wstring& path, int flags, REGSAM access) {
  return association_key_open(key, root, path, flags, access) != 0;
}

// Writes one text value of classes\path (created); true when written.
bool write_class_value(const std::wstring& path, const wchar_t* name, const std::wstring& text) {
  RegistryKey key;
  if (!key_open(key, roots_now().classes, path, 0, associate_key_access)) return false;
  return key.write_string_w(name, association_string(text), RK_WIDE);
}

// Step 5 and the extension's own writes of step 6. False when the key
// could not be opened (and the failure was handled).
bool extension_key_write(const AssociationRequest& request, const std::wstring& extension, bool& ended) {
  RegistryKey key;
  if (!key_open(key, roots_now().classes, extension, 0, associate_key_access)) {
    // The error is kept before its text is fetched, as that call may change the thread's last
    // error, and is put back because restart_elevated decides by it.
    DWORD error = last_error_query();
    String reason = system_error_text_w(error);
    SetLastError(error);
    if (!restart_elevated(association_restart_switch(request, extension)))
      association_box(request.owner, request.picture, box_kind_ok,
                      L"Failed to open/create registry key.\r\n\r\n" + association_std(reason));
    // Set after an elevated start and after the error box alike: in both cases the user has been
    // served and associate_file_type must stop without a further message.
    ended = true;
    return false;
  }
  String old_w;
  std::wstring old_value;
  // The old program id has to be read before the default value is overwritten below; it is what
  // restore_association later puts back.
  if (key.read_string_w(L"", old_w, RK_WIDE)) old_value = association_std(old_w);
  while (!old_value.empty() && old_value.back() == L'\0') old_value.pop_back();
  // Our own id is not backed up. On a second association of the same extension the old value is
  // already program_id, and saving it would destroy the backup of the real predecessor.
  if (!is_blank(old_value) && old_value != request.program_id)
    key.write_string_w(request.backup_value.c_str(), association_string(old_value), RK_WIDE);
  key.write_string_w(L"", association_string(request.program_id), RK_WIDE);
  if (request.flags & associate_new_menu) {
    // Explorer offers a new empty file for an extension whose ShellNew key holds a value named
    // NullFile; the value's presence counts, so its text is empty.
    write_class_value(extension + L"\\ShellNew", L"", L"NullFile");
    write_class_value(extension + L"\\ShellNew", L"NullFile", L"");
  }
  return true;
}

// The program's key (step 6); true when the command line was written.
// `ended` when the elevated copy took over.
bool program_key_write(const AssociationRequest& request, const std::wstring& extension, bool& ended) {
  const std::wstring& p = request.program_id;
  {
    RegistryKey key;
    // This open shows whether the program's key can be created at all; the values below are
    // written by write_class_value, which opens its keys itself. False without ended makes the
    // caller report the failure.
    if (!key_open(key, roots_now().classes, p, 0, associate_key_access)) {
      if (restart_elevated(association_restart_switch(request, extension))) ended = true;
      return false;
    }
  }
  bool open_verb = request.flags & associate_open_verb;
  std::wstring verb = open_verb ? L"open" : L"edit";
  std::wstring shell = p + L"\\shell";
  // The default value of the shell key names the verb used on a double click; for "edit" it is
  // left as it is.
  if (open_verb) write_class_value(shell, L"", L"open");
  std::wstring path = own_program_path();
  // Only this write decides success, as the results of the others are not looked at. For the open
  // verb the key is program_id\shell\open\command. Both the path and %1 are quoted so that blanks
  // in them do not split the command line.
  bool written = write_class_value(shell + L"\\" + verb + L"\\command", L"", L"\"" + path + L"\" \"%1\"");
  write_class_value(shell + L"\\" + verb, L"", open_verb ? L"Open" : L"Edit with " + request.product_name);
  // The ",0" picks the first icon in the program file.
  write_class_value(p + L"\\DefaultIcon", L"", path + L",0");
  write_class_value(p, L"", request.description);
  return written;
}

// Step 7: the user's own choice of program for the extension is cleared.
// False when the elevated copy took over.
bool user_choice_clear(const AssociationRequest& request, const std::wstring& extension) {
  std::wstring path = std::wstring(user_choice_parent) + extension + L"\\UserChoice";
  // The grant must come before the open below, which asks for write access to the key. Its result
  // is not checked; the open shows whether the access is there.
  grant_registry_key_full_access(association_narrow(roots_now().current_user_name + L"\\" + path).c_str(), nullptr);
  RegistryKey key;
  // RK_OPEN_ONLY keeps a missing UserChoice key from being created. A failed open counts as
  // nothing to clear, unless access was denied and an elevated copy started.
  if (!key_open(key, roots_now().current_user, path, RK_OPEN_ONLY, associate_key_access)) {
    if (last_error_query() == ERROR_ACCESS_DENIED && restart_elevated(association_restart_switch(request, extension)))
      return false;
    return true;
  }
  key.delete_value_w(L"Progid");
  return true;
}

}  // namespace

// ---- helpers shared with the listing (file_association_detail.h) ----

String association_string(const std::wstring& text) {
  String s;
  s.assign_w(text.c_str(), static_cast<int>(text.size()));
  return s;
}

std::wstring association_std(const String& text_w) {
  if (text_w.is_empty()) return std::wstring();
  return std::wstring(text_w.c_str_w(), static_cast<size_t>(text_w.length_w()));
}

std::string association_narrow(const std::wstring& text) {
  if (text.empty()) return std::string();
  // The first call only measures. As the exact size is passed, no terminator is counted or
  // written. A failed conversion gives an empty string, and characters outside the ANSI code page
  // are not preserved.
  int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
  return out;
}

int association_box(WindowBase* owner, Picture* picture, int kind, const std::wstring& text,
                    const std::wstring& buttons) {
  MessageBoxRequest box;
  box.kind = kind;
  box.owner = owner;
  box.picture = picture;
  box.caption.assign_w(associate_title);
  box.text = association_string(text);
  box.buttons = association_string(buttons);
  return message_box_request_run(box);
}

std::wstring association_restart_switch(const AssociationRequest& request, const std::wstring& extension) {
  // With the switch "/a %1" and ".txt" this gives "/a .txt", then "/a .txt /rs" unless the request
  // is quiet; restart_elevated appends its own switch after that.
  std::wstring text = replaced(request.restart_switch, L"%1", extension);
  if (!(request.flags & associate_quiet)) text += L" /rs";
  return text;
}

// ---- checks ----

bool association_extension_normalize(const std::wstring& text, std::wstring& out) {
  std::wstring e = trimmed(text);
  // Only one dot is dropped: " .TXT " becomes "txt", while "..txt" and "tar.gz" still hold a dot
  // and are refused below.
  if (!e.empty() && e[0] == L'.') e.erase(0, 1);
  // The output is set before the checks, so it holds the refused text when the answer is false.
  out = lower_ascii(e);
  if (out.empty() || out.size() > associate_extension_max) return false;
  for (wchar_t c : out)
    if (c < 0x20 || c == 0x7F || wcschr(illegal_characters, c)) return false;
  return true;
}

bool association_extension_reserved(const std::wstring& extension) {
  // The comparison is exact, so the extension must be in lower case and without its dot, as
  // association_extension_normalize leaves it.
  for (const wchar_t* reserved : reserved_extensions)
    if (extension == reserved) return true;
  return false;
}

// ---- the association ----

bool associate_file_type(const AssociationRequest& request) {
  std::wstring extension;
  if (!association_extension_normalize(request.extension, extension)) {
    association_box(request.owner, request.picture, box_kind_ok,
                    L"The extension \"" + trimmed(request.extension) + L"\" is not legal.");
    return true;
  }
  if ((request.flags & associate_open_verb) && association_extension_reserved(extension)) {
    association_box(request.owner, request.picture, box_kind_ok,
                    L"You are not allowed to change the association for \"." + extension + L"\" files.");
    return true;
  }
  // From here on the extension carries its dot, the form of the registry key names, of the command
  // query and of the restart switch. The checks above need it without.
  extension.insert(0, 1, L'.');
  if (!take_over_accepted(request, extension)) return true;
  bool ended = false;
  if (!extension_key_write(request, extension, ended)) return false;
  bool written = program_key_write(request, extension, ended);
  // An elevated copy has been started with the same extension, so this process neither notifies
  // nor shows a box.
  if (ended) return false;
  // The user's own choice is cleared only once the command line is written, so a failed
  // association does not cost the user that choice.
  if (written && !user_choice_clear(request, extension)) return false;
  // The shell is told even when the command line could not be written, because the extension's key
  // has been changed by then.
  notify_associations_changed();
  if (!written) {
    association_box(request.owner, request.picture, box_kind_ok,
                    L"The association failed.  This is usually caused by registry security settings.");
    return false;
  }
  if (request.flags & associate_quiet) return false;
  std::wstring text = L"The " + extension + L" file type is now associated with " + request.product_name + L".";
  // The line break separates the two buttons, and the text behind the marker belongs to the second
  // one. Pressing that one answers true, which asks the caller for another round.
  std::wstring buttons = std::wstring(L"OK\nAnother") + box_balloon_marker_w + L"Make another association.";
  return association_box(request.owner, request.picture, box_kind_choice, text, buttons) == box_button_second;
}

bool restart_elevated(const std::wstring& restart_switch) {
  // The last error must still be that of the refused open, so callers may not make other system
  // calls in between without putting it back. Refusing when already elevated keeps an elevated
  // copy that is denied too from starting yet another.
  if (last_error_query() != ERROR_ACCESS_DENIED || !os_nt_query() || process_is_elevated()) return false;
  std::wstring parameters = restart_switch + L" /nc";
  std::wstring program = own_program_path();
  size_t slash = program.find_last_of(L"\\/");
  // The program's folder, without its trailing slash, becomes the working directory of the new
  // process; it stays empty when the path has no slash.
  std::wstring folder = slash == std::wstring::npos ? std::wstring() : program.substr(0, slash);
  return shell_execute_w(program.c_str(), parameters.c_str(), folder.c_str(), L"runas", SW_SHOWNORMAL);
}

bool restore_association(const std::wstring& extension, const std::wstring& backup_value,
                         const std::wstring& default_value) {
  RegistryKey key;
  // Open only: an extension without a key is not created just to receive a default value.
  if (!key_open(key, roots_now().classes, extension, RK_OPEN_ONLY, associate_key_access)) return false;
  String backup_w;
  std::wstring value;
  if (key.read_string_w(backup_value.c_str(), backup_w, RK_WIDE)) value = association_std(backup_w);
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  if (is_blank(value)) value = default_value;
  // The backup is deleted only after the default value is written, so a failed write leaves it in
  // place for another attempt.
  if (!key.write_string_w(L"", association_string(value), RK_WIDE)) return false;
  key.delete_value_w(backup_value.c_str());
  return true;
}

// ---- seams ----

AssociationRoots association_roots_set(const AssociationRoots& roots) {
  // A copy is taken before the assignment, since roots_now returns the live object; the caller can
  // hand the copy back to undo the change.
  AssociationRoots before = roots_now();
  roots_now() = roots;
  return before;
}

const AssociationRoots& association_roots() { return roots_now(); }

AssociationCommandQuery association_command_query_set(AssociationCommandQuery query) {
  AssociationCommandQuery before = command_query;
  command_query = query ? query : system_command_query;
  return before;
}

AssociationLastError association_last_error_set(AssociationLastError query) {
  AssociationLastError before = last_error_query;
  last_error_query = query ? query : system_last_error;
  return before;
}

AssociationOsNt association_os_nt_set(AssociationOsNt query) {
  AssociationOsNt before = os_nt_query;
  os_nt_query = query ? query : os_is_nt;
  return before;
}
