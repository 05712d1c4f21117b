// SMTP logins: the choice of mechanism and the six exchanges. Every line
// that carries a secret is logged as SMTP_SECRET_MASK.
#include <cstring>

#include "qx/net/ntlm_context.h"
#include "qx/net/sasl_responses.h"
#include "qx/net/smtp_client.h"

namespace {

// The text after "334 " of a reply, trimmed; false when the reply does not
// begin so.
bool challenge_of(const String& reply, String& out) {
  // The blank is part of the test: a bare "334" gives false, while "334 PDEy" followed by a line
  // break gives "PDEy".
  if (!reply.starts_with("334 ")) return false;
  out = reply.substr(4, reply.length - 4);
  out.trim_left_whitespace();
  out.trim_right_whitespace();
  return true;
}

// Encodes bytes by length, so zeros inside them count, and adds the line end that makes the result
// a complete command line.
String base64_line(const char* bytes, int length) {
  String t;
  t.assign(bytes, length);
  t.base64_encode(false);
  t.append("\r\n", 2);
  return t;
}

// The SMTP carrier of the NTLM tokens.
class SmtpNtlm : public NTLM_Context {
 public:
  // Both pointers are borrowed: client and transcript must outlive this object, which auth_ntlm
  // keeps on its stack for one login.
  SmtpNtlm(SMTP_Client* client, String* transcript) : client_(client), transcript_(transcript) {}

  // Sends the first token along with the AUTH command and keeps the decoded challenge from the
  // reply. It has to run before challenge_receive, which hands out what is stored here.
  int32_t token_send_first(const uint8_t* bytes, uint32_t length) override {
    String token;
    token.assign(reinterpret_cast<const char*>(bytes), static_cast<int>(length));
    token.base64_encode(false);
    String text("AUTH NTLM ");
    text.append(token);
    text.append("\r\n", 2);
    String reply;
    last_reply = client_->exchange(transcript_, &reply, text, "AUTH NTLM ****");
    String rest;
    // The three tests run in this order because each needs the one before it: the code 334, the
    // text after it, then its decoding. challenge_ is set only when all succeed.
    if (last_reply != 334 || !challenge_of(reply, rest) || !rest.base64_decode())
      return NTLM_INTERNAL_ERROR;
    challenge_ = rest;
    return NTLM_OK;
  }
  int32_t challenge_receive(uint8_t* buffer, uint32_t capacity, uint32_t* length) override {
    // A challenge larger than the buffer is refused whole; nothing is copied and *length stays
    // unset.
    if (static_cast<uint32_t>(challenge_.length) > capacity) return NTLM_INSUFFICIENT_MEMORY;
    // The test skips memcpy for an empty challenge.
    if (challenge_.length > 0) memcpy(buffer, challenge_.data, challenge_.length);
    *length = static_cast<uint32_t>(challenge_.length);
    return NTLM_OK;
  }
  int32_t token_send_response(const uint8_t* bytes, uint32_t length) override {
    String reply;
    last_reply = client_->exchange(
        transcript_, &reply, base64_line(reinterpret_cast<const char*>(bytes), static_cast<int>(length)),
        SMTP_SECRET_MASK);
    // Only 235 completes the login; last_reply keeps the actual code for auth_ntlm to interpret.
    return last_reply == 235 ? NTLM_OK : NTLM_INTERNAL_ERROR;
  }

  // The code of the latest exchange. It stays 0 when the login fails before anything is sent.
  int last_reply = 0;

 private:
  SMTP_Client* client_;
  String* transcript_;
  String challenge_;
};

// One row of the table that authenticate walks; run is called on the client with the server and
// the transcript.
struct Mechanism {
  const char* name;
  int (SMTP_Client::*run)(SMTP_Server*, String*);
  bool cleartext;  // sends the password itself
};

// The order of the rows is the order of the attempts within each pass. Each name is also what
// supports() is asked for, so it must be spelled as servers advertise it.
const Mechanism kMechanisms[] = {
    {"DIGEST-MD5", &SMTP_Client::auth_digest_md5, false},
    {"NTLM", &SMTP_Client::auth_ntlm, false},
    {"CRAM-SHA1", &SMTP_Client::auth_cram_sha1, false},
    {"CRAM-MD5", &SMTP_Client::auth_cram_md5, false},
    {"LOGIN", &SMTP_Client::auth_login, true},
    {"PLAIN", &SMTP_Client::auth_plain, true},
};

}  // namespace

