// The script's file associations.
#include "installer/associations.h"

#include <shlobj.h>

#include "installer/crash_guard.h"
#include "installer/install_log.h"
#include "installer/installer_globals.h"
#include "installer/installer_services.h"
#include "installer/installer_variables.h"
#include "installer/uninstall_record.h"
#include "installer/utility_services.h"
#include "qx/core/codepage.h"
#include "qx/system/path_transform.h"
#include "qx/system/registry_key.h"

namespace {

// Registers the setup script's file associations under HKEY_CLASSES_ROOT. The pass picks the
// entries for the current language; each is converted to UTF-16 with its variables expanded, then
// linked from its extension to a program id, and the program id gets its description, icon, verb
// and command. Values that are replaced are first kept under a backup name, and each association
// that reaches the class step adds a line to the uninstall record. Errors gather in one failures
// text and do not stop the entries that follow.
String wide(const String& text) {
  String out;
  multibyte_to_wide_str(text, out, CP_ACP);
  return out;
}

String ansi(const String& text_w) {
  String out;
  wide_to_multibyte_str(text_w, out, CP_ACP, "?");
  return out;
}

// The key's default value as text; empty when there is none.
String default_value(HKEY key) {
  wchar_t buffer[2048] = {};
  // One character is held back from the size because registry strings may be stored without a
  // terminator; the zeroed buffer then supplies it.
  DWORD size = sizeof buffer - sizeof(wchar_t), type = 0;
  if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return String();
  String out;
  out.assign_w(buffer);
  return out;
}

bool set_text(HKEY key, const wchar_t* name, const String& text_w) {
  const wchar_t* p = text_w.length_w() > 0 ? text_w.c_str_w() : L"";
  // The size is in bytes and counts the terminator: "open" takes (4 + 1) * 2 = 10.
  DWORD size = static_cast<DWORD>((text_w.length_w() + 1) * sizeof(wchar_t));
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(p), size) == ERROR_SUCCESS;
}

HKEY open_key(HKEY parent, const String& name_w, bool create) {
  HKEY key = nullptr;
  LSTATUS r = create ? RegCreateKeyExW(parent, name_w.c_str_w(), 0, nullptr, 0, RK_ACCESS_WRITE, nullptr, &key, nullptr)
                     : RegOpenKeyExW(parent, name_w.c_str_w(), 0, RK_ACCESS_WRITE, &key);
  return r == ERROR_SUCCESS ? key : nullptr;
}

// Closes its key on every return path and accepts null. It must not be copied, or the key would be
// closed twice.
struct Closer {
  HKEY key;
  ~Closer() {
    if (key) RegCloseKey(key);
  }
};

// One association's texts, ready for the registry.
struct Association {
  uint32_t kind = 0;
  String extension_w;
  String program_id_w;
  String description_w;
  String verb_w;
  String verb_label_w;
  String command_w;
  String icon_w;
  bool take_over = false;
  int writes = 0;
  bool done = false;
};

Association prepared(const FileAssociation& a) {
  Association r;
  r.kind = a.kind;
  r.extension_w = wide(a.texts[ASSOCIATION_EXTENSION]);
  // The script may leave out the full stop: "txt" becomes ".txt".
  if (r.extension_w.length_w() == 0 || r.extension_w.wchar_at(0) != L'.') r.extension_w.insert_w(L".", 0);
  r.program_id_w = wide(a.texts[ASSOCIATION_PROGRAM_ID]);
  r.description_w = wide(a.texts[ASSOCIATION_DESCRIPTION]);
  r.verb_w = wide(a.texts[ASSOCIATION_VERB]);
  r.verb_label_w = wide(a.texts[ASSOCIATION_VERB_LABEL]);
  r.command_w = wide(a.texts[ASSOCIATION_COMMAND]);
  expand_installer_variables(r.command_w);
  if (a.last.length > 0) {
    r.icon_w = wide(a.last);
    expand_installer_variables(r.icon_w);
    // A relative icon path is taken from the install folder, since the registry entry has to work
    // from any current directory.
    if (installer_settings.built()) path_make_absolute_w(r.icon_w, installer_settings->install_folder_w);
  }
  // An empty program id, or one holding "!", asks to join the class the extension already has
  // instead of bringing its own.
  r.take_over = r.program_id_w.length_w() == 0 || r.program_id_w.contains_char_w(L'!');
  return r;
}

