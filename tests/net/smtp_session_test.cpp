// The SMTP session against scripted peers on loopback: replies, the
// greeting, the extension list, the login mechanisms and their order, and
// what logs show of secrets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/net/external_ip_cache.h"
#include "qx/net/ntlm_context.h"
#include "qx/net/smtp_client.h"
#include "qx/system/vendor_info.h"
#include "tests/net/net_test_env.h"
#include "tests/support/smtp_peer.h"

namespace {

// The one-letter credentials keep the expected wire text short: "u" encodes to dQ==, "p" to cA==,
// and the PLAIN token to AHUAcA==. Tests that compare against those strings depend on these
// values.
SMTP_Server server_on(int port, bool login = false) {
  SMTP_Server s;
  s.host.assign("127.0.0.1");
  s.port = port;
  if (login) {
    s.authenticate = 1;
    s.user.assign("u");
    s.password.assign("p");
  }
  return s;
}

// An SSPI without the NTLM package.
SECURITY_STATUS SEC_ENTRY no_package(SEC_CHAR*, PSecPkgInfoA*) { return NTLM_PACKAGE_NOT_FOUND; }
// Only the package query is filled in. Authentication is expected to stop at its
// NTLM_PACKAGE_NOT_FOUND before a token is sent, which also makes a test independent of whether
// the machine has NTLM.
SSPI_Functions missing_package() {
  SSPI_Functions f;
  f.query_package_info = no_package;
  return f;
}

// Installs a provider table for one scope. The guard holds its own copy because ntlm_sspi_set gets
// a pointer, and the argument is often a temporary that is gone after the declaration. Declare it
// before the peer and the client, so that it is destroyed after them and the table outlives their
// use of it.
struct NtlmFakeGuard {
  SSPI_Functions functions;
  explicit NtlmFakeGuard(const SSPI_Functions& f) : functions(f) { ntlm_sspi_set(&functions); }
  // Without this, the pointer to the destroyed member would stay installed for the tests that
  // follow.
  ~NtlmFakeGuard() { ntlm_sspi_set(nullptr); }
};

}  // namespace

