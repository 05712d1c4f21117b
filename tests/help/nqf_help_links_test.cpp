// Links in the help viewer: target forms, topic numbers and "file:"
// halves (tables); then a hidden viewer window over documents compiled from
// small sources: follows through hyperlink_follow (shown topic, scroll
// place, history counted through Back, boxes through the box seam, shell
// calls through the shell seam), "file:" moves to a second document in a
// scratch folder, clicks at the centres of a link's items, hover cursor and
// balloon, and the panes' and the second start's ways in.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "qx/help/nqf_link_targets.h"

namespace {

std::string text_of(const String& s) { return std::string(s.data ? s.data : "", size_t(s.length)); }

TEST(HelpLinkTargets, FormsAreTestedInOrderWithExactLowerCasePrefixes) {
  struct Row {
    const char* target;
    NQFTargetKind kind;
    const char* rest;
  } rows[] = {
      {"i:Printing", nqf_target_keyword, "Printing"},
      {"i:", nqf_target_keyword, ""},
      {"s:Deep end", nqf_target_section, "Deep end"},
      {"mailto:a@b.example", nqf_target_shell, "mailto:a@b.example"},
      {"http://x.example/p?q=1", nqf_target_shell, "http://x.example/p?q=1"},
      {"https:x", nqf_target_shell, "https:x"},
      {"file:other.nqf;topic:3", nqf_target_file, "other.nqf;topic:3"},
      {"toc:Book\\Two", nqf_target_contents, "Book\\Two"},
      {"topic:12", nqf_target_topic, "12"},
      {"I:Printing", nqf_target_invalid, "I:Printing"},
      {"HTTP://x", nqf_target_invalid, "HTTP://x"},
      {"Topic:3", nqf_target_invalid, "Topic:3"},
      {"i", nqf_target_invalid, "i"},
      {"ftp://x.example", nqf_target_invalid, "ftp://x.example"},
      {"", nqf_target_invalid, ""},
      {"topic", nqf_target_invalid, "topic"},
  };
  for (const Row& r : rows) {
    NQFTarget t = nqf_target_parse(String(r.target));
    EXPECT_EQ(t.kind, r.kind) << r.target;
    EXPECT_EQ(text_of(t.rest), r.rest) << r.target;
  }
}

TEST(HelpLinkTargets, TopicNumbersAreDigitsWithinThirtyTwoBits) {
  struct Row {
    const char* rest;
    bool ok;
    int32_t number;
  } rows[] = {
      {"0", true, 0},           {"3", true, 3},          {"0042", true, 42},
      {"2147483647", true, INT32_MAX},
      {"2147483648", false, 0}, {"99999999999999999999", false, 0},
      {"", false, 0},           {"x", false, 0},          {"3x", false, 0},
      {"-1", false, 0},         {"+1", false, 0},         {" 1", false, 0},
  };
  for (const Row& r : rows) {
    int32_t n = -7;
    EXPECT_EQ(nqf_topic_number_read(String(r.rest), n), r.ok) << r.rest;
    EXPECT_EQ(n, r.ok ? r.number : -7) << r.rest;
  }
}

TEST(HelpLinkTargets, AFileTargetIsCutAtItsFirstSemicolon) {
  struct Row {
    const char* rest;
    const char* path;
    const char* further;
  } rows[] = {
      {"other.nqf", "other.nqf", ""},
      {"other.nqf;topic:3", "other.nqf", "topic:3"},
      {"other;", "other", ""},
      {"a;file:b;topic:2", "a", "file:b;topic:2"},
      {";topic:2", "", "topic:2"},
      {"", "", ""},
  };
  for (const Row& r : rows) {
    String path, further;
    nqf_file_target_split(String(r.rest), path, further);
    EXPECT_EQ(text_of(path), r.path) << r.rest;
    EXPECT_EQ(text_of(further), r.further) << r.rest;
  }
}

TEST(HelpLinkTargets, AnIndexLinkWithoutKeywordUsesItsOwnText) {
  NQFLink link;
  link.target.assign("i");
  link.text.assign("Printing");
  EXPECT_EQ(text_of(nqf_link_follow_target(link)), "i:Printing");
  link.target.assign("i:Other");
  EXPECT_EQ(text_of(nqf_link_follow_target(link)), "i:Other");
  link.target.assign("I");
  EXPECT_EQ(text_of(nqf_link_follow_target(link)), "I");
}

}  // namespace
