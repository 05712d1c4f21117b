// SMTP delivery against scripted peers: the envelope, recipients with
// repeats and delivery status options, the transferred text, message
// errors, retries with their pause, session recycling and aborts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/net/smtp_client.h"
#include "tests/net/net_test_env.h"
#include "tests/support/smtp_peer.h"

namespace {

SMTP_Server delivery_server_on(int port) {
  SMTP_Server s;
  s.host.assign("127.0.0.1");
  s.port = port;
  return s;
}

// The client's only server is the peer on the port, answering within 3 s.
void client_aim(SMTP_Client& client, int port) {
  client.socket.timeout_ms = 10000;  // roomy: replies come late on a loaded machine; no test here waits it out
  client.servers.add(delivery_server_on(port));
}

void message_fill(EmailMessage& m, std::vector<const char*> recipients) {
  m.from.assign("Me <me@sender.test>");
  m.to.assign("a@x.test");
  m.subject.assign("Hello");
  m.text.assign("line one\r\n.\r\n.hidden\r\nend");
  m.transcript_enabled = true;
  for (const char* r : recipients) m.recipients.add(String(r));
}

// The pauses asked of the delivery.
std::vector<uint32_t>& sleeps() {
  static std::vector<uint32_t> s;
  return s;
}
// Returns at once, so a retry pause costs a test no time.
void record_sleep(uint32_t ms) { sleeps().push_back(ms); }

// Must live across deliver(). The destructor passes null to take the hook out again, so guards
// cannot be nested: the inner one would remove the outer one's recording.
struct SleepGuard {
  SleepGuard() {
    sleeps().clear();
    smtp_sleep_set(record_sleep);
  }
  ~SleepGuard() { smtp_sleep_set(nullptr); }
};

std::vector<std::string> commands_starting(SmtpPeer& peer, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : peer.all_commands())
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

}  // namespace

// Both messages go over one connection. The second delivery sends RSET in place of a new EHLO and
// then starts at MAIL FROM.
TEST(SmtpDelivery, DeliversAndRecyclesTheSessionWithRset) {
  SmtpPeer peer("127.0.0.1", kGreeting,
                [](const std::string& cmd, SmtpPeerSession&) { return smtp_peer_default(cmd, ""); });
  SMTP_Client client;
  client_aim(client, peer.port());
  EmailMessage first, second;
  message_fill(first, {"a@x.test"});
  message_fill(second, {"b@x.test"});
  EXPECT_TRUE(client.deliver(&first, 0)) << first.error_detail.c_str();
  EXPECT_TRUE(client.deliver(&second, 0)) << second.error_detail.c_str();
  EXPECT_EQ(first.recipient_status(0), 1);
  EXPECT_STREQ(first.server_used.c_str(), "127.0.0.1");
  EXPECT_EQ(first.sent_size, first.composed_text.length);
  EXPECT_GT(first.elapsed_ms, 0);
  EXPECT_NE(second.transcript.find(">RSET\r\n250 reset\r\n"), -1) << second.transcript.c_str();
  client.quit();
  // stop() precedes the reading of the peer's records, and quit() comes before it so that QUIT is
  // among them.
  peer.stop();
  EXPECT_EQ(peer.connections(), 1);
  // The EHLO name is the domain of the From address, as the test sets no ehlo_domain.
  std::vector<std::string> expected{"EHLO sender.test", "MAIL FROM:<me@sender.test>", "RCPT TO:<a@x.test>",
                                    "DATA", "RSET", "MAIL FROM:<me@sender.test>", "RCPT TO:<b@x.test>",
                                    "DATA", "QUIT"};
  EXPECT_EQ(peer.all_commands(), expected);
}

TEST(SmtpDelivery, TextIsDotStuffedWithoutLeadingInternalLinesAndBcc) {
  SmtpPeer peer("127.0.0.1", kGreeting,
                [](const std::string& cmd, SmtpPeerSession&) { return smtp_peer_default(cmd, ""); });
  SMTP_Client client;
  client_aim(client, peer.port());
  EmailMessage m;
  message_fill(m, {"a@x.test"});
  m.cc_bcc_listed = true;
  // A text that is already composed is sent in place of one built from m.text and m.subject.
  m.composed_text.assign(
      "X-TLVK-Id: 5\r\nX-TLVK-Route: 2\r\nFrom: me@sender.test\r\nBCC: hidden@x.test\r\n"
      "Subject: hi\r\n\r\nbody\n.\r\n.hidden\r\nX-TLVK-Body: stays\r\nend");
  EXPECT_TRUE(client.deliver(&m, 0)) << m.error_detail.c_str();
  client.quit();
  peer.stop();
  auto sessions = peer.sessions();
  ASSERT_EQ(sessions.size(), 1u);
  // The two X-TLVK lines above the header and the BCC line are gone, but X-TLVK-Body stays because
  // it belongs to the body. The bare line feed after "body" became CRLF, "." became "..",
  // ".hidden" became "..hidden", and the unfinished last line got its CRLF.
  EXPECT_EQ(sessions[0].data,
            "From: me@sender.test\r\nSubject: hi\r\n\r\nbody\r\n..\r\n..hidden\r\nX-TLVK-Body: stays\r\nend\r\n");
}

