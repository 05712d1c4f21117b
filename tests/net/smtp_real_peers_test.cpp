// The SMTP client against real programs started by the test fixture:
// dovecot's submission service (logins, relaying), the aiosmtpd mail sink
// (read back through Wine's Z: drive) and dnsmasq's MX record for direct
// delivery; and the system's NTLM provider making real tokens for a
// scripted peer. Each test skips when its peer is not running.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "qx/net/crash_mail.h"
#include "qx/net/ntlm_context.h"
#include "qx/net/smtp_client.h"
#include "qx/system/vendor_info.h"
#include "tests/net/net_test_env.h"
#include "tests/support/smtp_peer.h"

using net_test::peer_values;
using net_test::sink_messages;

namespace {

// The sink's directory may still hold mail from earlier runs, so tick count and process id make a
// subject that finds just this run's message, such as "Direct 123456-789".
std::string unique_subject(const char* what) {
  return std::string(what) + " " + std::to_string(GetTickCount()) + "-" + std::to_string(GetCurrentProcessId());
}

}  // namespace

TEST(SmtpRealPeers, DovecotAcceptsEachLoginMechanism) {
  auto values = peer_values();
  if (!values.count("DOVECOT_PORT")) GTEST_SKIP() << "dovecot is not running";
  vendor_info.address_echo_address = nullptr;
  struct Case {
    const char* name;
    // A pointer to member lets the table name the login step itself. connect() is called with
    // authenticate left unset, so the session is open but not yet logged in when run is called.
    int (SMTP_Client::*run)(SMTP_Server*, String*);
    int method;
  };
  const Case cases[] = {
      {"PLAIN", &SMTP_Client::auth_plain, SMTP_AUTH_PLAIN},
      {"LOGIN", &SMTP_Client::auth_login, SMTP_AUTH_LOGIN},
      {"CRAM-MD5", &SMTP_Client::auth_cram_md5, SMTP_AUTH_CRAM_MD5},
      {"DIGEST-MD5", &SMTP_Client::auth_digest_md5, SMTP_AUTH_DIGEST_MD5},
  };
  for (const Case& c : cases) {
    // A fresh client for each mechanism, because SMTP allows no second AUTH in a session after one
    // has succeeded.
    SMTP_Client client;
    client.socket.timeout_ms = 10000;
    client.ehlo_domain.assign("client.test");
    SMTP_Server s;
    s.host.assign("127.0.0.1");
    s.port = atoi(values["DOVECOT_PORT"].c_str());
    s.user.assign(values["DOVECOT_USER"].c_str());
    s.password.assign(values["DOVECOT_PASSWORD"].c_str());
    client.servers.add(s);
    String log;
    ASSERT_EQ(client.connect(nullptr, &log, nullptr, nullptr), 0) << log.c_str();
    EXPECT_TRUE(client.supports(c.name)) << c.name;
    String transcript;
    EXPECT_EQ((client.*c.run)(client.current_server(), &transcript), 0) << c.name << "\n" << transcript.c_str();
    EXPECT_EQ(client.session.auth_method, c.method);
    EXPECT_EQ(transcript.find(values["DOVECOT_PASSWORD"].c_str()), -1);
    client.quit();
  }
  // (A wrong password is tried against scripted peers only: dovecot delays
  // every later login from the same address after a failure.)
}

