// send_feedback: the form post against scripted loopback HTTP peers (200,
// 500 with the client's retry, a request held until Abort), and the mail
// path by direct delivery to the network peers' mail sink (dnsmasq's MX of
// direct.example), read back from the sink's maildir.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "qx/net/dns_client.h"
#include "qx/net/progress_display.h"
#include "qx/system/message_seam.h"
#include "tests/editor/contact/contact_fixture.h"
#include "tests/support/loopback_peer.h"

namespace contact_test {
namespace {

// Reads one HTTP request (head and Content-Length body); the body.
std::string request_read(PeerConnection& c) {
  std::string head = c.read_until("\r\n\r\n");
  size_t at = head.find("Content-Length: ");
  // 16 is the length of "Content-Length: ", so the number starts right after it. A request without
  // the header counts as having no body.
  int length = at == std::string::npos ? 0 : std::atoi(head.c_str() + at + 16);
  return c.read(length);
}

void answer(PeerConnection& c, const char* status) {
  // The length of 2 matches the "OK" body. Closing after the answer makes a retry arrive on a new
  // connection, so the peer's connection count equals the number of attempts.
  c.send_bytes(std::string("HTTP/1.1 ") + status + "\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK");
}

// The value of a form field of the multipart body ("" when absent), and
// where it starts.
std::string field(const std::string& body, const std::string& name, size_t* where = nullptr) {
  // The quotes on both sides keep a field name from matching as part of a longer one.
  size_t at = body.find("name=\"" + name + "\"");
  // An absent field gives npos here, which tells it from a field that is present but empty, as
  // both return "".
  if (where) *where = at;
  if (at == std::string::npos) return "";
  // The value lies between the blank line that ends the part's own headers and the break before
  // the next boundary.
  size_t start = body.find("\r\n\r\n", at);
  size_t end = body.find("\r\n--", start + 4);
  if (start == std::string::npos || end == std::string::npos) return "";
  // A break belonging to the value itself is kept: the headers field ends in CR LF, followed by
  // another CR LF before the boundary, and only the second is cut off.
  return body.substr(start + 4, end - start - 4);
}

// Kept apart from the fixture's boxes because the route shows in which list fills: a form success
// is recorded in boxes, a mail success here.
std::vector<std::wstring> system_boxes;
int system_box_record(const wchar_t* text, const wchar_t* title, unsigned) {
  system_boxes.push_back(std::wstring(title ? title : L"") + L"|" + (text ? text : L""));
  return IDOK;
}
std::vector<std::string> failures;
void failure_record(HWND, const char* caption, const char* text, const char*, Picture*) {
  failures.push_back(std::string(caption) + "|" + text);
}

// Adds the mail side to the contact fixture: recorded system boxes and failure windows, and a DNS
// port taken from the running network peers. The base SetUp runs first and the base TearDown last,
// so these hooks are set and removed inside the fixture's own.
class FeedbackSendTest : public ContactTest {
 protected:
  void SetUp() override {
    ContactTest::SetUp();
    system_boxes.clear();
    failures.clear();
    old_system_ = system_message_hook_set(system_box_record);
    old_failure_ = failure_window_set(failure_record);
    auto peers = net_test::peer_values();
    // Without a running dnsmasq the port is left as it was, and the tests that need the mail sink
    // skip themselves.
    if (peers.count("DNSMASQ_PORT")) net_test::settings().port = std::atoi(peers["DNSMASQ_PORT"].c_str());
    net_test::settings().timeout_ms = 3000;
    // Answers cached by earlier tests may come from another server or port.
    dns_caches_clear();
    vendor_info.address_echo_address = nullptr;
  }
  void TearDown() override {
    // The abort tests install a display factory and do not remove it themselves.
    progress_display_factory_set(nullptr);
    failure_window_set(old_failure_);
    system_message_hook_set(old_system_);
    ContactTest::TearDown();
  }
  static std::string url(const TcpPeer& peer) { return "http://127.0.0.1:" + std::to_string(peer.port()) + "/feedback"; }