// The reply ends at the first line whose code is not followed by a hyphen, and that line also
// gives the code: "250-first" then "550 last" yields 550. The line needs its CRLF, so "220 ready"
// alone is still incomplete, while a bare "354" with CRLF is complete without text.
TEST(SmtpReply, CompleteOnlyWhenTheLastLineHasNoHyphen) {
  struct Case {
    const char* text;
    bool complete;
    int code;
  };
  const Case cases[] = {
      {"250-a\r\n250 b\r\n", true, 250},
      {"250-a\r\n", false, 0},
      {"250-a\r\n250-b\r\n", false, 0},
      {"220 ready\r\n", true, 220},
      {"220 ready", false, 0},
      {"354\r\n", true, 354},
      {"250-first\r\n550 last\r\n", true, 550},
      {"hello\r\n", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    int code = 0;
    EXPECT_EQ(smtp_reply_complete(String(c.text), &code), c.complete) << c.text;
    // For an incomplete reply the table's 0 is a filler; the value left in code is not checked.
    if (c.complete) {
      EXPECT_EQ(code, c.code) << c.text;
    }
  }
}

TEST(SmtpReply, ResultTextsAndMappings) {
  EXPECT_STREQ(smtp_result_text(3008), "A timeout occurred waiting for a response from the SMTP server.");
  EXPECT_STREQ(smtp_result_text(3010), "SMTP authentication failed.");
  EXPECT_STREQ(smtp_result_text(42), "Success");
  // Negative values stand for a failed read and map to a result code of their own. A real server
  // code such as 535 maps to 0, which leaves the judgement to the caller.
  EXPECT_EQ(smtp_reply_failure_code(-1), 3008);
  EXPECT_EQ(smtp_reply_failure_code(-2), 3016);
  EXPECT_EQ(smtp_reply_failure_code(-3), 3015);
  EXPECT_EQ(smtp_reply_failure_code(535), 0);
  // The choice of mechanisms stops on success (0) and on the three codes that a failed read maps
  // to. A plain login failure such as 3010 lets the next mechanism try.
  for (int code : {0, 3008, 3015, 3016}) EXPECT_TRUE(smtp_auth_should_stop(code));
  for (int code : {3010, 3017, 3000}) EXPECT_FALSE(smtp_auth_should_stop(code));
  SMTP_Server s;
  s.user.assign("me");
  s.host.assign("mx.test");
  EXPECT_STREQ(s.login_address().c_str(), "me@mx.test");
  s.user.assign("me@corp.test");
  EXPECT_STREQ(s.login_address().c_str(), "me@corp.test");
}

// The pause splits one reply over two arrivals. A reader that returned after the first line would
// miss the final line and its code.
TEST(SmtpSession, MultiLineReplyReadInPieces) {
  TcpPeer slow("127.0.0.1", [](PeerConnection& c) {
    c.send_bytes("250-a\r\n");
    c.pause(150);
    c.send_bytes("250 b\r\n");
    c.read_for(300);
  });
  // The socket is driven by hand here, not through client.connect(), so that reply_read is tested
  // without the greeting and EHLO steps around it.
  SMTP_Client client;
  client.socket.timeout_ms = 3000;
  ASSERT_TRUE(client.socket.create());
  // The port must be set before connect, which takes only the address.
  client.socket.remote_port = slow.port();
  IP_Address a;
  a.set(127, 0, 0, 1);
  ASSERT_TRUE(client.socket.connect(a));
  String reply;
  EXPECT_EQ(client.reply_read(&reply), 250);
  // The CRLF between the lines is kept and the one at the end is dropped.
  EXPECT_STREQ(reply.c_str(), "250-a\r\n250 b");
}

// The first command depends on how the configured name is written. The session must then offer
// extensions only if an EHLO was accepted.
TEST(SmtpSession, GreetingNamesAndExtensions) {
  struct Case {
    const char* ehlo_domain;
    const char* first_command;
    bool ehlo_refused;
  };
  // A "<helo>" prefix in either case forces HELO, and blanks around the name are dropped. An IP
  // address is sent in brackets, which are not doubled if already there. A refused EHLO is
  // followed by HELO, and a text that is no host name is replaced by mail.invalid.
  const Case cases[] = {
      {"<helo>mx.test", "HELO mx.test", false},
      {"<HELO> mx.test ", "HELO mx.test", false},
      {"127.0.0.9", "EHLO [127.0.0.9]", false},
      {" [127.0.0.9] ", "EHLO [127.0.0.9]", false},
      {"client.test", "EHLO client.test", true},
      {"not a host!", "EHLO mail.invalid", false},
  };
  for (const Case& c : cases) {
    bool refuse = c.ehlo_refused;
    SmtpPeer peer("127.0.0.1", kGreeting, [refuse](const std::string& cmd, SmtpPeerSession&) {
      if (cmd.compare(0, 5, "EHLO ") == 0 && refuse) return std::string("500 what?\r\n");
      // HELO is refused on purpose while connect is still expected to return 0: the code of the
      // HELO reply does not decide the result.
      if (cmd.compare(0, 5, "HELO ") == 0) return std::string("550 ignored code\r\n");
      // Mechanisms come from both spellings: LOGIN and CRAM-MD5 from the "AUTH " line and PLAIN
      // from the "AUTH=" line, which makes the count of three checked below.
      return smtp_peer_default(cmd, "250-AUTH LOGIN CRAM-MD5\r\n250-AUTH=PLAIN\r\n250-SIZE 1000\r\n");
    });
    SMTP_Client client;
    client.socket.timeout_ms = 3000;
    client.ehlo_domain.assign(c.ehlo_domain);
    client.servers.add(server_on(peer.port()));
    String log;
    EXPECT_EQ(client.connect(nullptr, &log, nullptr, nullptr), 0) << c.ehlo_domain << log.c_str();
    // The refused case also starts with an EHLO, so the first command alone does not tell whether
    // a list was received.
    bool ehlo_parsed = !refuse && String(c.first_command).starts_with("EHLO");
    // The name is asked in lower case although the server lists it in upper case, so the lookup
    // has to ignore case.
    EXPECT_EQ(client.supports("login"), ehlo_parsed) << c.ehlo_domain;
    EXPECT_EQ(client.supports("PLAIN"), ehlo_parsed);
    EXPECT_EQ(client.supports("CRAM-MD5"), ehlo_parsed);
    EXPECT_EQ(client.has_extension("SIZE"), ehlo_parsed);
    EXPECT_FALSE(client.has_extension("mx.test"));
    if (ehlo_parsed) {
      EXPECT_EQ(client.auth_mechanisms.count, 3);
    }
    client.quit();
    peer.stop();
    auto commands = peer.all_commands();
    // Ends the test here if nothing was recorded, since commands[0] on an empty vector would be
    // undefined.
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands[0], c.first_command) << c.ehlo_domain;
    if (refuse) {
      ASSERT_GE(commands.size(), 2u);
      // The fallback sends the same name again with HELO, as the second command on the wire.
      EXPECT_EQ(commands[1], "HELO client.test");
    }
  }
}

// Two sessions with one client. The first has an empty name behind "<helo>", so HELO stays forced
// and the sender's domain is used. The second has neither name nor sender domain, so EHLO goes out
// with the bracketed loopback address.
TEST(SmtpSession, EmptyNameFallsBackToSenderDomainThenHost) {
  SmtpPeer peer("127.0.0.1", kGreeting,
                [](const std::string& cmd, SmtpPeerSession&) { return smtp_peer_default(cmd, ""); });
  // With no echo address and an emptied cache, no external address found elsewhere can take part
  // in the choice of the name.
  vendor_info.address_echo_address = nullptr;
  external_ip_cache_reset();
  SMTP_Client client;
  client.socket.timeout_ms = 3000;
  client.ehlo_domain.assign("<helo>");
  client.sender_domain.assign("sender.test");
  client.servers.add(server_on(peer.port()));
  EXPECT_EQ(client.connect(nullptr, nullptr, nullptr, nullptr), 0);
  client.quit();
  client.sender_domain.clear();
  client.ehlo_domain.clear();
  EXPECT_EQ(client.connect(nullptr, nullptr, nullptr, nullptr), 0);
  client.quit();
  peer.stop();
  auto commands = peer.all_commands();
  ASSERT_GE(commands.size(), 4u);
  EXPECT_EQ(commands[0], "HELO sender.test");
  // Index 2 is the first command of the second session: 0 is the first greeting command and 1 the
  // QUIT that closed that session.
  EXPECT_EQ(commands[2], "EHLO [127.0.0.1]");
}