TEST(SmtpRealPeers, DeliveryThroughDovecotReachesTheSink) {
  auto values = peer_values();
  if (!values.count("DOVECOT_PORT") || !values.count("SINK_MAILDIR")) GTEST_SKIP() << "dovecot or the sink is not running";
  vendor_info.address_echo_address = nullptr;
  SMTP_Client client;
  client.socket.timeout_ms = 10000;
  SMTP_Server s;
  s.host.assign("127.0.0.1");
  s.port = atoi(values["DOVECOT_PORT"].c_str());
  // Here deliver() logs in by itself and picks among the mechanisms that dovecot offers; the check
  // after the delivery shows DIGEST-MD5 chosen over PLAIN, LOGIN and CRAM-MD5.
  s.authenticate = 1;
  s.user.assign(values["DOVECOT_USER"].c_str());
  s.password.assign(values["DOVECOT_PASSWORD"].c_str());
  client.servers.add(s);
  EmailMessage m;
  std::string subject = unique_subject("Through dovecot");
  m.from.assign("Me <me@sender.test>");
  m.to.assign("someone@x.test");
  m.recipients.add(String("someone@x.test"));
  m.subject.assign(subject.c_str());
  // The second and third lines travel as ".." and "...two", and the receiver takes one dot off
  // each, so the sink must hold them as written here.
  m.text.assign("first line\r\n.\r\n..two\r\nlast line");
  m.text_encoding = MAIL_ENCODING_8BIT;  // quoted-printable would write the dot as "=2E"
  m.transcript_enabled = true;
  ASSERT_TRUE(client.deliver(&m, 0)) << m.error_detail.c_str() << m.transcript.c_str();
  EXPECT_EQ(client.session.auth_method, SMTP_AUTH_DIGEST_MD5);
  EXPECT_EQ(m.transcript.find(values["DOVECOT_PASSWORD"].c_str()), -1);
  client.quit();
  std::string all;
  // deliver() returns once the relay has taken the message, which may be before the sink has it,
  // so the directory is read again every 100 ms, up to 50 times (about 5 s).
  for (int i = 0; i < 50 && all.find(subject) == std::string::npos; ++i) {
    Sleep(100);
    all = sink_messages(values["SINK_MAILDIR"]);
  }
  size_t at = all.find(subject);
  ASSERT_NE(at, std::string::npos);
  // Searching from the subject on keeps an equal body of an earlier message from matching.
  EXPECT_NE(all.find("first line\n.\n..two\nlast line", at), std::string::npos) << "the dot line arrives unstuffed";
}

TEST(SmtpRealPeers, DirectDeliveryFollowsTheMxToTheSink) {
  auto values = peer_values();
  if (!values.count("DNSMASQ_PORT") || !values.count("SINK_MAILDIR")) GTEST_SKIP() << "dnsmasq or the sink is not running";
  // An MX record names a host and no port, so direct delivery goes to port 25, and the sink must
  // own it.
  if (values["SINK_PORT"] != "25") GTEST_SKIP() << "the sink could not take port 25 (needs root)";
  vendor_info.address_echo_address = nullptr;
  dns_caches_clear();
  net_test::settings().addresses.assign("127.0.0.1");
  net_test::settings().port = atoi(values["DNSMASQ_PORT"].c_str());
  net_test::settings().timeout_ms = 5000;
  SMTP_Client client;
  client.socket.timeout_ms = 10000;
  SMTP_Server configured;
  // The .invalid domain does not resolve, so a success cannot have come through this server.
  configured.host.assign("relay.invalid");
  configured.port = 2525;
  client.servers.add(configured);
  EmailMessage m;
  std::string subject = unique_subject("Direct");
  m.from.assign("me@sender.test");
  m.to.assign("postmaster@direct.example");
  m.recipients.add(String("postmaster@direct.example"));
  m.subject.assign(subject.c_str());
  m.text.assign("direct body");
  m.direct_delivery = true;
  m.transcript_enabled = true;
  ASSERT_TRUE(client.deliver(&m, SMTP_DELIVER_DIRECT_ONLY)) << m.error_detail.c_str() << m.transcript.c_str();
  EXPECT_NE(m.transcript.find(">Found mail server(s): mx3.direct.example\r\n"), -1) << m.transcript.c_str();
  EXPECT_NE(m.transcript.find(">Connecting to mx3.direct.example for direct delivery (127.0.0.3)\r\n"), -1);
  EXPECT_STREQ(m.server_used.c_str(), "mx3.direct.example");
  // The exchangers are in the client's list during the delivery; if they stayed, or the index did,
  // the next message would go to them and not to relay.invalid.
  ASSERT_EQ(client.servers.count, 1) << "the exchangers are removed again";
  EXPECT_STREQ(client.servers.at(0)->host.c_str(), "relay.invalid");
  EXPECT_EQ(client.current_server_index, 0);
  client.quit();
  std::string all;
  for (int i = 0; i < 50 && all.find(subject) == std::string::npos; ++i) {
    Sleep(100);
    all = sink_messages(values["SINK_MAILDIR"]);
  }
  EXPECT_NE(all.find(subject), std::string::npos);
}

