// The help launcher and the window operations that reach it.
#include "qx/window/help_launcher.h"

#include "qx/core/codepage.h"
#include "qx/system/path_text.h"
#include "qx/system/path_transform.h"
#include "qx/system/process.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/vendor_info.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/window_base.h"

namespace {

// Opens help for a window or on direct request. help_open decides the route: a web or mail address
// goes to the shell, an hlp file to WinHelp, and an nqfc file to a viewer process whose command
// line viewer_open builds. The window methods only supply file, topic and caption, partly from the
// window's texts. The hooks held here are shared by the whole file and, when set, replace the
// process start and the WinHelp call.
HelpLaunchHooks hooks;

bool process_start(const String& command_line_w, const String& folder_w) {
  if (hooks.process_start) return hooks.process_start(command_line_w, folder_w);
  return run_process(command_line_w.c_str_w(), 0, folder_w.c_str_w(), nullptr) != RUN_NOT_STARTED;
}

BOOL win_help(HWND owner, const char* file, UINT command, ULONG_PTR data) {
  if (hooks.win_help) return hooks.win_help(owner, file, command, data);
  return WinHelpA(owner, file, command, data);
}

bool holds_non_blank(const String& text) {
  for (int i = 0; i < text.length; ++i) {
    char c = text.byte_at(i);
    if (c != ' ' && c != '\r' && c != '\n' && c != '\t') return true;
  }
  return false;
}

// The extension after the last dot of the last path component.
bool extension_is(const String& file, const char* extension) {
  int dot = -1;
  for (int i = file.length - 1; i >= 0; --i) {
    char c = file.byte_at(i);
    if (c == '.') {
      dot = i;
      break;
    }
    // A separator ends the search, so the dot in a folder name does not count: docs.hlp\readme has
    // no extension.
    if (c == '\\' || c == '/' || c == ':') break;
  }
  if (dot < 0) return false;
  String ext = file.substr(dot + 1, file.length - dot - 1);
  return ext.equals_nocase(extension);
}

String ansi_to_wide(const String& text) {
  String out;
  multibyte_to_wide_str(text, out, CP_ACP);
  return out;
}

void quotes_double_w(String& text_w) { text_w.replace_all_w(L"\"", L"\"\""); }

bool viewer_open(const String& file, const String& topic, const String& caption) {
  String caption_8;
  if (holds_non_blank(caption)) {
    caption_8 = caption;
  } else if (file.equals(framework_help_file)) {
    caption_8 = String(framework_help_caption);
  } else {
    caption_8 = String(vendor_product_name_text());
    caption_8.append(" Help");
  }
  String topic_w = ansi_to_wide(topic);
  String caption_w = ansi_to_wide(caption_8);
  // Doubling has to happen before the texts are put between quotes below, or the enclosing quotes
  // would be doubled too.
  quotes_double_w(topic_w);
  quotes_double_w(caption_w);
  String file_w = path_to_wide(file);
  // A relative name is taken from the program's folder, so the result does not depend on the
  // current working folder.
  path_make_absolute_w(file_w, program_folder_w());

  // The line takes the form: command "file" /c"caption" /k"topic". Each switch is joined directly
  // to its quoted text, and /k is left out for a blank topic.
  String line = help_viewer_command();
  line.append_w(L" \"");
  line.append_w(file_w.c_str_w(), file_w.length_w());
  line.append_w(L"\" /c\"");
  line.append_w(caption_w.c_str_w(), caption_w.length_w());
  line.append_w(L"\"");
  if (holds_non_blank(topic)) {
    line.append_w(L" /k\"");
    line.append_w(topic_w.c_str_w(), topic_w.length_w());
    line.append_w(L"\"");
  }
  return process_start(line, program_folder_w());
}

}  // namespace

bool help_viewer_start(const String& command_line_w) { return process_start(command_line_w, program_folder_w()); }

HelpLaunchHooks help_launch_hooks_set(const HelpLaunchHooks* replacement) {
  HelpLaunchHooks old = hooks;
  // Null puts the real calls back. The hooks are copied, so the caller's structure need not
  // outlive this call.
  hooks = replacement ? *replacement : HelpLaunchHooks{};
  return old;
}

bool help_topic_is_url(const String& topic) {
  static const char* const prefixes[] = {"http://", "https://", "ftp://", "mailto:", "file:///"};
  for (const char* prefix : prefixes) {
    int n = static_cast<int>(strlen(prefix));
    if (topic.length >= n && topic.substr(0, n).equals_nocase(prefix)) return true;
  }
  return false;
}

String help_viewer_command() {
  String out;
  if (vendor_info.help_in_program) {
    String program;
    program_path_w(program);  // the whole path: the working folder may be another
    out.assign_w(L"\"");
    out.append_w(program.c_str_w(), program.length_w());
    // The program path is quoted because it may hold spaces. The result can end in a switch, so
    // what is appended to it must begin with a space.
    out.append_w(L"\" /help");
  } else {
    out.assign_w(help_viewer_program);
  }
  return out;
}

bool help_open(HWND owner, const String& file, const String& topic, const String& caption) {
  // Addresses are tested first, so they open even when no help file is given.
  if (help_topic_is_url(topic)) return shell_execute(topic.c_str(), nullptr, nullptr, nullptr, SW_SHOWNORMAL);
  if (!holds_non_blank(file)) return false;
  if (extension_is(file, "hlp")) {
    String absolute = file;
    path_make_absolute(absolute, program_folder());
    if (topic.is_empty()) return win_help(owner, absolute.c_str(), HELP_FINDER, 0) != FALSE;
    // WinHelp takes the keyword as a pointer in its data argument; topic stays alive for the whole
    // call. Without a topic the finder opens instead.
    return win_help(owner, absolute.c_str(), HELP_KEY, reinterpret_cast<ULONG_PTR>(topic.c_str())) != FALSE;
  }
  if (extension_is(file, "nqfc")) return viewer_open(file, topic, caption);
  return false;
}

// ---- the window's help ----

bool WindowBase::help_show(const String& file, const String& topic) {
  return help_open(hwnd, file, topic, texts[2]);
}

bool WindowBase::framework_help_open(const char* topic) {
  // Null and empty both lead to the first topic, whereas framework_help_file_set stores an empty
  // topic as it is.
  String t(topic && *topic ? topic : framework_help_first_topic);
  return help_open(hwnd, String(framework_help_file), t, String(framework_help_caption));
}

void WindowBase::help_show_default() { help_show(texts[0], texts[1]); }

void WindowBase::help_file_set(const String& file, const String& topic) {
  texts[0] = file;
  texts[1] = topic;
  // F1 is bound here, so a window that never sets a help file gets no key from this code.
  accelerator_add(key_f1, 0, command_help);
}

void WindowBase::framework_help_file_set(const char* topic) {
  help_file_set(String(framework_help_file), String(topic ? topic : ""));
}
