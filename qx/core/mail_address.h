// E-mail addresses: parsing one address with an optional display name
// (MailContact), the address validity test, and finding addresses inside
// running text. Every operation has an 8-bit form and a UTF-16 twin (_w);
// in the twin units above 0xFF cannot be part of an address.
//
// Accepted forms: a bare address, a name followed by the address in angle
// brackets, a double-quoted name, a "mailto:" link with query parameters,
// and a comment in parentheses after the address.
#pragma once

#include "qx/containers/hashtable.h"
#include "qx/core/string.h"

class MailContact {
 public:
  String display_name;  // unquoted; empty when it equals the address
  String first_name;    // after titles and suffixes were removed
  String last_name;
  String address;       // no brackets, no "mailto:"
  String local_part;
  String domain;
  String comment;       // a parenthesised comment after the address
  HashTable<String, String> parameters;  // "mailto:" query: lower-cased name -> decoded value

  MailContact();
  // Clears the record and fills it; true when the text holds one valid
  // address (a name allowed). The _w form fills the fields with UTF-16 text.
  bool parse(const char* text);
  bool parse_w(const wchar_t* text);
  void clear();
};

// The address validity test: local part (at most 64 characters, no leading
// '.', no "..", no delimiter) and a valid host name as domain.
bool email_address_split(const char* text, String& local_part, String& domain);
bool email_address_split_w(const wchar_t* text, String& local_part, String& domain);

// The text is exactly one address (no name, no blanks around it).
bool is_email_address(const char* text);
bool is_email_address_w(const wchar_t* text);
// The text is one address, a display name allowed.
bool is_email_address_with_name(const char* text);
bool is_email_address_with_name_w(const wchar_t* text);
// The parsed address, or empty.
String email_address_of(const char* text);
// The host-name characters and '_' after the first '@' outside double
// quotes; empty without one.
String email_domain_of(const char* text);

// Flags of find_email_address.
enum : int {
  EMAIL_FIND_WITH_NAME = 0x01,     // widen over display name, brackets and a trailing comment
  EMAIL_FIND_QUOTED_NAME = 0x02,   // with 0x01: only a double-quoted display name
  EMAIL_FIND_QUERY = 0x04,         // a "?" and what follows belong to the address
  EMAIL_FIND_SKIP_QUOTED = 0x10,   // an "@" inside double quotes does not count
};
// The default delimiter set of local parts.
extern const char EMAIL_DELIMITERS[];
// From start (in/out) the next address in text[0, length); start and end get
// the indexes of its first and last characters. False at the end.
bool find_email_address(const char* text, int length, int& start, int& end, int flags,
                        const char* delimiters = nullptr);
bool find_email_address_w(const wchar_t* text, int length, int& start, int& end, int flags,
                          const char* delimiters = nullptr);