TEST(SmtpDelivery, CcAndBccAddressesAreRecipientsOnlyForTheTransfer) {
  SmtpPeer peer("127.0.0.1", kGreeting,
                [](const std::string& cmd, SmtpPeerSession&) { return smtp_peer_default(cmd, ""); });
  SMTP_Client client;
  client_aim(client, peer.port());
  EmailMessage m;
  message_fill(m, {"a@x.test"});
  m.cc.assign("Cee <c@x.test>");
  m.bcc.assign("d@x.test");
  EXPECT_TRUE(client.deliver(&m, 0));
  // The Cc and Bcc entries are taken off again, so delivering the same message twice does not make
  // the list grow.
  EXPECT_EQ(m.recipients.count, 1);
  EXPECT_EQ(m.recipient_states.count, 1);
  client.quit();
  peer.stop();
  std::vector<std::string> expected{"RCPT TO:<a@x.test>", "RCPT TO:<c@x.test>", "RCPT TO:<d@x.test>"};
  EXPECT_EQ(commands_starting(peer, "RCPT"), expected);
  EXPECT_EQ(peer.sessions()[0].data.find("d@x.test"), std::string::npos);
}

TEST(SmtpDelivery, RecipientsDifferingInCaseGetOneRcpt) {
  SmtpPeer peer("127.0.0.1", kGreeting,
                [](const std::string& cmd, SmtpPeerSession&) { return smtp_peer_default(cmd, ""); });
  SMTP_Client client;
  client_aim(client, peer.port());
  EmailMessage m;
  message_fill(m, {"Ann <a@x.test>", "A@X.TEST", "b@x.test"});
  EXPECT_TRUE(client.deliver(&m, 0));
  EXPECT_EQ(m.recipient_status(0), 1);
  EXPECT_EQ(m.recipient_status(1), 1);
  EXPECT_EQ(m.recipient_status(2), 1);
  client.quit();
  peer.stop();
  std::vector<std::string> expected{"RCPT TO:<a@x.test>", "RCPT TO:<b@x.test>"};
  EXPECT_EQ(commands_starting(peer, "RCPT"), expected);
}

TEST(SmtpDelivery, DsnOptionRefusedIsRepeatedWithout) {
  struct Case {
    int mode;
    const char* option;
    const char* refusal;
  };
  const Case cases[] = {
      {MAIL_DSN_NEVER, " NOTIFY=NEVER", "501 syntax\r\n"},
      {MAIL_DSN_SUCCESS_FAILURE, " NOTIFY=SUCCESS,FAILURE", "555 unsupported\r\n"},
  };
  for (const Case& c : cases) {
    std::string refusal = c.refusal;
    SmtpPeer peer("127.0.0.1", kGreeting, [refusal](const std::string& cmd, SmtpPeerSession&) {
      if (cmd.compare(0, 4, "RCPT") == 0 && cmd.find("NOTIFY=") != std::string::npos) return refusal;
      // The EHLO reply offers DSN; without that the client would leave the option out and the
      // refusal would not happen.
      return smtp_peer_default(cmd, "250-DSN\r\n");
    });
    SMTP_Client client;
    client_aim(client, peer.port());
    EmailMessage m;
    message_fill(m, {"a@x.test"});
    m.dsn_mode = c.mode;
    EXPECT_TRUE(client.deliver(&m, 0)) << m.error_detail.c_str();
    client.quit();
    peer.stop();
    std::vector<std::string> expected{std::string("RCPT TO:<a@x.test>") + c.option, "RCPT TO:<a@x.test>"};
    EXPECT_EQ(commands_starting(peer, "RCPT"), expected);
  }
}

