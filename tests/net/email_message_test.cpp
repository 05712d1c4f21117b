// Composing e-mail messages: header order and encoding, the MIME structures,
// transfer encodings, attachments from files and memory, the password ZIP,
// embedded parts, and the record's small operations.
//
// The clock and the generator's seed make Date, Message-ID and boundaries
// repeatable; the temporary folder points into the test's own folder. Every
// composed sample is written to QX_MAIL_SAMPLES, where a Linux-side test
// parses it with Python's email package and opens the ZIP with zipfile.
#include <gtest/gtest.h>

#include <windows.h>

#include <regex>
#include <string>

#include "net_test_env.h"
#include "qx/core/random.h"
#include "qx/core/url.h"
#include "qx/net/email_message.h"
#include "qx/net/mail_address.h"
#include "qx/net/mime_parts.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_text.h"
#include "tests/support/scratch_folder.h"

namespace {

// The tests' scratch folder, with a "tmp" folder inside (UTF-16, ending
// in a backslash).
String folder_w() {
  // One folder serves every test in this program, because the static is built on the first call
  // and lives until the process ends. Files written by one test therefore stay visible to later
  // ones, so new tests should pick file names not yet used here.
  static ScratchFolder scratch;
  // The initializer runs once, so "tmp" exists before the first caller gets the path and before a
  // test points TMP into it.
  static String folder = [] {
    CreateDirectoryW(scratch.file(L"tmp").c_str(), nullptr);
    return scratch.file_w(L"");
  }();
  return folder;
}

String folder_text() { return path_from_wide(folder_w()); }

// The test's temporary folder: every temporary file lands there.
String temp_w() {
  String t = folder_w();
  t.append_w(L"tmp\\");
  return t;
}

// Counts the plain files directly in the temporary folder. A missing folder gives 0 just as an
// empty one does.
int temp_file_count() {
  String pattern = temp_w();
  pattern.append_w(L"*");
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(pattern.c_str_w(), &data);
  if (h == INVALID_HANDLE_VALUE) return 0;
  int n = 0;
  do {
    // The directory flag also leaves out the "." and ".." entries that the search returns.
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) n++;
  } while (FindNextFileW(h, &data));
  FindClose(h);
  return n;
}

// Does nothing unless the QX_MAIL_SAMPLES variable is set, so the tests also run without the
// second, Linux-side check.
void save_sample(const char* name, const String& text) {
  char dir[MAX_PATH] = "";
  if (!GetEnvironmentVariableA("QX_MAIL_SAMPLES", dir, MAX_PATH)) return;
  // The result is ignored because the call fails when the folder already exists. A folder that
  // really could not be made shows up in the file_save check below.
  CreateDirectoryA(dir, nullptr);
  String path(dir);
  path.append("\\");
  path.append(name);
  path.append(".eml");
  EXPECT_EQ(file_save(path, text), 0) << path.c_str();
}

// The explicit length keeps NUL bytes and whatever follows them, which a plain C string conversion
// would cut off.
std::string str(const String& s) { return std::string(s.c_str(), s.length); }

// The header section of a composed message (up to the first empty line).
std::string header_section(const String& text) {
  std::string t = str(text);
  size_t end = t.find("\r\n\r\n");
  // Adding 2 keeps the line end of the last header, so a search for a full "Name: value\r\n" line
  // also matches there. Without an empty line the whole text is returned.
  return end == std::string::npos ? t : t.substr(0, end + 2);
}

// Gives each composing test the same starting state: its own temporary folder, a fixed random
// sequence and an unshifted clock. Tests that compare ids, dates or boundaries must use this
// fixture.
class MailCompose : public ::testing::Test {
 protected:
  void SetUp() override {
    // TMP is the first variable Windows looks at when a program asks for its temporary path.
    SetEnvironmentVariableW(L"TMP", temp_w().c_str_w());
    random_seed(0x1234, 0x5678);
    net_test::clock_offset_seconds() = 0;
  }
  // A temporary file left behind by a composition fails the test. Nothing is deleted here, so one
  // leftover also fails the later tests that use this fixture.
  void TearDown() override { EXPECT_EQ(temp_file_count(), 0); }
};

// Returns the full path, ready for an attachment list. The content is a C string and so cannot
// hold NUL bytes, and the path is returned even when saving failed, with the failure recorded.
String write_file(const char* name, const char* content) {
  String path = folder_text();
  path.append(name);
  EXPECT_EQ(file_save(path, String(content)), 0);
  return path;
}

}  // namespace