// Walks through the failures in the order a connection meets them: no server, bad port, empty
// host, refused connection, wrong greeting, silence. The log is cleared before the later calls
// because its text is compared exactly or from its start.
TEST(SmtpSession, ConnectFailures) {
  SMTP_Client client;
  client.socket.timeout_ms = 2000;
  String log;
  // A null server makes connect use client.servers, which is still empty here.
  EXPECT_EQ(client.connect(nullptr, &log, nullptr, nullptr), 3000);
  EXPECT_STREQ(log.c_str(), ">No SMTP Server is specified\r\n");
  // 70000 lies above 65535, the highest TCP port.
  SMTP_Server s = server_on(70000);
  log.clear();
  EXPECT_EQ(client.connect(&s, &log, nullptr, nullptr), 3001);
  EXPECT_STREQ(log.c_str(), ">Invalid SMTP port: 70000\r\n");
  // The port is made valid again so that the empty host is the only fault left.
  s.port = 25;
  s.host.clear();
  log.clear();
  EXPECT_EQ(client.connect(&s, &log, nullptr, nullptr), 3002);
  // A port nobody listens on.
  TcpPeer closed("127.0.0.1", [](PeerConnection&) {});
  // The number comes from a peer that was really listening. It is read before the stop, so it is a
  // valid port with no listener behind it.
  int dead_port = closed.port();
  closed.stop();
  s = server_on(dead_port);
  log.clear();
  EXPECT_EQ(client.connect(&s, &log, nullptr, nullptr), 3007);
  // Only the start of the log is compared, because the text after "Socket error code " depends on
  // the system.
  EXPECT_TRUE(log.starts_with(String::from_format(">Failed to connect to 127.0.0.1:%d\r\n>Socket error code ", dead_port).c_str()))
      << log.c_str();
  // A greeting that is not one.
  SmtpPeer rude("127.0.0.1", "554 go away\r\n", [](const std::string&, SmtpPeerSession&) { return std::string(); });
  s = server_on(rude.port());
  log.clear();
  String reply;
  // The server's text is handed back through the reply argument even though the connection fails,
  // without its final CRLF.
  EXPECT_EQ(client.connect(&s, &log, &reply, nullptr), 3009);
  EXPECT_STREQ(log.c_str(), ">Server did not greet properly (code 554)\r\n");
  EXPECT_STREQ(reply.c_str(), "554 go away");
  // Ends the failed session so that the same client can start the next case afresh.
  client.quit();
  // Silence instead of a greeting.
  SmtpPeer silent("127.0.0.1", "", [](const std::string&, SmtpPeerSession&) { return std::string(); });
  s = server_on(silent.port());
  // Shortened only for this case, because it is the one that has to wait until the time runs out.
  client.socket.timeout_ms = 400;
  log.clear();
  EXPECT_EQ(client.connect(&s, &log, nullptr, nullptr), 3008);
  EXPECT_STREQ(log.c_str(), ">Timeout waiting for server greeting\r\n");
  client.quit();
}

// PLAIN sends its token on the command line itself, so the log has to keep the mechanism and hide
// the rest of the line.
TEST(SmtpLogin, PlainSendsTheTokenAndLogsAMask) {
  SmtpPeer peer("127.0.0.1", kGreeting, [](const std::string& cmd, SmtpPeerSession&) {
    if (cmd.compare(0, 11, "AUTH PLAIN ") == 0) return std::string("235 welcome\r\n");
    return smtp_peer_default(cmd, "250-AUTH PLAIN\r\n");
  });
  SMTP_Client client;
  client.socket.timeout_ms = 3000;
  client.servers.add(server_on(peer.port(), true));
  EmailMessage message;
  message.transcript_enabled = true;
  String log;
  EXPECT_EQ(client.connect(nullptr, &log, nullptr, &message), 0) << log.c_str();
  EXPECT_EQ(client.session.auth_method, SMTP_AUTH_PLAIN);
  client.quit();
  peer.stop();
  auto commands = peer.all_commands();
  ASSERT_GE(commands.size(), 2u);
  // The token is the base64 form of NUL, "u", NUL, "p": an empty authorization identity, then the
  // user and the password.
  EXPECT_EQ(commands[1], "AUTH PLAIN AHUAcA==");
  EXPECT_NE(message.transcript.find(">AUTH PLAIN ****\r\n"), -1) << message.transcript.c_str();
  // Searched without the padding, so the token is found even if its end were cut or written
  // differently.
  EXPECT_EQ(message.transcript.find("AHUAcA"), -1);
}

// The peer answers 334 although the token came with the command. The client must then send the
// token again on a line of its own, since only that line gets the 235.
TEST(SmtpLogin, PlainAnsweringAContinuation) {
  SmtpPeer peer("127.0.0.1", kGreeting, [](const std::string& cmd, SmtpPeerSession&) {
    if (cmd.compare(0, 11, "AUTH PLAIN ") == 0) return std::string("334 \r\n");
    if (cmd == "AHUAcA==") return std::string("235 welcome\r\n");
    return smtp_peer_default(cmd, "250-AUTH PLAIN\r\n");
  });
  SMTP_Client client;
  client.socket.timeout_ms = 3000;
  client.servers.add(server_on(peer.port(), true));
  EXPECT_EQ(client.connect(nullptr, nullptr, nullptr, nullptr), 0);
  client.quit();
}