TEST(SmtpRealPeers, CrashReportMailGoesByMandatoryDirectDelivery) {
  auto values = peer_values();
  if (!values.count("DNSMASQ_PORT") || !values.count("SINK_MAILDIR")) GTEST_SKIP() << "dnsmasq or the sink is not running";
  if (values["SINK_PORT"] != "25") GTEST_SKIP() << "the sink could not take port 25 (needs root)";
  vendor_info.address_echo_address = nullptr;
  dns_caches_clear();
  net_test::settings().addresses.assign("127.0.0.1");
  net_test::settings().port = atoi(values["DNSMASQ_PORT"].c_str());
  CrashMail mail;
  mail.from.assign("support@direct.example");
  mail.to.assign("support@direct.example");
  std::string subject = unique_subject("Crash report");
  mail.subject.assign(subject.c_str());
  mail.headers.assign("X-Crash-Id: 7");
  mail.body.assign("the report");
  // Not set by this test: the default of CrashMail must already demand direct delivery.
  EXPECT_EQ(mail.deliver_option, SMTP_DELIVER_DIRECT_ONLY);
  crash_mail_send(mail);
  std::string all;
  for (int i = 0; i < 50 && all.find(subject) == std::string::npos; ++i) {
    Sleep(100);
    all = sink_messages(values["SINK_MAILDIR"]);
  }
  size_t at = all.find(subject);
  ASSERT_NE(at, std::string::npos);
}

TEST(SmtpRealPeers, DirectDeliveryTriesAtMostFourExchangersThenTheConfiguredServer) {
  auto values = peer_values();
  if (!values.count("DNSMASQ_PORT")) GTEST_SKIP() << "dnsmasq is not running";
  vendor_info.address_echo_address = nullptr;
  dns_caches_clear();
  net_test::settings().addresses.assign("127.0.0.1");
  net_test::settings().port = atoi(values["DNSMASQ_PORT"].c_str());
  net_test::settings().timeout_ms = 5000;
  // Nobody listens on port 25 of 127.0.0.21..25; the configured server is
  // a scripted peer that must not be asked for a login by the exchangers.
  SmtpPeer configured("127.0.0.1", "220 relay.test\r\n",
                      [](const std::string& cmd, SmtpPeerSession&) { return smtp_peer_default(cmd, ""); });
  SMTP_Client client;
  client.socket.timeout_ms = 3000;
  SMTP_Server s;
  s.host.assign("127.0.0.1");
  s.port = configured.port();
  client.servers.add(s);
  EmailMessage m;
  m.from.assign("me@sender.test");
  m.recipients.add(String("someone@many.example"));
  m.direct_delivery = true;
  m.transcript_enabled = true;
  // Flags of 0 leave the fallback open: after the exchangers fail, the configured server is used.
  // With SMTP_DELIVER_DIRECT_ONLY the delivery would end there.
  EXPECT_TRUE(client.deliver(&m, 0)) << m.transcript.c_str();
  int tried = 0;
  for (int at = m.transcript.find(">Connecting to m"); at >= 0; at = m.transcript.find(">Connecting to m", at + 1))
    ++tried;
  EXPECT_EQ(tried, 4) << m.transcript.c_str();
  EXPECT_NE(m.transcript.find(">Connecting to m4.many.example for direct delivery"), -1);
  // The " for" restricts the search to connection lines, since the list of found servers may name
  // m5 too.
  EXPECT_EQ(m.transcript.find("m5.many.example for"), -1);
  EXPECT_STREQ(m.server_used.c_str(), "127.0.0.1");
  ASSERT_EQ(client.servers.count, 1);
  EXPECT_STREQ(client.servers.at(0)->host.c_str(), "127.0.0.1");
  client.quit();
  configured.stop();
  EXPECT_EQ(configured.connections(), 1);
}