TEST(MailSetup, CodePageAndPlaceholderDomain) {
  // Other tests expect the charset name windows-1252 and single bytes such as E9 for an accented
  // letter. On a machine with another ANSI code page they would fail for that reason, and this
  // check names the cause.
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_TRUE(is_valid_host_name(String(mail_placeholder_domain()), 0)) << mail_placeholder_domain();
}

TEST_F(MailCompose, TextOnlyHasItsTypeInTheMainHeader) {
  EmailMessage m;
  m.reply_to = String("r@x.test");
  m.from = String("Ann Lee <ann@x.test>");
  m.to = String("bob@y.test");
  m.cc = String("cc@y.test");
  m.bcc = String("bcc@y.test");
  m.subject = String("Hello");
  m.text = String("Line one\nLine two\n");
  ASSERT_TRUE(m.compose());
  save_sample("text_only", m.composed_text);
  std::string t = str(m.composed_text);
  EXPECT_EQ(t.find("multipart"), std::string::npos);
  std::string head = header_section(m.composed_text);
  // No charset was set for the text, so the type line has no charset parameter. The leading line
  // end in the searched text proves that the header starts a line.
  EXPECT_NE(head.find("\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: quoted-printable\r\n"),
            std::string::npos)
      << head;
  // The address entries include their values because a bare "To: " would be found inside
  // "Reply-To: " and a bare "CC: " inside "BCC: ".
  const char* order[] = {"Reply-To: r@x.test\r\n", "From: Ann Lee <ann@x.test>\r\n", "To: bob@y.test\r\n",
                         "CC: cc@y.test\r\n", "BCC: bcc@y.test\r\n", "Subject: Hello\r\n", "Date: ",
                         "Message-ID: <", "MIME-Version: 1.0\r\n"};
  // Each search starts at the beginning of the header section, and its position may not lie before
  // the previous one. That turns the list above into a required order.
  size_t last = 0;
  for (const char* h : order) {
    size_t at = head.find(h);
    ASSERT_NE(at, std::string::npos) << h;
    EXPECT_TRUE(at >= last) << h;
    last = at;
  }
  EXPECT_EQ(head.find("Reply-To"), 0u);
  // The text was given with bare LF line ends, and the composed body must have CRLF.
  EXPECT_NE(t.find("\r\n\r\nLine one\r\nLine two\r\n"), std::string::npos);
  // The clock's local time in mail form.
  EXPECT_NE(head.find("Date: 1 Jan 2026 12:00:00 "), std::string::npos) << head;
}

TEST_F(MailCompose, MessageIdFormKeptAcrossCompositions) {
  EmailMessage m;
  m.from = String("Ann <ann@x.test>");
  m.text = String("x");
  ASSERT_TRUE(m.compose());
  String id = m.message_id();
  // The id is the clock's time as 14 digits, a dot, 16 hexadecimal digits and the domain of the
  // From address. For example, 1 Jan 2026 12:00:00 gives 20260101120000.
  std::regex form("<20260101120000\\.[0-9A-F]{16}@x\\.test>");
  EXPECT_TRUE(std::regex_match(str(id), form)) << id.c_str();
  String first = m.composed_text;
  // Clearing the text makes sure that the Message-ID line found below was written by the second
  // composition.
  m.composed_text.clear();
  ASSERT_TRUE(m.compose());
  EXPECT_TRUE(m.message_id().equals(id));
  EXPECT_NE(str(m.composed_text).find("Message-ID: " + str(id) + "\r\n"), std::string::npos);
  // Without any domain the placeholder stands in; without include_message_id
  // there is no id and no header.
  EmailMessage n;
  n.text = String("x");
  // The id is available without composing first, since n is never composed.
  EXPECT_TRUE(str(n.message_id()).find(std::string("@") + mail_placeholder_domain() + ">") != std::string::npos);
  EmailMessage o;
  o.include_message_id = false;
  o.text = String("x");
  ASSERT_TRUE(o.compose());
  EXPECT_TRUE(o.message_id().is_empty());
  EXPECT_EQ(str(o.composed_text).find("Message-ID"), std::string::npos);
}