// A listed mechanism goes first, then the challenge-response ones even though the server did not
// list them. PLAIN is missing from the expected list because it would reveal the password to a
// server that never offered it.
TEST(SmtpLogin, OrderListedFirstAndNoUnlistedCleartext) {
  NtlmFakeGuard guard(missing_package());
  SmtpPeer peer("127.0.0.1", kGreeting, [](const std::string& cmd, SmtpPeerSession&) {
    // The exact match must stand before the general "AUTH " refusal below, or LOGIN would never
    // reach its two questions for user and password.
    if (cmd == "AUTH LOGIN") return std::string("334 VXNlcm5hbWU6\r\n");
    if (cmd.compare(0, 5, "AUTH ") == 0) return std::string("504 unknown mechanism\r\n");
    if (cmd == "dQ==") return std::string("334 UGFzc3dvcmQ6\r\n");
    if (cmd == "cA==") return std::string("535 wrong\r\n");
    return smtp_peer_default(cmd, "250-AUTH LOGIN\r\n");
  });
  SMTP_Client client;
  client.socket.timeout_ms = 3000;
  client.servers.add(server_on(peer.port(), true));
  EmailMessage message;
  message.transcript_enabled = true;
  String log;
  EXPECT_EQ(client.connect(nullptr, &log, nullptr, &message), 3010);
  EXPECT_NE(log.find(">Authentication failed\r\n"), -1);
  EXPECT_NE(message.transcript.find(">All authentication methods exhausted, giving up\r\n"), -1);
  // After the last mechanism fails, connect closes the socket itself, which is why this test has
  // no quit.
  EXPECT_EQ(client.socket.handle, INVALID_SOCKET);
  peer.stop();
  std::vector<std::string> auth;
  for (const std::string& c : peer.all_commands())
    if (c.compare(0, 5, "AUTH ") == 0) auth.push_back(c);
  // NTLM is missing from the system here, so it sends nothing.
  std::vector<std::string> expected{"AUTH LOGIN", "AUTH DIGEST-MD5", "AUTH CRAM-SHA1", "AUTH CRAM-MD5"};
  EXPECT_EQ(auth, expected);
  // Both LOGIN answers are mere base64, so either one in the transcript would give the credentials
  // away. The masked line shows that they were still logged as sent.
  EXPECT_EQ(message.transcript.find("dQ=="), -1);
  EXPECT_EQ(message.transcript.find("cA=="), -1);
  EXPECT_NE(message.transcript.find(">****\r\n"), -1);
}

// The server names PLAIN before LOGIN but LOGIN is tried first: the order is the client's, not the
// server's.
TEST(SmtpLogin, ServerListingPlainAndLoginGetsBothInOrder) {
  NtlmFakeGuard guard(missing_package());
  SmtpPeer peer("127.0.0.1", kGreeting, [](const std::string& cmd, SmtpPeerSession&) {
    if (cmd.compare(0, 5, "AUTH ") == 0) return std::string("535 no\r\n");
    return smtp_peer_default(cmd, "250-AUTH PLAIN LOGIN\r\n");
  });
  SMTP_Client client;
  client.socket.timeout_ms = 3000;
  client.servers.add(server_on(peer.port(), true));
  EXPECT_EQ(client.connect(nullptr, nullptr, nullptr, nullptr), 3010);
  peer.stop();
  std::vector<std::string> auth;
  // Ten characters cut the token off "AUTH PLAIN" and shorten longer names too. DIGEST-MD5 becomes
  // "AUTH DIGES", and both CRAM mechanisms become "AUTH CRAM-", hence the two equal entries.
  for (const std::string& c : peer.all_commands())
    if (c.compare(0, 5, "AUTH ") == 0) auth.push_back(c.substr(0, 10));
  // Listed first (LOGIN before PLAIN), then the unlisted challenge-response
  // ones; NTLM is missing here and sends nothing.
  std::vector<std::string> expected{"AUTH LOGIN", "AUTH PLAIN", "AUTH DIGES", "AUTH CRAM-", "AUTH CRAM-"};
  EXPECT_EQ(auth, expected);
}

// A timeout is a failed read, not a refused login. It must come back as 3008 with a single AUTH
// command sent, although other mechanisms remain.
TEST(SmtpLogin, TimeoutInAMechanismEndsTheChoice) {
  SmtpPeer peer("127.0.0.1", kGreeting, [](const std::string& cmd, SmtpPeerSession&) {
    if (cmd == "AUTH LOGIN") return std::string();  // silence
    return smtp_peer_default(cmd, "250-AUTH LOGIN\r\n");
  });
  SMTP_Client client;
  client.socket.timeout_ms = 500;
  client.servers.add(server_on(peer.port(), true));
  EXPECT_EQ(client.connect(nullptr, nullptr, nullptr, nullptr), 3008);
  client.quit();
  peer.stop();
  EXPECT_EQ(peer.sessions()[0].count("AUTH "), 1);
}

