// IPv4 addresses: setting, printing and parsing the dotted form.
#include <cstdio>

#include "qx/core/parse_number.h"
#include "qx/core/url.h"

// Each number is cut to its low eight bits without a range check, so 256 becomes 0.
void IP_Address::set(int a, int b, int c, int d) {
  bytes[0] = static_cast<uint8_t>(a);
  bytes[1] = static_cast<uint8_t>(b);
  bytes[2] = static_cast<uint8_t>(c);
  bytes[3] = static_cast<uint8_t>(d);
}

// The highest byte comes first: 0x7F000001 gives 127.0.0.1. set_u32_le gets the same address from
// 0x0100007F.
void IP_Address::set_u32_be(uint32_t v) { set(v >> 24 & 255, v >> 16 & 255, v >> 8 & 255, v & 255); }

void IP_Address::set_u32_le(uint32_t v) { set(v & 255, v >> 8 & 255, v >> 16 & 255, v >> 24 & 255); }

uint32_t IP_Address::to_u32_be() const {
  // The first byte is widened to unsigned before the shift, since 128 or more shifted by 24 does
  // not fit a signed int.
  return static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}

bool IP_Address::is_unset() const { return !bytes[0] && !bytes[1] && !bytes[2] && !bytes[3]; }

String IP_Address::to_string() const {
  if (is_unset()) return String();
  return String::from_format("%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
}

namespace {

template <class Unit>
bool parse_dotted(IP_Address& a, const Unit* text, bool exact,
                  int (*parse)(const Unit**, unsigned)) {
  // A failure keeps the parts read so far: "1.2.x" returns false and leaves 1.2.0.0.
  a.set(0, 0, 0, 0);
  if (!text) return false;
  const Unit* p = text;
  for (int i = 0; i < 4; i++) {
    // Requiring a digit here rejects signs, blanks and empty parts as in "1..2".
    if (*p < '0' || *p > '9') return false;
    // A long digit run is out of range; it must not wrap back into it.
    const Unit* q = p;
    while (*q == '0') q++;
    // Leading zeros do not count towards the three digits, so "0001" passes and "1000" fails.
    const Unit* first = q;
    while (*q >= '0' && *q <= '9') q++;
    if (q - first > 3) {
      return false;
    }
    int v = parse(&p, PARSE_NO_SIGN);
    if (v < 0 || v > 255) return false;
    a.bytes[i] = static_cast<uint8_t>(v);
    if (i < 3) {
      if (*p != '.') return false;
      p++;
    }
  }
  return !exact || *p == 0;
}

}  // namespace

bool IP_Address::parse(const char* text, bool exact) {
  return parse_dotted<char>(*this, text, exact, parse_int_at);
}

bool IP_Address::parse_w(const wchar_t* text, bool exact) {
  return parse_dotted<wchar_t>(*this, text, exact, parse_int_w_at);
}

bool is_ip_address(const char* text, bool exact) {
  IP_Address scratch;
  return scratch.parse(text, exact);
}

bool is_ip_address_w(const wchar_t* text, bool exact) {
  IP_Address scratch;
  return scratch.parse_w(text, exact);
}
