// SMTP session: replies, commands, connecting, the greeting and quitting.
#include <cstdarg>
#include <cstring>

#include "qx/net/external_ip_cache.h"
#include "qx/net/smtp_client.h"

namespace {

void default_sleep(uint32_t ms) { Sleep(ms); }
// Used by smtp_sleep only; the waits in reply_read and connect call Sleep directly, so replacing
// this doesn't change them.
SmtpSleep g_sleep = default_sleep;

// Empty text stays empty, so a log never starts with a blank line; a lone CR or LF at the end
// already counts as a break.
void line_break_ensure(String& text) {
  if (!text.is_empty() && !text.last_char_in_set("\r\n")) text.append("\r\n", 2);
}

void log_append(String* log, const char* text) {
  if (log) log->append(text);
}

void log_format(String* log, const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
void log_format(String* log, const char* format, ...) {
  if (!log) return;
  va_list args;
  va_start(args, format);
  log->append_format_va(format, args);
  va_end(args);
}

// Index just past the line break that ends the line starting at start; -1
// when the line has none.
int next_line_start(const String& text, int start) {
  for (int i = start; i < text.length; ++i) {
    char c = text.data[i];
    if (c == '\n') return i + 1;
    // CR LF counts as one break, as does a lone CR. In "250 a\r\n250 b" the CR is at index 5, so
    // the result from 0 is 7.
    if (c == '\r') return (i + 1 < text.length && text.data[i + 1] == '\n') ? i + 2 : i + 1;
  }
  return -1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank_or_break(char c) { return c == ' ' || c == '\r' || c == '\n'; }

}  // namespace

// Returns the previous function so that a caller can put it back. Null selects the default, which
// keeps g_sleep callable at any time.
SmtpSleep smtp_sleep_set(SmtpSleep sleep) {
  SmtpSleep old = g_sleep;
  g_sleep = sleep ? sleep : default_sleep;
  return old;
}

void smtp_sleep(uint32_t ms) { g_sleep(ms); }

String SMTP_Server::login_address() const {
  if (user.contains_char('@')) return user;
  String out(user);
  out.append("@");
  out.append(host);
  return out;
}

const char* smtp_result_text(int code) {
  switch (code) {
    case 3000: return "No SMTP servers have been specified.";
    case 3001: return "The port number is invalid.";
    case 3002: return "No name was specified for the SMTP server.";
    case 3003: return "The SMTP server could not be located.";
    case 3004: return "The POP3 server could not be located.";
    case 3005: return "The POP3 login failed.";
    case 3006: return "The socket could not be created.";
    case 3007: return "The SMTP server could not be connected to.";
    case 3008: return "A timeout occurred waiting for a response from the SMTP server.";
    case 3009: return "The SMTP server's greeting was invalid.";
    case 3010: return "SMTP authentication failed.";
    case 3011: return "Operation aborted.";
    case 3012: return "Encryption with STARTTLS failed.";
    case 3013: return "";
    case 3014: return "The server refuses to relay email without a user name and password.";
    case 3015: return "Failed to read from socket.";
    case 3016: return "Failed to send command.";
    case 3017: return "The authentication challenge is not valid syntax.";
    // Every code without a case lands here, so test the code itself for success, not this text.
    default: return "Success";
  }
}

// True on success and when sending, receiving or waiting failed. Other codes, such as a refused
// login, give false.
bool smtp_auth_should_stop(int code) {
  return code == SMTP_OK || code == SMTP_TIMEOUT || code == SMTP_RECEIVE_FAILED ||
         code == SMTP_SEND_FAILED;
}

// Turns the special results of reply_read and exchange into session result codes. A real server
// reply, even a refusal such as 550, gives 0, so callers must judge it separately.
int smtp_reply_failure_code(int reply) {
  switch (reply) {
    case SMTP_REPLY_RECEIVE_FAILED: return SMTP_RECEIVE_FAILED;
    case SMTP_REPLY_NOT_SENT: return SMTP_SEND_FAILED;
    case SMTP_REPLY_TIMEOUT: return SMTP_TIMEOUT;
    default: return 0;
  }
}

// Decides from the last line alone whether a whole reply has arrived. code is written only when
// the result is true, and may be null.
bool smtp_reply_complete(const String& buffer, int* code) {
  int n = buffer.length;
  if (n == 0) return false;
  char last = buffer.data[n - 1];
  if (last != '\r' && last != '\n') return false;
  int start = 0;
  for (;;) {
    int next = next_line_start(buffer, start);
    // Stopping at n - 2 keeps start on the last line with text even if one empty line follows. For
    // "250-a\r\n250 b\r\n" n is 14: the first step gives 7, which is below 12, so start moves to
    // 7; the next gives 14 and ends the loop.
    if (next < 0 || next >= n - 2) break;
    start = next;
  }
  // Guarantees that p[0] to p[3] lie inside the buffer.
  if (start + 3 >= n) return false;
  const char* p = buffer.data + start;
  // A '-' after the digits announces further lines, so the reply is still unfinished. A bare
  // "250\r\n" passes, because p[3] is then the CR.
  if (!is_digit(p[0]) || !is_digit(p[1]) || !is_digit(p[2]) || p[3] == '-') return false;
  if (code) *code = (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0');
  return true;
}

// ---- the client ----

SMTP_Client::SMTP_Client() {
  socket.timeout_ms = SMTP_DEFAULT_TIMEOUT_MS;
  extensions.clear(26);
}

// Sends QUIT without waiting for the answer and, unlike quit, doesn't call on_closing or
// on_closed. Code that depends on those hooks must call quit before destroying the client.
SMTP_Client::~SMTP_Client() {
  if (socket.handle != INVALID_SOCKET) {
    send_cstr("QUIT\r\n");
    socket.close();
  }
}

// Copies the configuration, not the connection: the new client starts with its own socket, and
// neither current_server_index nor sender_domain is carried over. The caller owns the returned
// object.
SMTP_Client* SMTP_Client::clone() const {
  SMTP_Client* c = new SMTP_Client;
  c->extra_retries = extra_retries;
  c->mx_limit = mx_limit;
  c->keep_going_on_refusal = keep_going_on_refusal;
  c->ehlo_domain = ehlo_domain;
  c->session.local_adapter = session.local_adapter;
  // The cast only lets the loop run from a const method; the servers are read, not changed.
  for (const SMTP_Server& s : const_cast<Deque<SMTP_Server>&>(servers)) c->servers.add(s);
  c->socket.timeout_ms = socket.timeout_ms;
  c->reserved = reserved;
  c->dns.timeout_ms = dns.timeout_ms;
  c->dns.name_servers_set(dns.name_servers);
  c->dns.use_os_dns = dns.use_os_dns;
  c->dns.local_address = dns.local_address;
  c->dns.port_set(dns.socket.remote_port);
  return c;
}

void SMTP_Client::before_data(EmailMessage*, String&) {}
void SMTP_Client::on_closing() {}
void SMTP_Client::on_closed() {}
// Zero means carry on, so this default leaves the connection unencrypted. connect calls it right
// after the socket connects and again after the hello; only the second call may answer
// SMTP_REPEAT_GREETING to get another hello.
int SMTP_Client::encrypt(String*, int, const String&, EmailMessage*) { return 0; }

int SMTP_Client::receive(String& buffer, String* log) {
  // Appending lets reply_read gather a reply that arrives in several pieces.
  int got = socket.receive_string(buffer, SMTP_RECEIVE_CHUNK, RECEIVE_APPEND);
  int error = socket.last_error;
  // Timeouts stay out of the log because reply_read judges them against its own time limit.
  if (got <= 0 && error != 0 && error != WSAETIMEDOUT)
    log_format(log, ">Socket error code %d: %s\r\n", error, socket_error_text(error).c_str());
  return got;
}

// Empty text counts as sent, without touching the socket.
bool SMTP_Client::send_text(const String& text) {
  return text.length == 0 || socket.send(text.data, text.length);
}

bool SMTP_Client::send_cstr(const char* text) {
  return !text || !*text || socket.send(text, static_cast<int>(strlen(text)));
}

// Polls until smtp_reply_complete accepts the gathered text, then returns its three-digit code;
// otherwise returns SMTP_REPLY_RECEIVE_FAILED or SMTP_REPLY_TIMEOUT. reply_out may be null.
int SMTP_Client::reply_read(String* reply_out) {
  String scratch;
  String* out = reply_out ? reply_out : &scratch;
  out->clear();
  uint32_t start = net_tick();
  String buffer;
  for (;;) {
    // out serves as the log here, so after a socket error the caller finds the error text where
    // the reply would be. A complete reply overwrites it.
    int got = receive(buffer, out);
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32.
    uint32_t spent = net_tick() - start;
    if (got > 0) {
      int code = 0;
      if (smtp_reply_complete(buffer, &code)) {
        buffer.trim_right_whitespace();
        out->assign(buffer);
        return code;
      }
    } else {
      int error = socket.last_error;
      if (error != 0 && error != WSAETIMEDOUT) return SMTP_REPLY_RECEIVE_FAILED;
      // The 20 ms margin matches the sleep below. With a limit of 30000, a read that times out at
      // 29980 would sleep up to the limit and then start yet another read.
      if (error == WSAETIMEDOUT && static_cast<int32_t>(spent) >= socket.timeout_ms - 20)
        return SMTP_REPLY_TIMEOUT;
    }
    // Time runs from the start of the call, not from the last piece, so a server that sends a few
    // bytes at a time can't prolong the wait.
    if (static_cast<int32_t>(spent) >= socket.timeout_ms) return SMTP_REPLY_TIMEOUT;
    Sleep(20);
  }
}

// Logs the command, then sends it. shown replaces the text in the log, for commands whose content
// shouldn't appear there; it gets a line break added, whereas text must bring its own.
bool SMTP_Client::command(String* log, const String& text, const char* shown) {
  if (text.is_empty()) return true;
  if (log) {
    log->append(">");
    if (shown) {
      log->append(shown);
      log->append("\r\n");
    } else {
      log->append(text);
    }
  }
  if (send_text(text)) return true;
  if (log) {
    log->append(">Failed to send command ");
    log->append(socket.error_description());
    log->append("\r\n");
  }
  return false;
}

// Sends one command and reads its reply. Empty text sends nothing and just reads the next reply.
// If sending fails, no reply is awaited and reply_out stays untouched.
int SMTP_Client::exchange(String* log, String* reply_out, const String& text, const char* shown) {
  if (!command(log, text, shown)) return SMTP_REPLY_NOT_SENT;
  String reply;
  int code = reply_read(&reply);
  if (log) {
    log->append(reply);
    // reply_read trims the reply, so the break has to be put back before the next log entry.
    line_break_ensure(*log);
    if (code == SMTP_REPLY_RECEIVE_FAILED) log->append(">Failed to receive response\r\n");
    if (code == SMTP_REPLY_TIMEOUT) log->append(">Timeout waiting for response\r\n");
  }
  // Appends instead of replacing: hello collects the EHLO and HELO replies in one string this way.
  if (reply_out) reply_out->append(reply);
  return code;
}

// The formatted command is logged in full; call exchange with shown when part of it must stay out
// of the log.
int SMTP_Client::response(String* log, String* reply_out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  String text;
  text.format_set_va(format, args);
  va_end(args);
  return exchange(log, reply_out, text);
}

bool SMTP_Client::supports(const char* mechanism) const {
  for (const String& m : const_cast<Deque<String>&>(auth_mechanisms))
    if (m.equals_nocase(mechanism)) return true;
  return false;
}

// hello stores keywords in lower case, so the key is lowered to match. The answer reflects the
// latest hello and is false after quit.
bool SMTP_Client::has_extension(const char* keyword) {
  String key(keyword);
  key.to_lower_ascii();
  return extensions.value_find(key) != nullptr;
}

SMTP_Server* SMTP_Client::current_server() {
  // An index outside the list falls back to the first server; null is returned only when the list
  // is empty.
  if (current_server_index < 0 || current_server_index >= servers.count) current_server_index = 0;
  return servers.count > 0 ? servers.at(current_server_index) : nullptr;
}

// Checks the server's port and name and resolves its address.
int SMTP_Client::server_resolve(SMTP_Server* server, String* log) {
  // The sign is tested before the cast, which would turn -1 into 4294967295.
  if (server->port < 0 || !is_valid_port(static_cast<unsigned>(server->port))) {
    log_format(log, ">Invalid SMTP port: %d\r\n", server->port);
    return SMTP_BAD_PORT;
  }
  socket.remote_port = server->port;
  if (server->host.is_empty()) {
    log_append(log, ">No SMTP Server name was specified\r\n");
    return SMTP_NO_HOST;
  }
  const String& host = server->host;
  uint32_t dns_start = net_tick();
  int dns_code = dns_resolve(host.c_str(), &server_address, 0, &session.local_adapter);
  // Adds up, so the figure covers every lookup made over the session, failed ones included.
  session.dns_ms += static_cast<int32_t>(net_tick() - dns_start);
  if (dns_code != 0) {
    log_format(log, ">Unable to resolve address for SMTP server '%s'\r\n", host.c_str());
    log_format(log, ">DNS error code %d: %s\r\n", dns_code, dns_error_text(dns_code));
    return SMTP_HOST_NOT_FOUND;
  }
  return SMTP_OK;
}

// A fresh socket connected to the resolved address, from the local adapter
// when one is chosen.
int SMTP_Client::socket_open(SMTP_Server* server, String* log) {
  // Drops any earlier connection without sending QUIT; call quit first for an orderly end.
  socket.close();
  if (!socket.create()) {
    log_append(log, ">Unable to create socket\r\n");
    return SMTP_SOCKET_CREATE;
  }
  bool adapter = !session.local_adapter.is_unset();
  // Binding has to come before connect, since connecting an unbound socket lets the system choose
  // the local address.
  if (adapter && !socket.bind_local(session.local_adapter)) {
    log_format(log, ">Failed to select adapter %s\r\n", session.local_adapter.to_string().c_str());
    log_format(log, ">%s\r\n", socket.error_description().c_str());
    return SMTP_CONNECT_FAILED;
  }
  session.session_open = false;
  if (!socket.connect(server_address)) {
    if (log) connect_failed_log(*log, server->host, server->port, adapter);
    return SMTP_CONNECT_FAILED;
  }
  int local_port = 0;
  // The local address is only settled once connected; the port is read along with it and
  // discarded.
  socket.local_endpoint(&session.local_address, &local_port);
  return SMTP_OK;
}

void SMTP_Client::connect_failed_log(String& log, const String& host, int port, bool adapter) {
  log.append(">Failed to connect to ");
  // A host given as an IP address is left out, as the resolved address printed next would repeat
  // it.
  if (!is_ip_address(host.c_str(), true)) {
    log.append(host);
    log.append(" ");
  }
  log.append_format("%s:%d\r\n", server_address.to_string().c_str(), port);
  if (adapter) log.append_format(">From local adapter: %s\r\n", session.local_adapter.to_string().c_str());
  log.append(">Socket error ");
  log.append(socket.error_description());
  log.append("\r\n");
  if (socket.last_error == SOCKET_ERROR_PROXY_FAILED) log.append_format(">%s\r\n", socket.error_text.c_str());
}

// The server's greeting (kept in the transcript); a refusal's text goes to
// reply_out.
int SMTP_Client::greeting_read(String* log, String* reply_out, String* transcript) {
  String greeting;
  int code = reply_read(&greeting);
  // Recorded before the code is checked, so a refusal or socket error text also reaches the
  // transcript.
  if (transcript) {
    transcript->append(greeting);
    line_break_ensure(*transcript);
  }
  if (code == SMTP_REPLY_RECEIVE_FAILED) {
    log_append(log, ">Failed to receive server greeting\r\n");
    return SMTP_RECEIVE_FAILED;
  }
  if (code == SMTP_REPLY_TIMEOUT) {
    log_append(log, ">Timeout waiting for server greeting\r\n");
    return SMTP_TIMEOUT;
  }
  // Any code from 1 to 399 is accepted: 220 passes, 554 is refused.
  if (code < 1 || code > 399) {
    log_format(log, ">Server did not greet properly (code %d)\r\n", code);
    if (reply_out) reply_out->assign(greeting);
    return SMTP_BAD_GREETING;
  }
  return SMTP_OK;
}

// EHLO, the encryption after it and, when that asks for it, EHLO again.
int SMTP_Client::hello_and_encrypt(String* log, String* transcript, const String& host, EmailMessage* message) {
  int said = hello(transcript, host);
  if (said != 0) {
    log_append(log, ">Error after saying hello\r\n");
    return said;
  }
  int encrypted = encrypt(transcript, SMTP_ENCRYPT_AFTER_HELLO, host, message);
  // Server capabilities learned before STARTTLS don't carry over to the encrypted connection, so
  // hello runs again and rebuilds the extension and mechanism lists.
  if (encrypted == SMTP_REPEAT_GREETING) {
    said = hello(transcript, host);
    if (said != 0) {
      log_append(log, ">Error after saying hello\r\n");
      return said;
    }
  } else if (encrypted != 0) {
    log_append(log, ">Failed to encrypt the connection with SSL/TLS\r\n");
    return encrypted;
  }
  return SMTP_OK;
}

// Runs resolve, connect, encryption, greeting, hello and login in that order and returns the first
// failure. A failed step doesn't close the socket; that is left to quit, the destructor or the
// next socket_open. A null server means the current one, and message may be null.
int SMTP_Client::connect(SMTP_Server* server, String* log, String* reply_out, EmailMessage* message) {
  // Cleared first so that a failed attempt doesn't leave the previous connection's addresses or
  // login method behind.
  server_address = IP_Address();
  session.local_address = IP_Address();
  session.auth_method = SMTP_AUTH_NONE;
  if (!server) server = current_server();
  if (!server) {
    log_append(log, ">No SMTP Server is specified\r\n");
    return SMTP_NO_SERVERS;
  }
  String* transcript = (message && message->transcript_enabled) ? &message->transcript : nullptr;
  int code = server_resolve(server, log);
  if (code != SMTP_OK) return code;
  code = socket_open(server, log);
  if (code != SMTP_OK) return code;
  const String& host = server->host;
  // Must precede the greeting: where a connection is encrypted from its first byte, the greeting
  // itself arrives encrypted.
  int encrypted = encrypt(log, SMTP_ENCRYPT_AFTER_CONNECT, host, message);
  if (encrypted != 0) return encrypted;
  Sleep(10);
  code = greeting_read(log, reply_out, transcript);
  if (code != SMTP_OK) return code;
  code = hello_and_encrypt(log, transcript, host, message);
  if (code != SMTP_OK) return code;
  if (server->authenticate == 1) {
    // A nonzero result from the progress report means the user cancelled; without a message there
    // is no such check.
    if (message && message->progress_report(600, SMTP_PROGRESS_TOTAL, "Authenticating")) {
      log_append(log, ">Aborted by the user\r\n");
      message->error_set(4507, "Interrupted by user");
      return SMTP_ABORTED;
    }
    int logged_in = authenticate(server, log, transcript, message);
    if (logged_in != 0) return logged_in;
  }
  return SMTP_OK;
}

// Introduces the client with EHLO, falling back to HELO, then fills extensions and auth_mechanisms
// from the "250" lines. The name sent comes from ehlo_domain, else the external public name, else
// sender_domain, else the server's host.
int SMTP_Client::hello(String* transcript, const String& host) {
  extensions.clear(26);
  auth_mechanisms.clear();
  String name(ehlo_domain);
  name.trim_left_whitespace();
  name.trim_right_whitespace();
  // A "<helo>" prefix in ehlo_domain skips EHLO: "<helo> mail.test" sends just "HELO mail.test".
  bool force_helo = name.drop_prefix_nocase("<helo>");
  name.trim_left_whitespace();
  // Brackets come off so that the address test below sees a bare IP address; they are put back
  // there.
  if (name.starts_with("[") && name.last_char_is(']')) {
    name.strip_enclosing_pair('[', ']');
    name.trim_left_whitespace();
    name.trim_right_whitespace();
  }
  if (name.is_empty()) external_public_name(session.local_adapter.bytes, name);
  if (name.is_empty()) name = sender_domain.is_empty() ? host : sender_domain;
  if (is_ip_address(name.c_str(), true)) {
    name.enclose_pair('[', ']');
  } else if (!is_valid_host_name(name, 0)) {
    name.assign(mail_placeholder_domain());
  }
  String replies;
  bool greeted = false;
  if (!force_helo) {
    int code = response(transcript, &replies, "EHLO %s\r\n", name.c_str());
    // A failed send or read, or a timeout, ends the hello; only an actual refusal by the server
    // leads on to HELO.
    if (int failure = smtp_reply_failure_code(code)) return failure;
    greeted = code >= 1 && code <= 399;
  }
  if (!greeted) {
    // Keeps the HELO reply on a line of its own, as the EHLO refusal before it was trimmed.
    line_break_ensure(replies);
    int code = response(transcript, &replies, "HELO %s\r\n", name.c_str());
    if (int failure = smtp_reply_failure_code(code)) return failure;
  }
  int pos = 0;
  while (pos < replies.length) {
    int next = next_line_start(replies, pos);
    int end = next < 0 ? replies.length : next;
    String line = replies.substr(pos, end - pos);
    pos = next < 0 ? replies.length : next;
    line.trim_right_whitespace();
    // replies may also hold a refused EHLO, whose lines are skipped here because they don't start
    // with 250.
    if (!line.starts_with("250-") && !line.starts_with("250 ")) continue;
    line.drop_left(4);
    String keyword, parameters;
    int cut = -1;
    for (int i = 0; i < line.length; ++i) {
      // Either character ends the keyword, so "AUTH LOGIN PLAIN" and "AUTH=LOGIN PLAIN" both give
      // "AUTH" with "LOGIN PLAIN".
      if (line.data[i] == '=' || line.data[i] == ' ') {
        cut = i;
        break;
      }
    }
    if (cut < 0) {
      keyword = line;
    } else {
      keyword = line.substr(0, cut);
      parameters = line.substr(cut + 1, line.length - cut - 1);
    }
    // A dot marks the line where the server gives its host name, such as "mail.test Hello", which
    // isn't an extension.
    if (keyword.contains_char('.')) continue;
    parameters.trim_right_whitespace();
    keyword.to_lower_ascii();
    auto* entry = extensions.bucket_find_or_add(keyword);
    if (entry) {
      // A repeated keyword extends its entry: "AUTH LOGIN" followed by "AUTH=PLAIN" leaves
      // "LOGIN\r\nPLAIN\r\n".
      entry->value.append(parameters);
      entry->value.append("\r\n", 2);
    }
    if (keyword.equals("auth")) {
      int i = 0;
      while (i < parameters.length) {
        while (i < parameters.length && is_blank_or_break(parameters.data[i])) ++i;
        int from = i;
        while (i < parameters.length && !is_blank_or_break(parameters.data[i])) ++i;
        if (i > from) {
          String mechanism = parameters.substr(from, i - from);
          // Mechanisms keep the server's order, and one offered on several lines is stored once,
          // whatever its case.
          if (!supports(mechanism.c_str())) auth_mechanisms.add(mechanism);
        }
      }
    }
  }
  return SMTP_OK;
}

// Sends QUIT without reading the answer. The learned capabilities are cleared even when no socket
// is open.
void SMTP_Client::quit() {
  if (socket.handle != INVALID_SOCKET) {
    send_cstr("QUIT\r\n");
    // Runs while the socket is still open; on_closed follows once it has been closed.
    on_closing();
    socket.close();
    on_closed();
  }
  extensions.clear(26);
  auth_mechanisms.clear();
  session.session_open = false;
}
