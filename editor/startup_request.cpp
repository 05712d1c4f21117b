/*
 * Turns the argument text of one start into a StartupRequest. Call init first, because it resets
 * the whole request before it applies the show mode. startup_request_parse then takes the
 * arguments off the text in turn, handing switches to switch_apply and the document to
 * document_path. Switches take effect at once and in the order given. The associate switch also
 * reaches beyond the request: it creates the main window holder and sets its auto-open block.
 */
#include "editor/startup_request.h"

#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <string>

#include "editor/product_main_window.h"
#include "qx/system/command_line.h"
#include "qx/system/path_text.h"
#include "qx/system/path_transform.h"

const wchar_t* const startup_second_path_message =
    L"Only one project file may be specified on the command line.\r\n\r\n"
    L"If the project file's name contains spaces, you must enclose it in quotes.";

namespace {

// Show modes that start the program minimised.
bool show_command_minimises(int show) {
  return show == SW_SHOWMINIMIZED || show == SW_MINIMIZE || show == SW_SHOWMINNOACTIVE || show == SW_FORCEMINIMIZE;
}

std::wstring lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// The number after a switch's prefix: only digits, at least one.
bool switch_number(const std::wstring& name, const wchar_t* prefix, long& out) {
  size_t n = std::wcslen(prefix);
  // A bare prefix such as "cp" is refused here, so the loop below has at least one digit to read.
  if (name.size() <= n || name.compare(0, n, prefix) != 0) return false;
  long value = 0;
  for (size_t i = n; i < name.size(); ++i) {
    if (name[i] < L'0' || name[i] > L'9') return false;
    // Growth stops at 100000000, so a long row of digits cannot overflow: the largest possible
    // value is 99999999 * 10 + 9 = 999999999.
    if (value < 100000000) value = value * 10 + (name[i] - L'0');
  }
  out = value;
  return true;
}

// "name0" / "name1": 0 off, 2 on.
bool switch_three_state(const std::wstring& name, const wchar_t* prefix, int32_t& field) {
  // The field is set as part of the test, which is why the branch in switch_apply that calls this
  // has an empty body. A name such as "trim2" matches neither form and leaves the field alone.
  if (name == std::wstring(prefix) + L"0") {
    field = 0;
    return true;
  }
  if (name == std::wstring(prefix) + L"1") {
    field = 2;
    return true;
  }
  return false;
}

bool code_page_convertible(long page) {
  // These three pages are accepted without asking the system. For others the range test comes
  // first, so "cp0" is refused.
  if (page == 1200 || page == 1201 || page == CP_UTF8) return true;
  return page > 0 && page <= 65535 && IsValidCodePage(static_cast<UINT>(page));
}

String narrow_with_marks(const std::wstring& text) {
  String out;
  if (text.empty()) return out;
  // The first call only measures. The length is passed explicitly, so no terminator is counted or
  // written; the std::string supplies its own for c_str().
  int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, "?", nullptr);
  std::string bytes(n > 0 ? n : 0, '\0');
  if (n > 0)
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, "?", nullptr);
  out.assign(bytes.c_str());
  return out;
}

String wide(const std::wstring& text) {
  String out;
  out.assign_w(text.c_str(), static_cast<int>(text.size()));
  return out;
}

// One switch (without its "/" or "-"); false when no row takes it.
bool switch_apply(const std::wstring& text, StartupRequest& r) {
  // Only the comparisons use the lower-cased copy; the extension is cut from the original text and
  // keeps its case.
  std::wstring name = lower(text);
  long number = 0;
  if (name == L"qx_new_version") {
    r.new_version = true;
  } else if (name == L"nc") {
    r.association_flags |= association_no_question;
  } else if (name == L"rs") {
    r.association_flags &= ~association_quiet;
  } else if (name == L"ponm") {
    r.association_flags |= association_new_entry;
  } else if (name == L"min") {
    r.start_minimised = true;
    r.creation_flags &= ~main_window_show_activate;
  } else if (switch_number(name, L"sep", number)) {
    static const char separators[] = {',', '\t', ';', '|'};
    // "sep2" picks index 1, the TAB. A number outside 1 to 4 still counts as a taken switch, so it
    // raises no error.
    if (number >= 1 && number <= 4) r.options.separator = separators[number - 1];
  } else if (switch_three_state(name, L"ncn", r.options.no_names) ||
             switch_three_state(name, L"be", r.options.backslash) ||
             switch_three_state(name, L"com", r.options.comments) ||
             switch_three_state(name, L"trim", r.options.trim)) {
  } else if (switch_number(name, L"cp", number)) {
    if (!code_page_convertible(number)) return false;
    r.options.code_page = static_cast<int32_t>(number);
    r.options.code_page_given = true;
  } else if ((name.compare(0, 2, L"a\"") == 0 || name == L"uninstall") && r.exclusive_mark != exclusive_none) {
    // This test must stand before the two branches that set the mark. It also refuses the same
    // switch given twice.
    return false;
  } else if (name.compare(0, 2, L"a\"") == 0) {
    std::wstring extension = text.substr(2);
    // The closing quote is optional: both a"csv" and a"csv give csv.
    if (!extension.empty() && extension.back() == L'"') extension.pop_back();
    r.run_mode = run_mode_associate;
    r.association_extension = narrow_with_marks(extension);
    // The holder has to exist before held() is dereferenced on the next line.
    ProductMainWindow::holder_create();
    ProductMainWindow::held()->auto_open_block = auto_open_blocked;
    r.exclusive_mark = exclusive_associate;
  } else if (name == L"uninstall") {
    r.run_mode = run_mode_uninstall;
    r.creation_flags &= ~main_window_show_activate;
    r.exclusive_mark = exclusive_uninstall;
  } else {
    return false;
  }
  return true;
}

// The document path: quotes removed, made absolute, a framework path.
String document_path(std::wstring text, const String& current_folder_w) {
  // Quotes are dropped wherever they stand, not just at the two ends.
  std::wstring unquoted;
  for (wchar_t c : text)
    if (c != L'"') unquoted += c;
  String path = wide(unquoted);
  path_make_absolute_w(path, current_folder_w);
  return path_from_wide(path.c_str_w());
}

}  // namespace

void StartupRequest::init(int show_command) {
  *this = StartupRequest();
  if (show_command_minimises(show_command)) {
    start_minimised = true;
    creation_flags &= ~main_window_show_activate;
  }
}

bool startup_request_parse(const String& arguments_w, const String& current_folder_w, StartupRequest& request,
                           String& failure_w) {
  String rest = arguments_w;
  bool have_path = false;
  for (;;) {
    String argument = command_line_take_first(rest);
    if (argument.length_w() == 0) break;
    if (is_command_line_switch(argument)) {
      std::wstring text(argument.c_str_w(), argument.length_w());
      if (!switch_apply(text, request)) {
        failure_w = wide(L"Invalid command line switch:\r\n" + text);
        return false;
      }
      continue;
    }
    // The check precedes the assignment, so the first path stays in the request when a second one
    // is refused.
    if (have_path) {
      failure_w.assign_w(startup_second_path_message);
      return false;
    }
    have_path = true;
    request.path = document_path(std::wstring(argument.c_str_w(), argument.length_w()), current_folder_w);
  }
  return true;
}
