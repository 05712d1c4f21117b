// Numbers to text: decimal integers, thousands grouping, hexadecimal,
// floating point and byte sizes.
#include <cstdio>
#include <cstring>
#include <string>

#include "qx/core/number_text.h"
#include "qx/core/string.h"

namespace {

// Decimal digits of an unsigned value, written backwards from `end`;
// returns the first character.
char* digits_backwards(char* end, uint64_t v) {
  char* p = end;
  // The body runs before the test so that zero still yields one digit, "0".
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  return p;
}

// Decimal text of a signed or unsigned value into buf (at least 24 bytes);
// returns the length. Not terminated.
int int64_text(char* buf, int64_t v) {
  // Room for the longest result: 20 digits for a 64-bit unsigned value, or 19 digits and a minus
  // sign.
  char tmp[24];
  char* end = tmp + sizeof tmp;
  // The negation is done in unsigned arithmetic because the smallest int64_t has no positive
  // counterpart and negating it directly would overflow.
  uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  char* p = digits_backwards(end, magnitude);
  if (v < 0) *--p = '-';
  int n = static_cast<int>(end - p);
  std::memcpy(buf, p, n);
  return n;
}

// Separate from int64_text because values above the largest int64_t would come out negative there.
// The text is not terminated, and callers pass the returned length on.
int uint64_text(char* buf, uint64_t v) {
  char tmp[24];
  char* end = tmp + sizeof tmp;
  char* p = digits_backwards(end, v);
  int n = static_cast<int>(end - p);
  std::memcpy(buf, p, n);
  return n;
}

String widened(const char* p, int n) {
  String s;
  s.assign_widened(p, n);
  return s;
}

bool append_widened(String& s, const char* p, int n) {
  // Holds 32 units and n is not checked, so callers must stay within that. The int passed by
  // append_int_w needs at most 11.
  wchar_t w[32];
  // Going through unsigned char keeps bytes above 127 from being sign-extended.
  for (int i = 0; i < n; i++) w[i] = static_cast<unsigned char>(p[i]);
  return s.append_w(w, n);
}

template <typename C>
bool is_digit_unit(C c) {
  return c >= '0' && c <= '9';
}

// Thousands grouping over units of type C (char or char16_t), into `out`.
// Returns false when the text has no digit (then nothing is to change).
template <typename C>
bool group_units(const C* u, int n, bool group_four_digits, std::basic_string<C>& out) {
  int first = 0;
  while (first < n && !is_digit_unit(u[first])) first++;
  // Returns before out is touched, and the callers then leave their String unchanged.
  if (first == n) return false;
  out.clear();
  // Reserves room for the added commas up front, so the insertions below need not reallocate.
  out.reserve(n + n / 3 + 1);
  // Commas already present anywhere in the text are dropped first, so grouping a grouped number
  // does not double them.
  for (int i = 0; i < n; i++)
    if (u[i] != ',') out.push_back(u[i]);
  // Dropping commas may have moved the first digit, so it is looked up again. One is known to
  // exist, so this loop needs no bound.
  first = 0;
  while (!is_digit_unit(out[first])) first++;
  // The integer part is the run of digits at `first` (it ends at a '.' for a
  // number with a fraction).
  int end = first;
  while (end < static_cast<int>(out.size()) && is_digit_unit(out[end])) end++;
  int digits = end - first;
  // Still true when no comma is inserted, because old ones may have been dropped: "1,234" becomes
  // "1234" unless four digits are to be grouped.
  if (digits <= (group_four_digits ? 3 : 4)) return true;
  // Works from the right so that an insertion does not shift the places still to come. For
  // "1234567" point goes from 7 to 4, giving "1234,567", then to 1, giving "1,234,567", and stops.
  for (int point = end; point - first >= 4;) {
    point -= 3;
    if (is_digit_unit(out[point - 1])) out.insert(out.begin() + point, C(','));
  }
  return true;
}

void strip_fraction_zeros(char* buf, int& n) {
  // Without a point the zeros are part of the integer and must stay, or "100" would become "1".
  if (std::memchr(buf, '.', n) == nullptr) return;
  while (n > 0 && buf[n - 1] == '0') n--;
  // Once the fraction is gone the point goes too: "3.000000" ends as "3", while "2.500000" ends as
  // "2.5".
  if (n > 0 && buf[n - 1] == '.') n--;
}

// The double text rule shared by the 8-bit and UTF-16 forms; returns the
// length written into buf (512 bytes).
int double_text(char* buf, double x, int precision) {
  if (x == 0) x = 0.0;  // -0.0 becomes 0.0
  int n;
  if (precision < 0) {
    n = std::snprintf(buf, 512, "%.6f", x);
  } else {
    n = std::snprintf(buf, 512, "%.*f", precision, x);
  }
  if (n < 0) return 0;
  // snprintf returns the length the full text would have had, which a large precision can push
  // past the buffer. At most 511 characters and the terminator were really written.
  if (n > 511) n = 511;
  if (precision < 0) strip_fraction_zeros(buf, n);
  return n;
}

}  // namespace