// An empty extension list means that the EHLO reply has no DSN line, so the option is dropped
// before the first RCPT and not tried.
TEST(SmtpDelivery, NoDsnOptionWithoutTheExtension) {
  SmtpPeer peer("127.0.0.1", kGreeting,
                [](const std::string& cmd, SmtpPeerSession&) { return smtp_peer_default(cmd, ""); });
  SMTP_Client client;
  client_aim(client, peer.port());
  EmailMessage m;
  message_fill(m, {"a@x.test"});
  m.dsn_mode = MAIL_DSN_NEVER;
  EXPECT_TRUE(client.deliver(&m, 0));
  client.quit();
  peer.stop();
  EXPECT_EQ(commands_starting(peer, "RCPT"), std::vector<std::string>{"RCPT TO:<a@x.test>"});
}

TEST(SmtpDelivery, MessageErrorsBeforeConnecting) {
  SmtpPeer peer("127.0.0.1", kGreeting,
                [](const std::string& cmd, SmtpPeerSession&) { return smtp_peer_default(cmd, ""); });
  struct Case {
    const char* from;
    const char* sender;
    std::vector<const char*> recipients;
    bool direct;
    int flags;
    int code;
    const char* text;
  };
  // The first row's Sender is a single blank, which counts as missing. The last two rows set both
  // direct_delivery and SMTP_DELIVER_DIRECT_ONLY, since the limits they test belong to direct
  // delivery.
  const Case cases[] = {
      {"", " ", {"a@x.test"}, false, 0, 4504, "The message has no \"From:\" nor \"Sender:\" field."},
      {"me@sender.test", "", {}, false, 0, 4505, "The message has no recipients."},
      {"me@sender.test", "", {"a@x.test", "b@x.test"}, true, SMTP_DELIVER_DIRECT_ONLY, 4518,
       "Cannot send via direct delivery when there is more than one recipient."},
      {"me@sender.test", "", {"nodomain"}, true, SMTP_DELIVER_DIRECT_ONLY, 4509,
       "Direct delivery was mandatory, but the recipient's email address has no domain."},
  };
  for (const Case& c : cases) {
    SMTP_Client client;
    client_aim(client, peer.port());
    EmailMessage m;
    m.from.assign(c.from);
    m.sender.assign(c.sender);
    m.direct_delivery = c.direct;
    for (const char* r : c.recipients) m.recipients.add(String(r));
    EXPECT_FALSE(client.deliver(&m, c.flags));
    EXPECT_EQ(m.error_code, c.code);
    EXPECT_EQ(m.error_detail, String::from_format(">SMTP Error %d:\r\n%s", c.code, c.text)) << c.code;
  }
  peer.stop();
  // The peer was listening and configured for every row, so no connection means that the checks
  // ran before any socket work.
  EXPECT_EQ(peer.connections(), 0);
}

TEST(SmtpDelivery, RefusedRecipientGives4590WithTheReply) {
  SmtpPeer peer("127.0.0.1", kGreeting, [](const std::string& cmd, SmtpPeerSession&) {
    if (cmd.compare(0, 4, "RCPT") == 0) return std::string("550 no such user\r\n");
    return smtp_peer_default(cmd, "");
  });
  SleepGuard pauses;
  SMTP_Client client;
  client_aim(client, peer.port());
  // Would allow four attempts; the single connection below shows that a refusal with 550 uses none
  // of the extra ones.
  client.extra_retries = 3;
  EmailMessage m;
  message_fill(m, {"a@x.test"});
  EXPECT_FALSE(client.deliver(&m, 0));
  EXPECT_EQ(m.error_code, 4590);
  EXPECT_TRUE(m.error_detail.starts_with(">SMTP Error 4590:\r\nServer refused recipient ")) << m.error_detail.c_str();
  EXPECT_STREQ(m.error_short.c_str(), "Server refused recipient");
  EXPECT_EQ(m.last_reply_code, 550);
  EXPECT_STREQ(m.last_reply_text.c_str(), "550 no such user");
  EXPECT_EQ(m.recipient_states.count, 0);
  peer.stop();
  EXPECT_EQ(peer.connections(), 1) << "a 5xx refusal is fatal";
}

TEST(SmtpDelivery, KeepGoingOnRefusalRecordsAndSendsToTheOthers) {
  SmtpPeer peer("127.0.0.1", kGreeting, [](const std::string& cmd, SmtpPeerSession&) {
    if (cmd == "RCPT TO:<bad@x.test>") return std::string("550 no such user\r\n");
    return smtp_peer_default(cmd, "");
  });
  SMTP_Client client;
  client_aim(client, peer.port());
  // Without this the 550 would end the delivery with error 4590, as in the test before.
  client.keep_going_on_refusal = true;
  EmailMessage m;
  message_fill(m, {"bad@x.test", "a@x.test"});
  EXPECT_TRUE(client.deliver(&m, 0));
  // deliver() returned true although this recipient was refused, so a caller has to look at the
  // statuses or at refused_text.
  EXPECT_EQ(m.recipient_status(0), 0);
  EXPECT_EQ(m.recipient_status(1), 1);
  EXPECT_TRUE(m.refused_text.starts_with("Server refused recipient <bad@x.test>:\r\n550 no such user\r\n"));
  client.quit();
}

