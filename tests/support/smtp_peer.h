// A scripted SMTP server for the mail tests, on a TcpPeer (loopback only).
// It sends a greeting, then reads one command line at a time and answers
// with what the test's answer function gives: "" keeps silent (the client
// times out), "<close>" closes the connection. After an answer starting
// "354" to DATA it collects the message text up to the line "." and asks
// the answer function about "." (the text is in SmtpPeerSession::data).
// QUIT gets "221 bye" and ends the connection. Header-only; link ws2_32.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/loopback_peer.h"

// The greeting the mail tests' peers send.
inline constexpr char kGreeting[] = "220 mx.test ready\r\n";

struct SmtpPeerSession {
  int connection = 0;                 // 1 for the first connection
  std::vector<std::string> commands;  // command lines without CR LF
  std::string data;                   // message text as received (dot-stuffed)
  // Commands beginning with prefix.
  int count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : commands)
      if (c.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
  }
};

class SmtpPeer {
 public:
  using Answer = std::function<std::string(const std::string& command, SmtpPeerSession& session)>;

  SmtpPeer(const char* address, std::string greeting, Answer answer, int port = 0)
      : greeting_(std::move(greeting)),
        answer_(std::move(answer)),
        peer_(address, [this](PeerConnection& c) { serve(c); }, port) {}

  int port() const { return peer_.port(); }
  int connections() const { return peer_.connections(); }
  void stop() { peer_.stop(); }
  std::vector<SmtpPeerSession> sessions() {
    std::lock_guard<std::mutex> hold(mutex_);
    return sessions_;
  }
  // Every command of every connection, in order.
  std::vector<std::string> all_commands() {
    std::vector<std::string> out;
    for (const SmtpPeerSession& s : sessions()) out.insert(out.end(), s.commands.begin(), s.commands.end());
    return out;
  }
  // Everything the client sent, all connections.
  std::string raw() {
    std::string out;
    for (const std::string& r : peer_.received()) out += r;
    return out;
  }

 private:
  void serve(PeerConnection& c) {
    SmtpPeerSession s;
    s.connection = ++served_;
    if (!greeting_.empty()) c.send_bytes(greeting_);
    for (;;) {
      std::string line = c.read_until("\r\n");
      if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) break;
      line.resize(line.size() - 2);
      s.commands.push_back(line);
      if (line == "QUIT") {
        c.send_bytes("221 bye\r\n");
        break;
      }
      std::string reply = answer_(line, s);
      if (reply == "<close>") break;
      if (!reply.empty()) c.send_bytes(reply);
      if (line == "DATA" && reply.compare(0, 3, "354") == 0) {
        std::string text = c.read_until("\r\n.\r\n");
        s.data = text.size() >= 3 ? text.substr(0, text.size() - 3) : text;
        std::string end = answer_(".", s);
        if (end == "<close>") break;
        if (!end.empty()) c.send_bytes(end);
      }
    }
    std::lock_guard<std::mutex> hold(mutex_);
    sessions_.push_back(s);
  }

  std::string greeting_;
  Answer answer_;
  std::mutex mutex_;
  std::vector<SmtpPeerSession> sessions_;
  int served_ = 0;
  TcpPeer peer_;  // last: its thread starts once the fields above exist
};

// The usual answers of a willing server: EHLO with the given extension
// lines, 250 to MAIL/RCPT/RSET, 354 to DATA, 250 to the end of data.
inline std::string smtp_peer_default(const std::string& command, const std::string& extensions) {
  if (command.compare(0, 5, "EHLO ") == 0) return "250-mx.test greets you\r\n" + extensions + "250 8BITMIME\r\n";
  if (command.compare(0, 5, "HELO ") == 0) return "250 mx.test\r\n";
  if (command == "DATA") return "354 go ahead\r\n";
  if (command == ".") return "250 queued\r\n";
  if (command == "RSET") return "250 reset\r\n";
  return "250 ok\r\n";
}