TEST_F(MailCompose, TextAndHtmlGiveAlternativeWithRepeatableBoundary) {
  auto make = [](String& out) {
    EmailMessage m;
    m.from = String("ann@x.test");
    m.to = String("bob@y.test");
    m.subject = String("Both");
    m.text = String("Plain body");
    m.text_charset = String("ISO-8859-1");
    m.html = String("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
                    "</head><body><p>Rich body</p></body></html>");
    // Seeding directly before each composition makes both draw the same random values. Seeded only
    // once, the second message would continue the sequence and get another boundary and
    // Message-ID.
    random_seed(7, 9);
    EXPECT_TRUE(m.compose());
    out = m.composed_text;
  };
  String a, b;
  make(a);
  make(b);
  EXPECT_TRUE(a.equals(b));
  save_sample("alternative", a);
  std::string t = str(a);
  std::smatch match;
  std::regex boundary("boundary=\"(----=_NextPart_000_0012_[0-9A-F]{8}\\.[0-9A-F]{8})\"");
  ASSERT_TRUE(std::regex_search(t, match, boundary)) << t;
  // The captured boundary has no quotes. The checks below put "--" before it to open a part, and
  // add "--" after it as well to close the whole structure.
  std::string bd = match[1];
  EXPECT_NE(t.find("Content-Type: multipart/alternative;\r\n\tboundary=\"" + bd + "\"\r\n\r\n\r\n--" + bd + "\r\n"),
            std::string::npos);
  // Charset names are written in lower case: ISO-8859-1 was given above and iso-8859-1 is
  // expected.
  EXPECT_NE(t.find("Content-Type: text/plain;\r\n\tcharset=\"iso-8859-1\"\r\n"), std::string::npos);
  EXPECT_NE(t.find("\r\n--" + bd + "\r\nContent-Type: text/html;\r\n\tcharset=\"utf-8\"\r\n"), std::string::npos);
  EXPECT_NE(t.find("\r\n--" + bd + "--\r\n"), std::string::npos);
  EXPECT_EQ(t.find("multipart/mixed"), std::string::npos);
  EXPECT_EQ(t.find("multipart/related"), std::string::npos);
}

TEST_F(MailCompose, HeaderEncoding) {
  EmailMessage m;
  m.from = String("Zo\xEB Doe <zoe@x.test>");
  m.to = String("bob@y.test");
  // A subject of nothing but blanks and tabs must produce no Subject header at all.
  m.subject = String("  \t ");
  // The four lines cover four rules: an 8-bit byte is passed through unencoded, a Date takes over
  // from the generated one, a plain header is copied, and a line without a colon is dropped.
  m.extra_headers = String("Priority: \xFCrgent\r\nDate: Mon, 1 Jan 2024 00:00:00 +0000\r\nX-Plain: yes\r\nno colon here");
  m.text = String("x");
  ASSERT_TRUE(m.compose());
  save_sample("header_encoding", m.composed_text);
  std::string head = header_section(m.composed_text);
  // Only the display name is encoded, and the address stays readable outside the encoded word. The
  // bytes 5A 6F EB 20 44 6F 65 become Wm/rIERvZQ== in base64.
  EXPECT_NE(head.find("From: =?windows-1252?B?Wm/rIERvZQ==?= <zoe@x.test>\r\n"), std::string::npos) << head;
  EXPECT_EQ(head.find("Subject"), std::string::npos);
  EXPECT_NE(head.find("Priority: \xFCrgent\r\n"), std::string::npos);
  // The extra Date line replaces the generated one, in the extra position.
  size_t date = head.find("Date: ");
  ASSERT_NE(date, std::string::npos);
  EXPECT_EQ(head.find("Date: ", date + 1), std::string::npos);
  EXPECT_EQ(head.find("Date: Mon, 1 Jan 2024 00:00:00 +0000\r\n"), date);
  EXPECT_GT(date, head.find("MIME-Version"));
  EXPECT_NE(head.find("X-Plain: yes\r\n"), std::string::npos);
  EXPECT_EQ(head.find("no colon"), std::string::npos);
  // 8-bit bytes allowed: written as they are.
  String out;
  mime_header_write(out, "From", m.from, "windows-1252", false, true);
  EXPECT_STREQ(out.c_str(), "From: Zo\xEB Doe <zoe@x.test>\r\n");
  // An explicit charset encodes the display text of every piece.
  out.clear();
  // Ann and Bob are plain ASCII and are still encoded, as QW5u and Qm9i. The semicolon between the
  // two addresses is kept.
  mime_header_write(out, "To", String("Ann <a@x.test>;Bob <b@y.test>"), "utf-8", true, false);
  EXPECT_STREQ(out.c_str(), "To: =?utf-8?B?QW5u?= <a@x.test>;=?utf-8?B?Qm9i?= <b@y.test>\r\n");
  // Values lose CR and LF; names with a blank or empty are refused.
  out.clear();
  // CR and LF each become one blank, hence the two blanks after "a". Otherwise the rest of the
  // value would begin a header line of its own.
  mime_header_write(out, "Subject", String("a\r\nBcc: evil@z.test"), "utf-8", false, false);
  EXPECT_STREQ(out.c_str(), "Subject: a  Bcc: evil@z.test\r\n");
  out.clear();
  mime_header_write(out, "Bad Name", String("v"), "utf-8", false, false);
  mime_header_write(out, "", String("v"), "utf-8", false, false);
  EXPECT_TRUE(out.is_empty());
}

