// The installer's text table, its placeholders and the uninstall list.
#include "installer/installer_texts.h"

#include <windows.h>

#include "installer/installer_globals.h"
#include "qx/core/codepage.h"
#include "qx/core/text_search.h"
#include "qx/system/environment.h"
#include "qx/system/path_text.h"

namespace {

// Looks up the script's texts for the current language, fills in their placeholders, and collects
// the lines of the uninstall list. Lookups depend on table_ready, so before the script's table has
// been read they give empty texts instead of failing. installer_text is the base of the ANSI and
// formatted variants, while installer_text_slot gives write access to the stored text itself.
// Uninstall entries go into one shared text, with a set beside it that keeps folders from being
// listed twice.
constexpr int MINIMUM_UNINSTALL_NAME = 4;
constexpr int FOLDER_SET_BUCKETS = 40;

bool table_ready() {
  return installer_settings.built() && installer_settings->texts_read && setup_script.built();
}

// The uninstall list's folder set: true when the folder was not in it yet
// (and is now).
bool folder_first_seen(const String& name) {
  String lower_w;
  multibyte_to_wide_str(name, lower_w, CP_ACP);
  // Lower case makes "C:\App" and "c:\app" one entry. The stored 1 has no meaning; only the
  // presence of the key counts.
  lower_w.to_lower_w();
  HashTable<int, String>& folders = uninstall_list->folders;
  if (folders.value_find(lower_w) != nullptr) return false;
  if (!folders.set(lower_w, 1)) {
    // A table without buckets: give it its buckets and record.
    folders.clear(FOLDER_SET_BUCKETS);
    folders.set(lower_w, 1);
  }
  return true;
}

}  // namespace

void replace_text_placeholders(String& text_w) {
  String product_w;
  String description_w;
  if (installer_settings.built()) {
    product_w = installer_settings->product_name_w;
    description_w = installer_settings->description_w;
  }
  String os_w = windows_folder_w();
  text_w.replace_all_w(L"<product>", product_w.c_str_w(), FIND_NOCASE);
  text_w.replace_all_w(L"<description>", description_w.c_str_w(), FIND_NOCASE);
  text_w.replace_all_w(L"<os>", os_w.c_str_w(), FIND_NOCASE);
}

String installer_text(int t) {
  if (!table_ready()) return String();
  const String* text = setup_script->text_at(t, installer_settings->language);
  if (text == nullptr) return String();
  // The placeholders are replaced in a copy, so the table keeps them and a later call uses the
  // values of its own time.
  String copy = *text;
  replace_text_placeholders(copy);
  return copy;
}

String installer_text_ansi(int t) {
  String ansi;
  wide_to_multibyte_str(installer_text(t), ansi, CP_ACP, "?");
  return ansi;
}

String installer_text_format(int t, const FormatArgument* arguments, int count) {
  return format_checked_w(installer_text(t), arguments, count);
}

String* installer_text_slot(int n) {
  if (n <= 0 || !installer_settings.built() || !setup_script.built()) return nullptr;
  SetupScript& script = *setup_script;
  // At least one language is needed, or the table would have no columns and no slot could exist.
  if (script.language_names_w.count == 0) script.language_names_w.add_new();
  int languages = script.language_names_w.count;
  // Texts lie in rows of one entry per language. With 2 languages, n = 5 extends the table to 10
  // entries, and language 1 finds its text at (5 - 1) * 2 + 1 = 9.
  if (n > script.text_count) {
    script.text_count = n;
    while (script.texts_w.count < n * languages) script.texts_w.add_new();
  }
  // From here on installer_text reads the table, even if the language test below then gives null.
  installer_settings->texts_read = true;
  int language = installer_settings->language;
  if (language < 0 || language >= languages) return nullptr;
  return script.texts_w.get((n - 1) * languages + language);
}

bool uninstall_list_add(const String& name, int kind) {
  // Names under four characters are refused, which keeps a bare drive root such as "C:\" out of
  // the list.
  if (name.length < MINIMUM_UNINSTALL_NAME) return false;
  String& text = uninstall_list->text;
  switch (kind) {
    case UNINSTALL_FOLDER:
      // Only folders are checked for repeats; other kinds are appended each time. The first
      // "C:\App" adds "~C:\App" and a line break, the second adds nothing and gives false.
      if (!folder_first_seen(name)) return false;
      text.append("~");
      break;
    case UNINSTALL_REG_VALUE:
      text.append("!");
      break;
    case UNINSTALL_REG_KEY:
      text.append("^");
      break;
    case UNINSTALL_REG_KEY_64:
      text.append("*");
      break;
    // Any other kind is written without a mark in front.
    default:
      break;
  }
  text.append(name);
  text.append("\r\n");
  return true;
}

bool uninstall_list_add_w(const String& name_w, int kind) {
  return uninstall_list_add(path_from_wide(name_w, -1), kind);
}
