// Registry path texts: roots, last components and joins.
#include "qx/system/registry_paths.h"

#include <string>

namespace {

// Splits and joins registry path texts, once as templates over the character type, so that the
// 8-bit and UTF-16 forms cannot drift apart. The public functions copy a String into a standard
// string, run the template and write the result back. A full path is taken apart from both ends:
// the root comes off the front first, then the last component off what remains.
struct PathRoot {
  HKEY root;
  const char* long_name;
  const char* short_name;
};

// Searched in this order.
const PathRoot path_roots[] = {
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "HKLM"}, {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "HKCU"},
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", "HKCR"},   {HKEY_USERS, "HKEY_USERS", "HKU"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG", "HKCC"}, {HKEY_DYN_DATA, "HKEY_DYN_DATA", "HKDD"},
};

// Changes only a to z, so matching does not depend on the locale and works for both character
// types.
template <class C>
C ascii_upper(C c) {
  return c >= 'a' && c <= 'z' ? static_cast<C>(c - 'a' + 'A') : c;
}

// The length of the root name at `at` followed by a backslash or the end;
// 0 when the name does not stand there.
template <class C>
size_t root_name_at(const std::basic_string<C>& text, size_t at, const char* name) {
  size_t n = strlen(name);
  // Needs at <= text.size(), or the unsigned subtraction would wrap; root_split passes 1 only for
  // a text that is not empty.
  if (text.size() - at < n) return 0;
  // Only the text is raised to upper case, so the names in path_roots must be written in upper
  // case.
  for (size_t i = 0; i < n; ++i)
    if (ascii_upper(text[at + i]) != static_cast<C>(name[i])) return 0;
  if (at + n < text.size() && text[at + n] != '\\') return 0;
  return n;
}

template <class C>
HKEY root_split(std::basic_string<C>& text) {
  // One leading backslash is skipped, not several.
  size_t at = !text.empty() && text[0] == '\\' ? 1 : 0;
  for (const PathRoot& r : path_roots) {
    size_t n = root_name_at(text, at, r.long_name);
    if (!n) n = root_name_at(text, at, r.short_name);
    if (!n) continue;
    size_t cut = at + n;
    // For "\HKLM\Software\X", at is 1 and n is 4, so cut is 5, then 6 with the backslash, and
    // "Software\X" remains. For "HKLM" cut equals the size and the text becomes empty.
    if (cut < text.size()) ++cut;  // the backslash after the root
    text.erase(0, cut);
    return r.root;
  }
  return nullptr;
}

template <class C>
std::basic_string<C> split_last(std::basic_string<C>& text) {
  size_t slash = text.rfind(static_cast<C>('\\'));
  if (slash == std::basic_string<C>::npos) {
    std::basic_string<C> last;
    last.swap(text);
    return last;
  }
  // "Software\X" has its backslash at 8: last is "X" and the text keeps "Software". A trailing
  // backslash gives an empty last component.
  std::basic_string<C> last = text.substr(slash + 1);
  text.erase(slash);
  return last;
}

template <class C>
std::basic_string<C> join(std::basic_string<C> first, std::basic_string<C> second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  while (!first.empty() && first.back() == '\\') first.pop_back();
  // Backslashes at the seam are stripped on both sides before one is put in: "A\\" and "\B" give
  // "A\B".
  size_t lead = 0;
  while (lead < second.size() && second[lead] == '\\') ++lead;
  return first + static_cast<C>('\\') + second.substr(lead);
}

// A String without a buffer has null data, which std::string must not be given.
std::string narrow_of(const String& s) { return std::string(s.data ? s.data : "", s.length); }
std::wstring wide_of(const String& s) { return std::wstring(s.length > 0 ? s.c_str_w() : L"", s.length_w()); }

void set_narrow(String& out, const std::string& s) { out.assign(s.data(), static_cast<int>(s.size())); }
void set_wide(String& out, const std::wstring& s) {
  if (s.empty())
    out.clear();
  else
    out.assign_w(s.data(), static_cast<int>(s.size()));
}

}  // namespace

HKEY registry_root_split(String& path) {
  std::string text = narrow_of(path);
  HKEY root = root_split(text);
  // The text is written back only on a match, which keeps an unmatched path untouched.
  if (root) set_narrow(path, text);
  return root;
}

HKEY registry_root_split_w(String& path_w) {
  std::wstring text = wide_of(path_w);
  HKEY root = root_split(text);
  if (root) set_wide(path_w, text);
  return root;
}

String registry_path_split_last(String& path) {
  std::string text = narrow_of(path);
  String last;
  set_narrow(last, split_last(text));
  set_narrow(path, text);
  return last;
}

String registry_path_split_last_w(String& path_w) {
  std::wstring text = wide_of(path_w);
  String last;
  set_wide(last, split_last(text));
  set_wide(path_w, text);
  return last;
}

String registry_path_join(const String& first, const String& second) {
  String out;
  set_narrow(out, join(narrow_of(first), narrow_of(second)));
  return out;
}

String registry_path_join_w(const String& first, const String& second) {
  String out;
  set_wide(out, join(wide_of(first), wide_of(second)));
  return out;
}

// "HKLM\Software\X\Name" gives parent "Software\X" and last "Name"; "HKLM\Name" gives an empty
// parent. "HKLM" alone succeeds with both texts empty, so a caller that needs a name has to test
// last as well as the root.
HKEY registry_path_split_root_and_last(const String& path, String& parent, String& last) {
  parent = path;
  HKEY root = registry_root_split(parent);
  if (!root) {
    parent.clear();
    last.clear();
    return nullptr;
  }
  last = registry_path_split_last(parent);
  return root;
}

HKEY registry_path_split_root_and_last_w(const String& path_w, String& parent_w, String& last_w) {
  parent_w = path_w;
  HKEY root = registry_root_split_w(parent_w);
  if (!root) {
    parent_w.clear();
    last_w.clear();
    return nullptr;
  }
  last_w = registry_path_split_last_w(parent_w);
  return root;
}