TEST(SmtpDelivery, SenderWithLineBreakIsRefusedBeforeMailFrom) {
  SmtpPeer peer("127.0.0.1", kGreeting,
                [](const std::string& cmd, SmtpPeerSession&) { return smtp_peer_default(cmd, ""); });
  SMTP_Client client;
  client_aim(client, peer.port());
  // An SMTP command ends at the line break, so the rest of such a sender would reach the server as
  // a command of its own. Both CRLF and a bare line feed are refused.
  const char* senders[] = {"<bounce=a@x.test>\r\nRCPT TO:<evil@x.test>", "b=1\nDATA"};
  for (const char* sender : senders) {
    EmailMessage m;
    message_fill(m, {"a@x.test"});
    m.sender.assign(sender);
    EXPECT_FALSE(client.deliver(&m, 0));
    EXPECT_EQ(m.error_code, 4565);
    EXPECT_STREQ(m.error_short.c_str(), "Illegal sender address");
  }
  // Sender goes before From in MAIL FROM and is put in angle brackets, otherwise unchanged.
  EmailMessage verbatim;
  message_fill(verbatim, {"a@x.test"});
  verbatim.sender.assign("bounce=a@x.test");
  EXPECT_TRUE(client.deliver(&verbatim, 0));
  client.quit();
  peer.stop();
  EXPECT_EQ(commands_starting(peer, "RCPT TO:<evil"), std::vector<std::string>{});
  // One MAIL command in total: the two refused messages sent none, and the client stayed usable
  // after them.
  EXPECT_EQ(commands_starting(peer, "MAIL"), std::vector<std::string>{"MAIL FROM:<bounce=a@x.test>"});
}

TEST(SmtpDelivery, RetriesFollowTheServerCountExtraRetriesAnd503) {
  struct Case {
    const char* name;
    int servers;
    int extra_retries;
    const char* rcpt_reply;  // null: 451 to MAIL FROM
    int attempts;
    uint32_t paused;
  };
  // A second server alone adds no attempt: it is used when extra_retries allows another. That
  // retry moves to the next server without a pause, while a retry on the same server waits 2000
  // ms. A 503 to RCPT gets a second attempt even with extra_retries at 0.
  const Case cases[] = {
      {"two servers, no extra", 2, 0, nullptr, 1, 0},
      {"one server, no extra", 1, 0, nullptr, 1, 0},
      {"one server, one extra", 1, 1, nullptr, 2, 2000},
      {"one server, 503 to RCPT", 1, 0, "503 bad sequence\r\n", 2, 2000},
      {"two servers, one extra", 2, 1, nullptr, 2, 0},
  };
  for (const Case& c : cases) {
    // std::string cannot be built from null, so the null case becomes an empty string, which the
    // handler below reads as "refuse MAIL FROM".
    std::string rcpt = c.rcpt_reply ? c.rcpt_reply : "";
    auto answer = [rcpt](const std::string& cmd, SmtpPeerSession&) {
      if (rcpt.empty() && cmd.compare(0, 4, "MAIL") == 0) return std::string("451 try later\r\n");
      if (!rcpt.empty() && cmd.compare(0, 4, "RCPT") == 0) return rcpt;
      return smtp_peer_default(cmd, "");
    };
    SmtpPeer first("127.0.0.1", kGreeting, answer);
    SmtpPeer second("127.0.0.1", kGreeting, answer);
    SleepGuard pauses;
    SMTP_Client client;
    client_aim(client, first.port());
    client.extra_retries = c.extra_retries;
    if (c.servers == 2) client.servers.add(delivery_server_on(second.port()));
    EmailMessage m;
    message_fill(m, {"a@x.test"});
    EXPECT_FALSE(client.deliver(&m, 0)) << c.name;
    first.stop();
    second.stop();
    EXPECT_EQ(first.connections() + second.connections(), c.attempts) << c.name;
    // The pause is asked for in slices of 80 ms, 25 of them for 2000 ms; sleeps of other lengths
    // are not part of it and are skipped.
    uint32_t long_pauses = 0;
    for (uint32_t s : sleeps())
      if (s == 80) long_pauses += s;
    EXPECT_EQ(long_pauses, c.paused) << c.name;
    if (c.attempts == 2) {
      EXPECT_NE(m.transcript.find("\r\n>Retrying...attempt #1\r\n"), -1) << c.name;
      if (c.servers == 2) {
        EXPECT_EQ(second.connections(), 1) << c.name;
      }
    }
  }
}