// Tries mechanisms until smtp_auth_should_stop accepts a result, be it success or a failure that
// makes further attempts pointless. When the table is exhausted the session is closed with quit().
int SMTP_Client::authenticate(SMTP_Server* server, String* log, String* transcript,
                              EmailMessage* message) {
  (void)message;
  // Listed mechanisms first, then the unlisted ones that never send the
  // password itself: without encryption a cleartext login goes only to a
  // server that asked for it.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Mechanism& m : kMechanisms) {
      bool listed = supports(m.name);
      if (pass == 0 && !listed) continue;
      // With a server that lists only PLAIN, pass 0 runs PLAIN, and pass 1 runs DIGEST-MD5, NTLM,
      // CRAM-SHA1 and CRAM-MD5 but leaves out LOGIN.
      if (pass == 1 && (listed || m.cleartext)) continue;
      int result = (this->*m.run)(server, transcript);
      if (smtp_auth_should_stop(result)) return result;
    }
  }
  if (log) log->append(">Authentication failed\r\n");
  if (transcript) transcript->append(">All authentication methods exhausted, giving up\r\n");
  quit();
  return SMTP_AUTH_FAILED;
}

// Challenge, answer, then a possible second challenge. Text that is not base64, or that
// digest_md5_response rejects, gives SMTP_BAD_CHALLENGE, while a reply without "334 " gives
// SMTP_AUTH_FAILED.
int SMTP_Client::auth_digest_md5(SMTP_Server* server, String* transcript) {
  if (!server) return SMTP_NO_SERVERS;
  String reply;
  int code = exchange(transcript, &reply, String("AUTH DIGEST-MD5\r\n"));
  if (int failure = smtp_reply_failure_code(code)) return failure;
  String challenge;
  if (!challenge_of(reply, challenge)) return SMTP_AUTH_FAILED;
  if (!challenge.base64_decode()) return SMTP_BAD_CHALLENGE;
  String answer;
  if (!digest_md5_response(challenge, answer, server->user.c_str(), server->password.c_str(), "smtp",
                           server->host.c_str(), nullptr))
    return SMTP_BAD_CHALLENGE;
  // digest_md5_response leaves its answer as plain text, unlike cram_response, so the encoding
  // happens here.
  answer.base64_encode(false);
  answer.append("\r\n", 2);
  reply.clear();
  code = exchange(transcript, &reply, answer, SMTP_SECRET_MASK);
  if (int failure = smtp_reply_failure_code(code)) return failure;
  // The server may send a further 334 with data of its own before the final verdict. An empty line
  // acknowledges it, and the next reply must be 235.
  if (code == 334) {
    reply.clear();
    code = exchange(transcript, &reply, String("\r\n"));
    if (int failure = smtp_reply_failure_code(code)) return failure;
  }
  if (code != 235) return SMTP_AUTH_FAILED;
  session.auth_method = SMTP_AUTH_DIGEST_MD5;
  return SMTP_OK;
}

// The base class runs the handshake and calls back into SmtpNtlm for the transport. Its status
// says only whether the login worked, so on failure the last SMTP reply is consulted for a more
// exact result.
int SMTP_Client::auth_ntlm(SMTP_Server* server, String* transcript) {
  if (!server) return SMTP_NO_SERVERS;
  SmtpNtlm ntlm(this, transcript);
  int32_t status = ntlm.authenticate(server->user.c_str(), server->password.c_str());
  if (status == NTLM_OK) {
    session.auth_method = SMTP_AUTH_NTLM;
    return SMTP_OK;
  }
  if (transcript) transcript->append_format(">NTLM login failed (0x%08X)\r\n", static_cast<unsigned>(status));
  if (int failure = smtp_reply_failure_code(ntlm.last_reply)) return failure;
  return SMTP_AUTH_FAILED;
}