 private:
  SystemMessageHook old_system_ = nullptr;
  FailureWindowShow old_failure_ = nullptr;
};

const std::wstring success_reply =
    L"Your message was successfully delivered to Orvantis Corporation.  We will respond soon.  Thank you!";
const std::wstring success_anonymous =
    L"Your message was successfully delivered to Orvantis Corporation.  You will not receive a reply since no email "
    L"address was entered.\r\n\r\nWe appreciate the use of your time to send this feedback.  Keep it coming!";

// 200: the success box, false; the four fields in order.
TEST_F(FeedbackSendTest, TheFormPostDeliversWithTheFourFieldsInOrder) {
  struct Case {
    const char* reply;
    const std::wstring* text;
  } cases[] = {{"Ann <ann@example.test>", &success_reply}, {"", &success_anonymous}};
  for (const Case& c : cases) {
    boxes.clear();
    std::vector<std::string> bodies;
    // The handler fills bodies while the peer runs, so the list is read only after stop().
    TcpPeer peer("127.0.0.1", [&](PeerConnection& conn) {
      bodies.push_back(request_read(conn));
      answer(conn, "200 OK");
    });
    int unsent = -1;
    // The return value is false after a delivery and after a failure alike, and true when the user
    // aborts; the outcome itself is in unsent.
    EXPECT_FALSE(send_feedback(&owner, String("Hello\nthere  \n"), String(c.reply), String(url(peer).c_str()),
                               String("help@support.test"), &unsent));
    peer.stop();
    EXPECT_EQ(unsent, feedback_sent);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Contact Us");
    EXPECT_EQ(boxes[0].text, *c.text);
    ASSERT_EQ(bodies.size(), 1u);
    const std::string& body = bodies[0];
    size_t from_at, body_at, subject_at, headers_at;
    // An empty value would also come from a missing field. In the anonymous case it is the
    // position that proves the field was sent, since npos fails the order check below.
    EXPECT_EQ(field(body, "from", &from_at), c.reply);
    std::string text = field(body, "body", &body_at);
    // The trailing spaces and break of the input are trimmed before the blank line and the report
    // are added.
    EXPECT_EQ(text.rfind("Hello\r\nthere\r\n\r\nOS: ", 0), 0u) << text;
    EXPECT_NE(text.find("\r\nSkin: "), std::string::npos);
    EXPECT_EQ(field(body, "subject", &subject_at).rfind("Feedback - Tabrelle 16.0", 0), 0u);
    EXPECT_EQ(field(body, "headers", &headers_at), "Content-Type: text/plain;charset=\"utf-8\"\r\n");
    EXPECT_LT(from_at, body_at);
    EXPECT_LT(body_at, subject_at);
    EXPECT_LT(subject_at, headers_at);
    // Nothing here means the mail route was not taken after the form had accepted the message.
    EXPECT_TRUE(system_boxes.empty());
  }
}

// 500 (twice: the client retries once) goes on to mail; without a support
// address the message is left unsent and nothing is shown.
TEST_F(FeedbackSendTest, AFailedPostWithoutASupportAddressIsUnsent) {
  TcpPeer peer("127.0.0.1", [](PeerConnection& conn) {
    // The request is read to its end before the answer, so the client sees a complete exchange
    // with status 500 and not a broken connection.
    request_read(conn);
    answer(conn, "500 Internal Server Error");
  });
  int unsent = -1;
  // The last address is empty, so after the failed post there is no mail route left to take.
  EXPECT_FALSE(send_feedback(&owner, String("Hello"), String(""), String(url(peer).c_str()), String(), &unsent));
  peer.stop();
  EXPECT_EQ(peer.connections(), 2);
  EXPECT_EQ(unsent, feedback_form_failed);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(system_boxes.empty());
  // Neither address: nothing to try.
  EXPECT_FALSE(send_feedback(&owner, String("Hello"), String(""), String(), String(), &unsent));
  // A different code from the failed form above, although both cases show nothing to the user.
  EXPECT_EQ(unsent, feedback_no_address);
}

// A progress display whose Abort is pressed once the peer holds the
// request.
std::atomic<bool> request_held{false};
// The display is created inside send_feedback's run, out of the test's reach, so what it was given
// is kept in static members.
class AbortingDisplay : public ProgressDisplay {
 public:
  void text_set(const char* t) override { texts.push_back(t); }
  void fraction_set(int64_t, int64_t) override {}
  // Reports the abort only once the peer has the whole request, so it strikes while the client
  // waits for the answer and not before it connects.
  bool abort_pressed() override { return request_held.load(); }
  static inline std::vector<std::string> texts;
  static inline std::string caption;
  static inline int style = 0;
};
ProgressDisplay* aborting_display_open(HWND, const char* caption, const char* text, Picture*, int style) {
  AbortingDisplay::caption = std::string(caption) + "|" + text;
  AbortingDisplay::style = style;
  return new AbortingDisplay();
}

TEST_F(FeedbackSendTest, AbortingThePostSendsNothing) {
  // Both abort tests share this flag; left set by one, it would abort the other before its request
  // was sent.
  request_held = false;
  std::atomic<bool> release{false};
  TcpPeer peer("127.0.0.1", [&](PeerConnection& conn) {
    request_read(conn);
    request_held = true;
    // Holds the answer back until the test releases it, or for at most 200 pauses of 50 ms, about
    // 10 seconds, if the abort never takes effect.
    for (int i = 0; i < 200 && !release; ++i) conn.pause(50);
  });
  progress_display_factory_set(aborting_display_open);
  int unsent = -1;
  // A support address is given on purpose: the mail route would be open, so the empty lists below
  // show that an abort ends the sending and does not fall back.
  EXPECT_TRUE(send_feedback(&owner, String("Hello"), String(""), String(url(peer).c_str()),
                            String("postmaster@direct.example"), &unsent));
  // Set before stop() so the handler leaves its loop at once and does not run through its
  // remaining pauses.
  release = true;
  peer.stop();
  EXPECT_EQ(AbortingDisplay::caption, "Contact Us|Sending Feedback...");
  EXPECT_EQ(AbortingDisplay::style, PROGRESS_STYLE_ALTERNATE);
  // One connection: an aborted post is not retried, unlike one answered with 500.
  EXPECT_EQ(peer.connections(), 1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(system_boxes.empty()) << "no mail was tried";
  EXPECT_TRUE(failures.empty());
}

// Aborting the post from the window shows the window again with its
// contents; nothing is mailed.
TEST_F(FeedbackSendTest, AnAbortFromTheWindowShowsItAgainWithItsText) {
  request_held = false;
  std::atomic<bool> release{false};
  TcpPeer peer("127.0.0.1", [&](PeerConnection& conn) {
    request_read(conn);
    request_held = true;
    for (int i = 0; i < 200 && !release; ++i) conn.pause(50);
  });
  const std::string form = url(peer);
  // vendor_info holds just the pointer, so form has to outlive the showing. TearDown puts the
  // saved vendor_info back.
  vendor_info.contact_form_address = form.c_str();
  progress_display_factory_set(aborting_display_open);
  std::wstring from_again, body_again;
  // The first script sends and is aborted. The second runs only because the window comes back, and
  // reads what it kept.
  scripts.push_back([](ContactDialog& d) {
    type(d, L"ann@example.test", L"Hello");
    press(d, d.send_button);
  });
  scripts.push_back([&](ContactDialog& d) {
    from_again = wide_of(d.from_box->text_w());
    body_again = wide_of(d.body_box->text_w());
    press(d, d.cancel_button);
  });
  show_contact_dialog(&owner, "postmaster@direct.example", nullptr);
  release = true;
  peer.stop();
  EXPECT_EQ(showings, 2);
  EXPECT_EQ(from_again, L"ann@example.test");
  EXPECT_EQ(body_again, L"Hello");
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(system_boxes.empty());
  EXPECT_TRUE(failures.empty());
}

// The message as the sink stored it, found by a marker of its text.
std::string sink_message_with(const std::string& maildir, const std::string& marker) {
  std::string all;
  // The sink may store the message a little after the delivery returns, so the folder is read up
  // to 50 times, 100 ms apart, about 5 seconds in all.
  for (int i = 0; i < 50; ++i) {
    all = net_test::sink_messages(maildir);
    if (all.find(marker) != std::string::npos) break;
    Sleep(100);
  }
  size_t at = all.find(marker);
  if (at == std::string::npos) return "";
  // The messages come as one text. The last Return-Path before the marker starts the wanted
  // message and the next one after it starts the following message. Without a Return-Path, the
  // nearest Received line serves as the start.
  size_t start = all.rfind("Return-Path:", at);
  if (start == std::string::npos) start = all.rfind("\nReceived:", at);
  size_t end = all.find("Return-Path:", at);
  // With no later message the rest of the text is taken.
  return all.substr(start == std::string::npos ? 0 : start, end == std::string::npos ? std::string::npos : end - start);
}

// With the form answering 500 (after the retry) and the support address
// at direct.example, the feedback goes by direct delivery to the sink.
TEST_F(FeedbackSendTest, AFailedPostFallsBackToDirectMailToTheSink) {
  auto values = net_test::peer_values();
  if (!values.count("DNSMASQ_PORT") || !values.count("SINK_MAILDIR")) GTEST_SKIP() << "dnsmasq or the sink is not running";
  // Direct delivery connects to the host named by the MX record, which carries no port, so the
  // sink must listen on the standard port 25.
  if (values["SINK_PORT"] != "25") GTEST_SKIP() << "the sink could not take port 25 (needs root)";
  TcpPeer peer("127.0.0.1", [](PeerConnection& conn) {
    request_read(conn);
    answer(conn, "500 Internal Server Error");
  });
  // The tick count and process id make the marker unique, since the maildir may still hold
  // messages of earlier runs.
  const std::string marker = "marker-" + std::to_string(GetTickCount()) + "-" + std::to_string(GetCurrentProcessId());
  // "Grüße" in UTF-8, then the marker.
  const std::string text = "Gr\xC3\xBC\xC3\x9F" "e " + marker + "\nsecond line";
  int unsent = -1;
  EXPECT_FALSE(send_feedback(&owner, String(text.c_str()), String("ann@example.test"), String(url(peer).c_str()),
                             String("postmaster@direct.example"), &unsent));
  peer.stop();
  EXPECT_EQ(peer.connections(), 2);
  // The form failed, but the mail delivery that followed decides the final outcome.
  EXPECT_EQ(unsent, feedback_sent);
  EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures[0]);
  ASSERT_EQ(system_boxes.size(), 1u);
  // The recorder joins title and text with a bar, so the text is what follows the first one.
  EXPECT_EQ(system_boxes[0].substr(system_boxes[0].find(L'|') + 1), success_reply);
  EXPECT_TRUE(boxes.empty()) << "the failed post shows nothing";
  std::string mail = sink_message_with(values["SINK_MAILDIR"], marker);
  ASSERT_FALSE(mail.empty());
  EXPECT_NE(mail.find("Subject: Feedback - Tabrelle 16.0"), std::string::npos) << mail;
  EXPECT_NE(mail.find("X-Orvantis-Internal: 1"), std::string::npos) << mail;
  EXPECT_NE(mail.find("From: ann@example.test"), std::string::npos) << mail;
  // The charset parameter is compared in lower case, as its letter case carries no meaning in a
  // mail header.
  std::string lower = mail;
  for (char& ch : lower) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
  EXPECT_NE(lower.find("charset=\"utf-8\""), std::string::npos) << mail;
  // The body is quoted-printable: the UTF-8 bytes C3 BC and C3 9F are written as =C3=BC and
  // =C3=9F, while the plain letters and the marker stay readable.
  EXPECT_NE(mail.find("Gr=C3=BC=C3=9Fe " + marker), std::string::npos) << mail;
  EXPECT_NE(mail.find("\nSkin:"), std::string::npos) << mail;
}

// A build whose support address is on the local mail peer and without a
// form: Send Message delivers the message with the report, and the window
// closes.
TEST_F(FeedbackSendTest, SendMessageMailsTheMessageToTheSink) {
  auto values = net_test::peer_values();
  if (!values.count("DNSMASQ_PORT") || !values.count("SINK_MAILDIR")) GTEST_SKIP() << "dnsmasq or the sink is not running";
  if (values["SINK_PORT"] != "25") GTEST_SKIP() << "the sink could not take port 25 (needs root)";
  // The fixture leaves the form address null, so Send goes straight to mail at this address.
  vendor_info.support_mail_address = "postmaster@direct.example";
  // Static so that the script can use it without a capture. It is assigned on a separate line
  // because a static's initializer runs only once, and a repeated run needs a new marker.
  static std::wstring marker;
  marker = L"window-" + std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(GetCurrentProcessId());
  scripts.push_back([](ContactDialog& d) {
    type(d, L"", (L"Sent from the window " + marker).c_str());
    press(d, d.send_button);
  });
  show_contact_dialog(&owner, nullptr, nullptr);
  // A single showing means that the delivered message closed the window; a failure would have
  // brought it back.
  EXPECT_EQ(showings, 1);
  ASSERT_EQ(system_boxes.size(), 1u);
  // The address box was left empty, so the text is the one saying that no reply will come.
  EXPECT_EQ(system_boxes[0].substr(system_boxes[0].find(L'|') + 1), success_anonymous);
  // Narrowing the marker character by character works because it holds only ASCII letters, digits
  // and hyphens.
  std::string mail = sink_message_with(values["SINK_MAILDIR"], std::string(marker.begin(), marker.end()));
  ASSERT_FALSE(mail.empty());
  // Without a reply address the support address itself stands as the sender.
  EXPECT_NE(mail.find("From: postmaster@direct.example"), std::string::npos) << mail;
  EXPECT_NE(mail.find("\nSkin:"), std::string::npos) << mail;
}

// A mail delivery that fails shows the sender's failure window and leaves
// the message unsent (the window then shows again with its text).
TEST_F(FeedbackSendTest, AFailedMailDeliveryIsReportedAsUnsent) {
  int unsent = -1;
  // No form address is given, so mail is the first route tried. Names under .invalid are reserved
  // and never resolve, so the delivery fails on any network.
  EXPECT_FALSE(send_feedback(&owner, String("Hello"), String(""), String(), String("nobody@missing.invalid"), &unsent));
  EXPECT_EQ(unsent, feedback_mail_failed);
  // The failure window is the one report the user gets; no success box may follow it.
  EXPECT_EQ(failures.size(), 1u);
  EXPECT_TRUE(system_boxes.empty());
}

}  // namespace
}  // namespace contact_test
