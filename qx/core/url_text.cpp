// URLs in text: recognising a URL start, its end, the span around a caret,
// and file URLs.
#include <cstring>
#include <cwchar>

#include "qx/core/chars.h"
#include "qx/core/html_entities.h"
#include "qx/core/url.h"
#include "qx/core/mail_address.h"

// Both ends of the range test matter: callers pass a UTF-16 unit or the code of a decoded entity,
// which can exceed 255, and strchr is reached only for codes below 128. Code 0 already counts
// through c <= 32, so the terminator that strchr would also find adds nothing.
bool is_url_delimiter(int c) {
  if (c < 0 || c > 255) return false;
  return c <= 32 || c == 0xA0 || (c < 128 && std::strchr("[]<>()\"", c) && c != 0);
}

namespace {

// The prefix must be given in lower case, because only the text is folded. Codes from 128 up fail
// before folding, so no wide unit can pass for an ASCII letter.
template <class Unit>
bool prefix_at(const Unit* p, int n, int pos, const char* prefix) {
  int k = static_cast<int>(std::strlen(prefix));
  if (n - pos < k) return false;
  for (int i = 0; i < k; i++) {
    unsigned c = static_cast<unsigned>(p[pos + i]);
    if (c >= 128 || to_lower_ascii_char(static_cast<int>(c)) != prefix[i]) return false;
  }
  return true;
}

// p and n count units, bytes or UTF-16, while text is the same data as a String and serves only to
// cut out the e-mail candidate. wide must agree with Unit, since it picks the matching substr and
// address check.
template <class Unit>
bool url_at(const Unit* p, int n, int pos, int flags, const String& text, bool wide) {
  if (pos < 0 || pos >= n) return false;
  if (prefix_at(p, n, pos, "http://") || prefix_at(p, n, pos, "https://")) return true;
  if (!(flags & URL_NO_FTP) && prefix_at(p, n, pos, "ftp://")) return true;
  if ((flags & URL_MAILTO) && prefix_at(p, n, pos, "mailto:")) return true;
  if ((flags & URL_FILE) && prefix_at(p, n, pos, "file:///")) return true;
  if ((flags & URL_WWW) && prefix_at(p, n, pos, "www.") && (pos == 0 || p[pos - 1] != '/'))
    return true;
  // Tried last, as it copies text. The candidate ends at '>', a blank, a line break or 0xA0, a
  // smaller set than is_url_delimiter, so '<' or '(' stays in and is judged by the address check.
  if (flags & URL_EMAIL) {
    int end = pos;
    while (end < n && p[end] != '>' && p[end] != ' ' && p[end] != '\t' && p[end] != '\r' &&
           p[end] != '\n' && static_cast<unsigned>(p[end]) != 0xA0)
      end++;
    if (wide) {
      String part = text.substr_w(pos, end - pos);
      return is_email_address_w(part.c_str_w());
    }
    String part = text.substr(pos, end - pos);
    return is_email_address(part.c_str());
  }
  return false;
}

template <class Unit>
int delimiter_at_or_after(const Unit* p, int n, int pos) {
  if (pos < 0) pos = 0;
  for (int i = pos; i < n; i++)
    if (is_url_delimiter(static_cast<int>(static_cast<unsigned>(p[i])))) return i;
  return n;
}

}  // namespace

bool is_url_at(const String& text, int pos, int flags) {
  return url_at(reinterpret_cast<const unsigned char*>(text.data), text.length, pos, flags, text,
                false);
}

bool is_url_at_w(const String& text, int pos, int flags) {
  return url_at(reinterpret_cast<const wchar_t*>(text.data), text.length / 2, pos, flags, text,
                true);
}

int url_end(const String& text, int pos, int flags) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data);
  int n = text.length;
  if (pos < 0) pos = 0;
  // Example with URL_END_AT_ENTITY: in "a?x=1&gt;b" the entity at index 5 decodes to '>', so the
  // answer is 5 and the '&' stays outside the URL. "&amp;" decodes to no delimiter and is stepped
  // over whole.
  for (int i = pos; i < n; i++) {
    if (is_url_delimiter(p[i])) return i;
    if ((flags & URL_END_AT_ENTITY) && p[i] == '&') {
      int at = i + 1, code;
      // An entity counts only when its ';' is present; otherwise the '&' is an ordinary character
      // of the URL.
      if (read_html_entity(text, at, code) && at < n && p[at] == ';') {
        if (is_url_delimiter(code)) return i;
        i = at;  // the ';'
      }
    }
  }
  return n;
}

