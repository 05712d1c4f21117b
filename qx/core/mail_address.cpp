// Parsing, validating and finding e-mail addresses.
#include "qx/core/mail_address.h"

#include <cstring>
#include <cwchar>
#include <string>

#include "qx/core/chars.h"
#include "qx/core/parse_number.h"
#include "qx/core/url.h"

// Parses one address out of a line of text and finds addresses in running text; the shared
// algorithms are templates over the unit type, used with char and wchar_t. Parsing copies the
// first line, cuts the address out of the copy, strips query, brackets and comment from what
// remains and reads the names from the rest, while split_address decides validity. These steps
// share the copy and the index where the address stood, so their order matters. Searching works by
// index on the caller's buffer and applies its own rules, without the host name check.
const char EMAIL_DELIMITERS[] = "<>@[](),;:\"\\";

namespace {

template <class Unit>
using Text = std::basic_string<Unit>;

// Widens a unit without sign extension, so that byte 0xA0 gives 160 even where char is signed; the
// range tests below depend on it.
template <class Unit>
unsigned code(Unit c) {
  if constexpr (sizeof(Unit) == 1) return static_cast<unsigned char>(c);
  else return static_cast<unsigned>(static_cast<unsigned short>(c));
}

bool is_space(unsigned c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

template <class Unit>
void trim_left(Text<Unit>& t) {
  size_t i = 0;
  while (i < t.size() && is_space(code(t[i]))) i++;
  t.erase(0, i);
}
template <class Unit>
void trim_right(Text<Unit>& t) {
  size_t n = t.size();
  while (n > 0 && is_space(code(t[n - 1]))) n--;
  t.resize(n);
}
template <class Unit>
void trim(Text<Unit>& t) {
  trim_right(t);
  trim_left(t);
}

// The prefix must be in lower case, since only the text is lowered. Units of 128 and up never
// match.
template <class Unit>
bool starts_with_nocase(const Text<Unit>& t, const char* prefix) {
  size_t k = std::strlen(prefix);
  if (t.size() < k) return false;
  for (size_t i = 0; i < k; i++)
    if (code(t[i]) >= 128 || to_lower_ascii_char(code(t[i])) != prefix[i]) return false;
  return true;
}

// Only ASCII letters are folded; other units must be identical.
template <class Unit>
bool equals_nocase(const Text<Unit>& a, const Text<Unit>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    unsigned x = code(a[i]), y = code(b[i]);
    if (x < 128) x = to_lower_ascii_char(x);
    if (y < 128) y = to_lower_ascii_char(y);
    if (x != y) return false;
  }
  return true;
}

template <class Unit>
void remove_enclosing(Text<Unit>& t, Unit q) {
  // The length test keeps a lone quote character from counting as both the opening and the closing
  // one.
  if (t.size() >= 2 && t.front() == q && t.back() == q) t = t.substr(1, t.size() - 2);
}

// First '@' outside double-quoted runs, or npos.
template <class Unit>
size_t at_outside_quotes(const Text<Unit>& t) {
  bool quoted = false;
  for (size_t i = 0; i < t.size(); i++) {
    if (t[i] == '"') quoted = !quoted;
    else if (t[i] == '@' && !quoted) return i;
  }
  return Text<Unit>::npos;
}

template <class Unit>
void to_string(String& out, const Text<Unit>& t) {
  if constexpr (sizeof(Unit) == 1) out.assign(t.data(), static_cast<int>(t.size()));
  else out.assign_w(t.data(), static_cast<int>(t.size()));
  if (t.empty()) out.clear();
}

// A unit that cannot be part of a local part.
bool is_local_delimiter(unsigned c, const char* set, bool wide) {
  if (c == 0 || (c >= 1 && c <= 0x20)) return true;
  if (wide && c > 0xFF) return true;
  // Zero was handled above, because strchr would match it against the terminator of the set. Units
  // 0x80 to 0xFF pass as ordinary characters.
  return c < 128 && std::strchr(set, static_cast<int>(c));
}

bool is_address_stop(unsigned c) {
  return c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '<' || c == '>' ||
         c == '?' || c == 0xA0;
}

template <class Unit>
bool host_valid(const Text<Unit>& domain) {
  String s;
  to_string(s, domain);
  if constexpr (sizeof(Unit) == 1) return is_valid_host_name(s, 0);
  else return is_valid_host_name_w(s, 0);
}

// Works on its own copy. The outputs are written only after both halves have passed, so a failed
// call leaves them as they were.
template <class Unit>
bool split_address(Text<Unit> t, String& local_out, String& domain_out) {
  trim(t);
  size_t at = t.find(static_cast<Unit>('@'));
  if (at == Text<Unit>::npos) return false;
  Text<Unit> local = t.substr(0, at), domain = t.substr(at + 1);
  for (size_t i = 0; i < domain.size(); i++) {
    unsigned c = code(domain[i]);
    if (c == '>' || is_space(c) || c == ';') {
      domain.resize(i);
      break;
    }
  }
  bool wide = sizeof(Unit) > 1;
  if (local.empty() || local.size() > 64 || local[0] == '.') return false;
  for (size_t i = 0; i < local.size(); i++) {
    if (is_local_delimiter(code(local[i]), EMAIL_DELIMITERS, wide)) return false;
    if (local[i] == '.' && i + 1 < local.size() && local[i + 1] == '.') return false;
  }
  if (!host_valid(domain)) return false;
  to_string(local_out, local);
  to_string(domain_out, domain);
  return true;
}

// Titles carry their trailing blank, so "dr. " is taken from "Dr. Lee" while "Drake" stays whole.
template <class Unit>
void remove_title(Text<Unit>& t, const char* title) {
  if (starts_with_nocase(t, title)) t.erase(0, std::strlen(title));
}

template <class Unit>
void remove_suffix(Text<Unit>& t, const char* suffix) {
  size_t k = std::strlen(suffix);
  if (t.size() < k) return;
  Text<Unit> tail = t.substr(t.size() - k);
  if (starts_with_nocase(tail, suffix)) t.resize(t.size() - k);
}

// The source's first line, trimmed, without a leading "mailto:".
template <class Unit>
Text<Unit> first_line_of(const Unit* source) {
  Text<Unit> t = source ? Text<Unit>(source) : Text<Unit>();
  // Leading blanks include line breaks, so empty lines before the text do not count as the first
  // line.
  trim_left(t);
  for (size_t i = 0; i < t.size(); i++)
    if (t[i] == '\r' || t[i] == '\n') {
      t.resize(i);
      break;
    }
  trim_right(t);
  if (starts_with_nocase(t, "mailto:")) t.erase(0, 7);
  return t;
}

// Takes the address around the '@' at `at` out of t (up to blanks, angle
// brackets or a '?' on either side) and returns it without enclosing single
// quotes; cut receives where it stood.
template <class Unit>
Text<Unit> take_address(Text<Unit>& t, size_t at, size_t& cut) {
  // The range is [start, end). Commas, semicolons and colons are not stops and stay in the
  // address.
  size_t start = at, end = at + 1;
  while (start > 0 && !is_address_stop(code(t[start - 1]))) start--;
  while (end < t.size() && !is_address_stop(code(t[end]))) end++;
  Text<Unit> address = t.substr(start, end - start);
  t.erase(start, end - start);
  remove_enclosing(address, static_cast<Unit>('\''));
  cut = start;
  return address;
}

// One name=value pair of a mailto query into the contact's parameters: the
// name with ASCII letters lowered, the value percent-decoded. False for a
// pair without '=' (which ends the query).
template <class Unit>
bool add_query_parameter(MailContact& c, const Text<Unit>& pair) {
  size_t eq = pair.find(static_cast<Unit>('='));
  if (eq == Text<Unit>::npos) return false;
  String name, value;
  to_string(name, pair.substr(0, eq));
  to_string(value, pair.substr(eq + 1));
  if constexpr (sizeof(Unit) == 1) {
    name.to_lower_ascii();
    value.url_decode();
  } else {
    // UTF-16 names: ASCII letters lowered unit by unit.
    wchar_t* p = reinterpret_cast<wchar_t*>(name.data);
    // length counts bytes, hence the halving to get UTF-16 units.
    for (int k = 0; k < name.length / 2; k++)
      if (p[k] < 128) p[k] = static_cast<wchar_t>(to_lower_ascii_char(p[k]));
    value.url_decode_w();
  }
  c.parameters.set(name, value);
  return true;
}

// A "?name=value&..." query right after the address (at cut) is taken out
// of t into the contact's parameters.
template <class Unit>
void take_query(MailContact& c, Text<Unit>& t, size_t cut) {
  // cut is the index where the address was removed, so a query that followed it directly now
  // begins there.
  if (cut >= t.size() || t[cut] != '?') return;
  size_t q = cut + 1, q_end = q;
  while (q_end < t.size() && t[q_end] != '>' && !is_space(code(t[q_end]))) q_end++;
  Text<Unit> query = t.substr(q, q_end - q);
  t.erase(cut, q_end - cut);
  size_t i = 0;
  // Both & and ? separate pairs. An empty pair, as in "a=1&&b=2", has no = and ends the loop, so b
  // is not stored.
  while (i < query.size()) {
    size_t stop = i;
    while (stop < query.size() && query[stop] != '&' && query[stop] != '?') stop++;
    if (!add_query_parameter(c, query.substr(i, stop - i))) break;
    i = stop + 1;
  }
}

template <class Unit>
void remove_angle_brackets(Text<Unit>& t) {
  Text<Unit> rest;
  for (Unit u : t)
    if (u != '<' && u != '>') rest += u;
  t.swap(rest);
}

// The last parenthesised comment at or after cut is taken out of t (text
// after its closing parenthesis stays in t), trimmed, stored in the contact
// and returned; empty when there is none.
template <class Unit>
Text<Unit> take_comment(MailContact& c, Text<Unit>& t, size_t cut) {
  size_t paren = t.rfind(static_cast<Unit>('('));
  Text<Unit> comment;
  // A parenthesis before cut is on the name side and stays there for display_name_of, which cuts
  // the name at it.
  if (paren == Text<Unit>::npos || paren < cut) return comment;
  comment = t.substr(paren + 1);
  t.resize(paren);
  trim_right(comment);
  size_t close = comment.find(static_cast<Unit>(')'));
  if (close != Text<Unit>::npos) {
    // For "(work) Ann" the comment is work, and " Ann" goes back into t to serve as the name.
    t += comment.substr(close + 1);
    comment.resize(close);
  }
  trim(comment);
  to_string(c.comment, comment);
  return comment;
}

// A double-quoted name without its quotes: doubled quotes stand for one,
// backslashes are dropped, the text after the closing quote too.
template <class Unit>
Text<Unit> unquoted_name(const Text<Unit>& name) {
  Text<Unit> inner;
  // Starts behind the opening quote. Without a closing quote the whole rest becomes the name.
  for (size_t i = 1; i < name.size(); i++) {
    if (name[i] == '"') {
      if (i + 1 < name.size() && name[i + 1] == '"') {
        // Keeps one quote and skips its twin: this i++ and the loop's own move past both.
        inner += name[i++];
        continue;
      }
      break;
    }
    if (name[i] != '\\') inner += name[i];
  }
  return inner;
}

// The display name from what is left beside the address: unquoted, without
// enclosing single quotes and a parenthesised part; empty when it only
// repeats the address. A comment after the address stands in for a missing
// name.
template <class Unit>
Text<Unit> display_name_of(const Text<Unit>& rest, const Text<Unit>& address,
                           const Text<Unit>& comment) {
  Text<Unit> name = rest;
  trim(name);
  if (!name.empty() && name[0] == '"') name = unquoted_name(name);
  trim(name);
  remove_enclosing(name, static_cast<Unit>('\''));
  // Runs after unquoting, so a parenthesis inside a quoted name cuts it too: "Ann (home)" becomes
  // Ann.
  size_t open = name.find(static_cast<Unit>('('));
  if (open != Text<Unit>::npos) name.resize(open);
  trim(name);
  if (equals_nocase(name, address)) name.clear();
  if (name.empty() && !comment.empty() && !equals_nocase(comment, address)) name = comment;
  return name;
}

// First and last name from a display name: titles and suffixes dropped, the
// words before the first and after the last blank ("Last, First" turned
// round). Nothing for a single word.
template <class Unit>
void split_person_name(MailContact& c, const Text<Unit>& name) {
  Text<Unit> plain = name;
  // Each title is tried once in this order, so "Dr. Mr. Lee" loses both.
  for (const char* title : {"dr. ", "mr. ", "ms. ", "mrs. ", "sir "}) remove_title(plain, title);
  // Suffixes must go before the blanks are located, or "Ann Lee, Jr." would get Jr. as the last
  // name.
  for (const char* suffix : {", jr.", ", sr.", ", phd.", ", cpa"}) remove_suffix(plain, suffix);
  size_t first_blank = Text<Unit>::npos, last_blank = Text<Unit>::npos;
  for (size_t i = 0; i < plain.size(); i++)
    if (plain[i] == ' ') {
      if (first_blank == Text<Unit>::npos) first_blank = i;
      last_blank = i;
    }
  if (first_blank == Text<Unit>::npos) return;
  // Middle words are dropped: "Ann B. Lee" gives Ann and Lee.
  Text<Unit> first = plain.substr(0, first_blank), last = plain.substr(last_blank + 1);
  // "Lee, Ann" splits into "Lee," and "Ann"; the comma marks the reversed order.
  if (!first.empty() && first.back() == ',') {
    first.pop_back();
    first.swap(last);
  }
  to_string(c.first_name, first);
  to_string(c.last_name, last);
}

// The steps of parse_contact once the address is found in t: query, angle
// brackets, comment, then the names when the rest holds no other address.
// True when the names were taken.
template <class Unit>
bool parse_around_address(MailContact& c, Text<Unit>& t, const Text<Unit>& address, size_t cut) {
  take_query(c, t, cut);
  remove_angle_brackets(t);
  Text<Unit> comment = take_comment(c, t, cut);
  if (at_outside_quotes(t) != Text<Unit>::npos && t.find(address) == Text<Unit>::npos) return false;
  Text<Unit> name = display_name_of(t, address, comment);
  to_string(c.display_name, name);
  split_person_name(c, name);
  return true;
}

template <class Unit>
bool parse_contact(MailContact& c, const Unit* source) {
  c.clear();
  Text<Unit> t = first_line_of(source);
  Text<Unit> address;
  bool processed = false;
  size_t at = at_outside_quotes(t);
  // An @ at index 0 has no local part; address then stays empty and split_address fails.
  if (at != Text<Unit>::npos && at > 0) {
    size_t cut = 0;
    address = take_address(t, at, cut);
    processed = parse_around_address(c, t, address, cut);
  }
  if (starts_with_nocase(address, "mailto:")) address.erase(0, 7);
  trim(address);
  // Stored before the validity test, so the field can be filled although the result is false.
  to_string(c.address, address);
  bool valid = split_address(address, c.local_part, c.domain);
  return processed && valid;
}

// ---- finding addresses in text ----

bool is_domain_char(unsigned c, bool wide) {
  if (wide && c > 0xFF) return false;
  return is_host_char(c) || c == '_';
}

// Stops at each @ and grows the match outwards from it, first over the local part, then over the
// domain. start_io and end_out are written only on success.
template <class Unit>
bool find_address(const Unit* p, int n, int& start_io, int& end_out, int flags,
                  const char* set) {
  if (!set) set = EMAIL_DELIMITERS;
  const bool wide = sizeof(Unit) > 1;
  int i = start_io < 0 ? 0 : start_io;
  bool quoted = false;
  for (; i < n; i++) {
    unsigned c = code(p[i]);
    if (c == '"') quoted = !quoted;
    if (c != '@' || ((flags & EMAIL_FIND_SKIP_QUOTED) && quoted) || i == 0) continue;
    // Local part, leftwards.
    int start = i;
    while (start > 0 && !is_local_delimiter(code(p[start - 1]), set, wide)) start--;
    while (start < i && (p[start] == '-' || p[start] == '.')) start++;
    if (start == i) continue;
    // Domain, rightwards.
    int end = i + 1;
    while (end < n && is_domain_char(code(p[end]), wide)) {
      // An ellipsis ends the domain, while single dots belong to it.
      if (p[end] == '.' && end + 2 < n && p[end + 1] == '.' && p[end + 2] == '.') break;
      end++;
    }
    int host_end = end;
    if ((flags & EMAIL_FIND_QUERY) && end < n && p[end] == '?') {
      // In HTML text a query ends at this entity as it does at a blank; the bound test keeps the
      // comparison inside n.
      auto nbsp_at = [&](int k) {
        static const char entity[] = "&nbsp;";
        for (int j = 0; j < 6; j++)
          if (k + j >= n || code(p[k + j]) != static_cast<unsigned>(entity[j])) return false;
        return true;
      };
      while (end < n && !is_space(code(p[end])) && code(p[end]) != 0xA0 && !nbsp_at(end)) end++;
    }
    while (end > i + 1 && (p[end - 1] == '-' || p[end - 1] == '.')) end--;
    if (host_end > end) host_end = end;
    if (host_end - (i + 1) < 4) {
      i = end > i ? end - 1 : i;
      continue;
    }
    // Widening over a display name, brackets and a comment.
    if (flags & EMAIL_FIND_WITH_NAME) {
      // Steps over the bracket so that the name search starts at the blank before it.
      if (start > 0 && p[start - 1] == '<') start--;
      if (flags & EMAIL_FIND_QUOTED_NAME) {
        if (start >= 2 && p[start - 1] == ' ' && p[start - 2] == '"') {
          // Looks for the opening quote at most 100 units back; if none turns up, start stays at
          // the address or its bracket.
          for (int k = start - 3; k >= 0 && k >= start - 100; k--)
            if (p[k] == '"') {
              start = k;
              break;
            }
        }
      } else {
        int k = start;
        bool in_quotes = false;
        while (k > 0) {
          unsigned b = code(p[k - 1]);
          if (b == '"') in_quotes = !in_quotes;
          if (b == '\r' || b == '\n') break;
          if (!in_quotes && (b == '\t' || b == ',' || b == ';' || b == '>')) break;
          k--;
        }
        while (k < start && is_space(code(p[k]))) k++;
        start = k;
      }
      if (end < n && p[end] == '>') end++;
      if (end + 1 < n && p[end] == ' ' && p[end + 1] == '(') {
        int k = end + 2;
        while (k < n && p[k] != ')') k++;
        // A comment that is never closed is left out of the match.
        if (k < n) end = k + 1;
      }
    }
    start_io = start;
    end_out = end - 1;
    return true;
  }
  return false;
}

}  // namespace

