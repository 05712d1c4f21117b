/*
 * Exercises parsing HTML tags, turning plain text into HTML, replacing unsafe file names and
 * building the print command. The tag tests go from parsing one tag, through walking a text with a
 * position that each call advances, to the charset lookup. The text tests compare whole output
 * strings, so the order of wrappers, the line breaks and the choice of quotes are all part of what
 * is fixed here. The print test swaps in its own launcher, so no process is started, and it must
 * put the previous one back at the end.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "qx/core/html_text.h"
#include "qx/system/shell_folders.h"
#include "tests/support/string_literals.h"

namespace {

std::string value(HTML_Tag& tag, const char* name) {
  String* v = tag.attribute_get(name);
  return v ? str(*v) : "<none>";
}

}  // namespace

TEST(HtmlTag, Parses) {
  HTML_Tag tag;
  // A doubled quote inside a quoted value stands for one quote. The final slash closes the tag and
  // is not part of the unquoted value _blank.
  tag.parse("a href='x''y' target=_blank/");
  EXPECT_EQ(str(tag.name), "a");
  EXPECT_EQ(value(tag, "href"), "x'y");
  EXPECT_EQ(value(tag, "TARGET"), "_blank");
  EXPECT_TRUE(tag.self_closing);
  EXPECT_EQ(tag.attributes.count, 2);

  // The same object is parsed again and again, so parse has to drop the old name, attributes and
  // self_closing. The counts and the false flag would expose leftovers.
  tag.parse("IMG SRC='a.png'");
  EXPECT_EQ(str(tag.name), "img");
  EXPECT_EQ(value(tag, "src"), "a.png");
  EXPECT_FALSE(tag.self_closing);
  EXPECT_EQ(tag.attributes.count, 1);

  tag.parse("!-- note --");
  EXPECT_EQ(str(tag.name), "!-- note --");
  EXPECT_EQ(tag.attributes.count, 0);

  tag.parse("  br/");
  EXPECT_EQ(str(tag.name), "br");
  EXPECT_TRUE(tag.self_closing);

  // When an attribute is repeated, the last value wins. The slash after "e= " closes the tag and
  // does not become the value of e.
  tag.parse("input disabled x = \"1\" x=\"2\" e= /");
  EXPECT_EQ(str(tag.name), "input");
  EXPECT_EQ(value(tag, "disabled"), "");
  EXPECT_EQ(value(tag, "x"), "2");
  EXPECT_TRUE(tag.self_closing);

  // A leading slash stays in the name, so a closing tag is not taken for a self-closing one.
  tag.parse("/head");
  EXPECT_EQ(str(tag.name), "/head");
  EXPECT_FALSE(tag.self_closing);
}

TEST(HtmlTag, ScansTagByTag) {
  // The > inside the comment must not end it, and the unclosed <e at the end still counts as a tag
  // that runs to the end of the text.
  String html("a<b>c<!-- x > y -->d<e");
  int pos = 0;
  String before, tag;
  int lt;
  ASSERT_TRUE(html_tag_span(html, pos, before, tag, &lt));
  EXPECT_EQ(str(before), "a");
  EXPECT_EQ(str(tag), "b");
  EXPECT_EQ(lt, 1);
  ASSERT_TRUE(html_tag_span(html, pos, before, tag, &lt));
  EXPECT_EQ(str(before), "c");
  EXPECT_EQ(str(tag), "!-- x > y --");
  ASSERT_TRUE(html_tag_span(html, pos, before, tag, &lt));
  EXPECT_EQ(str(before), "d");
  EXPECT_EQ(str(tag), "e");
  EXPECT_EQ(pos, html.length);
  EXPECT_FALSE(html_tag_span(html, pos, before, tag, &lt));

  String text("no tags");
  pos = 0;
  HTML_Tag t;
  // Text without a tag still succeeds once, with start at -1 and the rest in before, so a loop
  // does not lose the tail. Only the next call returns false.
  ASSERT_TRUE(find_next_html_tag(text, pos, before, t));
  EXPECT_EQ(t.start, -1);
  EXPECT_EQ(str(before), "no tags");
  EXPECT_EQ(pos, text.length);
  EXPECT_FALSE(find_next_html_tag(text, pos, before, t));
}

TEST(HtmlTag, MetaCharset) {
  const char* head =
      "<html><head><title>t</title><meta http-equiv=\"Content-Type\" "
      "content='text/html; charset=\"utf-8\"'></head><body>x</body></html>";
  EXPECT_EQ(str(find_meta_charset(String(head))), "utf-8");
  // A meta tag after the head is ignored, and the short charset attribute tested next is not read
  // either; only a content-type meta tag counts.
  const char* late =
      "<html><head></head><body><meta http-equiv=\"Content-Type\" "
      "content='text/html; charset=utf-8'></body></html>";
  EXPECT_EQ(str(find_meta_charset(String(late))), "");
  EXPECT_EQ(str(find_meta_charset(String("<meta charset=\"utf-8\">"))), "");
  EXPECT_EQ(str(find_meta_charset(
                String("<META HTTP-EQUIV=content-type CONTENT=\"text/html; x=1; CharSet = 'koi8-r' \">"))),
            "koi8-r");
}

TEST(HtmlText, StyleHelpers) {
  String style("color: red");
  append_css_declaration(style, "margin: 0");
  EXPECT_EQ(str(style), "color: red; margin: 0");
  // An existing semicolon is reused and the blanks after it are dropped, so the separator is not
  // doubled.
  String ended("color: red;  ");
  append_css_declaration(ended, "margin: 0");
  EXPECT_EQ(str(ended), "color: red; margin: 0");
  String empty;
  append_css_declaration(empty, "margin: 0");
  EXPECT_EQ(str(empty), "margin: 0");
  append_css_declaration(empty, "");
  EXPECT_EQ(str(empty), "margin: 0");
  // The quote character is picked to be one that the value does not contain.
  String q("a 'b'");
  quote_attribute_value(q);
  EXPECT_EQ(str(q), "\"a 'b'\"");
  String dq("a \"b\"");
  quote_attribute_value(dq);
  EXPECT_EQ(str(dq), "'a \"b\"'");
}

TEST(HtmlText, TextToHtmlFragment) {
  // In a run of spaces before a word the last one stays plain, so the line can still wrap there.
  // At the start of the text, as the next test shows, both spaces become &nbsp;.
  String s("a  b\r\nhttp://abcde.fgh/x.htm");
  text_to_html(s, TEXT_HTML_NO_BODY | TEXT_HTML_NO_HTML, nullptr);
  EXPECT_EQ(str(s),
            "a&nbsp; b<br>\r\n<a href=\"http://abcde.fgh/x.htm\">http://abcde.fgh/x.htm</a>");
}

TEST(HtmlText, TextToHtmlLinksAndSpaces) {
  // The full stop after the address is punctuation and stays outside the link.
  String s("  Mail me@abcde.fgh or see http://abcde.fgh/a. <b> & \"q\"");
  text_to_html(s, TEXT_HTML_NO_BODY | TEXT_HTML_NO_HTML | TEXT_HTML_NEW_WINDOW, nullptr);
  EXPECT_EQ(str(s),
            "&nbsp;&nbsp;Mail <a href=\"mailto:me@abcde.fgh\">me@abcde.fgh</a> or see "
            "<a href=\"http://abcde.fgh/a\" target=\"_blank\">http://abcde.fgh/a</a>. "
            "&lt;b&gt; &amp; &quot;q&quot;");
  // The mail address inside the URL gets no link of its own, as that would nest one anchor in
  // another.
  String in_url("http://abcde.fgh/?to=me@abcde.fgh");
  text_to_html(in_url, TEXT_HTML_NO_BODY | TEXT_HTML_NO_HTML, nullptr);
  EXPECT_EQ(str(in_url),
            "<a href=\"http://abcde.fgh/?to=me@abcde.fgh\">http://abcde.fgh/?to=me@abcde.fgh</a>");
  String none("http://x.yz me@abcde.fgh");
  text_to_html(none, TEXT_HTML_NO_BODY | TEXT_HTML_NO_HTML | TEXT_HTML_NO_URL_LINKS |
                         TEXT_HTML_NO_MAIL_LINKS, nullptr);
  EXPECT_EQ(str(none), "http://x.yz me@abcde.fgh");
}

TEST(HtmlText, TextToHtmlLinkLimit) {
  std::string many;
  // 110 addresses go in and 101 become links; the remaining 9 stay plain text.
  for (int i = 0; i < 110; i++) many += "http://x.yz ";
  String s(many.c_str());
  text_to_html(s, TEXT_HTML_NO_BODY | TEXT_HTML_NO_HTML | TEXT_HTML_LINK_LIMIT, nullptr);
  std::string out = str(s);
  int links = 0;
  for (size_t p = 0; (p = out.find("<a ", p)) != std::string::npos; p++) links++;
  EXPECT_EQ(links, 101);
}

TEST(HtmlText, TextToHtmlWrappers) {
  String utf16 = wide(L"\u00E9\"<\r\nx");
  text_to_html(utf16, TEXT_HTML_UTF16, nullptr);
  EXPECT_EQ(str(utf16), "<html>\r\n<body>\r\n&eacute;\"&lt;<br>\r\nx\r\n</body>\r\n</html>");

  // Inside pre the line breaks show by themselves, so no <br> is added. The given style goes on
  // the pre element, not on the body.
  String pre("a\r\nb");
  text_to_html(pre, TEXT_HTML_PRE | TEXT_HTML_NO_HTML, "color: red");
  EXPECT_EQ(str(pre),
            "<body style=\"margin: 0\">\r\n<pre style='color: red'>\r\na\r\nb\r\n</pre>\r\n</body>");

  String wrap("x");
  text_to_html(wrap, TEXT_HTML_PRE_WRAP | TEXT_HTML_DIV | TEXT_HTML_NO_HTML | TEXT_HTML_NO_BODY,
               "color: red");
  EXPECT_EQ(str(wrap),
            "<pre style='color: red; white-space: pre-wrap'>\r\n<div style='color: red'>\r\nx\r\n"
            "</div>\r\n</pre>");

  String mono("x");
  // The font names contain single quotes, so this style attribute has to be enclosed in double
  // quotes.
  text_to_html(mono, TEXT_HTML_MONOSPACED | TEXT_HTML_BODY_STYLE | TEXT_HTML_NO_HTML, "color: red");
  EXPECT_EQ(str(mono),
            "<body style=\"color: red; margin: .2em .4em\">\r\n<div style=\"font-family: Consolas, "
            "'Lucida Console', 'Courier New', Courier, monospace; color: red\">\r\nx\r\n</div>\r\n"
            "</body>");

  String mono_plain("x");
  text_to_html(mono_plain, TEXT_HTML_MONOSPACED | TEXT_HTML_NO_HTML, nullptr);
  EXPECT_EQ(str(mono_plain),
            "<body style=\"margin: 0\">\r\n<div style=\"font-family: Consolas, 'Lucida Console', "
            "'Courier New', Courier, monospace\">\r\nx\r\n</div>\r\n</body>");
}

// python3: hashlib.md5("my file.pdf".encode("utf-16-le")) and of "my file".
TEST(HtmlText, HashUnsafeNames) {
  String safe = wide(L"report.pdf");
  EXPECT_TRUE(safe.hash_unsafe_name_w());
  EXPECT_TRUE(safe.equals_w(L"report.pdf"));
  String spaced = wide(L"my file.pdf");
  spaced.hash_unsafe_name_w();
  EXPECT_TRUE(spaced.equals_w(L"f67cc576c520ca3aa24fa8f1ce2f7802.pdf"));
  // A name without an extension is replaced whole.
  String bare = wide(L"my file");
  bare.hash_unsafe_name_w();
  EXPECT_TRUE(bare.equals_w(L"944a2bd4ef384f74054b4902096f3a28"));
  // An unsafe extension does not survive either.
  String ext = wide(L"a.b c");
  ext.hash_unsafe_name_w();
  EXPECT_EQ(ext.length_w(), 32);
  // Underscore, percent sign, vertical bar and a non-ASCII letter each make a name unsafe. The
  // result is 32 hex digits plus the 4 characters of ".txt", 36 in all.
  for (const wchar_t* unsafe : {L"a_b.txt", L"a%b.txt", L"a|b.txt", L"\u00E9.txt"}) {
    String s = wide(unsafe);
    s.hash_unsafe_name_w();
    EXPECT_EQ(s.length_w(), 36) << s.length_w();
    EXPECT_TRUE(s.ends_with_w(L".txt"));
  }
}

namespace {
// The command last handed to capture. It is cleared before a call, so finding it empty afterwards
// proves that nothing was launched.
String launched;
bool capture(const String& command_w) {
  launched = command_w;
  return true;
}
bool refuse(const String&) { return false; }
}  // namespace

TEST(HtmlText, PrintBuildsTheCommand) {
  // The setter returns the launcher it replaces. The checks below are EXPECT and not ASSERT, so a
  // failing one still reaches the line that restores it.
  ProcessLauncher previous = print_html_launcher_set(capture);
  // The 32-bit system folder (C:\windows\syswow64 for a 64-bit program).
  String folder = system_folder_w();
  std::wstring system(folder.c_str_w(), folder.length_w());
  std::wstring expected = std::wstring(L"\"") + system + L"\\rundll32.exe\" \"" + system +
                          L"\\mshtml.dll\",PrintHTML \"C:\\t\\page one.htm\"";
  launched.clear();
  EXPECT_TRUE(print_html_file(L"C:\\t\\page one.htm"));
  EXPECT_TRUE(launched.equals_w(expected.c_str()));
  launched.clear();
  EXPECT_TRUE(print_html_file_a("C:\\t\\page one.htm"));
  EXPECT_TRUE(launched.equals_w(expected.c_str()));
  launched.clear();
  // The path is put between double quotes, so a quote inside it would split the command. It is
  // refused before the launcher is called.
  EXPECT_FALSE(print_html_file(L"C:\\t\\x\" /evil"));
  EXPECT_TRUE(launched.is_empty());
  // A launcher that reports failure makes print_html_file return false as well.
  print_html_launcher_set(refuse);
  EXPECT_FALSE(print_html_file(L"C:\\t\\a.htm"));
  print_html_launcher_set(previous);
}
