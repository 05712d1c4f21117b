// Host-name validity and domain comparison.
#include <cstring>
#include <cwchar>

#include "qx/core/chars.h"
#include "qx/core/cstr.h"
#include "qx/core/url.h"

// Decides whether a text is an acceptable host name and whether two domains are equal or one lies
// under the other. Both public validity checks, for bytes and for UTF-16, run one template that
// trims, measures and counts labels, tries the IP address form, then checks label by label from
// left to right. The rules for a label depend on how many labels remain, so the last one is held
// to stricter rules than those before it.
bool is_host_char(unsigned ch) {
  return ch > 127 || is_alnum_ascii(static_cast<int>(ch)) || ch == '-' || ch == '.';
}

bool domain_matches(const char* host, const char* domain) {
  if (!host || !domain || !*host || !*domain) return false;
  int h = static_cast<int>(std::strlen(host)), d = static_cast<int>(std::strlen(domain));
  if (h == d) return cstr_equals_nocase(host, domain);
  return h > d && host[h - d - 1] == '.' && cstr_equals_nocase(host + h - d, domain);
}

bool domains_related(const char* a, const char* b) {
  return domain_matches(a, b) || domain_matches(b, a);
}

namespace {

template <class Unit>
struct Label {
  const Unit* p;
  int n;
};

// The argument remaining counts this label and those after it, so 1 means the last label.
template <class Unit>
bool label_valid(const Unit* p, int n, int remaining, bool wide) {
  if (n > 0 && (p[0] == '-' || p[n - 1] == '-')) return false;
  if (remaining == 1) {
    // In wide text such a label goes on to the letters-only check, where its hyphens fail.
    bool ace = !wide && n >= 4 && (p[0] | 0x20) == 'x' && (p[1] | 0x20) == 'n' && p[2] == '-' &&
               p[3] == '-';
    if (ace) {
      if (n < 5 || n > 64) return false;
      for (int i = 0; i < n; i++)
        if (!(p[i] < 0x80 && (is_alnum_ascii(p[i]) || p[i] == '-'))) return false;
      return true;
    }
    if (n < 2 || n > 32) return false;
    for (int i = 0; i < n; i++)
      if (!(p[i] < 0x80 && is_alpha_ascii(p[i]))) return false;
    return true;
  }
  if (n == 0) return false;
  for (int i = 0; i < n; i++) {
    unsigned c = static_cast<unsigned>(p[i]);
    // An underscore needs two more labels after it: "_x.example.com" passes, "_x.com" does not.
    if (!is_host_char(c) && !(c == '_' && remaining >= 3)) return false;
  }
  return true;
}

template <class Unit>
bool host_name_valid(const Unit* p, int n, int flags, bool wide, bool (*is_ip)(const Unit*, bool)) {
  if ((flags & HOST_TRAILING_DOT) && n > 0 && p[n - 1] == '.') n--;
  // The upper bound of 255 units also leaves room for the terminator in copy[256] below.
  if (n < ((flags & HOST_SHORT_NAMES) ? 2 : 4) || n >= 256) return false;
  int labels = 1;
  for (int i = 0; i < n; i++)
    if (p[i] == '.') labels++;
  if (labels < ((flags & HOST_SHORT_NAMES) ? 1 : 2)) {
    static const char localhost[] = "localhost";
    if (n != 9 || (flags & HOST_NO_LOCALHOST)) return false;
    for (int i = 0; i < 9; i++)
      if (p[i] >= 0x80 || to_lower_ascii_char(p[i]) != localhost[i]) return false;
    return true;
  }
  // A text that is no address falls through to the label checks, where a last label of digits
  // fails.
  if (!(flags & HOST_NO_IP_ADDRESS) && labels == 4) {
    Unit copy[256];
    for (int i = 0; i < n; i++) copy[i] = p[i];
    copy[n] = 0;
    if (is_ip(copy, false)) return true;
  }
  int start = 0, remaining = labels;
  // Runs to n inclusive, so that the end of the text closes the last label as a dot would.
  for (int i = 0; i <= n; i++) {
    if (i < n && p[i] != '.') continue;
    if (!label_valid(p + start, i - start, remaining, wide)) return false;
    remaining--;
    start = i + 1;
  }
  return true;
}

}  // namespace

// Bytes are read as unsigned, so those from 0x80 up do not turn negative and slip through the "<
// 0x80" tests.
bool is_valid_host_name(const String& name, int flags) {
  return host_name_valid<unsigned char>(reinterpret_cast<const unsigned char*>(name.data),
                                        name.length, flags, false,
                                        [](const unsigned char* t, bool exact) {
                                          return is_ip_address(reinterpret_cast<const char*>(t),
                                                               exact);
                                        });
}

bool is_valid_host_name_w(const String& name, int flags) {
  return host_name_valid<wchar_t>(reinterpret_cast<const wchar_t*>(name.data), name.length / 2,
                                  flags, true, is_ip_address_w);
}