TEST_F(MailCompose, LongHeaderLinesAreFoldedAtBlanks) {
  String subject;
  // The value is 300 * 5 + 3 = 1503 bytes long, so with "Subject: " in front it cannot fit into
  // one line of 998 bytes.
  for (int i = 0; i < 300; i++) subject.append("word ");
  subject.append("end");
  String out;
  mime_header_write(out, "Subject", subject, "utf-8", false, false);
  std::string t = str(out);
  size_t start = 0;
  while (start < t.size()) {
    size_t end = t.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    // The limit of 998 bytes leaves out the line end, which is why the next line starts at end +
    // 2.
    EXPECT_LE(end - start, 998u);
    start = end + 2;
  }
  // Unfolding gives the value back with the folding blanks as tabs.
  std::string unfolded = t;
  // A fold replaces one blank with CR, LF and a tab, so putting one blank back for those three
  // bytes restores the value. Each pass removes one fold, which ends the loop.
  for (size_t at; (at = unfolded.find("\r\n\t")) != std::string::npos;) unfolded.replace(at, 3, " ");
  EXPECT_EQ(unfolded, "Subject: " + str(subject) + "\r\n");
  // A line of exactly 998 bytes stays.
  String value;
  // The name with its colon and blank takes 9 bytes, the filling 987 and " b" another 2, which
  // makes exactly 998.
  value.replace_fill(0, 0, 'a', 998 - 9 - 2);
  value.append(" b");
  out.clear();
  mime_header_write(out, "Subject", value, "utf-8", false, false);
  // 998 bytes and the line end make 1000. A fold at the blank would add two bytes and give 1002.
  EXPECT_EQ(out.length, 1000);
}

TEST_F(MailCompose, TransferEncodings) {
  EmailMessage m;
  m.from = String("ann@x.test");
  m.text = String("caf\xE9");
  m.text_encoding = MAIL_ENCODING_7BIT;
  m.html = String("<p>caf\xE9</p>");
  m.html_encoding = MAIL_ENCODING_7BIT;
  m.html_charset = String("Windows-1252");
  ASSERT_TRUE(m.compose());
  save_sample("seven_bit", m.composed_text);
  std::string t = str(m.composed_text);
  // With 7bit, the text part's byte E9 comes out as 7F, while the HTML part checked next keeps its
  // E9.
  EXPECT_NE(t.find("Content-Transfer-Encoding: 7bit\r\n\r\ncaf\x7F"), std::string::npos);
  EXPECT_NE(t.find("Content-Transfer-Encoding: 7bit\r\n\r\n<p>caf\xE9</p>"), std::string::npos);
  EXPECT_NE(t.find("charset=\"windows-1252\""), std::string::npos);

  // Each body starts with the empty line that ends the part's headers, so type line, encoding line
  // and body are matched as one unbroken run. The value 77 is no known encoding and must fall back
  // to quoted-printable. In base64 the bytes 63 61 66 E9 give Y2Fm6Q==.
  struct Case {
    int encoding;
    const char* line;
    const char* body;
  } cases[] = {
      {MAIL_ENCODING_8BIT, "Content-Transfer-Encoding: 8bit\r\n", "\r\ncaf\xE9"},
      {MAIL_ENCODING_BASE64, "Content-Transfer-Encoding: base64\r\n", "\r\nY2Fm6Q=="},
      {MAIL_ENCODING_QUOTED_PRINTABLE, "Content-Transfer-Encoding: quoted-printable\r\n", "\r\ncaf=E9"},
      {77, "Content-Transfer-Encoding: quoted-printable\r\n", "\r\ncaf=E9"},
  };
  for (auto& c : cases) {
    EmailMessage e;
    e.text = String("caf\xE9");
    e.text_encoding = c.encoding;
    e.text_subtype = MAIL_TEXT_ENRICHED;
    ASSERT_TRUE(e.compose());
    std::string s = str(e.composed_text);
    EXPECT_NE(s.find(std::string("Content-Type: text/enriched\r\n") + c.line + c.body), std::string::npos)
        << c.encoding << "\n"
        << s;
  }
}