TEST(SmtpRealPeers, DirectDeliveryWithoutAnExchangerFails4510) {
  auto values = peer_values();
  if (!values.count("DNSMASQ_PORT")) GTEST_SKIP() << "dnsmasq is not running";
  dns_caches_clear();
  net_test::settings().addresses.assign("127.0.0.1");
  net_test::settings().port = atoi(values["DNSMASQ_PORT"].c_str());
  net_test::settings().timeout_ms = 5000;
  // No server is configured and direct delivery is mandatory, so the failed lookup is the final
  // result.
  SMTP_Client client;
  client.socket.timeout_ms = 3000;
  EmailMessage m;
  m.from.assign("me@sender.test");
  m.recipients.add(String("someone@absent.example"));
  m.direct_delivery = true;
  EXPECT_FALSE(client.deliver(&m, SMTP_DELIVER_DIRECT_ONLY));
  EXPECT_EQ(m.error_code, 4510);
  EXPECT_STREQ(m.error_short.c_str(), "Failed to find mail server");
  EXPECT_TRUE(m.error_detail.starts_with(">SMTP Error 4510:\r\nFailed to find mail server for 'absent.example', code "))
      << m.error_detail.c_str();
}

namespace {

// Stores the low byte first, as NTLM messages do: 0x1234 becomes 34 12. Overwrites in place, so s
// must already reach at + 1.
void put16(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
// The cast to uint8_t comes first because a signed char above 0x7F would spread its sign bit into
// the high byte.
uint16_t get16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8));
}
uint32_t get32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}
// Valid for ASCII alone: each character is followed by a zero byte, so "CORP" gives 8 bytes. No
// terminator is added.
std::string utf16(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    out += *p;
    out += '\0';
  }
  return out;
}

// A server challenge: target "CORP" with its domain in the target
// information, Unicode, NTLM, extended session security.
std::string challenge_message() {
  std::string target = utf16("CORP");
  // A list of entries, each with a two-byte id, a two-byte length and a UTF-16 value: 2 for the
  // domain, 1 for the server name, and four zero bytes as the end. With these names it takes 4 + 8
  // + 4 + 4 + 4 = 24 bytes.
  std::string info;
  // The explicit length is needed, because the literal would otherwise end at its zero byte.
  info += std::string("\x02\x00", 2);
  info += std::string(1, static_cast<char>(target.size())) + std::string(1, '\0');
  info += target;
  info += std::string("\x01\x00", 2);
  std::string server = utf16("MX");
  info += std::string(1, static_cast<char>(server.size())) + std::string(1, '\0');
  info += server;
  info += std::string(4, '\0');
  // The fixed part is 48 bytes; the target follows at 48 and the information at 48 + 8 = 56, so
  // the message is 80 bytes long. The offsets written below depend on this order.
  std::string m(48, '\0');
  memcpy(&m[0], "NTLMSSP\0", 8);
  put32(m, 8, 2);
  put16(m, 12, static_cast<uint16_t>(target.size()));
  put16(m, 14, static_cast<uint16_t>(target.size()));
  put32(m, 16, 48);
  put32(m, 20, 0x00000001 | 0x00000004 | 0x00000200 | 0x00008000 | 0x00010000 | 0x00080000 | 0x00800000 |
                   0x20000000 | 0x80000000u);
  memcpy(&m[24], "\x01\x23\x45\x67\x89\xab\xcd\xef", 8);
  put16(m, 40, static_cast<uint16_t>(info.size()));
  put16(m, 42, static_cast<uint16_t>(info.size()));
  put32(m, 44, static_cast<uint32_t>(48 + target.size()));
  return m + target + info;
}

}  // namespace

