// SMTP client: one outgoing server (SMTP_Server) and the session with it
// (SMTP_Client): reading replies, sending commands, connecting with its
// checks and log lines, the greeting with the EHLO name and the advertised
// extensions, the login mechanisms (DIGEST-MD5, NTLM, CRAM-SHA1, CRAM-MD5,
// LOGIN, PLAIN), quitting, and the delivery of one EmailMessage through the
// configured servers or the recipient's mail exchangers with retries.
//
// Results: connect and the login steps give 0 or 3000..3017
// (smtp_result_text); replies are the server's code, -1 time-out, -2 not
// sent, -3 receive failure; message errors 4504..4640 go into the message.
//
// Invariants: a secret (password, login name in LOGIN, any login response)
// never reaches a log or transcript in clear: those lines read "****"; no
// encryption is performed (encrypt returns 0), so the cleartext mechanisms
// PLAIN and LOGIN are used only with a server that listed them; mail
// exchangers found for direct delivery never get a login. session_open is
// true only while the socket is connected, greeted and (when asked) logged
// in.
#pragma once

#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/containers/hashtable.h"
#include "qx/core/string.h"
#include "qx/core/url.h"
#include "qx/net/dns_client.h"
#include "qx/net/email_message.h"
#include "qx/net/socket.h"

// ---- result codes of connect and the login steps ----
enum : int {
  SMTP_OK = 0,
  SMTP_NO_SERVERS = 3000,
  SMTP_BAD_PORT = 3001,
  SMTP_NO_HOST = 3002,
  SMTP_HOST_NOT_FOUND = 3003,
  SMTP_POP3_NOT_FOUND = 3004,
  SMTP_POP3_LOGIN = 3005,
  SMTP_SOCKET_CREATE = 3006,
  SMTP_CONNECT_FAILED = 3007,
  SMTP_TIMEOUT = 3008,
  SMTP_BAD_GREETING = 3009,
  SMTP_AUTH_FAILED = 3010,
  SMTP_ABORTED = 3011,
  SMTP_STARTTLS_FAILED = 3012,
  SMTP_REPEAT_GREETING = 3013,
  SMTP_RELAY_REFUSED = 3014,
  SMTP_RECEIVE_FAILED = 3015,
  SMTP_SEND_FAILED = 3016,
  SMTP_BAD_CHALLENGE = 3017,
};

// Reply codes of reply_read / response beside the server's own.
enum : int {
  SMTP_REPLY_TIMEOUT = -1,
  SMTP_REPLY_NOT_SENT = -2,
  SMTP_REPLY_RECEIVE_FAILED = -3,
};

// SMTP_Client::auth_method
enum : int {
  SMTP_AUTH_NONE = 0,
  SMTP_AUTH_PLAIN = 1,
  SMTP_AUTH_LOGIN = 2,
  SMTP_AUTH_CRAM_MD5 = 3,
  SMTP_AUTH_NTLM = 4,
  SMTP_AUTH_DIGEST_MD5 = 5,
  SMTP_AUTH_CRAM_SHA1 = 6,
};

// Delivery flags of deliver / send_message.
constexpr int32_t SMTP_DELIVER_NO_END_OF_DATA = 0x01;  // "." not sent; sent once the text is out
constexpr int32_t SMTP_DELIVER_DIRECT_ONLY = 0x02;     // direct delivery is mandatory
constexpr int32_t SMTP_DELIVER_ALT_RECIPIENTS = 0x04;  // use alt_recipients
constexpr int32_t SMTP_DELIVER_FATAL = 0x10;           // set by the client: no further attempt
constexpr int32_t SMTP_DELIVER_RCPT_503 = 0x40;        // set by the client: RCPT answered 503
constexpr int32_t SMTP_DELIVER_KEEP_TRANSCRIPT = 0x80; // keep the transcript of earlier calls

// encrypt phases
constexpr int SMTP_ENCRYPT_AFTER_CONNECT = 1;
constexpr int SMTP_ENCRYPT_AFTER_HELLO = 2;

constexpr int SMTP_RECEIVE_CHUNK = 16384;
constexpr int32_t SMTP_DEFAULT_TIMEOUT_MS = 600000;
constexpr int SMTP_PROGRESS_TOTAL = 10000;
constexpr uint32_t SMTP_RETRY_PAUSE_MS = 2000;

// What logs and transcripts show in place of a secret.
constexpr const char* SMTP_SECRET_MASK = "****";

class SMTP_Server {
 public:
  String host;
  int32_t port = 25;
  int32_t authenticate = 0;  // 1: log in after the greeting
  String user;
  String password;
  String pop3_host;
  int32_t pop3_port = 110;
  int32_t reserved1 = 0;
  int32_t reserved2 = 0;

  // user when it holds "@", else user + "@" + host.
  String login_address() const;
};

class SMTP_Client {
 public:
  int32_t extra_retries = 0;
  int32_t mx_limit = 3;
  bool keep_going_on_refusal = false;
  String ehlo_domain;
  String sender_domain;
  int32_t reserved = 0;
  int32_t current_server_index = 0;
  Deque<SMTP_Server> servers;
  IP_Address server_address;
  HashTable<String, String> extensions;  // lower-cased keyword -> parameter lines
  Deque<String> auth_mechanisms;
  Socket socket;
  DNS_Client dns;