TEST_F(MailCompose, ConstructedAttachmentsAndTypes) {
  // Adding or removing a type in the table means changing this number too.
  EXPECT_EQ(mime_type_table_size(), 116);
  // The lookup ignores case and goes by the last extension. A missing or unknown extension gives
  // application/octet-stream.
  EXPECT_STREQ(mime_type_of_file("data.TSV"), "text/tab-separated-values");
  EXPECT_STREQ(mime_type_of_file("a.b.jpeg"), "image/jpeg");
  EXPECT_STREQ(mime_type_of_file("noext"), "application/octet-stream");
  EXPECT_STREQ(mime_type_of_file("x.unknownext"), "application/octet-stream");

  EmailMessage m;
  m.from = String("ann@x.test");
  m.to = String("bob@y.test");
  m.text = String("see attached");
  ConstructedAttachment* c = m.constructed.add_new();
  c->name = String(" notes.txt ");
  c->content_type = String("text/plain");
  // The length is passed because the UTF-16 text holds NUL bytes. Its byte-order mark FF FE leads
  // to the charset utf-16 and stays in the data, so the six bytes encode as //5oAGkA.
  c->data.assign("\xFF\xFEh\0i\0", 6);
  ConstructedAttachment* d = m.constructed.add_new();
  // The quote and the line end must be dropped from the name, giving table.tsv. They would
  // otherwise end the quoted parameter or the header line early.
  d->name = String("ta\"b\r\nle.tsv");
  d->data = String("a\tb\r\n");
  d->charset = String("utf-8");
  // The id already has its angle brackets, and the header must not get a second pair. The inline
  // part "chart" in a later test has none and gets them.
  d->content_id = String("<tab@x.test>");
  ConstructedAttachment* e = m.constructed.add_new();
  e->name = String("blob.qqq");
  e->data = String("\x01\x02");
  ASSERT_TRUE(m.compose());
  save_sample("constructed", m.composed_text);
  std::string t = str(m.composed_text);
  EXPECT_NE(t.find("Content-Type: multipart/mixed;\r\n\tboundary=\"----=_NextPart_000_0012_"), std::string::npos);
  // The delimiter shows six hyphens: two that open a part and four that belong to the boundary
  // itself.
  EXPECT_NE(t.find("This is a multi-part message in MIME format.\r\n\r\n------=_NextPart_000_0012_"),
            std::string::npos);
  EXPECT_NE(t.find("Content-Type: text/plain; name=\"notes.txt\"; charset=\"utf-16\"\r\n"
                   "Content-Transfer-Encoding: base64\r\n"
                   "Content-Disposition: attachment; filename=\"notes.txt\"\r\n\r\n//5oAGkA\r\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("Content-Type: text/tab-separated-values; name=\"table.tsv\"; charset=\"utf-8\"\r\n"),
            std::string::npos);
  EXPECT_NE(t.find("filename=\"table.tsv\"\r\nContent-ID: <tab@x.test>\r\n"), std::string::npos);
  EXPECT_NE(t.find("Content-Type: application/octet-stream; name=\"blob.qqq\"\r\n"), std::string::npos);
  // A text type without byte-order mark gets the ANSI charset name.
  String out;
  mime_attachment_write(out, String("plain.txt"), String("abc"), String("B"), nullptr, nullptr, nullptr);
  EXPECT_NE(str(out).find("charset=\"windows-1252\""), std::string::npos) << str(out);
  out.clear();
  String be;
  // The bytes are FE FF 00 61. The reversed byte-order mark selects the charset name unicodeFFFE,
  // where FF FE above gave utf-16.
  be.assign("\xFE\xFF\0a", 4);
  mime_attachment_write(out, String("be.txt"), be, String("B"), nullptr, nullptr, nullptr);
  EXPECT_NE(str(out).find("charset=\"unicodeFFFE\""), std::string::npos);
  // A UTF-8 name ('|' marked) becomes an encoded word.
  out.clear();
  // The leading '|' is only a mark and does not appear in the output. The encoded word holds the
  // 12 UTF-8 bytes of the name.
  mime_attachment_write(out, String("|R\xC3\xA9sum\xC3\xA9.txt"), String("x"), String("B"), nullptr, nullptr,
                        "utf-8");
  EXPECT_NE(str(out).find("filename=\"=?UTF-8?B?UsOpc3Vtw6kudHh0?=\""), std::string::npos) << str(out);
}

