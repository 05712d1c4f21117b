// File names made safe for mail and web contexts.
#include <cwchar>

#include "qx/core/string.h"
#include "qx/core/digest.h"

namespace {

bool is_safe_unit(wchar_t u) {
  return u >= 33 && u <= 126 && !std::wcschr(L"?%&_<>,:;'|", u);
}

bool all_safe(const wchar_t* p, int n) {
  for (int i = 0; i < n; i++)
    if (!is_safe_unit(p[i])) return false;
  return true;
}

}  // namespace

bool String::hash_unsafe_name_w() {
  const wchar_t* p = reinterpret_cast<const wchar_t*>(data);
  int n = length / 2;
  if (all_safe(p, n)) return true;
  int dot = -1;
  for (int i = 0; i < n; i++)
    if (p[i] == L'.') dot = i;
  // The extension stays only when it is safe itself; a name without one is
  // replaced whole.
  if (dot >= 0 && !all_safe(p + dot, n - dot)) dot = -1;
  String digits = md5_hex(data, length);
  String result;
  result.assign_widened(digits.data, digits.length);
  if (dot >= 0) result.append_w(p + dot, n - dot);
  take(result);
  return true;
}
