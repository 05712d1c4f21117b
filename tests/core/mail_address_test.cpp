/*
 * Checks how mail addresses are parsed, validated and found in running text. MailContact::parse
 * splits one contact into name, address, comment and mailto parameters, while email_address_split
 * and the is_email_address functions judge a given text as it stands. find_email_address instead
 * searches a longer text and reports where the match starts and ends. Wide variants are tried next
 * to the narrow ones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qx/core/mail_address.h"
#include "tests/support/string_literals.h"

TEST(MailContact, NameAndAddress) {
  MailContact c;
  EXPECT_TRUE(c.parse("John Smith <john.smith@abcde.fgh>"));
  EXPECT_EQ(str(c.display_name), "John Smith");
  EXPECT_EQ(str(c.first_name), "John");
  EXPECT_EQ(str(c.last_name), "Smith");
  EXPECT_EQ(str(c.address), "john.smith@abcde.fgh");
  EXPECT_EQ(str(c.local_part), "john.smith");
  EXPECT_EQ(str(c.domain), "abcde.fgh");
  EXPECT_FALSE(is_email_address("John Smith <john.smith@abcde.fgh>"));
  EXPECT_TRUE(is_email_address_with_name("John Smith <john.smith@abcde.fgh>"));
  EXPECT_TRUE(is_email_address("john.smith@abcde.fgh"));
  // The whole text has to be the address, so even one leading space makes it fail.
  EXPECT_FALSE(is_email_address(" john.smith@abcde.fgh"));
  EXPECT_TRUE(is_email_address_w(L"john.smith@abcde.fgh"));
  EXPECT_FALSE(is_email_address_w(L"J <john.smith@abcde.fgh>"));
  EXPECT_TRUE(is_email_address_with_name_w(L"J <john.smith@abcde.fgh>"));
}

TEST(MailContact, QuotedTitlesAndComments) {
  MailContact c;
  // The quotes keep the comma from separating two contacts, and the comma puts the last name
  // first: "Smith, John" gives John as first name.
  EXPECT_TRUE(c.parse("\"Smith, John\" <js@abcde.fgh>"));
  EXPECT_EQ(str(c.display_name), "Smith, John");
  EXPECT_EQ(str(c.first_name), "John");
  EXPECT_EQ(str(c.last_name), "Smith");

  // The titles DR. and PhD. are left out of the names, and this comma does not swap first and last
  // name as the one above does.
  EXPECT_TRUE(c.parse("DR. Ann Lee, PhD. <al@abcde.fgh>"));
  EXPECT_EQ(str(c.first_name), "Ann");
  EXPECT_EQ(str(c.last_name), "Lee");

  EXPECT_TRUE(c.parse("al@abcde.fgh (Ann Lee)"));
  EXPECT_EQ(str(c.comment), "Ann Lee");
  // With no name before the address, the comment serves as display name.
  EXPECT_EQ(str(c.display_name), "Ann Lee");
  EXPECT_EQ(str(c.address), "al@abcde.fgh");

  EXPECT_FALSE(c.parse("a@abcde.fgh, b@abcde.fgh"));
}

TEST(MailContact, MailtoQuery) {
  MailContact c;
  // Both %20 and + decode to a space, and Subject is found under its lower-case name.
  EXPECT_TRUE(c.parse("mailto:me@abcde.fgh?Subject=Hi%20there&body=a+b"));
  EXPECT_EQ(str(c.address), "me@abcde.fgh");
  ASSERT_EQ(c.parameters.count, 2);
  EXPECT_EQ(str(*c.parameters.value_find(String("subject"))), "Hi there");
  EXPECT_EQ(str(*c.parameters.value_find(String("body"))), "a b");
  EXPECT_EQ(str(email_address_of("x <mailto:y@abcde.fgh>")), "y@abcde.fgh");
  // The @ inside the quoted name does not count as an address, and the domain keeps its capitals
  // and underscore.
  EXPECT_EQ(str(email_domain_of("\"a@b\" <c@Mail_1.abcde.fgh>")), "Mail_1.abcde.fgh");
  EXPECT_EQ(str(email_domain_of("no address")), "");
}

TEST(MailAddress, Validity) {
  String local, domain;
  EXPECT_TRUE(email_address_split("a.b@abcde.fgh", local, domain));
  EXPECT_EQ(str(local), "a.b");
  EXPECT_EQ(str(domain), "abcde.fgh");
  // The part before the @ may have 64 characters; 65 is one too many.
  std::string l64(64, 'a'), l65(65, 'a');
  EXPECT_TRUE(email_address_split((l64 + "@abcde.fgh").c_str(), local, domain));
  EXPECT_FALSE(email_address_split((l65 + "@abcde.fgh").c_str(), local, domain));
  // Each entry breaks one rule: leading dot, doubled dot, space, one-letter ending, nothing before
  // the @, a parenthesis, no @ at all.
  for (const char* bad : {".a@abcde.fgh", "a..b@abcde.fgh", "a b@abcde.fgh", "a@b.c", "@abcde.fgh",
                          "a(b@abcde.fgh", "abcde.fgh"}) {
    EXPECT_FALSE(email_address_split(bad, local, domain)) << bad;
  }
  EXPECT_TRUE(email_address_split("\xE9t\xE9@abcde.fgh", local, domain));
  // U+0101 does not fit in one byte and is refused, while U+00E9 is accepted, like the byte 0xE9
  // above.
  EXPECT_FALSE(email_address_split_w(L"\u0101@abcde.fgh", local, domain));
  EXPECT_TRUE(email_address_split_w(L"\u00E9@abcde.fgh", local, domain));
}

TEST(MailAddress, Finding) {
  struct Case {
    const char* text;
    int flags;
    bool found;
    const char* match;
  } cases[] = {
      {"write to me@abcde.fgh today", 0, true, "me@abcde.fgh"},
      {"x a@b.cd y", 0, true, "a@b.cd"},
      {"x a@b.c y", 0, false, ""},
      {"x .-me@abcde.fgh.", 0, true, "me@abcde.fgh"},
      {"@abcde.fgh me@abcde...fgh", 0, true, "me@abcde"},
      {"me@abcde.fgh?subject=x&nbsp;", EMAIL_FIND_QUERY, true, "me@abcde.fgh?subject=x"},
      {"me@abcde.fgh?subject=x", 0, true, "me@abcde.fgh"},
      {"\"a@b\" c@abcde.fgh", EMAIL_FIND_SKIP_QUOTED, true, "c@abcde.fgh"},
      {"x, John Smith <js@abcde.fgh> (work), y", EMAIL_FIND_WITH_NAME, true,
       "John Smith <js@abcde.fgh> (work)"},
      {"x \"J S\" <js@abcde.fgh>", EMAIL_FIND_WITH_NAME | EMAIL_FIND_QUOTED_NAME, true,
       "\"J S\" <js@abcde.fgh>"},
  };
  for (const Case& c : cases) {
    int start = 0, end = -1;
    int n = static_cast<int>(std::strlen(c.text));
    EXPECT_EQ(find_email_address(c.text, n, start, end, c.flags), c.found) << c.text;
    if (c.found) {
      // end is the index of the last matching character, not one past it, hence the + 1.
      EXPECT_EQ(std::string(c.text + start, end - start + 1), c.match) << c.text;
    }
  }
  const wchar_t* w = L"\u0101me@abcde.fgh";
  int start = 0, end = -1;
  // INT_MAX leaves the terminating null to bound the search. U+0101 at index 0 is not part of the
  // match, so the 12 characters of the address fill indexes 1 to 12.
  EXPECT_TRUE(find_email_address_w(w, INT_MAX, start, end, 0));
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 12);
}
