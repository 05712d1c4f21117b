// Checks of setting values read from skin and settings files
// (setting_value_check.h).
#include "qx/forms/setting_value_check.h"

#include <windows.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "qx/forms/qx_config.h"

namespace {

// A scroll bar of a settings page runs from 0 to 100 unless its element
// names other bounds; a setting not shown unscaled keeps a hundredth of it.
constexpr double check_scroll_low = 0;
constexpr double check_scroll_high = 100;
// Turns a scroll bar position into the stored fraction: position 50 becomes 0.5.
constexpr double check_scroll_fraction = 0.01;
// Page bounds written in seconds are multiplied by this to match a setting stored in milliseconds.
constexpr double check_seconds_to_value = 1000;

bool check_is_blank(char c) { return c == ' ' || c == '\t'; }

// The text without blanks at either end.
String check_trimmed(const String& text) {
  const char* begin = text.c_str();
  const char* end = begin + text.length;
  while (begin < end && check_is_blank(*begin)) ++begin;
  while (end > begin && check_is_blank(end[-1])) --end;
  String out;
  // A text of blanks alone leaves both pointers at the same place, and the result is an empty
  // string.
  if (end > begin) out.append(begin, static_cast<int>(end - begin));
  return out;
}

// A finite number that is all of the text.
bool check_number(const String& text, double& out) {
  String t = check_trimmed(text);
  if (t.is_empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(t.c_str(), &end);
  // The number has to reach the end of the trimmed text, so "12px" is refused. Overflow such as
  // "1e999" yields infinity, and it is refused along with "inf" and "nan".
  if (end != t.c_str() + t.length || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// A whole number (sign and digits) that is all of the text; beyond the
// 32-bit range it is held at its end.
bool check_whole_number(const String& text, int64_t& out) {
  String t = check_trimmed(text);
  const char* p = t.c_str();
  if (*p == '+' || *p == '-') ++p;
  // Refuses an empty text and a lone sign. The digit loop then rules out "1.5" and "1e3", so
  // strtoll cannot stop part of the way through.
  if (!*p) return false;
  for (const char* q = p; *q; ++q)
    if (*q < '0' || *q > '9') return false;
  errno = 0;
  long long v = std::strtoll(t.c_str(), nullptr, 10);
  // strtoll itself stops at the ends of the 64-bit range, so even a very long row of digits lands
  // correctly here: "99999999999" becomes 2147483647.
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  out = v;
  return true;
}

// Letter case and outer blanks do not matter. A text in neither list returns false and leaves
// "out" as it was.
bool check_boolean_word(const String& text, bool& out) {
  String t = check_trimmed(text);
  static const char* const yes[] = {"1", "y", "yes", "t", "true"};
  static const char* const no[] = {"0", "n", "no", "f", "false"};
  for (const char* w : yes)
    if (t.equals_nocase_str(String(w))) {
      out = true;
      return true;
    }
  for (const char* w : no)
    if (t.equals_nocase_str(String(w))) {
      out = false;
      return true;
    }
  return false;
}

// The numbers of the first "incdec='a,b'" of the page fragment: true with
// two or more.
bool check_incdec_bounds(const char* form, double& low, double& high) {
  const char* at = std::strstr(form, "incdec='");
  if (!at) return false;
  // Steps over the 8 characters of the search string, to the first character after the opening
  // quote.
  at += 8;
  const char* stop = std::strchr(at, '\'');
  if (!stop) return false;
  double numbers[2];
  int n = 0;
  const char* p = at;
  // Stops after two numbers, so further ones in the list are ignored. "incdec='0,500'" gives 0 and
  // 500, while "incdec='5'" ends with one number and fails below.
  while (p < stop && n < 2) {
    char* end = nullptr;
    double v = std::strtod(p, &end);
    // Refuses a part that is no number, or one that runs past the closing quote. The caller's
    // bounds are written after both numbers are read, so a failure leaves them alone.
    if (end == p || end > stop || !std::isfinite(v)) return false;
    numbers[n++] = v;
    p = end;
    if (p < stop && *p == ',') ++p;
  }
  if (n < 2) return false;
  low = numbers[0];
  high = numbers[1];
  return true;
}

// A "name=number" inside the element [begin, end); false when absent.
bool check_element_number(const char* begin, const char* end, const char* name, double& out) {
  size_t length = std::strlen(name);
  for (const char* p = begin; p + length < end; ++p) {
    if (std::strncmp(p, name, length) != 0 || p[length] != '=') continue;
    // The name must not be the tail of a longer one: looking for "min", this passes over "xmin=".
    if (p > begin && (std::isalnum(static_cast<unsigned char>(p[-1])) || p[-1] == '_')) continue;
    char* stop = nullptr;
    double v = std::strtod(p + length + 1, &stop);
    if (stop == p + length + 1 || !std::isfinite(v)) return false;
    out = v;
    return true;
  }
  return false;
}

// The bounds of the fragment's scroll bar element: true when it has one.
bool check_scroll_bounds(const char* form, double& low, double& high) {
  for (const char* p = std::strstr(form, "scroll"); p; p = std::strstr(p + 1, "scroll")) {
    if (p > form && (std::isalnum(static_cast<unsigned char>(p[-1])) || p[-1] == '_')) continue;
    const char* q = p + 6;
    while (check_is_blank(*q)) ++q;
    // The word counts as an element when a brace follows it, with or without blanks; in "scrollbar
    // {" the next character is "b", and the search goes on.
    if (*q != '{') continue;
    const char* end = std::strchr(q, '}');
    if (!end) end = q + std::strlen(q);
    low = check_scroll_low;
    high = check_scroll_high;
    // The defaults are set first and the results of these two calls are ignored, because a bound
    // that is absent or unreadable simply keeps its default. "scroll{max=50}" gives 0 to 50.
    check_element_number(q, end, "min", low);
    check_element_number(q, end, "max", high);
    return true;
  }
  return false;
}

// Relies on the whole-number types lying next to each other in VarType, from VAR_CHAR to
// VAR_UINT64.
bool check_type_is_whole(VarType t) { return t >= VAR_CHAR && t <= VAR_UINT64; }
bool check_type_is_real(VarType t) { return t == VAR_FLOAT || t == VAR_DOUBLE; }

// Applies both ranges where both exist, the setting's own first and the control's second. With 0
// to 10 of its own and a control of 0 to 5, the value 8 passes the first and becomes 5 in the
// second.
double check_clamped(const Quillox_Setting* s, double v) {
  if (s->minimum.type != VAR_NULL && s->maximum.type != VAR_NULL) {
    double lo = s->minimum.to_double(), hi = s->maximum.to_double();
    if (v < lo) v = lo;
    if (v > hi) v = hi;
  }
  double lo, hi;
  if (setting_control_range(s, lo, hi)) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
  }
  return v;
}

}  // namespace

bool setting_control_range(const Quillox_Setting* setting, double& low, double& high) {
  if (!setting || !setting->form) return false;
  double lo, hi;
  // Edit box bounds take precedence; the scroll bar is looked for when there are none. The units
  // differ: "incdec='1,60'" on a setting in seconds gives 1000 to 60000, while a plain scroll bar
  // gives 0 to 1 unless the setting is absolute.
  if (check_incdec_bounds(setting->form, lo, hi)) {
    if (setting->flags & SETTING_SECONDS) {
      lo *= check_seconds_to_value;
      hi *= check_seconds_to_value;
    }
  } else if (check_scroll_bounds(setting->form, lo, hi)) {
    if (!(setting->flags & SETTING_ABSOLUTE)) {
      lo *= check_scroll_fraction;
      hi *= check_scroll_fraction;
    }
  } else {
    return false;
  }
  // Reversed bounds count as no range, since clamping to them would make no sense. The caller's
  // variables are written after this test.
  if (lo > hi) return false;
  low = lo;
  high = hi;
  return true;
}

bool outside_setting_value(const Quillox_Setting* setting, const String& stored_text, Var& out) {
  if (!setting) return false;
  String text = stored_text;
  // Deciphering comes before unescaping and works on a copy, so the caller's stored text stays
  // unchanged.
  if ((setting->flags & SETTING_ENCIPHERED) && !decipher_setting_text(text, 0)) return false;
  if (setting->flags & SETTING_ESCAPED) text.unescape_hex();
  // The type of the default value decides which check applies and which type the result gets.
  VarType type = setting->default_value.type;
  if (type == VAR_BOOL) {
    bool b;
    if (!check_boolean_word(text, b)) return false;
    out.bool_set(b);
    return true;
  }
  if (check_type_is_whole(type)) {
    int64_t n;
    if (!check_whole_number(text, n)) return false;
    // The number is already held to the 32-bit range, which a double represents exactly, so the
    // detour through double loses nothing.
    double v = check_clamped(setting, static_cast<double>(n));
    // Bounds can be fractions, so the clamped value is rounded to a whole number before it is
    // converted to the setting's type.
    out.from_text_set(String::from_format("%lld", static_cast<long long>(std::llround(v))).c_str(), type);
    return true;
  }
  if (check_type_is_real(type)) {
    double v;
    if (!check_number(text, v)) return false;
    out.double_set(check_clamped(setting, v));
    // The clamped value is a double at first; a float setting gets it converted through its text
    // form.
    if (type != VAR_DOUBLE) out.from_text_set(out.to_string().c_str(), type);
    return true;
  }
  // The remaining types, text among them, are taken without a check or a clamp.
  out.from_text_set(text.c_str(), type);
  return true;
}

bool outside_settings_file_size_ok(const String& path_w) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path_w.c_str_w(), GetFileExInfoStandard, &data)) return true;
  // The size comes in two 32-bit halves. Without the high one, a file of 4 GB and one byte would
  // count as a single byte and pass the limit.
  int64_t size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return size <= outside_settings_file_limit;
}
