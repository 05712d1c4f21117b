// The checked formatter.
#include "installer/checked_format.h"

#include <cstdio>
#include <cwchar>

namespace {

// Expands a format text with typed arguments, passing to the run time's formatter only conversions
// whose kind of argument has been checked. The main loop copies plain text, measures each
// conversion, takes the next argument position for it and then either formats it or copies it as
// written. Because each conversion is rebuilt and formatted with its own single argument, the
// script's text never reaches the run time's formatter as a whole.
constexpr int SPEC_MAX = 32;

bool is_flag(wchar_t c) { return c == L'-' || c == L'+' || c == L' ' || c == L'0' || c == L'#'; }
bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The length of the conversion that starts at p[0] == '%': flags, width,
// precision and one conversion character (0 when the text ends first).
int conversion_length(const wchar_t* p, int n) {
  int i = 1;
  while (i < n && is_flag(p[i])) i++;
  while (i < n && is_digit(p[i])) i++;
  if (i < n && p[i] == L'.') {
    i++;
    while (i < n && is_digit(p[i])) i++;
  }
  // The count includes the "%" and the conversion character: "%-5.2d" gives 6, while "%-5." ends
  // too early and gives 0.
  return i < n ? i + 1 : 0;
}

bool matches(wchar_t conversion, const FormatArgument& a) {
  switch (conversion) {
    case L'd':
    case L'i':
      return a.kind == FormatArgument::NUMBER;
    case L's':
      return a.kind == FormatArgument::TEXT;
    case L'c':
      return a.kind == FormatArgument::CHARACTER;
    // A "*" width ends up here as well: "%*d" is read as the conversion "%*", copied as it is, and
    // the "d" follows as plain text.
    default:
      return false;
  }
}

// One honoured conversion through the run time's formatter.
void append_conversion(String& out, const wchar_t* spec, int length, const FormatArgument& a) {
  wchar_t format[SPEC_MAX + 2];
  // At most 30 characters are kept before the conversion, which leaves room for the added "l", the
  // conversion character and the closing null in the 34 places.
  int k = length - 1 < SPEC_MAX - 2 ? length - 1 : SPEC_MAX - 2;
  for (int i = 0; i < k; i++) format[i] = spec[i];
  wchar_t conversion = spec[length - 1];
  if (conversion == L's') format[k++] = L'l';  // the text is UTF-16
  if (conversion == L'c') format[k++] = L'l';
  format[k++] = conversion;
  format[k] = 0;
  if (a.kind == FormatArgument::NUMBER) {
    out.append_format_w(format, a.number);
  } else if (a.kind == FormatArgument::TEXT) {
    out.append_format_w(format, a.text ? a.text : L"");
  } else {
    out.append_format_w(format, static_cast<wint_t>(a.character));
  }
}

}  // namespace

String format_checked_w(const String& format_w, const FormatArgument* arguments, int count) {
  String out;
  const wchar_t* p = format_w.c_str_w();
  int n = format_w.length_w();
  int next = 0;
  int i = 0;
  while (i < n) {
    if (p[i] != L'%') {
      int start = i;
      while (i < n && p[i] != L'%') i++;
      out.append_w(p + start, i - start);
      continue;
    }
    if (i + 1 < n && p[i + 1] == L'%') {
      out.append_wchar(L'%');
      i += 2;
      continue;
    }
    int length = conversion_length(p + i, n - i);
    if (length == 0) {  // a lone "%" at the end
      out.append_w(p + i, n - i);
      break;
    }
    // The position is used up even when the conversion is refused: with the single number 5, "%x
    // %d" comes out unchanged, since "%x" took the number's place.
    int position = next++;
    if (position < count && length <= SPEC_MAX - 3 && matches(p[i + length - 1], arguments[position]))
      append_conversion(out, p + i, length, arguments[position]);
    else
      out.append_w(p + i, length);
    i += length;
  }
  return out;
}