// Step 4: the extension's class and its "Open With" list. False when the
// association ends here.
bool extension_steps(Association& a, HKEY extension, const String& backup_w, String& failures) {
  if (a.kind != ASSOCIATION_OPEN_WITH) {
    if (a.take_over) {
      String current_w = default_value(extension);
      if (current_w.length_w() > 0) {
        // take_over stays true here, so the extension's default value and the class's description
        // are left as they are; only icon, verb and command are added.
        a.program_id_w = current_w;
      } else if (a.program_id_w.contains_char_w(L'!')) {
        // No class exists to join, so the id without its "!" becomes the extension's own class,
        // and clearing take_over lets the steps below write it.
        a.program_id_w.remove_char_w(L'!');
        a.take_over = false;
      } else {
        failures.append_many("Association failed/no label:  \"", ansi(a.extension_w).c_str(), "\".\r\n\r\n", nullptr);
        return false;
      }
    }
    if (!a.take_over && default_value_replace(extension, a.program_id_w, backup_w)) a.writes++;
  }
  bool open_verb = a.verb_w.equals_w_nocase(L"open");
  if ((a.kind == ASSOCIATION_OPEN_WITH || open_verb) && a.program_id_w.length_w() > 0) {
    if (HKEY list = open_key(extension, String::from_concat_w(L"OpenWithProgids", nullptr), true)) {
      // In OpenWithProgids the value's name carries the program id; its data is left empty.
      set_text(list, a.program_id_w.c_str_w(), String());
      RegCloseKey(list);
    }
    log_concat_w(a.extension_w.c_str_w(), L" Open With ", a.command_w.c_str_w(), L"\r\n", nullptr);
  }
  return true;
}

// Step 5: the program id's description, icon, verb and command.
void class_steps(Association& a, const String& backup_w) {
  HKEY program = open_key(HKEY_CLASSES_ROOT, a.program_id_w, true);
  if (!program) return;
  Closer close_program{program};
  if (!a.take_over && !is_blank_text_w(a.description_w)) default_value_replace(program, a.description_w, backup_w);
  if (a.icon_w.length_w() > 0) {
    if (HKEY icon = open_key(program, String::from_concat_w(L"DefaultIcon", nullptr), true)) {
      default_value_replace(icon, a.icon_w, backup_w);
      RegCloseKey(icon);
    }
  }
  HKEY shell = open_key(program, String::from_concat_w(L"shell", nullptr), true);
  if (!shell) return;
  Closer close_shell{shell};
  // The default value of "shell" names the verb Explorer runs on a double click.
  if (a.kind == ASSOCIATION_DEFAULT_VERB) default_value_replace(shell, a.verb_w, backup_w);
  HKEY verb = open_key(shell, a.verb_w, true);
  if (!verb) return;
  Closer close_verb{verb};
  // A null name writes the verb key's default value, which Explorer shows as the menu text.
  set_text(verb, nullptr, a.verb_label_w);
  HKEY command = open_key(verb, String::from_concat_w(L"command", nullptr), true);
  if (!command) return;
  Closer close_command{command};
  if (default_value_replace(command, a.command_w, backup_w)) {
    // Only the command decides success; a failed description, icon or label does not make the
    // association fail.
    a.done = true;
    a.writes++;
  }
}