TEST_F(MailCompose, FileAttachmentsAndRecordedFailures) {
  String a = write_file("first.csv", "a,b\r\n1,2\r\n");
  EmailMessage m;
  // Must be set before compose(), because the failures are only recorded while the transcript is
  // enabled.
  m.transcript_enabled = true;
  m.from = String("ann@x.test");
  m.text = String("files");
  // The list has one path per line. The second file does not exist, and composing must still
  // succeed and note it in the transcript.
  m.attachments = a + "\r\n" + folder_text() + "missing.txt";
  m.attachments_w.assign_w(L"");
  String wide = folder_w();
  wide.append_w(L"second.csv");
  ASSERT_EQ(file_save_w(wide, String("x,y\r\n")), 0);
  m.attachments_w = wide;
  ASSERT_TRUE(m.compose());
  save_sample("files", m.composed_text);
  std::string t = str(m.composed_text);
  EXPECT_NE(t.find("Content-Type: text/csv; name=\"first.csv\"; charset=\"windows-1252\""), std::string::npos);
  EXPECT_NE(t.find("Content-Type: text/csv; name=\"second.csv\""), std::string::npos);
  EXPECT_NE(str(m.transcript).find(">Attached files errors:\r\n"), std::string::npos) << str(m.transcript);
}

TEST_F(MailCompose, ZipPacksAttachmentsIntoOnePart) {
  String a = write_file("one.txt", "first file\r\n");
  String b = write_file("two.csv", "x,y\r\n");
  EmailMessage m;
  m.from = String("ann@x.test");
  m.to = String("bob@y.test");
  m.subject = String("Packed");
  m.text = String("archive attached");
  m.attachments = a + "\r\n" + b;
  m.zip_name = String("files.zip");
  m.zip_password = String("s3cret");
  m.transcript_enabled = true;
  // Attachments built in memory go into the same archive as the files, so made.txt must not show
  // up as a part either.
  ConstructedAttachment* c = m.constructed.add_new();
  c->name = String("made.txt");
  c->data = String("made");
  c->charset = String("UTF-8");
  ASSERT_TRUE(m.compose());
  save_sample("zip", m.composed_text);
  std::string t = str(m.composed_text);
  EXPECT_NE(t.find("Content-Type: application/zip; name=\"files.zip\"\r\n"), std::string::npos);
  EXPECT_EQ(t.find("name=\"one.txt\""), std::string::npos);
  EXPECT_EQ(t.find("name=\"made.txt\""), std::string::npos);
  size_t parts = 0;
  // Moving one byte past each hit lets the search go on to the next one. Three attachments went
  // in, and exactly one attachment part may come out.
  for (size_t at = 0; (at = t.find("Content-Disposition: attachment", at)) != std::string::npos; at++) parts++;
  EXPECT_EQ(parts, 1u);
  // The password must appear neither in the transcript nor in the composed message.
  EXPECT_EQ(str(m.transcript).find("s3cret"), std::string::npos);
  EXPECT_EQ(t.find("s3cret"), std::string::npos);

  // Nothing to pack: no archive part.
  EmailMessage n;
  n.text = String("nothing");
  n.zip_name = String("empty.zip");
  ASSERT_TRUE(n.compose());
  EXPECT_EQ(str(n.composed_text).find("empty.zip"), std::string::npos);
}