TEST(SmtpDelivery, PauseBeforeARetryReportsProgressAndCanBeAborted) {
  SmtpPeer peer("127.0.0.1", kGreeting, [](const std::string& cmd, SmtpPeerSession&) {
    if (cmd.compare(0, 4, "MAIL") == 0) return std::string("451 try later\r\n");
    return smtp_peer_default(cmd, "");
  });
  SleepGuard pauses;
  SMTP_Client client;
  client_aim(client, peer.port());
  client.extra_retries = 2;
  EmailMessage m;
  message_fill(m, {"a@x.test"});
  struct Seen {
    int pause_reports = 0;
  } seen;
  // The callback is a lambda without captures, so the counter reaches it through this pointer and
  // must outlive deliver().
  m.progress_user = &seen;
  m.progress = [](int64_t, int64_t total, const char* text, void* user) {
    Seen* s = static_cast<Seen*>(user);
    if (text && strcmp(text, "Pausing before immediate retry") == 0) {
      EXPECT_EQ(total, 2000);
      // The first two reports return false and the pause goes on; the third returns true, which
      // aborts.
      return ++s->pause_reports == 3;
    }
    return false;
  };
  EXPECT_FALSE(client.deliver(&m, 0));
  EXPECT_EQ(m.error_code, 4542);
  EXPECT_TRUE(m.aborted);
  EXPECT_EQ(seen.pause_reports, 3);
  peer.stop();
  // The abort falls inside the pause, so the second attempt is not started although two retries
  // were allowed.
  EXPECT_EQ(peer.connections(), 1);
}

TEST(SmtpDelivery, AbortsGiveTheirInterruptedErrors) {
  struct Case {
    const char* abort_at;  // text of the report that aborts; "" matches a report without text
    int64_t position;
    int code;
    bool connects;
  };
  // The rows follow a delivery from connecting over the recipient and the text to the end, with
  // rising positions. Text and position must both match, so a row aborts at its chosen report.
  const Case cases[] = {
      {"Connecting to 127.0.0.1", 200, 4540, false},
      {"Sending a@x.test", 700, 4552, true},
      {"", 1900, 4613, true},
      {"Finishing with a@x.test", 9700, 4632, true},
  };
  for (const Case& c : cases) {
    SmtpPeer peer("127.0.0.1", kGreeting,
                  [](const std::string& cmd, SmtpPeerSession&) { return smtp_peer_default(cmd, ""); });
    SMTP_Client client;
    client_aim(client, peer.port());
    // An abort must not be retried; with two retries allowed, a second connection would show it.
    client.extra_retries = 2;
    EmailMessage m;
    message_fill(m, {"a@x.test"});
    m.progress_user = const_cast<Case*>(&c);
    m.progress = [](int64_t position, int64_t, const char* text, void* user) {
      const Case* k = static_cast<const Case*>(user);
      return position == k->position && strcmp(text ? text : "", k->abort_at) == 0;
    };
    EXPECT_FALSE(client.deliver(&m, 0)) << c.code;
    EXPECT_EQ(m.error_code, c.code);
    EXPECT_STREQ(m.error_short.c_str(), "Interrupted by user");
    EXPECT_TRUE(m.aborted);
    client.quit();
    peer.stop();
    EXPECT_EQ(peer.connections(), c.connects ? 1 : 0) << c.code;
  }
}

TEST(SmtpDelivery, ConnectFailureIsRecordedInTheTranscriptAndError) {
  // A peer is started and stopped to get a port on which nobody listens any more.
  TcpPeer closed("127.0.0.1", [](PeerConnection&) {});
  int dead = closed.port();
  closed.stop();
  SMTP_Client client;
  client.socket.timeout_ms = 2000;
  client.servers.add(delivery_server_on(dead));
  EmailMessage m;
  message_fill(m, {"a@x.test"});
  EXPECT_FALSE(client.deliver(&m, 0));
  EXPECT_EQ(m.error_code, 3007);
  EXPECT_STREQ(m.error_short.c_str(), "The SMTP server could not be connected to.");
  EXPECT_TRUE(m.transcript.starts_with(">Connecting to 127.0.0.1\r\n>Failed to connect to 127.0.0.1:"))
      << m.transcript.c_str();
}
