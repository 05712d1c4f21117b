// URLs, host names and IPv4 addresses: host-name and domain checks, the
// IP_Address record, finding URLs in text, international domain names and
// turning file URLs into paths.
//
// Host-name checks work on ASCII rules; codes above 127 count as host-name
// characters (international names before their conversion).
#pragma once

#include <cstdint>

#include "qx/core/string.h"

// An IPv4 address: bytes[0] is the first number of the dotted form (network
// order). 0.0.0.0 means "not set".
struct IP_Address {
  uint8_t bytes[4] = {0, 0, 0, 0};

  void set(int a, int b, int c, int d);
  void set_u32_be(uint32_t v);  // bytes[0] = highest byte of v
  void set_u32_le(uint32_t v);  // bytes[0] = lowest byte of v
  uint32_t to_u32_be() const;
  bool is_unset() const;
  // "%d.%d.%d.%d"; empty for 0.0.0.0.
  String to_string() const;
  // Four decimal numbers 0..255 separated by '.'; the address starts at
  // 0.0.0.0 and keeps every byte read before a failure. With exact nothing
  // may follow the fourth number.
  bool parse(const char* text, bool exact);
  bool parse_w(const wchar_t* text, bool exact);
};

bool is_ip_address(const char* text, bool exact);
bool is_ip_address_w(const wchar_t* text, bool exact);
inline bool is_valid_port(unsigned port) { return port < 65536; }

// ---- host names and domains ----
bool is_host_char(unsigned ch);  // ASCII letters, digits, '-', '.', codes above 127
// host equals domain or ends with "." + domain, ASCII case ignored; both
// non-empty.
bool domain_matches(const char* host, const char* domain);
bool domains_related(const char* a, const char* b);

enum : int {
  HOST_NO_IP_ADDRESS = 1,  // a dotted IPv4 address is no host name
  HOST_SHORT_NAMES = 2,    // from 2 characters, single labels allowed
  HOST_NO_LOCALHOST = 4,   // "localhost" is not accepted
  HOST_TRAILING_DOT = 8,   // one trailing '.' is ignored
};
bool is_valid_host_name(const String& name, int flags);
// The UTF-16 form has no "xn--" rule: its top-level label is 2..32 letters.
bool is_valid_host_name_w(const String& name, int flags = 0);

// ---- URLs in text ----
// Codes 0..32, "[]<>()\"" and 0xA0; not codes above 255 or below 0.
bool is_url_delimiter(int c);

enum : int {
  URL_END_AT_ENTITY = 0x1,  // url_end: an entity that decodes to a delimiter ends the URL
  URL_MAILTO = 0x2,         // "mailto:" starts a URL
  URL_EMAIL = 0x4,          // a bare e-mail address counts
  URL_FILE = 0x8,           // "file:///" starts a URL
  URL_NO_FTP = 0x10,        // "ftp://" does not
  URL_WWW = 0x20,           // "www." (not right after '/') starts a URL
};
bool is_url_at(const String& text, int pos, int flags);
bool is_url_at_w(const String& text, int pos, int flags);
// From *pos the first URL start; url (when given) gets the URL. False with
// *pos at the end when there is none.
bool find_next_url(const String& text, int* pos, String* url, int flags);
// Index of the first delimiter at or after pos (the end counts as one).
int url_end(const String& text, int pos, int flags);
// Around a caret in UTF-16 text.
int url_span_start(const String& text_w, int pos);
int url_span_end(const String& text_w, int pos);
bool url_lacks_scheme_w(const wchar_t* text);
// A web address written without its scheme: a dotted host name (an IPv4
// address too), optionally with a port, followed by nothing, or by a path,
// query or fragment; no blanks anywhere (UTF-16).
bool looks_like_web_address(const String& text_w);

// ---- international domain names ----
enum : int {
  IDN_STD3_RULES = 1,       // the system's IDN_USE_STD3_ASCII_RULES
  IDN_KEEP_ON_FAILURE = 2,  // out is left alone on failure
  IDN_UNASSIGNED = 4,       // the system's IDN_ALLOW_UNASSIGNED
};
// The ASCII form through the system's IdnToAscii (normaliz.dll, looked up
// once). On failure false, and unless flag 2 out gets the host in the ANSI
// code page.
bool idn_to_ascii(const wchar_t* host, String& out, int flags);
// An 8-bit host of a code page replaced by its ASCII form; unchanged on
// failure.
bool idn_to_ascii_str(String& host, int codepage, int flags);

// ---- file URLs ----
// "file:" URLs: the rest without leading '/', percent-decoded; other URLs:
// the path after the host up to '?', decoded. Results are UTF-16.
String& file_url_to_path(String& out, const wchar_t* url);
void url_file_name_w(String& out, const wchar_t* url);
