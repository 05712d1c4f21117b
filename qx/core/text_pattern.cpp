// The reader's pattern language (StringStream::match_pattern).
//
// The pattern is walked element by element against the text at the cursor.
// Every element that fails puts the cursor and the output back to where its
// attempt began; a sequence that fails puts them back to where the sequence
// began and resumes after the next '|' of its level.
#include "qx/core/chars.h"
#include "qx/core/string_stream.h"
#include "qx/system/fatal.h"

namespace {

constexpr int UNCLOSED_GROUP_LINE = 23668;
constexpr int UNKNOWN_ELEMENT_LINE = 23856;

enum class Kind { LITERAL, GROUP, CODE, CLASS };

struct Prefixes {
  bool optional = false;
  bool negated = false;
  bool look_ahead = false;
};

struct Element {
  Prefixes prefixes;
  Kind kind = Kind::CLASS;
  const char* body = nullptr;  // literal text after its quote, group after '('
  int code = 0;                // CODE: the byte; CLASS: the class letter
  char delimiter = 0;          // class 'd'
  const char* end = nullptr;   // just after the element (before any postfix)
};

// Skips a quoted literal starting at its opening quote; returns the pointer
// after its closing quote (or at the pattern's end).
const char* skip_literal(const char* p) {
  ++p;
  while (*p) {
    if (*p == '\'') {
      if (p[1] != '\'') return p + 1;
      p += 2;
    } else {
      ++p;
    }
  }
  return p;
}

// From p inside a group (or the pattern at top level), finds the next '|' or
// ')' of that level, skipping literals, nested groups and delimiter letters;
// returns the pattern's end when there is none. A nested level that runs to
// the pattern's end is fatal.
const char* scan_level(const char* p, bool nested, bool stop_at_bar) {
  int depth = 0;
  while (*p) {
    char c = *p;
    if (c == '\'') {
      p = skip_literal(p);
      continue;
    }
    if (c == 'd' && p[1]) {
      p += 2;
      continue;
    }
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) return p;
      --depth;
    } else if (c == '|' && depth == 0 && stop_at_bar) {
      return p;
    }
    ++p;
  }
  if (nested || depth > 0) internal_fatal_error("qx_core", UNCLOSED_GROUP_LINE);
  return p;
}

bool is_class_letter(char c) {
  switch (c) {
    case '#': case 'a': case 's': case '$': case 'u': case 'l': case '?':
    case 'e': case 'n': case 'N': case '_': case 'd':
      return true;
    default:
      return false;
  }
}

// Reads one element's prefixes and body (no matching); p must not be at the
// pattern's end.
Element parse_element(const char* p, Prefixes inherited) {
  Element e;
  e.prefixes = inherited;
  if (*p == 'o') {
    e.prefixes.optional = true;
    ++p;
  }
  for (;; ++p) {
    if (*p == '!')
      e.prefixes.negated = !e.prefixes.negated;
    else if (*p == ':')
      e.prefixes.look_ahead = true;
    else
      break;
  }
  char c = *p;
  if (c == '\'') {
    e.kind = Kind::LITERAL;
    e.body = p + 1;
    e.end = skip_literal(p);
  } else if (c == '(') {
    e.kind = Kind::GROUP;
    e.body = p + 1;
    const char* close = scan_level(p + 1, true, false);
    e.end = close + 1;
  } else if (c == 'c' && is_digit(static_cast<unsigned char>(p[1]))) {
    e.kind = Kind::CODE;
    int v = 0;
    ++p;
    while (is_digit(static_cast<unsigned char>(*p))) v = v * 10 + (*p++ - '0');
    e.code = v & 0xFF;
    e.end = p;
  } else if (is_class_letter(c)) {
    e.kind = Kind::CLASS;
    e.code = c;
    ++p;
    if (c == 'd') {
      if (!*p) internal_fatal_error("qx_core", UNKNOWN_ELEMENT_LINE);
      e.delimiter = *p == '`' ? '\'' : *p;
      ++p;
    }
    e.end = p;
  } else {
    internal_fatal_error("qx_core", UNKNOWN_ELEMENT_LINE);
  }
  return e;
}

bool in_single_class(int code, int b) {
  switch (code) {
    case '#': return is_digit(b);
    case 'a': return is_alpha_ascii(b);
    case 's': return is_identifier_char(b);
    case '$': return is_whitespace(b);
    case 'u': return is_upper_ascii(b);
    case 'l': return is_lower_ascii(b);
    case '?': return b != 0;
    case 'e': return static_cast<signed char>(b) <= 0;
    default: return false;
  }
}

class Matcher {
 public:
  Matcher(StringStream& s, String& out) : s_(s), out_(out) {}

  // Matches the sequence (with alternatives) at p; returns the pointer after
  // the group's ')' (nested) or at the pattern's end (top level).
  const char* sequence(const char* p, bool nested, bool& ok) {
    const int start = s_.cursor, kept = out_.length;
    for (;;) {
      bool failed = false;
      while (*p && *p != ')' && *p != '|') {
        bool element_ok;
        p = element(p, Prefixes(), element_ok);
        if (!element_ok) {
          failed = true;
          break;
        }
      }
      if (!failed) {
        ok = true;
        return level_end(p, nested);
      }
      restore(start, kept);
      p = scan_level(p, nested, true);
      if (*p != '|') break;
      ++p;
    }
    ok = false;
    return level_end(p, nested);
  }

 private:
  StringStream& s_;
  String& out_;

  int at(int i) const { return i < s_.text.length ? static_cast<unsigned char>(s_.text.data[i]) : 0; }
  bool at_end() const { return s_.cursor >= s_.text.length; }