MailContact::MailContact() { parameters.clear(11); }

void MailContact::clear() {
  display_name.clear();
  first_name.clear();
  last_name.clear();
  address.clear();
  local_part.clear();
  domain.clear();
  comment.clear();
  parameters.clear(11);
}

bool MailContact::parse(const char* text) { return parse_contact<char>(*this, text); }
bool MailContact::parse_w(const wchar_t* text) { return parse_contact<wchar_t>(*this, text); }

bool email_address_split(const char* text, String& local_part, String& domain) {
  return split_address<char>(text ? text : "", local_part, domain);
}

bool email_address_split_w(const wchar_t* text, String& local_part, String& domain) {
  return split_address<wchar_t>(text ? text : L"", local_part, domain);
}

// parse strips blanks, names, brackets and "mailto:", so comparing its address with the input
// rejects text that had any of them. Null parses as empty text and gives false.
bool is_email_address(const char* text) {
  MailContact c;
  return c.parse(text) && text && c.address.equals(text);
}

bool is_email_address_w(const wchar_t* text) {
  MailContact c;
  return c.parse_w(text) && text && c.address.equals_w(text);
}

bool is_email_address_with_name(const char* text) {
  MailContact c;
  return c.parse(text);
}

bool is_email_address_with_name_w(const wchar_t* text) {
  MailContact c;
  return c.parse_w(text);
}

String email_address_of(const char* text) {
  MailContact c;
  c.parse(text);
  return c.address;
}

// Reads the text directly without parse, so neither the local part nor the host is validated.
String email_domain_of(const char* text) {
  String domain;
  Text<char> t(text ? text : "");
  size_t at = at_outside_quotes(t);
  if (at == Text<char>::npos) return domain;
  size_t end = at + 1;
  while (end < t.size() && is_domain_char(code(t[end]), false)) end++;
  if (end > at + 1) domain.assign(t.data() + at + 1, static_cast<int>(end - at - 1));
  return domain;
}

bool find_email_address(const char* text, int length, int& start, int& end, int flags,
                        const char* delimiters) {
  if (!text) return false;
  // INT_MAX as length means the text runs to its terminator.
  if (length == INT_MAX) length = static_cast<int>(std::strlen(text));
  return find_address<char>(text, length, start, end, flags, delimiters);
}

bool find_email_address_w(const wchar_t* text, int length, int& start, int& end, int flags,
                          const char* delimiters) {
  if (!text) return false;
  if (length == INT_MAX) length = static_cast<int>(std::wcslen(text));
  return find_address<wchar_t>(text, length, start, end, flags, delimiters);
}
