// Link targets of help topics: which form a target text has, the topic
// number of a "topic:" target, the two halves of a "file:" target, and the
// target a clicked link follows.
//
// Forms, tested in this order with lower-case prefixes compared exactly:
// "i:" index keyword, "s:" section, "mailto:" / "http:" / "https:" handed
// to the shell whole, "file:" another document, "toc:" contents entry,
// "topic:" topic number; anything else is invalid ("I:x", "HTTP://x" and
// "Topic:3" among them).
#pragma once

#include <cstdint>

#include "qx/core/string.h"
#include "qx/help/nqf_records.h"

enum NQFTargetKind : int32_t {
  nqf_target_invalid = 0,
  nqf_target_keyword = 1,
  nqf_target_section = 2,
  nqf_target_shell = 3,
  nqf_target_file = 4,
  nqf_target_contents = 5,
  nqf_target_topic = 6,
};

struct NQFTarget {
  NQFTargetKind kind = nqf_target_invalid;
  // The text after the prefix; the whole target for the shell form and for
  // an invalid one.
  String rest;
};

NQFTarget nqf_target_parse(const String& target);

// The topic number of a "topic:" target's rest: decimal digits only, at
// least one, and not beyond INT32_MAX. False for anything else (nothing
// read past a wrong character, no overflow).
bool nqf_topic_number_read(const String& rest, int32_t& number);

// A "file:" target's rest cut at its first ";": the document path before
// it and the further target after it (empty without one).
void nqf_file_target_split(const String& rest, String& path, String& further);

// The target a click on the link follows: for the target "i" exactly,
// "i:" followed by the link's own text; otherwise the link's target.
String nqf_link_follow_target(const NQFLink& link);
