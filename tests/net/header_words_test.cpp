// RFC 2047 encoded words: the UTF-16 header encoder of mail headers.
#include <gtest/gtest.h>

#include "qx/net/header_words.h"

namespace {

String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

}  // namespace

// Only the phrase that holds a character outside ASCII is encoded; addresses, separators and
// brackets stay plain. The UTF-8 bytes of the first such name are 5A 6F C3 AB 20 44 6F 65, in
// Base64 Wm/DqyBEb2U=, and the blank before "<" stays outside.
TEST(HeaderWords, EncodeHeaderTextFromUtf16) {
  struct Case {
    const wchar_t* text;
    const char* out;
  } cases[] = {
      {L"Ann Lee <ann@x.test>", "Ann Lee <ann@x.test>"},
      {L"Zo\u00EB Doe <zoe@x.test>", "=?UTF-8?B?Wm/DqyBEb2U=?= <zoe@x.test>"},
      {L"Zo\u00EB Doe <zoe@x.test>, Bob <bob@y.test>", "=?UTF-8?B?Wm/DqyBEb2U=?= <zoe@x.test>, Bob <bob@y.test>"},
      {L"ann@x.test; bob@y.test", "ann@x.test; bob@y.test"},
      {L"bob@y.test (Zo\u00EB)", "bob@y.test (=?UTF-8?B?Wm/Dqw==?=)"},
      {L"R\u00E9sum\u00E9.txt", "=?UTF-8?B?UsOpc3Vtw6kudHh0?="},
      {L"", ""},
  };
  for (auto& c : cases) {
    String out;
    header_encode_w(wide(c.text), out);
    EXPECT_STREQ(out.c_str(), c.out);
  }
}
