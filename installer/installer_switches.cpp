// The installer's switch parser and usage text.
#include "installer/installer_switches.h"

#include <windows.h>

#include "qx/core/codepage.h"
#include "qx/system/command_line.h"
#include "qx/system/fatal.h"
#include "qx/system/path_text.h"

namespace {

// Turns the argument text into an InstallerSwitches record, or into a message for the usage text.
// parse_installer_switches cuts off one atom at a time, checks its mark and hands it to
// take_switch, which stores the value in its field. The first bad atom ends the parse. The caller
// is expected to pass a failure's message to show_usage, which does not return. The two %ls places
// take that message and the program's file name, in this order.
constexpr wchar_t USAGE_FORMAT[] =
    L"%ls\r\n\r\nUsage:\r\n%ls [/a] [/b1:\"commands\"] [/b2:\"commands\"] [/b3:\"commands\"] "
    L"[/d:\"dir\"] [/n:\"name\"] [/u:\"name\"] [/r:\"program\"]\r\n\r\n"
    L"/a                  \tAutomatic mode.\r\n"
    L"/d:\"dir\"        \tOverride installation path.\r\n"
    L"/b1:\"commands\"\tAdd commands to the end of the Pre-Installation Batch.\r\n"
    L"/b2:\"commands\"\tAdd commands to the end of the Post-Installation Batch.\r\n"
    L"/b3:\"commands\"\tAdd commands to the end of the Installation-Exit Batch.\r\n"
    L"/n:\"name\"\tOverride product name.\r\n"
    L"/u:\"name\"\tUninstall product by name.\r\n"
    L"/r:\"program\"\tRun the specified program after a successful installation.";

// The atom's units after a prefix of n units.
String rest_after(const String& atom, int n) { return atom.substr_w(n, atom.length_w() - n); }

bool starts_nocase(const String& atom, const wchar_t* prefix) {
  // The length test comes first because the comparison reads n units of the atom. The ordinal
  // comparison makes the result independent of the user's language settings.
  int n = static_cast<int>(wcslen(prefix));
  return atom.length_w() >= n && CompareStringOrdinal(atom.c_str_w(), n, prefix, n, TRUE) == CSTR_EQUAL;
}

bool equals_nocase(const String& atom, const wchar_t* text) {
  return atom.equals_w_nocase(text);
}

// Removes a double quote at each end when both are there.
void unquote_both(String& text) {
  int n = text.length_w();
  // Two units are needed, so a single quote mark is not taken as both ends. The last one is
  // removed first, while n - 1 is still its position.
  if (n >= 2 && text.wchar_at(0) == L'"' && text.wchar_at(n - 1) == L'"') {
    text.remove_w(n - 1, 1);
    text.remove_w(0, 1);
  }
}

void drop_trailing_quote(String& text) { text.drop_suffix_char_w(L'"'); }

// One batch switch's text: ANSI with "?" for what it cannot hold, backquotes
// to double quotes, "~~" to CR LF.
String batch_commands(const String& rest_w) {
  String ansi;
  wide_to_multibyte_str(rest_w, ansi, CP_ACP, "?", CODEPAGE_NO_BEST_FIT);
  // The closing quote goes before backquotes turn into quotes; in the other order, a final
  // backquote would be lost. The rest "del `a b`"" thus becomes "del "a b"".
  ansi.drop_suffix_char('"');
  ansi.replace_char('`', '"');
  ansi.replace_all("~~", "\r\n");
  return ansi;
}

SwitchParseResult failure(const wchar_t* lead, const String& atom_w) {
  SwitchParseResult r;
  r.ok = false;
  r.message_w.assign_w(lead);
  r.message_w.append(atom_w);
  return r;
}

// One switch atom (its "/" or "-" removed); false for an unknown one.
bool take_switch(const String& atom, InstallerSwitches& s) {
  if (equals_nocase(atom, L"A")) {
    s.automatic = true;
  } else if (starts_nocase(atom, L"D:")) {
    s.install_folder_w = rest_after(atom, 2);
    unquote_both(s.install_folder_w);
    // Both forms are set together from the unquoted folder; a repeated switch replaces both.
    s.install_folder_path = path_from_wide(s.install_folder_w);
  } else if (starts_nocase(atom, L"N:")) {
    s.product_name_w = rest_after(atom, 2);
    unquote_both(s.product_name_w);
    s.product_name_given = true;
  } else if (starts_nocase(atom, L"U")) {
    // Set with or without a name. When none follows, the name stays empty and uninstall mode
    // answers with the usage text.
    s.uninstall = true;
    if (starts_nocase(atom, L"U:")) {
      s.uninstall_name_w = rest_after(atom, 2);
      unquote_both(s.uninstall_name_w);
    }
  } else if (starts_nocase(atom, L"R:\"")) {
    s.run_at_end_w = rest_after(atom, 3);
    drop_trailing_quote(s.run_at_end_w);
    s.run_at_end_w.replace_char_w(L'`', L'"');
  } else if (starts_nocase(atom, L"B1:\"") || starts_nocase(atom, L"B2:\"") ||
             starts_nocase(atom, L"B3:\"")) {
    // The digit gives the index: "B1" yields 0 and "B3" yields 2, within the three entries. A
    // repeated switch replaces the earlier commands.
    int which = atom.wchar_at(1) - L'1';
    s.batch_extra[which] = batch_commands(rest_after(atom, 4));
  } else if (equals_nocase(atom, L"MIN")) {
    s.minimised = true;
  } else {
    // A lone "/" or "-" leaves an empty atom, which is accepted and changes nothing.
    return atom.length_w() == 0;
  }
  return true;
}

}  // namespace

void InstallerSwitches::clear() { *this = InstallerSwitches{}; }

SwitchParseResult parse_installer_switches(const String& arguments_w, InstallerSwitches& switches) {
  switches.clear();
  String rest = arguments_w;
  // Reading stops quietly after the last permitted atom; anything behind it is neither parsed nor
  // reported.
  for (int i = 0; i < INSTALLER_MAX_ATOMS; i++) {
    rest.trim_left_whitespace_w();
    if (rest.length_w() == 0) break;
    String atom = command_line_take_first(rest);
    // The copy keeps the atom as typed for the message, because take_switch works on an atom whose
    // mark has been removed.
    String original = atom;
    if (!is_command_line_switch(atom))
      return failure(L"Unexpected command line parameter:\r\n", original);
    if (!take_switch(atom, switches)) return failure(L"Illegal command line atom:\r\n", atom);
  }
  return SwitchParseResult{};
}

String installer_usage_text(const String& message_w, const String& program_name_w) {
  String text;
  text.format_w_set(USAGE_FORMAT, message_w.c_str_w(), program_name_w.c_str_w());
  return text;
}

void show_usage(const String& message_w) {
  String text = installer_usage_text(message_w, program_file_name_w());
  // The text is passed as an argument, not as the format, so percent signs from the command line
  // are shown as they are.
  fatal_error_w(L"%ls", text.c_str_w());
}
