// The network layer reaches the digests and e-mail addresses through its own
// headers; the implementations (tested under tests/core) live in the core.
#include <gtest/gtest.h>

#include "qx/net/digest.h"
#include "qx/net/mail_address.h"

TEST(NetReusesCore, DigestAndMailAddress) {
  char hex[33];
  md5_hex(hex, "abc", 3);
  EXPECT_STREQ(hex, "900150983cd24fb0d6963f7d28e17f72");
  MailContact contact;
  ASSERT_TRUE(contact.parse("Ann Lee <ann@example.org>"));
  EXPECT_STREQ(contact.address.c_str(), "ann@example.org");
  EXPECT_TRUE(is_email_address("ann@example.org"));
  EXPECT_FALSE(is_email_address("ann@@example.org"));
}