void record_line(const Association& a) {
  String& list = uninstall_record_sections().association_text;
  list.append_many(ansi(a.extension_w).c_str(), "~!~", ansi(a.program_id_w).c_str(), "~!~", ansi(a.verb_w).c_str(),
                   "~!~", ansi(a.icon_w).c_str(), "\r\n", nullptr);
}

bool language_matches(const FileAssociation& a) {
  // An association without a language applies to every language; one that names a language is
  // skipped while the script or settings are not built.
  if (a.text_w.length_w() == 0) return true;
  if (!setup_script.built() || !installer_settings.built()) return false;
  const String* name_w = setup_script->language_names_w.get(installer_settings->language);
  return name_w && name_w->equals_w_nocase(a.text_w);
}

}  // namespace

String association_backup_name(const String& product_name_w) {
  String name_w = product_name_w;
  for (wchar_t c : {L'\\', L'\r', L'\n', L'\t'}) name_w.remove_char_w(c);
  name_w.append_w(L" Backup");
  return name_w;
}

bool default_value_replace(HKEY key, const String& text_w, const String& backup_name_w) {
  String old_w = default_value(key);
  // Text equal to the new one is not backed up, so installing again does not overwrite the earlier
  // backup with the installer's own value.
  if (!is_blank_text_w(old_w) && !old_w.equals_w(text_w)) set_text(key, backup_name_w.c_str_w(), old_w);
  return set_text(key, nullptr, text_w);
}

AssociationOutcome association_register(const FileAssociation& source, const String& backup_w, String& failures) {
  Association a = prepared(source);
  // The extension key is created only when the script names a program id; without one there must
  // be an existing key to take the class from.
  HKEY extension = open_key(HKEY_CLASSES_ROOT, a.extension_w, a.program_id_w.length_w() > 0);
  Closer close_extension{extension};
  if (!extension && a.take_over) {
    log_concat_w(L"Association failed/key inaccessible:  \"", a.extension_w.c_str_w(), L"\".\r\n\r\n", nullptr);
    return ASSOCIATION_KEY_INACCESSIBLE;
  }
  if (extension && !extension_steps(a, extension, backup_w, failures)) return ASSOCIATION_NO_LABEL;
  // Has to follow extension_steps, which may have changed the program id. It also runs when the
  // extension key could not be opened but the script gave its own id.
  class_steps(a, backup_w);
  // Written before the success test, so an association that was only partly registered is recorded
  // too.
  record_line(a);
  if (!a.done) {
    failures.append_many("Failed to associate file type:  \"", ansi(a.extension_w).c_str(), "\".\r\n\r\n", nullptr);
    return ASSOCIATION_NOT_DONE;
  }
  // Two writes mean that both the extension's default value and the command were set; joining an
  // existing class counts only the command.
  if (a.writes >= 2)
    log_concat_w(L"Associated ", a.extension_w.c_str_w(), L" with ", a.command_w.c_str_w(), L"\r\n", nullptr);
  return ASSOCIATION_DONE;
}

void associations_pass(String& failures) {
  // Payload, settings and script are used here without a built() test, so they must exist before
  // the pass runs.
  if ((setup_payload->header.flags & SETUP_HEADER_NO_ASSOCIATIONS_ON_REMOVABLE) &&
      drive_is_removable_media(installer_settings->install_folder_w))
    return;
  const Deque<FileAssociation>& list = setup_script->associations;
  if (list.count == 0) return;
  String backup_w = association_backup_name(installer_settings->product_name_w);
  // The guard surrounds the whole loop: after a crash the remaining associations are not tried,
  // but the shell is still notified below.
  bool finished = crash_guarded([&] {
    for (const FileAssociation& a : list) {
      if (a.texts[ASSOCIATION_EXTENSION].length == 0 || !language_matches(a)) continue;
      association_register(a, backup_w, failures);
    }
  });
  if (!finished) failures.append("Crashed while installing associations.\r\n");
  // Makes Explorer reload its cached associations and icons.
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}
