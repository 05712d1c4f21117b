// Link recognition under its flags, URL parts and the relative-link test.
#include <gtest/gtest.h>

#include "installer/link_recognize.h"

namespace {

struct LinkCase {
  const char* text;
  int flags;
  bool link;
};

TEST(LinkRecognize, TableOfTextsAndFlags) {
  const LinkCase cases[] = {
      {"", 0, false},
      {"https://example.org/x", 0, true},
      {"http://example.org", 0, true},
      {"HTTP://Example.ORG/a?b=c", 0, true},
      {"www.example.org", 0, false},
      {"www.example.org", LINK_WWW, true},
      {"a@b.org", 0, false},
      {"a@b.org", LINK_EMAIL, true},
      {"a@b.org", LINK_MAILTO, false},
      {"mailto:a@b.org", 0, false},
      {"mailto:a@b.org", LINK_MAILTO, true},
      {"mailto:<a@b.org>", LINK_MAILTO, true},
      {"mailto:not an address", LINK_MAILTO, false},
      {"mailto:a@b.org", LINK_EMAIL, false},
      {"ftp://files.example.org/f", 0, true},
      {"ftp://files.example.org/f", LINK_NO_FTP, false},
      // A payload's file or program link is never a link under flags 0.
      {"file:///C:/Windows/system32/calc.exe", 0, false},
      {"file:///C:/Windows/notepad.exe", LINK_FILE, true},
      {"file:///C:/a|b", LINK_FILE, false},
      {"C:\\Windows\\notepad.exe", 0, false},
      {"cmd.exe /c del", 0, false},
      {"javascript:alert(1)", 0, false},
      {"http://localhost/", 0, true},
      {"http://x/", 0, false},
      {"http://example.o/", 0, false},
      {"http://host.example.xn--p1ai/", 0, true},
      {"http://a_b.example.org/", 0, true},
      {"http://a_b.org/", 0, false},
      {"http://127.0.0.1/", 0, true},
      {"example.org/page", 0, false},
      {"example.org/page", LINK_ANY_HOST, true},
      {"docs/page.html", LINK_RELATIVE, true},
      {"/docs/page.html", LINK_RELATIVE, true},
      {"name@docs", LINK_RELATIVE, false},
      {"http://example.org:99999/", 0, false},
  };
  for (const LinkCase& c : cases)
    EXPECT_EQ(link_recognize(String(c.text), c.flags), c.link) << c.text << " flags " << c.flags;
}

TEST(LinkRecognize, UTF16TextsAreRecognisedAsTheirUTF8Form) {
  String w;
  w.assign_w(L"https://example.org/\x00E9t\x00E9");
  EXPECT_TRUE(link_recognize_w(w, 0));
  w.assign_w(L"file:///C:/x.exe");
  EXPECT_FALSE(link_recognize_w(w, 0));
}

TEST(LinkPrefixKnown, StartsUnderTheFlags) {
  EXPECT_TRUE(link_prefix_known(String("see http://a.org"), 4, 0));
  EXPECT_FALSE(link_prefix_known(String("ftp://a.org"), 0, LINK_NO_FTP));
  EXPECT_TRUE(link_prefix_known(String("mailto:a@b.org"), 0, LINK_MAILTO));
  EXPECT_FALSE(link_prefix_known(String("/www.a.org"), 1, LINK_WWW));
  EXPECT_TRUE(link_prefix_known(String("a@b.org>"), 0, LINK_EMAIL));
}

TEST(UrlParts, SplitsEveryPart) {
  UrlParts u;
  ASSERT_TRUE(u.parse(String("  http://me:secret@example.org:8080/a/b?x=1&y=two&z  ")));
  EXPECT_STREQ(u.scheme.c_str(), "http");
  EXPECT_STREQ(u.user.c_str(), "me");
  EXPECT_STREQ(u.password.c_str(), "secret");
  EXPECT_STREQ(u.host.c_str(), "example.org");
  EXPECT_EQ(u.port, 8080);
  EXPECT_STREQ(u.path.c_str(), "/a/b");
  ASSERT_EQ(u.query.count, 3);
  EXPECT_STREQ(u.query[0]->name.c_str(), "x");
  EXPECT_STREQ(u.query[0]->value.c_str(), "1");
  EXPECT_STREQ(u.query[1]->value.c_str(), "two");
  EXPECT_STREQ(u.query[2]->name.c_str(), "z");
  EXPECT_STREQ(u.query[2]->value.c_str(), "");
}

TEST(UrlParts, MailtoFileAndPathOnly) {
  UrlParts u;
  ASSERT_TRUE(u.parse(String("mailto:<a@b.org>")));
  EXPECT_STREQ(u.scheme.c_str(), "mailto");
  EXPECT_STREQ(u.user.c_str(), "a");
  EXPECT_STREQ(u.host.c_str(), "b.org");
  ASSERT_TRUE(u.parse(String("file:///C:/dir/f.txt")));
  EXPECT_STREQ(u.path.c_str(), "C:/dir/f.txt");
  EXPECT_TRUE(u.host.is_empty());
  EXPECT_FALSE(u.parse(String("/x")));
  EXPECT_STREQ(u.path.c_str(), "/x");
  EXPECT_TRUE(u.host.is_empty());
  ASSERT_TRUE(u.parse(String("example.org/p")));
  EXPECT_TRUE(u.scheme.is_empty());
  EXPECT_STREQ(u.host.c_str(), "example.org");
  EXPECT_STREQ(u.path.c_str(), "/p");
  // A colon after a slash is no scheme.
  ASSERT_TRUE(u.parse(String("a/b:c")));
  EXPECT_TRUE(u.scheme.is_empty());
  EXPECT_FALSE(u.parse(String("http://h.org:8x/")));
}

TEST(RelativeLink, LettersBeforeAColonOrAtAreNoPath) {
  EXPECT_TRUE(relative_link_valid(String("page.html")));
  EXPECT_TRUE(relative_link_valid(String("/a/b?c=d")));
  EXPECT_FALSE(relative_link_valid(String("c:stuff")));
  EXPECT_FALSE(relative_link_valid(String("user@host")));
}

}  // namespace
