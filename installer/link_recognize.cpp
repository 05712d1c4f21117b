// Link recognition for the installer's page texts and support offer.
#include "installer/link_recognize.h"

#include <cstring>

#include "qx/core/chars.h"
#include "qx/core/mail_address.h"
#include "qx/core/url.h"

namespace {

// Decides whether a text is a link under the caller's flags and splits URLs into parts by scanning
// for separators. link_recognize tries the known starts and e-mail addresses, then file links,
// then the parsed parts with the scheme's rules and the host, and stops at the first step that
// decides. The search helper gives the end index when it finds nothing, so a missing part becomes
// an empty slice without a special case. Prefixes must be given in lower case, because the text
// alone is lowered for the comparison.
bool begins_nocase(const char* p, int n, const char* prefix) {
  int k = static_cast<int>(std::strlen(prefix));
  if (n < k) return false;
  for (int i = 0; i < k; i++)
    if (to_lower_ascii_char(static_cast<unsigned char>(p[i])) != prefix[i]) return false;
  return true;
}

bool begins_nocase(const String& text, const char* prefix) {
  return begins_nocase(text.c_str(), text.length, prefix);
}

// Index of the first character of `set` in p[from, n), else n.
int first_of(const char* p, int n, int from, const char* set) {
  // strchr also finds the set's own closing zero, so a zero byte in the text has to be ruled out
  // separately.
  for (int i = from; i < n; i++)
    if (std::strchr(set, p[i]) && p[i] != 0) return i;
  return n;
}

String piece(const char* p, int from, int to) {
  String s;
  // A start past the end is allowed and gives an empty text; callers rely on this when a separator
  // is missing.
  if (to > from) s.assign(p + from, to - from);
  return s;
}

// name=value pairs separated by '&' from p[from, n).
void query_split(const char* p, int n, int from, Deque<UrlQueryPair>& out) {
  // For "a=1&&b" this adds a with value 1, skips the empty piece between the two signs, and adds b
  // with an empty value. A start beyond n adds nothing.
  while (from < n) {
    int end = first_of(p, n, from, "&");
    // The search stops at this pair's end, so the next pair's "=" is not taken. The first "="
    // splits: "a=b=c" has the value "b=c".
    int equals = first_of(p, end, from, "=");
    if (end > from) {
      UrlQueryPair pair;
      pair.name = piece(p, from, equals);
      pair.value = piece(p, equals + 1, end);
      out.add(pair);
    }
    from = end + 1;
  }
}

// A Windows path: a drive letter or a "\\" share, and none of the
// characters a file name may not hold.
bool file_path_valid(const String& path) {
  const char* p = path.c_str();
  int n = path.length;
  int start;
  if (n >= 3 && is_alpha_ascii(static_cast<unsigned char>(p[0])) && p[1] == ':' && p[2] == '\\')
    start = 3;
  else if (n >= 3 && p[0] == '\\' && p[1] == '\\' && p[2] != '\\')
    start = 2;
  else
    return false;
  // Starts behind the drive's colon, since a colon is refused from here on: "C:\a:b" fails.
  for (int i = start; i < n; i++) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    if (c < 32 || std::strchr("<>\"|?*:", c)) return false;
  }
  return true;
}

// When decided stays false, the false result means no opinion, and the caller goes on to its wider
// flags.
bool link_recognize_email(const String& text, int flags, bool* decided) {
  *decided = false;
  const char* p = text.c_str();
  int end = first_of(p, text.length, 0, "> \t\r");
  String part = piece(p, 0, end);
  bool mailto = begins_nocase(part, "mailto:");
  if (mailto && !(flags & LINK_MAILTO)) {
    *decided = true;
    return false;
  }
  String address = mailto ? part.substr(7, part.length - 7) : part;
  if (address.length > 0 && address.c_str()[0] == '<') address = address.substr(1, address.length - 1);
  if (is_email_address(address.c_str())) {
    // A bare address is accepted unless LINK_MAILTO is set without LINK_EMAIL; in that case it
    // stays undecided.
    if (mailto || (flags & (LINK_MAILTO | LINK_EMAIL)) != LINK_MAILTO) {
      *decided = true;
      return true;
    }
  } else if (mailto) {
    *decided = true;
    return false;
  }
  return false;
}

// The scheme's rules; false when the URL is refused before its host.
bool scheme_allows(const String& text, const UrlParts& parts, int flags) {
  if (parts.scheme.is_empty()) {
    return (flags & LINK_ANY_HOST) || ((flags & LINK_WWW) && begins_nocase(text, "www."));
  }
  // The parser also takes "ftp:host" as this scheme, so the two slashes are demanded here. The
  // untrimmed text is tested, so leading blanks fail too.
  if (parts.scheme.equals_nocase("ftp")) return !(flags & LINK_NO_FTP) && begins_nocase(text, "ftp://");
  if (parts.scheme.equals_nocase("http")) return begins_nocase(text, "http://");
  if (parts.scheme.equals_nocase("https")) return begins_nocase(text, "https://");
  if (parts.scheme.equals_nocase("mailto")) return (flags & LINK_EMAIL) != 0;
  return true;
}

}  // namespace

