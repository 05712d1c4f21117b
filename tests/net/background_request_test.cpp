// Background HTTP requests behind a fake progress display, and the mail
// sender with its progress, success, failure and abort windows (fakes and
// the message box seam).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "qx/net/background_request.h"
#include "qx/net/http_client.h"
#include "qx/net/mail_sender.h"
#include "qx/system/message_seam.h"
#include "tests/net/net_test_env.h"
#include "tests/support/smtp_peer.h"

namespace {

// The log lives outside the display objects, so a test can still read it after its display has
// been deleted.
struct DisplayLog {
  std::vector<std::string> opened;  // caption | text | style
  std::vector<std::string> texts;
  int fractions = 0;
  int closed = 0;
  int abort_after = -1;  // abort_pressed answers true from this call on (-1 never)
  int abort_calls = 0;
};
// The factory hook is a plain function with no user argument, so the fakes reach the current
// test's log through this pointer. It must stay set while a FakeDisplay exists, because even the
// destructor writes through it.
DisplayLog* g_display = nullptr;

class FakeDisplay : public ProgressDisplay {
 public:
  // Deleting the display is what counts as closing it, so closed == 1 shows that the code under
  // test released the object it got from the factory.
  ~FakeDisplay() override { ++g_display->closed; }
  void text_set(const char* text) override { g_display->texts.push_back(text); }
  void fraction_set(int64_t, int64_t) override { ++g_display->fractions; }
  bool abort_pressed() override {
    // The post-increment makes call zero-based: abort_after = 0 already answers true on the first
    // poll, and later polls keep answering true.
    int call = g_display->abort_calls++;
    return g_display->abort_after >= 0 && call >= g_display->abort_after;
  }
};

// Caption, text and style are joined into one string so that a single comparison checks all three,
// as in "C|T|192". A null caption or text is recorded as empty. The caller takes over the new
// display and has to delete it.
ProgressDisplay* fake_factory(HWND, const char* caption, const char* text, Picture*, int style) {
  g_display->opened.push_back(std::string(caption ? caption : "") + "|" + (text ? text : "") + "|" +
                              std::to_string(style));
  return new FakeDisplay;
}

// Installs the fake factory for one test. The log is a member, so it exists before the constructor
// body publishes its address and dies with the guard; displays must be gone by then.
struct DisplayGuard {
  DisplayLog log;
  DisplayGuard() {
    g_display = &log;
    progress_display_factory_set(fake_factory);
  }
  ~DisplayGuard() {
    // The factory is withdrawn before the pointer is cleared, so fake_factory is not left
    // installed with no log to write to.
    progress_display_factory_set(nullptr);
    g_display = nullptr;
  }
};

struct Box {
  std::wstring text, title;
};
std::vector<Box>& boxes() {
  static std::vector<Box> b;
  return b;
}
// Answers IDOK at once, as if the user had pressed OK, so the test neither shows a box nor waits
// for one.
int record_box(const wchar_t* text, const wchar_t* title, unsigned) {
  boxes().push_back({text ? text : L"", title ? title : L""});
  return IDOK;
}
struct Failure {
  std::string caption, text, details;
};
std::vector<Failure>& failures() {
  static std::vector<Failure> f;
  return f;
}
// Unlike record_box, this builds strings directly from its arguments, so caption, text and details
// must not be null.
void record_failure(HWND, const char* caption, const char* text, const char* details, Picture*) {
  failures().push_back({caption, text, details});
}
// The lists are static and shared by the tests in this program, so they are emptied on entry;
// otherwise boxes recorded by an earlier test would be counted in the next one.
struct WindowsGuard {
  WindowsGuard() {
    boxes().clear();
    failures().clear();
    system_message_hook_set(record_box);
    failure_window_set(record_failure);
  }
  ~WindowsGuard() {
    system_message_hook_set(nullptr);
    failure_window_set(nullptr);
  }
};

// Content-Length is computed from the body, so the client can tell a complete answer from one that
// was cut off.
std::string http_answer(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

String url_of(int port, const char* path) { return String::from_format("http://127.0.0.1:%d%s", port, path); }

}  // namespace

TEST(BackgroundRequest, ReturnsBodyAndBaseUrlBehindTheDisplay) {
  DisplayGuard display;
  TcpPeer web("127.0.0.1", [](PeerConnection& c) {
    c.read_until("\r\n\r\n");
    c.send_bytes(http_answer("hello world"));
  });
  String body, base;
  int status = http_request_with_progress(nullptr, url_of(web.port(), "/dir/page.txt"), &body, 0, "Fetching",
                                          "Getting the page", nullptr, nullptr, nullptr, nullptr, nullptr, &base);
  EXPECT_EQ(status, 200);
  EXPECT_STREQ(body.c_str(), "hello world");
  EXPECT_FALSE(base.is_empty());
  ASSERT_EQ(display.log.opened.size(), 1u);
  EXPECT_EQ(display.log.opened[0], "Fetching|Getting the page|64");
  ASSERT_FALSE(display.log.texts.empty());
  // The first text put on the display is a single blank; the caller's own text went in through the
  // factory instead.
  EXPECT_EQ(display.log.texts[0], " ");
  EXPECT_GT(display.log.fractions, 0);
  EXPECT_EQ(display.log.closed, 1);
}

TEST(BackgroundRequest, StyleAndNoWindowFlags) {
  DisplayGuard display;
  TcpPeer web("127.0.0.1", [](PeerConnection& c) {
    c.read_until("\r\n\r\n");
    c.send_bytes(http_answer("x"));
  });
  String body;
  EXPECT_EQ(http_request_with_progress(nullptr, url_of(web.port(), "/a"), &body, BACKGROUND_ALTERNATE_STYLE, "C",
                                       "T", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            200);
  // The second request must succeed without a window. The log is shared by both calls, so a count
  // of one below proves that only the first opened a display.
  EXPECT_EQ(http_request_with_progress(nullptr, url_of(web.port(), "/b"), &body,
                                       BACKGROUND_NO_WINDOW | BACKGROUND_SHORT_TIMEOUTS, "C", "T", nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr),
            200);
  ASSERT_EQ(display.log.opened.size(), 1u);
  // The alternate style flag changes the style handed to the factory to 192, against 64 when the
  // flags are 0.
  EXPECT_EQ(display.log.opened[0], "C|T|192");
}

TEST(BackgroundRequest, NoWaitReturns200BeforeTheServerAnswers) {
  DisplayGuard display;
  HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> served{false};
  TcpPeer web("127.0.0.1", [&](PeerConnection& c) {
    // The handler is held here until the test sets the event, so a status of 200 seen before that
    // cannot have come from the server. The ten second limit keeps the handler from waiting
    // forever.
    WaitForSingleObject(go, 10000);
    c.read_until("\r\n\r\n");
    c.send_bytes(http_answer("late"));
    served = true;
  });
  String body("untouched");
  int status = http_request_with_progress(nullptr, url_of(web.port(), "/slow"), &body, BACKGROUND_NO_WAIT, "C", "T",
                                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // With BACKGROUND_NO_WAIT, 200 only means that the request was handed over. The caller's body
  // keeps its old content and no display is opened.
  EXPECT_EQ(status, 200);
  EXPECT_FALSE(served);
  EXPECT_EQ(web.received().size(), 0u);
  EXPECT_STREQ(body.c_str(), "untouched");
  EXPECT_TRUE(display.log.opened.empty());
  SetEvent(go);
  // Waits at most 200 * 20 ms = 4 seconds for the background request to finish, since the handler
  // uses the event and the flag, which are locals of this test.
  for (int i = 0; i < 200 && !served; ++i) Sleep(20);
  EXPECT_TRUE(served);
  // The peer is stopped before the handle is closed because its handler waits on that handle.
  web.stop();
  CloseHandle(go);
}

TEST(BackgroundRequest, AbortGives1006EvenWhenTheAnswerIs200) {
  DisplayGuard display;
  display.log.abort_after = 0;
  TcpPeer web("127.0.0.1", [](PeerConnection& c) {
    c.read_until("\r\n\r\n");
    // The pause keeps the request running long enough for the display to be polled; the server
    // still goes on to send a complete 200 answer, and the abort must win over it.
    c.pause(300);
    c.send_bytes(http_answer("complete"));
  });
  String body;
  int status = http_request_with_progress(nullptr, url_of(web.port(), "/x"), &body, 0, "C", "T", nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(status, HTTP_ERROR_ABORTED);
  EXPECT_GT(display.log.abort_calls, 0);
}

// ---- the mail sender ----

namespace {

// Builds a sender whose only server is the loopback peer. The caller deletes the sender; the tests
// do not delete the message separately. The 3 second socket timeout limits how long a silent peer
// can hold up a test.
MailSender* sender_to(int port, std::vector<const char*> recipients) {
  MailSender* s = new MailSender;
  s->message = new EmailMessage;
  s->message->from.assign("me@sender.test");
  s->message->subject.assign("Feedback");
  s->message->text.assign("text");
  for (const char* r : recipients) s->message->recipients.add(String(r));
  SMTP_Server server;
  server.host.assign("127.0.0.1");
  server.port = port;
  s->smtp.servers.add(server);
  s->smtp.socket.timeout_ms = 3000;
  return s;
}

}  // namespace

TEST(MailSender, SuccessShowsProgressThenTheSuccessBox) {
  DisplayGuard display;
  WindowsGuard windows;
  SmtpPeer peer("127.0.0.1", "220 mx.test\r\n",
                [](const std::string& cmd, SmtpPeerSession&) { return smtp_peer_default(cmd, ""); });
  MailSender* sender = sender_to(peer.port(), {"a@x.test"});
  EXPECT_TRUE(sender->send_with_progress());
  // These two checks read the message through the sender, so they come before the delete. No
  // display pointer may remain in the message after the send.
  EXPECT_TRUE(sender->message->transcript_enabled);
  EXPECT_EQ(sender->message->progress, nullptr);
  delete sender;
  ASSERT_EQ(display.log.opened.size(), 1u);
  EXPECT_EQ(display.log.opened[0], "Sending Email|Sending to a@x.test|64");
  EXPECT_EQ(display.log.closed, 1);
  EXPECT_GT(display.log.fractions, 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, L"Success");
  EXPECT_EQ(boxes()[0].text, L"Message sent successfully.");
  EXPECT_TRUE(failures().empty());
}

TEST(MailSender, FailureShowsTheErrorWithTheMaskedTranscript) {
  DisplayGuard display;
  WindowsGuard windows;
  SmtpPeer peer("127.0.0.1", "220 mx.test\r\n", [](const std::string& cmd, SmtpPeerSession&) {
    // Login is offered and accepted but the recipient is refused, so the failure comes after
    // credentials have been sent and the transcript has something to mask. The count 11 includes
    // the blank after PLAIN.
    if (cmd.compare(0, 11, "AUTH PLAIN ") == 0) return std::string("235 ok\r\n");
    if (cmd.compare(0, 4, "RCPT") == 0) return std::string("550 no such user\r\n");
    return smtp_peer_default(cmd, "250-AUTH PLAIN\r\n");
  });
  MailSender* sender = sender_to(peer.port(), {"a@x.test"});
  SMTP_Server* server = sender->smtp.servers.at(0);
  server->authenticate = 1;
  server->user.assign("u");
  server->password.assign("p");
  EXPECT_FALSE(sender->send_with_progress());
  delete sender;
  EXPECT_TRUE(boxes().empty());
  ASSERT_EQ(failures().size(), 1u);
  EXPECT_EQ(failures()[0].caption, "Error");
  EXPECT_EQ(failures()[0].text, "Failed to send email.\r\n\r\nServer refused recipient");
  EXPECT_NE(failures()[0].details.find(">RCPT TO:<a@x.test>\r\n550 no such user"), std::string::npos)
      << failures()[0].details;
  // The transcript is shown to the user, so the command stays visible while its argument is
  // replaced by asterisks.
  EXPECT_NE(failures()[0].details.find(">AUTH PLAIN ****\r\n"), std::string::npos);
  EXPECT_EQ(failures()[0].details.find("AHUAcA"), std::string::npos);
}

TEST(MailSender, WithShowFailureOffAFailureShowsNothing) {
  DisplayGuard display;
  WindowsGuard windows;
  MailSender sender;
  sender.message = new EmailMessage;
  sender.message->recipients.add(String("a@x.test"));  // no From: 4504
  // This turns off only the window: the caller still learns of the failure from the false result
  // and from error_code.
  sender.show_failure = false;
  EXPECT_FALSE(sender.send_with_progress());
  EXPECT_EQ(sender.message->error_code, 4504);
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(failures().empty());
}

TEST(MailSender, AbortShowsTheAbortedBoxAndNoFailure) {
  DisplayGuard display;
  display.log.abort_after = 0;
  WindowsGuard windows;
  SmtpPeer peer("127.0.0.1", "220 mx.test\r\n",
                [](const std::string& cmd, SmtpPeerSession&) { return smtp_peer_default(cmd, ""); });
  MailSender* sender = sender_to(peer.port(), {"a@x.test"});
  EXPECT_FALSE(sender->send_with_progress());
  // An abort returns false just as a failure does; this flag is what tells the two apart, and the
  // user gets a message box instead of the failure window.
  EXPECT_TRUE(sender->message->aborted);
  delete sender;
  EXPECT_TRUE(failures().empty());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, L"Aborted");
  EXPECT_EQ(boxes()[0].text, L"The email delivery was aborted by the user.");
}

TEST(MailSender, WithoutAMessageNothingHappens) {
  DisplayGuard display;
  WindowsGuard windows;
  MailSender sender;
  // A sender whose message was not set must return false before it opens a display or a box.
  EXPECT_FALSE(sender.send_with_progress());
  EXPECT_FALSE(sender.deliver(nullptr));
  EXPECT_TRUE(display.log.opened.empty());
  EXPECT_TRUE(boxes().empty());
}