TEST(SmtpRealPeers, SystemNtlmProviderMakesRealTokens) {
  // Takes out any provider table that another test has put in, so ntlm_sspi() looks for the
  // system's own.
  ntlm_sspi_set(nullptr);
  const SSPI_Functions* f = ntlm_sspi();
  if (!f) GTEST_SKIP() << "SECURITY.DLL is missing";
  PSecPkgInfoA info = nullptr;
  if (f->query_package_info(const_cast<char*>("NTLM"), &info) != 0) GTEST_SKIP() << "no NTLM package (winbind's ntlm_auth missing)";
  if (f->free_context_buffer) f->free_context_buffer(info);
  String challenge;
  std::string raw = challenge_message();
  challenge.assign(raw.data(), static_cast<int>(raw.size()));
  challenge.base64_encode(false);
  std::string chal = challenge.c_str();
  // Declared before the peer, whose handler holds references to them; they are read after
  // peer.stop().
  std::string negotiate, authenticate;
  SmtpPeer peer("127.0.0.1", "220 mx.test ready\r\n", [&](const std::string& cmd, SmtpPeerSession& s) {
    if (cmd.compare(0, 10, "AUTH NTLM ") == 0) {
      // The token stands in the AUTH command itself, after the ten characters of "AUTH NTLM ".
      String t(cmd.c_str() + 10);
      t.base64_decode();
      negotiate.assign(t.data, t.length);
      return "334 " + chal + "\r\n";
    }
    // NTLM is the one mechanism offered, so the client has no other choice.
    if (cmd.compare(0, 5, "EHLO ") == 0) return smtp_peer_default(cmd, "250-AUTH NTLM\r\n");
    // The second token comes as a bare base64 line, so it is known by its place: after one AUTH
    // NTLM and while no such token has been kept. Anything else gets 535.
    if (s.count("AUTH NTLM") == 1 && authenticate.empty()) {
      String t(cmd.c_str());
      t.base64_decode();
      authenticate.assign(t.data, t.length);
      return std::string("235 ok\r\n");
    }
    return std::string("535 no\r\n");
  });
  SMTP_Client client;
  client.socket.timeout_ms = 10000;
  SMTP_Server s;
  s.host.assign("127.0.0.1");
  s.port = peer.port();
  s.authenticate = 1;
  // The backslash separates domain and user, which the checks of the last token confirm by finding
  // them apart.
  s.user.assign("CORP\\user1");
  s.password.assign("secret1");
  client.servers.add(s);
  EmailMessage m;
  m.transcript_enabled = true;
  EXPECT_EQ(client.connect(nullptr, nullptr, nullptr, &m), 0) << m.transcript.c_str();
  EXPECT_EQ(client.session.auth_method, SMTP_AUTH_NTLM);
  client.quit();
  peer.stop();
  ASSERT_GE(negotiate.size(), 16u);
  EXPECT_EQ(negotiate.compare(0, 8, std::string("NTLMSSP\0", 8)), 0);
  EXPECT_EQ(get32(negotiate, 8), 1u);
  ASSERT_GE(authenticate.size(), 64u);
  EXPECT_EQ(get32(authenticate, 8), 3u);
  // Length at 28 and offset at 32 describe the domain, 36 and 40 the user name; the offsets count
  // from the start of the message.
  std::string domain = authenticate.substr(get32(authenticate, 32), get16(authenticate, 28));
  std::string user = authenticate.substr(get32(authenticate, 40), get16(authenticate, 36));
  EXPECT_EQ(domain, utf16("CORP"));
  EXPECT_EQ(user, utf16("user1"));
  EXPECT_EQ(m.transcript.find("secret1"), -1);
}