bool UrlParts::parse(const String& text) {
  // Clears earlier results so that the object can be reused; a parse that fails may leave some
  // parts filled.
  scheme = user = password = host = path = String();
  port = 0;
  query.clear();
  String trimmed = text;
  trimmed.trim_left_whitespace();
  trimmed.trim_right_whitespace();
  const char* p = trimmed.c_str();
  int n = trimmed.length;
  int at = 0;
  // A "/", "?" or "@" before the colon means there is no scheme, as in "a/b:c".
  int colon = first_of(p, n, 0, ":/?@");
  if (colon < n && p[colon] == ':') {
    scheme = piece(p, 0, colon);
    at = colon + 1;
  }
  if (scheme.equals_nocase("mailto")) {
    if (at < n && p[at] == '<') {
      at++;
      if (n > at && p[n - 1] == '>') n--;
    }
  } else if (scheme.equals_nocase("file")) {
    while (at < n && p[at] == '/') at++;
    path = piece(p, at, n);
    return true;
  }
  if (at + 1 < n && p[at] == '/' && p[at + 1] == '/') {
    at += 2;
  } else if (at < n && p[at] == '/') {
    // One slash means a path without a host, which is accepted only behind a scheme.
    int query_at = first_of(p, n, at, "?");
    path = piece(p, at, query_at);
    query_split(p, n, query_at + 1, query);
    return !scheme.is_empty();
  }
  int host_end = first_of(p, n, at, "/?");
  int user_end = first_of(p, host_end, at, "@");
  if (user_end < host_end) {
    int password_at = first_of(p, user_end, at, ":");
    user = piece(p, at, password_at);
    password = piece(p, password_at + 1, user_end);
    at = user_end + 1;
  }
  int port_at = first_of(p, host_end, at, ":");
  host = piece(p, at, port_at);
  if (port_at < host_end) {
    long value = 0;
    for (int i = port_at + 1; i < host_end; i++) {
      if (p[i] < '0' || p[i] > '9') return false;
      value = value * 10 + (p[i] - '0');
      // Tested after each digit, so the value cannot overflow however many digits follow.
      if (value > 65535) return false;
    }
    port = static_cast<int>(value);
  }
  int query_at = first_of(p, n, host_end, "?");
  path = piece(p, host_end, query_at);
  query_split(p, n, query_at + 1, query);
  return !scheme.is_empty() || !host.is_empty();
}

bool link_prefix_known(const String& text, int pos, int flags) { return is_url_at(text, pos, flags); }

bool relative_link_valid(const String& text) {
  const char* p = text.c_str();
  int i = 0;
  while (i < text.length && is_alnum_ascii(static_cast<unsigned char>(p[i]))) i++;
  // A leading word followed by ":" or "@" reads as a scheme or user name, so "joe@host" is refused
  // while "docs/a:b" passes.
  if (i < text.length && (p[i] == ':' || p[i] == '@')) return false;
  String absolute("http://relative.invalid");
  if (text.length == 0 || p[0] != '/') absolute += "/";
  absolute += text;
  UrlParts parts;
  return parts.parse(absolute);
}

bool link_recognize(const String& text, int flags) {
  if (text.is_empty()) return false;
  // 1. A text without a known start: an e-mail address, or the wider flags.
  if (!link_prefix_known(text, 0, flags & ~(LINK_MAILTO | LINK_EMAIL))) {
    if (flags & (LINK_MAILTO | LINK_EMAIL)) {
      bool decided;
      bool accepted = link_recognize_email(text, flags, &decided);
      if (decided) return accepted;
    }
    if (!(flags & (LINK_ANY_HOST | LINK_RELATIVE))) return false;
  }
  // 2. A file link decides by its path.
  if ((flags & LINK_FILE) && begins_nocase(text, "file:///")) {
    String path = text.substr(8, text.length - 8);
    path.replace_all("/", "\\");
    return file_path_valid(path);
  }
  // 3. The parts, the scheme's rules, the host.
  UrlParts parts;
  if (!parts.parse(text)) return (flags & LINK_RELATIVE) && relative_link_valid(text);
  // Must come before the scheme's rules: "docs/a.htm" parses with the host "docs" and would be
  // refused there without LINK_ANY_HOST.
  if (parts.scheme.is_empty() && (flags & LINK_RELATIVE) && relative_link_valid(text)) return true;
  if (!scheme_allows(text, parts, flags)) return false;
  return is_valid_host_name(parts.host, 0);
}

bool link_recognize_w(const String& text_w, int flags) {
  String text = text_w;
  if (!text.to_multibyte(65001)) return false;
  return link_recognize(text, flags);
}