// Shared body of both CRAM logins; sha1 selects the command, the digest and the recorded method
// together, and these must agree.
int SMTP_Client::cram(SMTP_Server* server, String* transcript, bool sha1) {
  if (!server) return SMTP_NO_SERVERS;
  String reply;
  int code = exchange(transcript, &reply, String(sha1 ? "AUTH CRAM-SHA1\r\n" : "AUTH CRAM-MD5\r\n"));
  if (int failure = smtp_reply_failure_code(code)) return failure;
  String challenge;
  if (!challenge_of(reply, challenge)) return SMTP_AUTH_FAILED;
  String answer;
  // The challenge is passed on still in base64; the response functions decode it and return an
  // answer already encoded.
  bool made = sha1 ? cram_sha1_response(challenge, server->user.c_str(), server->password, answer)
                   : cram_md5_response(challenge, server->user.c_str(), server->password, answer);
  if (!made) return SMTP_BAD_CHALLENGE;
  answer.append("\r\n", 2);
  reply.clear();
  code = exchange(transcript, &reply, answer, SMTP_SECRET_MASK);
  if (int failure = smtp_reply_failure_code(code)) return failure;
  if (code != 235) return SMTP_AUTH_FAILED;
  session.auth_method = sha1 ? SMTP_AUTH_CRAM_SHA1 : SMTP_AUTH_CRAM_MD5;
  return SMTP_OK;
}

int SMTP_Client::auth_cram_sha1(SMTP_Server* server, String* transcript) {
  return cram(server, transcript, true);
}

int SMTP_Client::auth_cram_md5(SMTP_Server* server, String* transcript) {
  return cram(server, transcript, false);
}

// User and password go out as two separate base64 lines, each after a 334. The prompts themselves
// are not read, so their wording does not matter. Both lines are masked in the log.
int SMTP_Client::auth_login(SMTP_Server* server, String* transcript) {
  if (!server) return SMTP_NO_SERVERS;
  String reply;
  int code = exchange(transcript, &reply, String("AUTH LOGIN\r\n"));
  if (int failure = smtp_reply_failure_code(code)) return failure;
  if (code != 334) return SMTP_AUTH_FAILED;
  code = exchange(transcript, &reply, base64_line(server->user.data, server->user.length),
                  SMTP_SECRET_MASK);
  if (int failure = smtp_reply_failure_code(code)) return failure;
  if (code != 334) return SMTP_AUTH_FAILED;
  code = exchange(transcript, &reply, base64_line(server->password.data, server->password.length),
                  SMTP_SECRET_MASK);
  if (int failure = smtp_reply_failure_code(code)) return failure;
  if (code != 235) return SMTP_AUTH_FAILED;
  session.auth_method = SMTP_AUTH_LOGIN;
  return SMTP_OK;
}

int SMTP_Client::auth_plain(SMTP_Server* server, String* transcript) {
  if (!server) return SMTP_NO_SERVERS;
  String token;
  // The token is NUL user NUL password, with nothing before the first NUL as authorization
  // identity. The length 1 is needed because "\0" alone reads as an empty C string. For bob and pw
  // this makes 7 bytes before encoding.
  token.append("\0", 1);
  token.append(server->user);
  token.append("\0", 1);
  token.append(server->password);
  token.base64_encode(false);
  String text("AUTH PLAIN ");
  text.append(token);
  text.append("\r\n", 2);
  String reply;
  int code = exchange(transcript, &reply, text, "AUTH PLAIN ****");
  if (int failure = smtp_reply_failure_code(code)) return failure;
  // A 334 here means that the server did not take the token from the command line and asks for it
  // by itself. text already holds its own copy, so token can get its line end now.
  if (code == 334) {
    token.append("\r\n", 2);
    code = exchange(transcript, &reply, token, SMTP_SECRET_MASK);
    if (int failure = smtp_reply_failure_code(code)) return failure;
  }
  if (code != 235) return SMTP_AUTH_FAILED;
  session.auth_method = SMTP_AUTH_PLAIN;
  return SMTP_OK;
}
