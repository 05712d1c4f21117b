// Splitting header texts into addresses.
#include <gtest/gtest.h>

#include "qx/containers/deque.h"
#include "qx/net/mail_address.h"

TEST(EmailAddressesSplit, SeparatorsTrimmingAndEmptyEntries) {
  struct Case {
    const char* text;
    int count;
    const char* first;
    const char* last;
  } cases[] = {
      {"a@x.test, ;b@y.test;", 2, "a@x.test", "b@y.test"},
      {"  Ann <a@x.test> ;  ", 1, "Ann <a@x.test>", "Ann <a@x.test>"},
      {" ,; ", 0, nullptr, nullptr},
      {"", 0, nullptr, nullptr},
  };
  for (auto& c : cases) {
    Deque<String> list;
    email_addresses_split(String(c.text), list);
    ASSERT_EQ(list.count, c.count) << c.text;
    // An empty list has no first or last entry to read.
    if (c.count) {
      EXPECT_STREQ(list.at(0)->c_str(), c.first);
      EXPECT_STREQ(list.at(list.count - 1)->c_str(), c.last);
    }
  }
}