// ---- integers ----

String String::from_int(int i) {
  String s;
  s.int_set(i);
  return s;
}

void String::int_set(int i) {
  char buf[48];
  // The length is passed explicitly because int64_text writes no terminator.
  assign(buf, int64_text(buf, i));
}

bool String::append_int(int i) {
  char buf[48];
  return append(buf, int64_text(buf, i));
}

String String::from_int_w(int i) {
  String s;
  s.int_w_set(i);
  return s;
}

void String::int_w_set(int i) {
  char buf[48];
  assign_widened(buf, int64_text(buf, i));
}

bool String::append_int_w(int i) {
  char buf[48];
  return append_widened(*this, buf, int64_text(buf, i));
}

String String::from_int64(int64_t v) {
  char buf[80];
  String s;
  s.assign(buf, int64_text(buf, v));
  return s;
}

bool String::append_int64(int64_t v) {
  char buf[80];
  return append(buf, int64_text(buf, v));
}

String String::from_uint64(uint64_t v) {
  char buf[80];
  String s;
  s.assign(buf, uint64_text(buf, v));
  return s;
}

String String::from_int64_w(int64_t v) {
  char buf[80];
  return widened(buf, int64_text(buf, v));
}

String String::from_uint64_w(uint64_t v) {
  char buf[80];
  return widened(buf, uint64_text(buf, v));
}

String String::from_int64_grouped(int64_t v) {
  String s = from_int64(v);
  // With false a four-digit number stays plain: 1234 gives "1234" and 12345 gives "12,345".
  s.group_thousands(false);
  return s;
}

String String::from_int64_grouped_w(int64_t v) {
  String s = from_int64_w(v);
  s.group_thousands_w(false);
  return s;
}

// Writes the grouped text straight into buf, without a String, and returns its length. No
// terminator is added. The longest result is 26 characters: a minus sign, 19 digits and 6 commas.
int int64_grouped_text(char* buf, int64_t v) {
  char tmp[24];
  char* end = tmp + sizeof tmp;
  uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  char* first = digits_backwards(end, magnitude);
  int digits = static_cast<int>(end - first);
  char* w = buf;
  if (v < 0) *w++ = '-';
  // A four-digit number stays ungrouped; longer ones take a comma before
  // each group of three from the right.
  int lead = digits <= 4 ? digits : (digits % 3 == 0 ? 3 : digits % 3);
  std::memcpy(w, first, static_cast<size_t>(lead));
  w += lead;
  // lead takes the digits that do not fill a group, so what remains is a multiple of three and p
  // lands exactly on end. 1234567 has lead 1 and gives "1", ",234", ",567"; 123456 has lead 3,
  // which avoids a comma in front.
  for (const char* p = first + lead; p < end; p += 3) {
    *w++ = ',';
    w[0] = p[0];
    w[1] = p[1];
    w[2] = p[2];
    w += 3;
  }
  return static_cast<int>(w - buf);
}

void String::group_thousands(bool group_four_digits) {
  std::string out;
  // An empty String, or one with no digit, is left as it is.
  if (!group_units<char>(data, length, group_four_digits, out)) return;
  assign(out.data(), static_cast<int>(out.size()));
}

void String::group_thousands_w(bool group_four_digits) {
  std::u16string out;
  // length counts bytes also for UTF-16 text, so it is halved to get units.
  int units = length / 2;
  if (!group_units<char16_t>(reinterpret_cast<const char16_t*>(data), units, group_four_digits, out)) return;
  assign_w(reinterpret_cast<const wchar_t*>(out.data()), static_cast<int>(out.size()));
}

// ---- hexadecimal ----

String String::from_hex64(uint64_t v, int width) {
  String s;
  s.hex64_set(v, width);
  return s;
}