  struct Session {
    IP_Address local_adapter;
    int32_t dns_ms = 0;
    IP_Address local_address;
    int32_t auth_method = SMTP_AUTH_NONE;
    String sender;
    Deque<String>* recipients = nullptr;
    int32_t recipient_count = 0;
    String first_recipient;
    bool direct_attempt = false;
    bool session_open = false;
  } session;

  SMTP_Client();
  virtual ~SMTP_Client();
  SMTP_Client(const SMTP_Client&) = delete;
  SMTP_Client& operator=(const SMTP_Client&) = delete;

  // ---- overridable operations ----
  virtual SMTP_Client* clone() const;
  virtual void before_data(EmailMessage* message, String& text);
  virtual void on_closing();
  virtual void on_closed();
  // 0 nothing done; 3013 encrypted, greet again; other values fail.
  virtual int encrypt(String* log, int phase, const String& host, EmailMessage* message);
  // Appends up to SMTP_RECEIVE_CHUNK received bytes; a socket error adds
  // ">Socket error code %d: %s\r\n" to log. The count received.
  virtual int receive(String& buffer, String* log);
  virtual bool send_text(const String& text);
  virtual bool send_cstr(const char* text);

  // ---- the session ----
  int connect(SMTP_Server* server, String* log, String* reply_out, EmailMessage* message);
  int hello(String* transcript, const String& host);
  void quit();
  // Sends one command; the log gets ">" + shown (or the command) and a
  // failure line. An empty command is not sent (true).
  bool command(String* log, const String& text, const char* shown = nullptr);
  // Sends the formatted command, reads the reply into the log and reply_out.
  int response(String* log, String* reply_out, const char* format, ...)
      __attribute__((format(gnu_printf, 4, 5)));
  // As response with a ready command; shown stands for it in the log.
  int exchange(String* log, String* reply_out, const String& text, const char* shown = nullptr);
  int reply_read(String* reply_out);
  bool supports(const char* mechanism) const;
  bool has_extension(const char* keyword);
  SMTP_Server* current_server();

  // ---- logins ----
  int authenticate(SMTP_Server* server, String* log, String* transcript, EmailMessage* message);
  int auth_digest_md5(SMTP_Server* server, String* transcript);
  int auth_ntlm(SMTP_Server* server, String* transcript);
  int auth_cram_sha1(SMTP_Server* server, String* transcript);
  int auth_cram_md5(SMTP_Server* server, String* transcript);
  int auth_login(SMTP_Server* server, String* transcript);
  int auth_plain(SMTP_Server* server, String* transcript);

  // ---- delivery ----
  bool deliver(EmailMessage* message, int32_t flags);
  bool send_message(EmailMessage* message, int32_t& flags);
  bool recipient(EmailMessage* message, Deque<String>& list, int32_t& flags);
  void send_failure_report(EmailMessage* message, int code);

 private:
  // ---- the steps of connect ----
  int server_resolve(SMTP_Server* server, String* log);
  int socket_open(SMTP_Server* server, String* log);
  void connect_failed_log(String& log, const String& host, int port, bool adapter);
  int greeting_read(String* log, String* reply_out, String* transcript);
  int hello_and_encrypt(String* log, String* transcript, const String& host, EmailMessage* message);

  int cram(SMTP_Server* server, String* transcript, bool sha1);
  // ---- the steps of a delivery ----
  Deque<String>* envelope_set(EmailMessage* message, int32_t flags);
  bool exchangers_insert(EmailMessage* message, int32_t flags, int& inserted);
  int exchangers_find(EmailMessage* message, const String& domain, String& found);
  void exchangers_add(const String& found, int& inserted);
  void exchangers_remove(int& inserted, int saved_index);
  bool session_recycle(EmailMessage* message, int32_t& flags);
  bool session_connect(EmailMessage* message, SMTP_Server* server, int32_t& flags);
  void connect_failure(EmailMessage* message, int code, const String& log, const String& greeting, bool was_empty,
                       int32_t& flags);
  bool mail_from(EmailMessage* message, int32_t& flags);
  bool recipients_send(EmailMessage* message, int32_t& flags);
  bool rcpt_send(EmailMessage* message, int index, const String& address, int& sent, int& accepted,
                 int32_t& flags);
  const char* dsn_option(EmailMessage* message);
  bool rcpt_refused(EmailMessage* message, const String& address, int code, const String& reply, int32_t& flags);
  bool data_phase(EmailMessage* message, int32_t& flags);
  bool data_lines_send(EmailMessage* message, const String& text, int32_t& flags);
  bool end_of_data(EmailMessage* message, int32_t& flags);
};

const char* smtp_result_text(int code);
bool smtp_auth_should_stop(int code);
int smtp_reply_failure_code(int reply);

// The reply in buffer is complete: it ends in a line break and its last
// line starts with three digits not followed by '-'. *code gets that
// line's number.
bool smtp_reply_complete(const String& buffer, int* code);

// Milliseconds slept by the delivery's pauses (Sleep by default); tests
// install their own.
using SmtpSleep = void (*)(uint32_t ms);
SmtpSleep smtp_sleep_set(SmtpSleep sleep);
void smtp_sleep(uint32_t ms);