  void restore(int cursor, int kept) {
    s_.cursor = cursor;
    if (out_.length != kept) out_.length_set(kept);
  }

  void take(int n) {
    out_.append(s_.text.data + s_.cursor, n);
    s_.cursor += n;
  }

  // p at the end of a sequence: skips any further alternatives of the level.
  const char* level_end(const char* p, bool nested) {
    if (*p == '|') p = scan_level(p, nested, false);
    if (nested) {
      if (*p != ')') internal_fatal_error("qx_core", UNCLOSED_GROUP_LINE);
      return p + 1;
    }
    return p;
  }

  // Skips an element with its postfix (and the chain of a conjunction).
  const char* skip_element(const char* p, Prefixes inherited) {
    Element e = parse_element(p, inherited);
    p = e.end;
    if (*p == '*' || *p == '+') return p + 1;
    if (*p == '&') return *(p + 1) ? skip_element(p + 1, e.prefixes) : p + 1;
    return p;
  }

  // One element with its postfix at the cursor; returns the pointer after it.
  const char* element(const char* p, Prefixes inherited, bool& ok) {
    Element e = parse_element(p, inherited);
    const char* next = e.end;
    const int start = s_.cursor, kept = out_.length;
    char post = *next;

    if (e.kind == Kind::CLASS && e.code == '_') {
      // A whitespace run takes no negation, repetition or conjunction.
      if (post == '*' || post == '+' || post == '&') ++next;
      ok = whitespace_run();
    } else if (post == '*' || post == '+') {
      ++next;
      int matched = 0;
      for (;;) {
        int before = s_.cursor;
        if (!once(e)) break;
        ++matched;
        if (s_.cursor == before) break;  // no progress: stop repeating
      }
      ok = post == '*' || matched > 0;
    } else if (post == '&') {
      ++next;
      if (!*next) {
        ok = once(e);
      } else if (once(e)) {
        restore(start, kept);
        return element(next, e.prefixes, ok);  // its text counts
      } else {
        next = skip_element(next, e.prefixes);
        ok = false;
      }
    } else {
      ok = once(e);
      if (ok && e.prefixes.look_ahead) s_.cursor = start;
    }
    if (!ok) {
      restore(start, kept);
      ok = e.prefixes.optional;
    }
    return next;
  }

  // One attempt of the element, negation applied; on failure the cursor and
  // out are as they were.
  bool once(const Element& e) {
    const int start = s_.cursor, kept = out_.length;
    if (e.kind == Kind::CLASS && at_end()) return false;  // never negated
    bool matched;
    switch (e.kind) {
      case Kind::LITERAL: matched = literal(e.body); break;
      case Kind::CODE: matched = at(s_.cursor) == e.code && !at_end(); break;
      case Kind::GROUP: {
        bool group_ok;
        sequence(e.body, true, group_ok);
        matched = group_ok;
        break;
      }
      default: matched = class_element(e); break;
    }
    if (e.kind == Kind::CODE && matched) take(1);
    if (!e.prefixes.negated) {
      if (!matched) restore(start, kept);
      return matched;
    }
    restore(start, kept);
    if (matched || at_end()) return false;
    // A negated element that did not match takes one byte, never a NUL.
    if (e.kind == Kind::CLASS && e.code == '?' && at(s_.cursor) == 0) return false;
    take(1);
    return true;
  }

  bool literal(const char* p) {
    int i = s_.cursor;
    for (;;) {
      if (*p == '\'') {
        if (p[1] != '\'') break;
        ++p;  // a doubled quote stands for one
      } else if (!*p) {
        break;
      }
      if (at(i) != static_cast<unsigned char>(*p)) return false;
      ++p;
      ++i;
    }
    if (i > s_.text.length) return false;
    take(i - s_.cursor);
    return true;
  }

  bool class_element(const Element& e) {
    int b = at(s_.cursor);
    switch (e.code) {
      case 'n': return number(false);
      case 'N': return number(true);
      case 'd': return delimited(e.delimiter);
      default:
        if (!in_single_class(e.code, b)) return false;
        take(1);
        return true;
    }
  }

  bool whitespace_run() {
    if (at_end()) return false;
    int i = s_.cursor;
    while (i < s_.text.length && is_whitespace(at(i))) ++i;
    take(i - s_.cursor);
    return true;
  }

  bool number(bool commas) {
    int i = s_.cursor;
    int b = at(i);
    if (!(is_digit(b) || b == '+' || b == '-' || b == '.')) return false;
    bool point = b == '.', digit = is_digit(b);
    for (++i; i < s_.text.length; ++i) {
      b = at(i);
      if (is_digit(b))
        digit = true;
      else if (b == '.' && !point)
        point = true;
      else if (!(commas && b == ','))
        break;
    }
    if (!digit) return false;
    take(i - s_.cursor);
    return true;
  }

  bool delimited(char delimiter) {
    if (at(s_.cursor) != static_cast<unsigned char>(delimiter)) return false;
    const int n = s_.text.length;
    const char* d = s_.text.data;
    String got;
    got.append(&delimiter, 1);
    for (int i = s_.cursor + 1; i < n; ++i) {
      if (d[i] != delimiter) {
        got.append(d + i, 1);
        continue;
      }
      if (i + 1 < n && d[i + 1] == delimiter) {
        got.append(d + i, 1);
        ++i;
        continue;
      }
      got.append(&delimiter, 1);
      out_.append(got);
      s_.cursor = i + 1;
      return true;
    }
    return false;
  }
};

}  // namespace

bool StringStream::match_pattern(String& out, const char* pattern) {
  out.clear();
  if (!pattern) return false;
  const int start = cursor;
  bool ok;
  Matcher(*this, out).sequence(pattern, false, ok);
  if (!ok) cursor = start;
  return ok;
}