void String::hex64_set(uint64_t v, int width) {
  // One digit per four bits, so 16 hold any 64-bit value. They are collected lowest first and
  // reversed when copied out.
  char digits[16];
  int n = 0;
  do {
    digits[n++] = "0123456789ABCDEF"[v & 0xF];
    v >>= 4;
  } while (v != 0);
  // width is a minimum and never cuts digits off: 0x1F with width 4 has n = 2 and pad = 2 and
  // gives "001F", with width 1 it gives "1F".
  int total = width > n ? width : n;
  char* p = length_set(total);
  int pad = total - n;
  std::memset(p, '0', pad);
  for (int i = 0; i < n; i++) p[pad + i] = digits[n - 1 - i];
}

// Writes exactly n digits, padded with zeros and not terminated, and uses up the value as it goes:
// 0x1234ABCD with n = 4 writes "ABCD" and leaves 0x1234 in *value, ready for a further call that
// writes the higher digits.
void format_hex_digits(uint32_t* value, char* buffer, int n) {
  for (int i = n - 1; i >= 0; i--) {
    buffer[i] = "0123456789ABCDEF"[*value & 0xF];
    *value >>= 4;
  }
}

// ---- floating point ----

void String::double_set(double x, int precision) {
  char buf[512];
  assign(buf, double_text(buf, x, precision));
}

String String::from_double(double x, int precision) {
  String s;
  s.double_set(x, precision);
  return s;
}

bool String::append_double(double x, int precision) {
  char buf[512];
  return append(buf, double_text(buf, x, precision));
}

// Formats first and groups afterwards. The digit run ends at the point, so the fraction gets no
// commas: 1234567.25 with a negative precision gives "1,234,567.25".
void String::double_grouped_set(double x, int precision) {
  double_set(x, precision);
  group_thousands(false);
}

String String::from_double_grouped(double x, int precision) {
  String s;
  s.double_grouped_set(x, precision);
  return s;
}

// The text is made in 8-bit form by the shared rule and then widened, so both widths give the same
// characters.
void String::double_w_set(double x, int precision) {
  char buf[512];
  assign_widened(buf, double_text(buf, x, precision));
}

String String::from_double_w(double x, int precision) {
  String s;
  s.double_w_set(x, precision);
  return s;
}

void String::double_grouped_w_set(double x, int precision) {
  double_w_set(x, precision);
  group_thousands_w(false);
}

String String::from_double_grouped_w(double x, int precision) {
  String s;
  s.double_grouped_w_set(x, precision);
  return s;
}

// ---- byte sizes ----

char* format_size_short(int64_t size, char* buffer, int buffer_size) {
  if (buffer == nullptr || buffer_size <= 0) return buffer;
  const double kib = 1024.0;
  // Negative sizes are shown in bytes too, as the comparisons below would otherwise take them for
  // small KB values.
  if (size < 0 || size <= 1023) {
    std::snprintf(buffer, buffer_size, "%d bytes", static_cast<int32_t>(static_cast<uint32_t>(size)));
  } else if (size < (int64_t(1) << 20)) {
    // Each branch divides by the unit whose lower bound the size has reached, so 1536 gives "1.50
    // KB".
    std::snprintf(buffer, buffer_size, "%.2f KB", static_cast<double>(size) / kib);
  } else if (size < (int64_t(1) << 30)) {
    std::snprintf(buffer, buffer_size, "%.2f MB", static_cast<double>(size) / (kib * kib));
  } else if (size < (int64_t(1) << 40)) {
    // The bound is shifted as an int64_t because 1 << 40 does not fit an int.
    std::snprintf(buffer, buffer_size, "%.2f GB", static_cast<double>(size) / (kib * kib * kib));
  } else {
    std::snprintf(buffer, buffer_size, "%.2f TB", static_cast<double>(size) / (kib * kib * kib * kib));
  }
  return buffer;
}

String format_size_short_string(int64_t size) {
  char buf[FORMAT_SIZE_SHORT_BUFFER];
  return String(format_size_short(size, buf));
}

String format_size_short_w(int64_t size) {
  char buf[FORMAT_SIZE_SHORT_BUFFER];
  String s;
  s.assign_widened(format_size_short(size, buf));
  return s;
}

String format_size_long(int64_t size) {
  String s = String::from_int64_grouped(size);
  s.append(" bytes");
  // The short form is added from 1025 upwards: 1000 gives "1000 bytes" and 12288 gives "12,288
  // bytes (12.00 KB)".
  if (size >= 1025) {
    char buf[FORMAT_SIZE_SHORT_BUFFER];
    s.append(" (");
    s.append(format_size_short(size, buf));
    s.append(")");
  }
  return s;
}

String format_size_long_w(int64_t size) {
  String s = format_size_long(size);
  // Widening comes last, so the 8-bit appends in format_size_long are finished before the text
  // changes width.
  s.widen_in_place();
  return s;
}