TEST_F(MailCompose, EmbeddedFilesAndInlineParts) {
  String pic = write_file("logo.png", "PNGDATA");
  ImageCache cache;
  auto* f = new ImageCacheFile();
  String bytes("GIFDATA");
  f->set_data(bytes);
  cache.insert("chart.gif", f);
  {
    EmailMessage m;
    m.from = String("ann@x.test");
    m.html = String("<img src=\"cid:logo.png\"><img src=\"cid:chart\">");
    // An empty charset means that the HTML part's type line has no charset parameter, as checked
    // below.
    m.html_charset = String();
    m.embedded = pic;
    m.content_location_base = String("http://x.test/");
    InlinePart* part = m.inline_parts.add_new();
    part->name = String("chart.gif");
    part->content_id = String("chart");
    // This part gets its content from the cached image instead of its data field. GIFDATA must
    // then appear as R0lGREFUQQ==.
    ASSERT_TRUE(cache.lookup("chart.gif", part->image));
    InlinePart* utf = m.inline_parts.add_new();
    utf->name = String("|\xC3\xA9t\xC3\xA9.png");
    utf->data = String("ETE");
    ASSERT_TRUE(m.compose());
    save_sample("related", m.composed_text);
    std::string t = str(m.composed_text);
    EXPECT_NE(t.find("Content-Type: multipart/related;\r\n\tboundary=\"----=_NextPart_000_0012_"), std::string::npos);
    EXPECT_NE(t.find("Content-Type: text/html\r\n"), std::string::npos);
    // For an embedded file the Content-ID is the bare file name, which is what the page's
    // cid:logo.png refers to. The location is the base address followed by that name.
    EXPECT_NE(t.find("Content-Type: image/png; name=\"logo.png\"\r\nContent-Transfer-Encoding: base64\r\n"
                     "Content-ID: <logo.png>\r\nContent-Disposition: inline; filename=\"logo.png\"\r\n"
                     "Content-Location: http://x.test/logo.png\r\n\r\nUE5HREFUQQ==\r\n"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("Content-ID: <chart>\r\n"), std::string::npos);
    EXPECT_NE(t.find("R0lGREFUQQ=="), std::string::npos);
    // An inline part writes a UTF-8 name in the percent-encoded filename* form, unlike the
    // attachment above with its encoded word. The Content-Location does use an encoded word for
    // the same name.
    EXPECT_NE(t.find("Content-Disposition: inline; filename*=\"utf-8''%C3%A9t%C3%A9.png\"\r\n"), std::string::npos)
        << t;
    EXPECT_NE(t.find("Content-Location: http://x.test/=?utf-8?B?w6l0w6kucG5n?=\r\n"), std::string::npos);
  }
  // A listed embedded file that cannot be read (held open without sharing)
  // fails the composition; an unreadable attachment is only recorded.
  String held = write_file("held.png", "x");
  // A share mode of 0 makes other attempts to open the file fail while this handle is open. The
  // file exists but cannot be read, which is a different case from a missing one.
  HANDLE lock = CreateFileW(path_to_wide(held).c_str_w(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EmailMessage m;
  m.transcript_enabled = true;
  m.html = String("<p>x</p>");
  m.embedded = held + "\r\n" + folder_text() + "absent.png";
  EXPECT_FALSE(m.compose());
  EXPECT_NE(str(m.transcript).find(">HTML embedded files errors:"), std::string::npos) << str(m.transcript);
  EXPECT_NE(str(m.transcript).find(">Failed to load HTML embedded file: " + str(held)), std::string::npos);
  EmailMessage n;
  n.transcript_enabled = true;
  n.text = String("x");
  n.attachments = held;
  EXPECT_TRUE(n.compose());
  EXPECT_NE(str(n.transcript).find(">Failed to load attachment: " + str(held)), std::string::npos);
  EXPECT_EQ(str(n.composed_text).find("held.png"), std::string::npos);
  // The handle has to stay open until here, because the second message also relies on the file
  // being unreadable.
  CloseHandle(lock);
}

TEST(EmailMessageRecord, SmallOperations) {
  EmailMessage m;
  // The short text loses the leading '>' and has its lines joined by one blank. The detail keeps
  // the text as given, under a heading line with the code.
  m.error_set(3005, ">Server said no\r\nsecond line");
  EXPECT_EQ(m.error_code, 3005);
  EXPECT_STREQ(m.error_short.c_str(), "Server said no second line");
  EXPECT_STREQ(m.error_detail.c_str(), ">SMTP Error 3005:\r\n>Server said no\r\nsecond line");
  m.reply_set(550, "no");
  // Code 0 clears the whole error state, including the reply code 550 stored just before.
  m.error_set(0, "");
  EXPECT_TRUE(m.error_detail.is_empty());
  EXPECT_EQ(m.last_reply_code, 0);
  m.error_set(7, "long text", "short");
  EXPECT_STREQ(m.error_short.c_str(), "short");

  m.transcript_add("not recorded");
  EXPECT_TRUE(m.transcript.is_empty());
  m.transcript_enabled = true;
  // transcript_add ends a line with CRLF only if the text has no line end yet, and adds nothing
  // for an empty text. The raw and formatted variants never add one, so "c" and "5" run together.
  m.transcript_add("a");
  m.transcript_add("b\n");
  m.transcript_add("");
  m.transcript_add_raw("c");
  m.transcript_format("%d", 5);
  EXPECT_STREQ(m.transcript.c_str(), "a\r\nb\nc5");

  // Reading a status that was never set gives 0 and does not enlarge the list. Otherwise the count
  // below would be 4 instead of 3.
  EXPECT_EQ(m.recipient_status(3), 0);
  m.recipient_status_set(2, 1);
  EXPECT_EQ(m.recipient_states.count, 3);
  EXPECT_EQ(m.recipient_status(2), 1);
  EXPECT_EQ(m.recipient_status(0), 0);

  m.cc = String("a@x.test, b@x.test");
  m.bcc = String(";c@x.test;");
  Deque<String> list;
  m.cc_bcc_append(list);
  EXPECT_EQ(list.count, 3);
  // With this flag set, a further call adds nothing, so the addresses do not enter the list twice.
  m.cc_bcc_listed = true;
  m.cc_bcc_append(list);
  EXPECT_EQ(list.count, 3);

  EXPECT_FALSE(m.progress_report(1, 2, nullptr));
  // Static, so that the lambda can count without a capture. A capturing lambda would not convert
  // to a plain function pointer.
  static int calls = 0;
  m.progress = [](int64_t, int64_t, const char*, void* user) {
    calls++;
    return *static_cast<bool*>(user);
  };
  bool abort = false;
  m.progress_user = &abort;
  EXPECT_FALSE(m.progress_report(1, 2, "x"));
  abort = true;
  EXPECT_TRUE(m.progress_report(1, 2, "x"));
  EXPECT_TRUE(m.aborted);
  // Once aborted, the record keeps answering true without asking the callback again, so the count
  // stays at 2.
  EXPECT_TRUE(m.progress_report(1, 2, "x"));
  EXPECT_EQ(calls, 2);

  m.from = String("Ann <ann@from.test>");
  m.sender = String("bounce@sender.test");
  EXPECT_STREQ(m.sender_or_from().c_str(), "bounce@sender.test");
  // The sender address wins in sender_or_from, but the domain is still taken from the From
  // address.
  EXPECT_STREQ(m.sender_domain().c_str(), "from.test");
  // The cases show that "<sender>" stands for the sender address, that a bare address gets
  // "mailto:" and that an existing scheme or pair of brackets is not doubled. Surrounding blanks
  // are dropped, and a blank value gives an empty result.
  struct Case {
    const char* value;
    const char* out;
  } cases[] = {
      {"<sender>", "<mailto:bounce@sender.test>"},
      {"  list@x.test ", "<mailto:list@x.test>"},
      {"mailto:list@x.test", "<mailto:list@x.test>"},
      {"<http://x.test/u>", "<http://x.test/u>"},
      {"http://x.test/u", "<http://x.test/u>"},
      {"  ", ""},
  };
  for (auto& c : cases) {
    m.list_unsubscribe = String(c.value);
    EXPECT_STREQ(m.list_unsubscribe_value().c_str(), c.out) << c.value;
  }
  // SMTP replies from 500 up are permanent failures, while those in the 400s are temporary and may
  // be tried again.
  EXPECT_TRUE(smtp_code_is_permanent(550));
  EXPECT_FALSE(smtp_code_is_permanent(450));
}

TEST(MailHeaders, FindAndRemove) {
  // The text mixes cases a search can trip over: a folded Subject, a line ending in a bare LF, a
  // name repeated in another case, and a header-like line in the body.
  String text("From: a@x.test\r\nSubject: one\r\n two\r\nX-A: 1\nx-a: 2\r\n\r\nSubject: body\r\n");
  int start = 0, end = 0;
  ASSERT_TRUE(mail_header_find(text, "subject", start, end));
  EXPECT_EQ(start, 16);
  EXPECT_STREQ(text.substr(start, end - start).c_str(), "Subject: one\r\n two\r\n");
  EXPECT_TRUE(mail_has_header(text, "X-A"));
  // The whole name must match, not just its beginning.
  EXPECT_FALSE(mail_has_header(text, "Subj"));
  EXPECT_FALSE(mail_has_header(text, "Body"));
  // Names match in any case and every occurrence goes, along with its folded lines. The nullptr
  // ends the list of names, and the Subject line after the empty line stays because it belongs to
  // the body.
  mail_headers_remove(text, "x-a", "SUBJECT", nullptr);
  EXPECT_STREQ(text.c_str(), "From: a@x.test\r\n\r\nSubject: body\r\n");
}
