// EditboxControl's hyperlinks: the link at the caret or the selected one,
// the recognizer, and opening a link or the whole text as a web address
// through the shell. Links come from the text, which may come from outside:
// a link whose target is a program is never handed to the shell
// (editbox.h, editbox_link_target.h).
#include <windows.h>

#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/core/mail_address.h"
#include "qx/core/url.h"
#include "qx/core/wcstr.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_link_target.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/system_errors.h"

namespace {

// Flags of hyperlink_test and hyperlink_at (the recognizer's flags, with
// 0x40: the text is UTF-16 already).
constexpr int hyperlink_flags_8bit = URL_MAILTO | URL_EMAIL | URL_FILE | URL_WWW;  // 46
constexpr int hyperlink_text_is_wide = 0x40;
constexpr int hyperlink_flags_utf16 = hyperlink_flags_8bit | hyperlink_text_is_wide;  // 110

// Flags of hyperlink_open.
constexpr int hyperlink_open_quiet = 0x1;       // no message on failure
constexpr int hyperlink_open_final_only = 0x2;  // only the final cleanup

const wchar_t* const hyperlink_program_refused =
    L"The link leads to a program, and programs are not started from links in a text.";

String hyperlink_wide(const wchar_t* p) {
  String s;
  s.assign_w(p);
  return s;
}

// A bare e-mail address (no scheme) gets "mailto:" in front.
void mailto_prefix(String& url_w) {
  if (url_lacks_scheme_w(url_w.c_str_w()) && is_email_address_w(url_w.c_str_w())) url_w.insert_w(L"mailto:", 0);
}

// The host of "scheme://[user@]host[:port][/...]" in its ASCII form when
// it holds other characters; false when that conversion fails.
bool host_to_ascii(String& url_w) {
  const wchar_t* p = url_w.c_str_w();
  int n = url_w.length_w();
  int start = 0;
  for (int i = 0; i + 2 < n; i++) {
    if (p[i] == ':' && p[i + 1] == '/' && p[i + 2] == '/') {
      start = i + 3;
      break;
    }
    if (p[i] == '/' || p[i] == '?') break;
  }
  int end = start;
  while (end < n && p[end] != '/' && p[end] != '?' && p[end] != '#' && p[end] != ':') {
    if (p[end] == '@') start = end + 1;
    end++;
  }
  bool ascii = true;
  for (int i = start; i < end; i++)
    if (p[i] > 127) ascii = false;
  if (ascii) return true;
  String host = url_w.substr_w(start, end - start);
  String converted;
  if (!idn_to_ascii(host.c_str_w(), converted, IDN_KEEP_ON_FAILURE)) return false;
  converted.to_wide(CP_ACP);
  String out = url_w.substr_w(0, start);
  out.append_w(converted.c_str_w(), converted.length_w());
  out.append_w(p + end, n - end);
  url_w.take(out);
  return true;
}

// The cleanup before opening: entities decoded, blanks trimmed, the host
// in its ASCII form; the final step drops line breaks.
void hyperlink_clean(String& url_w, int open_flags) {
  if (!(open_flags & hyperlink_open_final_only)) {
    url_w.decode_html_entities(CODEPAGE_UTF16LE);
    url_w.trim_left_whitespace_w();
    url_w.trim_right_whitespace_w();
    host_to_ascii(url_w);
  }
  url_w.remove_chars_w(L"\r\n");
}

void open_failure_show(WindowBase* window, const String& url_w, const wchar_t* reason) {
  String message = hyperlink_wide(L"Failed to open hyperlink \"");
  message.append_w(url_w.c_str_w(), url_w.length_w());
  message.append_w(L"\"\r\n\r\n");
  message.append_w(reason);
  WindowBase::error_show_w(window, message.c_str_w());
}

// Opens a link with the shell unless it leads to a program; the reason of
// a failure goes to reason.
bool link_open(const String& url_w, String& reason) {
  if (link_targets_program_w(url_w)) {
    reason.assign_w(hyperlink_program_refused);
    return false;
  }
  if (shell_open_document_w(url_w)) return true;
  reason = last_error_text_w();
  return false;
}

}  // namespace

bool EditboxControl::hyperlink_test(const String& text_w, int position, int test_flags) {
  return is_url_at_w(text_w, position, test_flags);
}

bool EditboxControl::hyperlink_at(const String& text, int position, String& url, int test_flags) {
  String text_w;
  if (test_flags & hyperlink_text_is_wide)
    text_w = text;
  else if (!to_wide(text, text_w))
    return false;
  int n = text_w.length_w();
  if (n == 0) return false;
  if (position < 0) position = 0;
  if (position >= n) position = n - 1;
  int start = url_span_start(text_w, position);
  if (!hyperlink_test(text_w, start, test_flags)) return false;
  url = text_w.substr_w(start, url_span_end(text_w, start) - start);
  if (test_flags & URL_EMAIL) mailto_prefix(url);
  return true;
}

bool EditboxControl::hyperlink_at_caret(String* url_out) {
  String url;
  if (has_normal_selection()) {
    // The selected text: a link as it is, else a web address or one
    // e-mail address with its scheme put in front.
    url = selection_text_w();
    if (hyperlink_test(url, 0, hyperlink_flags_8bit)) {
      mailto_prefix(url);
    } else if (looks_like_web_address(url)) {
      url.insert_w(L"http://", 0);
    } else if (is_email_address_w(url.c_str_w())) {
      url.insert_w(L"mailto:", 0);
    } else {
      return false;
    }
  } else {
    // At the caret, else just before it (the caret after a link's end).
    int test_flags = text_mode() == editbox_mode_utf16 ? hyperlink_flags_utf16 : hyperlink_flags_8bit;
    if (!hyperlink_at(layout.text, caret, url, test_flags) && !hyperlink_at(layout.text, caret - 1, url, test_flags))
      return false;
  }
  if (url_out) url_out->take(url);
  return true;
}

bool EditboxControl::hyperlink_open(const String& url, int open_flags) {
  String url_w = url;
  hyperlink_clean(url_w, open_flags);
  String reason;
  if (link_open(url_w, reason)) return true;
  if (!(open_flags & hyperlink_open_quiet)) open_failure_show(window, url_w, reason.c_str_w());
  return false;
}

bool EditboxControl::text_open_as_url() {
  String url_w = text_w();
  if (url_w.is_empty()) return false;
  if (!is_url_w(url_w.c_str_w())) url_w.insert_w(L"http://", 0);
  // A program is refused with its reason; a failed open is the caller's
  // to report.
  String reason;
  if (link_open(url_w, reason)) return true;
  if (link_targets_program_w(url_w)) open_failure_show(window, url_w, reason.c_str_w());
  return false;
}
