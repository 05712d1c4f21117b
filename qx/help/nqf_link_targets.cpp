// Link target texts (nqf_link_targets.h).
#include "qx/help/nqf_link_targets.h"

#include <climits>

namespace {

// With `keep_whole` the prefix stays in the result, because the shell needs the complete address;
// otherwise only the text after the prefix is passed on.
struct TargetPrefix {
  const char* text;
  NQFTargetKind kind;
  bool keep_whole;
};

// In the order they are tested.
const TargetPrefix target_prefixes[] = {
    {"i:", nqf_target_keyword, false},      {"s:", nqf_target_section, false},
    {"mailto:", nqf_target_shell, true},    {"http:", nqf_target_shell, true},
    {"https:", nqf_target_shell, true},     {"file:", nqf_target_file, false},
    {"toc:", nqf_target_contents, false},   {"topic:", nqf_target_topic, false},
};

int prefix_length(const char* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace

// The first matching prefix decides: "topic:12" gives the topic kind with "12". A text without a
// known prefix keeps the default kind and is handed back whole.
NQFTarget nqf_target_parse(const String& target) {
  NQFTarget out;
  for (const TargetPrefix& p : target_prefixes) {
    const int n = prefix_length(p.text);
    if (target.length < n || !target.starts_with(p.text, n)) continue;
    out.kind = p.kind;
    out.rest = p.keep_whole ? target : target.substr(n, target.length - n);
    return out;
  }
  out.rest = target;
  return out;
}

bool nqf_topic_number_read(const String& rest, int32_t& number) {
  if (rest.length <= 0) return false;
  int64_t value = 0;
  for (int i = 0; i < rest.length; ++i) {
    const char c = rest.data[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    // Checked after each digit, so the 64-bit value cannot overflow however long the text is;
    // 2147483648 is refused. `number` is written only on success.
    if (value > INT32_MAX) return false;
  }
  number = static_cast<int32_t>(value);
  return true;
}

// Only the first semicolon splits: "a;b;c" gives the path "a" and the further target "b;c".
void nqf_file_target_split(const String& rest, String& path, String& further) {
  const int cut = rest.find_char(';');
  if (cut < 0) {
    path = rest;
    further.clear();
    return;
  }
  path = rest.substr(0, cut);
  further = rest.substr(cut + 1, rest.length - cut - 1);
}

// A target of just "i" makes the link's own text the keyword: the text "Margins" becomes
// "i:Margins", which nqf_target_parse reads as a keyword target.
String nqf_link_follow_target(const NQFLink& link) {
  if (link.target == "i") return String("i:") + link.text;
  return link.target;
}