// On success *pos is the start of the URL, not its end, so a caller looping over a text must step
// past the URL before calling again. A null or negative position starts at 0.
bool find_next_url(const String& text, int* pos, String* url, int flags) {
  int i = pos && *pos > 0 ? *pos : 0;
  for (; i < text.length; i++) {
    if (is_url_at(text, i, flags)) {
      if (pos) *pos = i;
      if (url) *url = text.substr(i, url_end(text, i, flags) - i);
      return true;
    }
  }
  if (pos) *pos = text.length;
  return false;
}

int url_span_start(const String& text_w, int pos) {
  const wchar_t* p = reinterpret_cast<const wchar_t*>(text_w.data);
  int n = text_w.length / 2;
  // A caret behind the last unit is judged from that unit. For an empty text pos becomes -1, the
  // loop does not run and the answer is 0.
  if (pos >= n) pos = n - 1;
  for (int i = pos; i > 0; i--)
    if (is_url_delimiter(p[i])) return i + 1;
  return 0;
}

int url_span_end(const String& text_w, int pos) {
  return delimiter_at_or_after(reinterpret_cast<const wchar_t*>(text_w.data), text_w.length / 2,
                               pos);
}

// Any colon counts, the one before a port too.
bool url_lacks_scheme_w(const wchar_t* text) { return !text || !std::wcschr(text, L':'); }

bool looks_like_web_address(const String& text_w) {
  const wchar_t* p = reinterpret_cast<const wchar_t*>(text_w.data);
  int n = text_w.length / 2;
  for (int i = 0; i < n; i++)
    if (p[i] <= 32 || p[i] == 0xA0) return false;
  // The host runs to the port, path, query or fragment.
  int host_end = 0;
  // For "example.com:8080/a" host_end is 11; the port scan then stops at the '/' at index 16.
  while (host_end < n && p[host_end] != ':' && p[host_end] != '/' && p[host_end] != '?' && p[host_end] != '#')
    host_end++;
  int rest = host_end;
  if (rest < n && p[rest] == ':') {
    // Only a port may follow a colon (anything else is a scheme).
    int digits = 0;
    for (rest++; rest < n && p[rest] >= '0' && p[rest] <= '9'; rest++) digits++;
    // "mailto:x" fails here with no digits, "a.com:80x" because of what follows them.
    if (digits == 0 || (rest < n && p[rest] != '/' && p[rest] != '?' && p[rest] != '#')) return false;
  }
  bool dotted = false;
  for (int i = 0; i < host_end; i++)
    if (p[i] == '.') dotted = true;
  if (!dotted) return false;
  return is_valid_host_name_w(text_w.substr_w(0, host_end), HOST_NO_LOCALHOST);
}

String& file_url_to_path(String& out, const wchar_t* url) {
  // out is emptied before url is read, so url must not point into out.
  out.clear();
  if (!url) return out;
  const wchar_t* p = url;
  bool file = true;
  const char* scheme = "file:";
  for (int i = 0; scheme[i]; i++)
    if (p[i] >= 128 || to_lower_ascii_char(p[i]) != scheme[i]) file = false;
  if (file) {
    p += 5;
    while (*p == L'/') p++;
    // A '?' is kept here, unlike in the branch for other schemes.
    out.assign_w(p);
  } else {
    const wchar_t* mark = std::wcspbrk(p, L":/");
    if (!mark) return out;
    p = mark + 1;
    while (*p == L'/') p++;
    const wchar_t* slash = std::wcschr(p, L'/');
    if (!slash) return out;
    const wchar_t* query = std::wcschr(slash + 1, L'?');
    int n = query ? static_cast<int>(query - slash - 1) : static_cast<int>(std::wcslen(slash + 1));
    if (n > 0) out.assign_w(slash + 1, n);
  }
  out.url_decode_w();
  return out;
}

void url_file_name_w(String& out, const wchar_t* url) {
  file_url_to_path(out, url);
  const wchar_t* p = reinterpret_cast<const wchar_t*>(out.data);
  int n = out.length / 2, cut = -1;
  // The path is already decoded, so a separator written as "%2F" or "%5C" cuts as well. A path
  // ending in a separator has no file name and gives an empty result.
  for (int i = 0; i < n; i++)
    if (p[i] == L'/' || p[i] == L'\\') cut = i;
  if (cut >= 0) {
    if (cut + 1 == n) out.clear();
    else out.keep_range_w(cut + 1, n - cut - 1);
  }
}