// The peer accepts one exact answer, so the login succeeds only if the keyed digest over the
// challenge is right. Each round lists just the mechanism under test, which therefore goes first.
TEST(SmtpLogin, CramSha1AndCramMd5AnswersCheckedByThePeer) {
  const std::string challenge = "PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UuZXhhbXBsZS5uZXQ+";
  struct Case {
    const char* mechanism;
    const char* expected;  // user + " " + HMAC hex
    int method;
  };
  const Case cases[] = {
      {"CRAM-SHA1", "tim 2e026fac202bb3fd245619ff1d54e6a1f649f3f0", SMTP_AUTH_CRAM_SHA1},
      {"CRAM-MD5", "tim 3dbc88f0624776a737b39093f6eb6427", SMTP_AUTH_CRAM_MD5},
  };
  for (const Case& c : cases) {
    std::string mech = c.mechanism;
    // The answer on the wire is the base64 form of user, blank and lower-case hex digest: 40
    // digits for SHA1, 32 for MD5.
    String want(c.expected);
    want.base64_encode(false);
    std::string answer = want.c_str();
    // The handler captures by reference. That works because mech, answer and challenge are
    // declared before the peer and so outlive it.
    SmtpPeer peer("127.0.0.1", kGreeting, [&](const std::string& cmd, SmtpPeerSession&) {
      if (cmd == "AUTH " + mech) return "334 " + challenge + "\r\n";
      if (cmd.compare(0, 5, "AUTH ") == 0) return std::string("504 no\r\n");
      if (cmd == answer) return std::string("235 ok\r\n");
      if (cmd.compare(0, 5, "EHLO ") == 0 || cmd.compare(0, 5, "HELO ") == 0)
        return smtp_peer_default(cmd, "250-AUTH " + mech + "\r\n");
      // A wrong digest ends up here and makes the mechanism fail.
      return std::string("535 bad answer\r\n");
    });
    SMTP_Client client;
    client.socket.timeout_ms = 3000;
    SMTP_Server s = server_on(peer.port(), true);
    // The expected digests belong to this user and password, so the defaults of server_on must be
    // replaced.
    s.user.assign("tim");
    s.password.assign("tanstaaftanstaaf");
    client.servers.add(s);
    EmailMessage message;
    message.transcript_enabled = true;
    EXPECT_EQ(client.connect(nullptr, nullptr, nullptr, &message), 0) << c.mechanism << message.transcript.c_str();
    EXPECT_EQ(client.session.auth_method, c.method);
    EXPECT_EQ(message.transcript.find(answer.c_str()), -1);
    client.quit();
  }
}

// The exchange takes four commands: EHLO, AUTH DIGEST-MD5, the encoded answer, and an empty line
// that acknowledges the server's closing 334. The 235 comes only after that empty line.
TEST(SmtpLogin, DigestMd5AnswersTheRspauthWithAnEmptyLine) {
  String challenge("realm=\"mx.test\",nonce=\"abc\",qop=\"auth\",algorithm=md5-sess,charset=utf-8");
  challenge.base64_encode(false);
  std::string ch = challenge.c_str();
  SmtpPeer peer("127.0.0.1", kGreeting, [ch](const std::string& cmd, SmtpPeerSession& s) {
    if (cmd == "AUTH DIGEST-MD5") return "334 " + ch + "\r\n";
    if (cmd.compare(0, 5, "EHLO ") == 0) return smtp_peer_default(cmd, "250-AUTH DIGEST-MD5\r\n");
    if (s.count("AUTH DIGEST-MD5") == 1 && cmd.empty()) return std::string("235 ok\r\n");
    // The answer holds values the peer cannot predict, so it is recognised by its place. The
    // current command is already the last in s.commands, which puts AUTH DIGEST-MD5 second from
    // the end, and EHLO makes it three.
    if (s.count("AUTH DIGEST-MD5") == 1 && s.commands.size() >= 3 &&
        s.commands[s.commands.size() - 2] == "AUTH DIGEST-MD5")
      return std::string("334 cnNwYXV0aD0xMjM=\r\n");
    return std::string("535 no\r\n");
  });
  SMTP_Client client;
  client.socket.timeout_ms = 3000;
  client.servers.add(server_on(peer.port(), true));
  EXPECT_EQ(client.connect(nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(client.session.auth_method, SMTP_AUTH_DIGEST_MD5);
  client.quit();
  peer.stop();
  auto commands = peer.all_commands();
  ASSERT_GE(commands.size(), 4u);
  String answer(commands[2].c_str());
  // Decodes in place, so the checks below search the readable fields.
  ASSERT_TRUE(answer.base64_decode());
  EXPECT_NE(answer.find("username=\"u\""), -1) << answer.c_str();
  EXPECT_NE(answer.find("digest-uri=\"smtp/"), -1);
  EXPECT_EQ(commands[3], "");
}

// ---- NTLM through a fake provider ----

namespace ntlm_fake {

// The provider functions are plain function pointers without a user argument, so what they see and
// how they behave has to live in these variables. reset() brings them back to the start.
std::string seen_user, seen_domain, seen_password;
bool identity_given = false;
int initialize_calls = 0;
// Each rises when a handle is handed out and falls when it is released. Zero at the end therefore
// means a balanced run: a leak leaves 1, and a second release gives -1.
int live_credentials = 0, live_contexts = 0;
// Makes initialize ask for another round even after it was given a challenge, so the exchange
// never ends by itself.
bool keep_asking = false;
// The status initialize returns once it has a challenge, unless keep_asking is set.
SECURITY_STATUS final_status = 0;

SECURITY_STATUS SEC_ENTRY query(SEC_CHAR*, PSecPkgInfoA* out) {
  // Static, because the caller keeps using the pointer after the return. Nothing is allocated, so
  // functions() needs no call to free it.
  static SecPkgInfoA info{};
  info.cbMaxToken = 1904;
  *out = &info;
  return 0;
}
SECURITY_STATUS SEC_ENTRY acquire(SEC_CHAR*, SEC_CHAR*, unsigned long, void*, void* auth, SEC_GET_KEY_FN, void*,
                                  PCredHandle cred, PTimeStamp) {
  // A null identity asks SSPI for the credentials of the logged-on user. The tests expect this for
  // an empty user name.
  identity_given = auth != nullptr;
  if (auth) {
    auto* id = static_cast<SEC_WINNT_AUTH_IDENTITY_A*>(auth);
    // Copied by the given lengths, since the fields belong to the caller and may not last beyond
    // the call.
    seen_user.assign(reinterpret_cast<char*>(id->User), id->UserLength);
    seen_domain.assign(reinterpret_cast<char*>(id->Domain), id->DomainLength);
    seen_password.assign(reinterpret_cast<char*>(id->Password), id->PasswordLength);
  }
  cred->dwLower = 1;
  cred->dwUpper = 2;
  ++live_credentials;
  return 0;
}
// Plays both client steps. Without input it writes NEGOTIATE and asks to continue; with a
// challenge it writes RESPONSE and returns final_status, or asks again under keep_asking.
SECURITY_STATUS SEC_ENTRY initialize(PCredHandle, PCtxtHandle, SEC_CHAR*, unsigned long, unsigned long,
                                     unsigned long, PSecBufferDesc input, unsigned long, PCtxtHandle context,
                                     PSecBufferDesc output, unsigned long*, PTimeStamp) {
  ++initialize_calls;
  // Later calls go on with the same context, so only the first one counts a new handle.
  if (initialize_calls == 1) ++live_contexts;
  context->dwLower = 3;
  context->dwUpper = 4;
  const char* token = input ? "RESPONSE" : "NEGOTIATE";
  memcpy(output->pBuffers[0].pvBuffer, token, strlen(token));
  // The caller learns the token's size from here: 9 bytes for NEGOTIATE, 8 for RESPONSE, without a
  // terminating NUL.
  output->pBuffers[0].cbBuffer = static_cast<unsigned long>(strlen(token));
  if (input && !keep_asking) return final_status;
  return NTLM_CONTINUE_NEEDED;
}
SECURITY_STATUS SEC_ENTRY complete(PCtxtHandle, PSecBufferDesc) { return 0; }
SECURITY_STATUS SEC_ENTRY delete_context(PCtxtHandle) {
  --live_contexts;
  return 0;
}
SECURITY_STATUS SEC_ENTRY free_credentials(PCredHandle) {
  --live_credentials;
  return 0;
}

SSPI_Functions functions() {
  SSPI_Functions f;
  f.query_package_info = query;
  f.acquire_credentials = acquire;
  f.initialize_context = initialize;
  f.complete_auth_token = complete;
  f.delete_context = delete_context;
  f.free_credentials = free_credentials;
  return f;
}

// Needed before each counted authentication. If initialize_calls kept its old value, a second run
// would not count its context, and deleting it would take live_contexts to -1.
void reset() {
  seen_user.clear();
  seen_domain.clear();
  seen_password.clear();
  identity_given = false;
  initialize_calls = 0;
  live_credentials = live_contexts = 0;
  keep_asking = false;
  final_status = 0;
}

// A carrier that accepts everything and counts.
class Counting : public NTLM_Context {
 public:
  // The counters show how far authenticate got: one first token, then a challenge and a response
  // per round.
  int first = 0, challenges = 0, responses = 0;
  int32_t token_send_first(const uint8_t*, uint32_t) override {
    ++first;
    return 0;
  }
  int32_t challenge_receive(uint8_t* buffer, uint32_t, uint32_t* length) override {
    ++challenges;
    // The content does not matter, as the fake initialize only looks at whether input is present.
    // The length must be set for the caller.
    memcpy(buffer, "CH", 2);
    *length = 2;
    return 0;
  }
  int32_t token_send_response(const uint8_t*, uint32_t) override {
    ++responses;
    return 0;
  }
};

}  // namespace ntlm_fake

TEST(NtlmContext, DomainAndNameSplitAtTheBackslash) {
  NtlmFakeGuard guard(ntlm_fake::functions());
  struct Case {
    const char* user;
    const char* domain;
    const char* name;
    bool identity;
  };
  const Case cases[] = {
      {"CORP\\user1", "CORP", "user1", true},
      {"user1", "", "user1", true},
      {"", "", "", false},
  };
  for (const Case& c : cases) {
    ntlm_fake::reset();
    ntlm_fake::Counting ctx;
    EXPECT_EQ(ctx.authenticate(c.user, "pw"), 0) << c.user;
    EXPECT_EQ(ntlm_fake::identity_given, c.identity) << c.user;
    if (c.identity) {
      EXPECT_EQ(ntlm_fake::seen_domain, c.domain);
      EXPECT_EQ(ntlm_fake::seen_user, c.name);
      EXPECT_EQ(ntlm_fake::seen_password, "pw");
    }
    EXPECT_EQ(ctx.max_token, 1904u);
    EXPECT_EQ(ctx.first, 1);
    EXPECT_EQ(ctx.responses, 1);
    // Checked while ctx still exists, so the handles must have been released by authenticate
    // itself, not by the destructor.
    EXPECT_FALSE(ctx.has_context());
    EXPECT_FALSE(ctx.has_credentials());
    EXPECT_EQ(ntlm_fake::live_contexts, 0);
    EXPECT_EQ(ntlm_fake::live_credentials, 0);
  }
}

// The status asks for the token to be completed before it is used. The response must still go out
// once, and the result is success rather than the raw status.
TEST(NtlmContext, FinalStepNeedingCompletionStillSucceeds) {
  NtlmFakeGuard guard(ntlm_fake::functions());
  ntlm_fake::reset();
  ntlm_fake::final_status = NTLM_COMPLETE_NEEDED;
  ntlm_fake::Counting ctx;
  EXPECT_EQ(ctx.authenticate("CORP\\user1", "pw"), NTLM_OK);
  EXPECT_EQ(ctx.responses, 1);
  EXPECT_EQ(ntlm_fake::live_contexts, 0);
  EXPECT_EQ(ntlm_fake::live_credentials, 0);
}

// The fake asks for more after every response, so only the limit in authenticate ends the loop.
// The handles have to be released on this path too.
TEST(NtlmContext, EndlessChallengesStopAfterTenResponses) {
  NtlmFakeGuard guard(ntlm_fake::functions());
  ntlm_fake::reset();
  ntlm_fake::keep_asking = true;
  ntlm_fake::Counting ctx;
  EXPECT_EQ(ctx.authenticate("CORP\\user1", "pw"), NTLM_INTERNAL_ERROR);
  EXPECT_EQ(ctx.responses, 10);
  EXPECT_EQ(ntlm_fake::live_contexts, 0);
  EXPECT_EQ(ntlm_fake::live_credentials, 0);
}

// The package query fails first, so no token is sent and there is nothing to release.
TEST(NtlmContext, MissingPackageLeavesNoHandle) {
  NtlmFakeGuard guard(missing_package());
  ntlm_fake::Counting ctx;
  EXPECT_EQ(ctx.authenticate("CORP\\user1", "pw"), NTLM_PACKAGE_NOT_FOUND);
  EXPECT_EQ(ctx.first, 0);
  EXPECT_FALSE(ctx.has_context());
  EXPECT_FALSE(ctx.has_credentials());
}

// Runs NTLM through a real session: NEGOTIATE travels on the AUTH line, the challenge comes back
// with 334, and RESPONSE goes out on a line of its own. The peer compares the encoded tokens
// exactly.
TEST(SmtpLogin, NtlmExchangeCarriesBase64TokensAndMasksThem) {
  NtlmFakeGuard guard(ntlm_fake::functions());
  ntlm_fake::reset();
  String negotiate("NEGOTIATE"), response("RESPONSE"), challenge("CHALLENGE");
  negotiate.base64_encode(false);
  response.base64_encode(false);
  challenge.base64_encode(false);
  std::string neg = negotiate.c_str(), resp = response.c_str(), chal = challenge.c_str();
  SmtpPeer peer("127.0.0.1", kGreeting, [&](const std::string& cmd, SmtpPeerSession&) {
    if (cmd == "AUTH NTLM " + neg) return "334 " + chal + "\r\n";
    if (cmd == resp) return std::string("235 ok\r\n");
    if (cmd.compare(0, 5, "EHLO ") == 0) return smtp_peer_default(cmd, "250-AUTH NTLM\r\n");
    return std::string("535 no\r\n");
  });
  SMTP_Client client;
  client.socket.timeout_ms = 3000;
  SMTP_Server s = server_on(peer.port(), true);
  // The domain form is needed so that the split at the backslash can be seen through the whole
  // login.
  s.user.assign("CORP\\user1");
  client.servers.add(s);
  EmailMessage message;
  message.transcript_enabled = true;
  EXPECT_EQ(client.connect(nullptr, nullptr, nullptr, &message), 0) << message.transcript.c_str();
  EXPECT_EQ(client.session.auth_method, SMTP_AUTH_NTLM);
  EXPECT_EQ(ntlm_fake::seen_domain, "CORP");
  EXPECT_NE(message.transcript.find(">AUTH NTLM ****\r\n"), -1);
  EXPECT_EQ(message.transcript.find(resp.c_str()), -1);
  client.quit();
}

// A missing package is a local failure, not a broken connection. The client notes it and goes on
// to CRAM-MD5 without having sent an AUTH NTLM.
TEST(SmtpLogin, NtlmWithoutThePackageFallsThroughToTheNextMechanism) {
  NtlmFakeGuard guard(missing_package());
  SmtpPeer peer("127.0.0.1", kGreeting, [](const std::string& cmd, SmtpPeerSession&) {
    if (cmd == "AUTH CRAM-MD5") return std::string("334 PDE+\r\n");
    if (cmd.compare(0, 5, "AUTH ") == 0) return std::string("504 no\r\n");
    if (cmd.compare(0, 5, "EHLO ") == 0) return smtp_peer_default(cmd, "250-AUTH NTLM CRAM-MD5\r\n");
    // Accepts the CRAM-MD5 answer unseen, as the digest itself is not the subject here.
    return std::string("235 ok\r\n");
  });
  SMTP_Client client;
  client.socket.timeout_ms = 3000;
  client.servers.add(server_on(peer.port(), true));
  EmailMessage message;
  message.transcript_enabled = true;
  EXPECT_EQ(client.connect(nullptr, nullptr, nullptr, &message), 0);
  EXPECT_EQ(client.session.auth_method, SMTP_AUTH_CRAM_MD5);
  // This is the status returned by the package query, in hex, so the transcript tells why NTLM was
  // left out.
  EXPECT_NE(message.transcript.find("(0x80090305)"), -1) << message.transcript.c_str();
  client.quit();
  peer.stop();
  EXPECT_EQ(peer.sessions()[0].count("AUTH NTLM"), 0);
}

// Asks the provider of the running system instead of the fake, and skips where the library or the
// package does not exist.
TEST(NtlmContext, SystemProviderReportsItsPackage) {
  const SSPI_Functions* f = ntlm_sspi();
  if (!f) GTEST_SKIP() << "SECURITY.DLL is missing";
  PSecPkgInfoA info = nullptr;
  // The cast is needed because the SSPI signature takes a non-const string.
  SECURITY_STATUS status = f->query_package_info(const_cast<char*>("NTLM"), &info);
  if (status == NTLM_PACKAGE_NOT_FOUND) GTEST_SKIP() << "no NTLM package (ntlm_auth missing)";
  ASSERT_EQ(status, 0);
  EXPECT_EQ(info->cbMaxToken, 1904u);
  // The real provider allocates the info block, so it has to be given back to it.
  if (f->free_context_buffer) f->free_context_buffer(info);
}

// Mechanisms from both lines join one list in the order received, and the final line counts
// although a blank follows its code. The keyword AUTH appears twice but is stored once, hence one
// extension.
TEST(SmtpSession, AuthLinesWithBlankAndEqualsBothFillTheList) {
  SmtpPeer peer("127.0.0.1", kGreeting, [](const std::string& cmd, SmtpPeerSession&) {
    if (cmd.compare(0, 5, "EHLO ") == 0)
      return std::string("250-mx.test greets you\r\n250-AUTH LOGIN CRAM-MD5\r\n250 AUTH=PLAIN\r\n");
    return smtp_peer_default(cmd, "");
  });
  SMTP_Client client;
  client.socket.timeout_ms = 3000;
  client.servers.add(server_on(peer.port()));
  ASSERT_EQ(client.connect(nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(client.auth_mechanisms.count, 3);
  EXPECT_STREQ(client.auth_mechanisms.at(0)->c_str(), "LOGIN");
  EXPECT_STREQ(client.auth_mechanisms.at(1)->c_str(), "CRAM-MD5");
  EXPECT_STREQ(client.auth_mechanisms.at(2)->c_str(), "PLAIN");
  EXPECT_TRUE(client.has_extension("auth"));
  EXPECT_FALSE(client.has_extension("mx.test"));
  EXPECT_EQ(client.extensions.count, 1) << "the server's name line is no keyword";
  client.quit();
}

// With a working provider, NTLM takes its place between DIGEST-MD5 and CRAM-SHA1.
TEST(SmtpLogin, LoginOnlyServerThenEveryChallengeResponseMechanismInOrder) {
  NtlmFakeGuard guard(ntlm_fake::functions());
  ntlm_fake::reset();
  SmtpPeer peer("127.0.0.1", kGreeting, [](const std::string& cmd, SmtpPeerSession&) {
    if (cmd == "AUTH LOGIN") return std::string("334 VXNlcm5hbWU6\r\n");
    if (cmd == "dQ==") return std::string("334 UGFzc3dvcmQ6\r\n");
    if (cmd.compare(0, 5, "AUTH ") == 0) return std::string("504 unknown mechanism\r\n");
    if (cmd.compare(0, 5, "EHLO ") == 0) return smtp_peer_default(cmd, "250-AUTH LOGIN\r\n");
    return std::string("535 wrong\r\n");
  });
  SMTP_Client client;
  client.socket.timeout_ms = 3000;
  client.servers.add(server_on(peer.port(), true));
  EXPECT_EQ(client.connect(nullptr, nullptr, nullptr, nullptr), 3010);
  peer.stop();
  std::vector<std::string> auth;
  // Cuts at the blank after the mechanism, so the NTLM token is dropped. A command without a
  // second blank is kept whole, because find then returns npos.
  for (const std::string& c : peer.all_commands())
    if (c.compare(0, 5, "AUTH ") == 0) auth.push_back(c.substr(0, c.find(' ', 5)));
  std::vector<std::string> expected{"AUTH LOGIN", "AUTH DIGEST-MD5", "AUTH NTLM", "AUTH CRAM-SHA1", "AUTH CRAM-MD5"};
  EXPECT_EQ(auth, expected) << "no unlisted PLAIN";
  // The server refused after the first token, when a context and credentials already existed. Both
  // must be released before the next mechanism.
  EXPECT_EQ(ntlm_fake::live_contexts, 0);
  EXPECT_EQ(ntlm_fake::live_credentials, 0);
}

TEST(SmtpLogin, SilenceInAnyMechanismEndsTheChoiceWithTimeout) {
  NtlmFakeGuard guard(ntlm_fake::functions());
  // In the order the client tries them when the server lists them all. The expected count below
  // relies on this order.
  const char* mechanisms[] = {"DIGEST-MD5", "NTLM", "CRAM-SHA1", "CRAM-MD5", "LOGIN", "PLAIN"};
  for (const char* silent : mechanisms) {
    ntlm_fake::reset();
    std::string mute = std::string("AUTH ") + silent;
    SmtpPeer peer("127.0.0.1", kGreeting, [mute](const std::string& cmd, SmtpPeerSession&) {
      // The name must end or be followed by a blank, so that NTLM and PLAIN also match with a
      // token on the same line.
      if (cmd.compare(0, mute.size(), mute) == 0 && (cmd.size() == mute.size() || cmd[mute.size()] == ' '))
        return std::string();
      if (cmd.compare(0, 5, "AUTH ") == 0) return std::string("504 no\r\n");
      return smtp_peer_default(cmd, "250-AUTH DIGEST-MD5 NTLM CRAM-SHA1 CRAM-MD5 LOGIN PLAIN\r\n");
    });
    SMTP_Client client;
    // Every answer before the silent one must arrive within the timeout, also
    // on a loaded machine: the wait only needs to be short for the silence.
    client.socket.timeout_ms = 1500;
    client.servers.add(server_on(peer.port(), true));
    EXPECT_EQ(client.connect(nullptr, nullptr, nullptr, nullptr), 3008) << silent;
    client.quit();
    peer.stop();
    // Counts the attempts up to and including the silent one. For CRAM-SHA1, DIGEST-MD5 and NTLM
    // are refused first, which makes three.
    int tried = peer.sessions()[0].count("AUTH ");
    int expected = 1;
    for (const char* m : mechanisms) {
      if (m == silent) break;
      ++expected;
    }
    EXPECT_EQ(tried, expected) << silent << ": nothing follows the silent one";
  }
}
