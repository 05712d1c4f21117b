// SMTP delivery: one message over one session (RSET recycling, MAIL FROM,
// RCPT TO with delivery status notification, DATA with dot-stuffing) and the
// delivery strategy (configured servers, direct delivery to the recipient's
// mail exchangers, retries).
#include <cstring>

#include "qx/net/mail_address.h"
#include "qx/net/smtp_client.h"

namespace {

// Null when the message keeps no transcript; callers pass the result to exchange as its log or
// test it first.
String* transcript_of(EmailMessage* message) {
  return message->transcript_enabled ? &message->transcript : nullptr;
}

// Used for error texts, which quote the command without its CR LF.
String without_line_break(const String& command) {
  String c(command);
  c.trim_right_whitespace();
  return c;
}

// Zero and the negative codes for time-out, unsent and receive failure all count as not accepted.
bool reply_accepted(int code) { return code >= 1 && code <= 399; }

// Every line break becomes CR LF; the text ends with one.
String crlf_text(const String& text) {
  String out;
  // Room for about one added byte per 32, a starting size rather than a limit: 3200 bytes reserve
  // 3302.
  out.reserve_empty(text.length + text.length / 32 + 2);
  for (int i = 0; i < text.length; ++i) {
    char c = text.data[i];
    if (c == '\r') {
      // A CR LF pair is consumed as one break, so "a\r\nb" does not gain an empty line. A lone CR
      // counts as a break as well: "a\rb\n" becomes "a\r\nb\r\n". Empty text becomes a single CR
      // LF.
      if (i + 1 < text.length && text.data[i + 1] == '\n') ++i;
      out.append("\r\n", 2);
    } else if (c == '\n') {
      out.append("\r\n", 2);
    } else {
      out.append(&c, 1);
    }
  }
  if (!out.ends_with("\r\n")) out.append("\r\n", 2);
  return out;
}

// True for CR, LF or NUL, the bytes that would cut an SMTP command short.
bool has_unsafe_byte(const String& text) {
  for (int i = 0; i < text.length; ++i) {
    char c = text.data[i];
    if (c == '\r' || c == '\n' || c == 0) return true;
  }
  return false;
}

// The address as RCPT TO names it: a domain of other than ASCII in its
// ASCII form, within angle brackets.
String rcpt_address(String address) {
  String local, domain;
  if (address.split_at_char('@', local, domain) && domain.has_high_bytes()) {
    // When the conversion fails the address goes out with its domain unchanged; on success domain
    // holds the ASCII form.
    if (idn_to_ascii_str(domain, CP_ACP, 0)) {
      address = local;
      address.append("@");
      address.append(domain);
    }
  }
  // An address that already has a bracket of either kind is left alone, so it is not enclosed
  // twice.
  if (!address.contains_char('<') && !address.contains_char('>')) address.enclose_pair('<', '>');
  return address;
}

// The composed text as DATA sends it: without BCC and signature headers, a
// "<user>" sender replaced by the server's login address (and the Message-ID's
// placeholder domain by the server's host), every line ending in CR LF.
String data_text(const String& composed, const SMTP_Server* server) {
  String text(composed);
  // Headers go first, because removing them later would shift the positions found below.
  mail_headers_remove(text, "BCC", "DomainKey-Signature", "DKIM-Signature", nullptr);
  int from_start = 0, from_end = 0;
  if (server && mail_header_find(text, "From", from_start, from_end)) {
    String header = text.substr(from_start, from_end - from_start);
    // The placeholder is looked for inside the From header only. from_start + at turns the
    // position in the header into one in the whole text.
    int at = header.find("<user>");
    if (at >= 0) {
      text.replace_all("<user>", server->login_address(), 0, from_start + at);
      int id_start = 0, id_end = 0;
      const char* placeholder = mail_placeholder_domain();
      // The Message-ID is located after the sender was replaced, since that may have moved it.
      // Replacing inside a copy of the header keeps the same domain elsewhere in the text
      // untouched.
      if (!server->host.is_empty() && mail_header_find(text, "Message-ID", id_start, id_end)) {
        String id = text.substr(id_start, id_end - id_start);
        if (id.replace_all(placeholder, server->host) > 0)
          text.replace(id_start, id_end - id_start, id.data, id.length);
      }
    }
  }
  // Line ends are made uniform last, so replaced parts are covered too. data_lines_send relies on
  // CR LF to find its lines.
  return crlf_text(text);
}

// The pause before retrying the same server, reported as progress; true
// when the user aborts it.
bool retry_pause_aborted(EmailMessage* message) {
  // Steps of 80 ms from 0 to 1920 make 25 rounds, 2000 ms in all. Progress is asked before each
  // sleep, so an abort takes effect within about one step.
  for (uint32_t waited = 0; waited < SMTP_RETRY_PAUSE_MS; waited += 80) {
    if (message->progress_report(waited, SMTP_RETRY_PAUSE_MS, "Pausing before immediate retry")) return true;
    smtp_sleep(80);
  }
  return false;
}

bool progress_text(EmailMessage* message, int64_t position, const char* first, const String& second) {
  String text(first);
  text.append(second);
  return message->progress_report(position, SMTP_PROGRESS_TOTAL, text.c_str());
}

}  // namespace

// code is the caller's own number for its stage, such as 4567 for MAIL FROM or 4625 for the text.
// The socket decides between a lost connection and another send error.
void SMTP_Client::send_failure_report(EmailMessage* message, int code) {
  if (socket.peer_closed()) {
    message->error_set(code, "The connection was dropped or lost.", "Connection lost");
  } else {
    String text("Failed to send data to server. ");
    text.append(socket.error_description());
    message->error_set(code, text.c_str(), "Failed to send data");
  }
}

bool SMTP_Client::mail_from(EmailMessage* message, int32_t& flags) {
  String* tr = transcript_of(message);
  const String& given = session.sender;
  String envelope;
  // The sender is settled in three ways: "<user>" stands for the server's login address, a text
  // with "=" but no "=?" is used as written, and anything else goes through the address parser.
  if (given.equals_nocase("<user>")) {
    SMTP_Server* server = current_server();
    // Another server may mean another login address, so this is worked out anew on each attempt.
    if (server) envelope = server->login_address();
  } else if (given.contains_char('=') && given.count_occurrences("=?") == 0) {
    // Taken as it is (a VERP or similar address), but never with a line
    // break or NUL that would end the command early.
    if (has_unsafe_byte(given)) {
      envelope.clear();
    } else {
      envelope = given;
    }
  } else {
    envelope = email_address_of(given.c_str());
    // Catches a sender such as a display name followed by "<user>", in which the parser finds no
    // address.
    if (envelope.is_empty() && given.count_occurrences("<user>") > 0) {
      SMTP_Server* server = current_server();
      if (server) envelope = server->login_address();
    }
  }
  if (envelope.is_empty()) {
    String text("The sender's email address is not legal:\r\n");
    text.append(given);
    message->error_set(4565, text.c_str(), "Illegal sender address");
    // An unusable sender would fail on another server too, so the flag ends the retries.
    flags |= SMTP_DELIVER_FATAL;
    return false;
  }
  if (!envelope.contains_char('<') && !envelope.contains_char('>')) envelope.enclose_pair('<', '>');
  String command = String::from_format("MAIL FROM:%s\r\n", envelope.c_str());
  String reply;
  int code = exchange(tr, &reply, command);
  if (code == SMTP_REPLY_NOT_SENT) {
    send_failure_report(message, 4567);
    return false;
  }
  if (reply_accepted(code)) return true;
  // Time-outs and lost replies leave the fatal flag unset, so deliver may try again; a refusal
  // sets it only if its code is permanent.
  if (code == SMTP_REPLY_RECEIVE_FAILED) {
    String text(reply);
    text.append("Failed to receive response to command: ");
    text.append(without_line_break(command));
    message->error_set(4572, text.c_str());
  } else if (code == SMTP_REPLY_TIMEOUT) {
    String text("Timeout waiting for response to command: ");
    text.append(without_line_break(command));
    message->error_set(4571, text.c_str());
  } else {
    String text = String::from_format("Illegal response to the sender(%d):\r\n%s", code, reply.c_str());
    message->error_set(4570, text.c_str(), "Server refused the sender");
    message->reply_set(code, reply.c_str());
    if (smtp_code_is_permanent(code)) flags |= SMTP_DELIVER_FATAL;
  }
  return false;
}

// Sends RCPT TO for one recipient (again without the DSN option when the
// server does not take it); false when the delivery stops. sent counts the
// commands, accepted the recipients taken.
bool SMTP_Client::rcpt_send(EmailMessage* message, int index, const String& address, int& sent, int& accepted,
                            int32_t& flags) {
  String* tr = transcript_of(message);
  const char* option = dsn_option(message);
  for (;;) {
    String command = String::from_format("RCPT TO:%s%s\r\n", address.c_str(), option);
    ++sent;
    String reply;
    int code = exchange(tr, &reply, command);
    if (code == SMTP_REPLY_NOT_SENT) {
      send_failure_report(message, 4585);
      return false;
    }
    if (reply_accepted(code)) {
      message->recipient_status_set(index, 1);
      ++accepted;
      return true;
    }
    if (code == SMTP_REPLY_RECEIVE_FAILED) {
      String text(reply);
      text.append("Failed to receive response to RCPT command:\r\n>");
      text.append(without_line_break(command));
      message->error_set(4592, text.c_str(), "Failed to receive response to RCPT command");
      return false;
    }
    if (code == SMTP_REPLY_TIMEOUT) {
      String text = String::from_format("Timeout waiting for response to RCPT command (%d seconds):\r\n>%s",
                                        socket.timeout_ms / 1000, without_line_break(command).c_str());
      message->error_set(4591, text.c_str(), "Timeout on RCPT command");
      return false;
    }
    // A server may offer DSN and still reject the parameter with 500 to 504 or 555. The command is
    // then repeated with an empty option, which also makes this test fail the next time, so there
    // is at most one repeat. Taking back sent counts the recipient once.
    if (*option && (code == 555 || (code >= 500 && code <= 504))) {
      option = "";
      --sent;
      continue;
    }
    return rcpt_refused(message, address, code, reply, flags);
  }
}

// The DSN option of RCPT TO when the message asks for notifications and the
// server offers them.
const char* SMTP_Client::dsn_option(EmailMessage* message) {
  const char* option = "";
  if (message->dsn_mode != MAIL_DSN_NONE && has_extension("DSN")) {
    if (message->dsn_mode == MAIL_DSN_SUCCESS_FAILURE) option = " NOTIFY=SUCCESS,FAILURE";
    if (message->dsn_mode == MAIL_DSN_NEVER) option = " NOTIFY=NEVER";
  }
  return option;
}

// A recipient the server refused: recorded, and true when the delivery goes
// on with the next recipient (keep_going_on_refusal).
bool SMTP_Client::rcpt_refused(EmailMessage* message, const String& address, int code, const String& reply,
                               int32_t& flags) {
  String text("Server refused recipient ");
  text.append(address);
  text.append(":\r\n");
  text.append(reply);
  message->error_set(4590, text.c_str(), "Server refused recipient");
  message->reply_set(code, reply.c_str());
  // 503 means a bad sequence of commands, so the session is closed instead of the recipient being
  // blamed. The flag lets deliver grant one attempt beyond its limit. This must come before the
  // general handling of 5xx codes below, which could mark the failure as fatal.
  if (code == 503) {
    flags |= SMTP_DELIVER_RCPT_503;
    quit();
    return false;
  }
  // A temporary refusal such as 450 stops this attempt without the fatal flag, so a retry remains
  // possible.
  if (code < 500) return false;
  if (!keep_going_on_refusal) {
    flags |= SMTP_DELIVER_FATAL;
    return false;
  }
  // Going on needs a live connection; if the server hung up after refusing, the remaining
  // recipients cannot be sent.
  if (socket.peer_closed()) {
    message->transcript_add_raw("The server dropped the connection.\r\n");
    flags |= SMTP_DELIVER_FATAL;
    return false;
  }
  // Refusals that were passed over are collected here, because the delivery as a whole may still
  // succeed.
  message->refused_append(text.c_str());
  message->refused_append("\r\n");
  return true;
}

// Sends RCPT TO once per distinct address and reports success when at least one was accepted.
// Entries without a usable address are skipped in a longer list, but end the delivery when they
// are the sole recipient.
bool SMTP_Client::recipient(EmailMessage* message, Deque<String>& list, int32_t& flags) {
  int n = list.count;
  HashTable<int, String> seen;
  // Sizes the table for about a quarter more than the list: 3 recipients give 5.
  if (n > 1) seen.clear(static_cast<int>(1.25 * (n + 1)));
  int sent = 0;
  int accepted = 0;
  int64_t counter = 0;
  for (int i = 0; i < n; ++i) {
    const String& entry = *list.at(i);
    String address = email_address_of(entry.c_str());
    if (address.is_empty()) {
      if (n == 1) {
        String text("Illegal recipient: ");
        text.append(entry);
        message->error_set(4583, text.c_str(), "Illegal recipient address");
        flags |= SMTP_DELIVER_FATAL;
        return false;
      }
      continue;
    }
    if (n > 1) {
      // A repeated address shares the state of its first place.
      String key(address);
      // Addresses that differ only in ASCII case count as the same recipient.
      key.to_lower_ascii();
      if (int* first = seen.value_find(key)) {
        // The first place has already been answered by the server, so its state is final here: a
        // repeat of a refused address shows the refusal too.
        message->recipient_status_set(i, message->recipient_status(*first));
        continue;
      }
      // Stores the index before sending, so that a later repeat finds it whatever the server
      // replies.
      seen.set(key, i);
    }
    if (!rcpt_send(message, i, rcpt_address(address), sent, accepted, flags)) return false;
    counter += 1400;
    // Progress runs from 400 to 1800 whatever the list's length: with 4 recipients the first ends
    // at 750, the last at 1800.
    if (message->progress_report(400 + counter / n, SMTP_PROGRESS_TOTAL, nullptr)) {
      message->error_set(4595, "Interrupted by user");
      flags |= SMTP_DELIVER_FATAL;
      return false;
    }
  }
  if (sent > 0 && accepted > 0) return true;
  // Commands were sent but nobody was taken; this is reached only when refusals are passed over.
  // Otherwise the list held no usable address at all.
  if (sent > 0) {
    message->error_set(4598, "All recipients were rejected.");
  } else {
    message->error_set(4597, "No valid recipients.");
  }
  flags |= SMTP_DELIVER_FATAL;
  return false;
}

bool SMTP_Client::data_phase(EmailMessage* message, int32_t& flags) {
  String* tr = transcript_of(message);
  String reply;
  int code = exchange(tr, &reply, String("DATA\r\n"));
  if (code == SMTP_REPLY_NOT_SENT) {
    send_failure_report(message, 4600);
    return false;
  }
  // 354 is the standard go-ahead; 250 is accepted as well.
  if (code == 250 || code == 354) return true;
  if (code == SMTP_REPLY_RECEIVE_FAILED) {
    String text(reply);
    text.append("Failed to receive response to DATA command");
    message->error_set(4612, text.c_str(), "Failed to receive response to DATA command");
  } else if (code == SMTP_REPLY_TIMEOUT) {
    message->error_set(4611, "Timeout waiting for response to DATA command");
  } else {
    String text = String::from_format("Invalid response to DATA (%d):\r\n%s", code, reply.c_str());
    message->error_set(4610, text.c_str(), reply.is_empty() ? "No response to DATA command" : reply.c_str());
    message->reply_set(code, reply.c_str());
  }
  (void)flags;
  return false;
}

// An open session from an earlier message is reset (RSET) for this one, or
// closed when that fails; false when the user aborts.
bool SMTP_Client::session_recycle(EmailMessage* message, int32_t& flags) {
  // Nothing to reset: the session is not open, the socket cannot send, or this attempt goes to a
  // mail exchanger. send_message then decides whether to connect.
  if (!session.session_open || socket.handle == INVALID_SOCKET || !(socket.state & SOCKET_CAN_SEND) ||
      session.direct_attempt)
    return true;
  if (message->progress_report(200, SMTP_PROGRESS_TOTAL, "Recycling connection")) {
    message->error_set(4540, "Interrupted by user");
    flags |= SMTP_DELIVER_FATAL;
    return false;
  }
  // A session that cannot be reset is closed, but that is no error: the result is still true, and
  // send_message opens a new connection.
  if (!send_cstr("RSET\r\n")) {
    quit();
    message->transcript_add_raw(">Connection was open but could not be recycled.\r\n");
  } else {
    String reply;
    int code = reply_read(&reply);
    if (code == 250) {
      message->transcript_format(">RSET\r\n%s\r\n", reply.c_str());
    } else {
      message->transcript_format(">Failed to recycle connection (%d)\r\n%s\r\n", code, reply.c_str());
      quit();
    }
  }
  return true;
}

// Connects to the server (greeting and login included); the transcript
// gets the "Connecting to" line before the connection's log.
bool SMTP_Client::session_connect(EmailMessage* message, SMTP_Server* server, int32_t& flags) {
  if (!server) {
    message->error_set(4541, "No SMTP Server defined.");
    flags |= SMTP_DELIVER_FATAL;
    return false;
  }
  String host = server->host;
  message->server_used = host;
  if (progress_text(message, 200, "Connecting to ", host)) {
    message->error_set(4540, "Interrupted by user");
    flags |= SMTP_DELIVER_FATAL;
    return false;
  }
  String line(">Connecting to ");
  line.append(host);
  if (session.direct_attempt) line.append(" for direct delivery");
  // The place of the "Connecting to" line is noted now, but the line is inserted after connect,
  // when the server's IP address is known. Anything connect adds to the transcript thus comes
  // after it.
  int mark = message->transcript.length;
  bool was_empty = message->transcript.is_empty();
  String log, greeting;
  int code = connect(server, &log, &greeting, message);
  // Both addresses are recorded before the result is examined, so a failed attempt shows them too.
  message->server_ip = static_cast<int32_t>(server_address.to_u32_be());
  message->local_ip = static_cast<int32_t>(session.local_address.to_u32_be());
  if (String* tr = transcript_of(message)) {
    // The IP address is added only when it says more than the host, that is, when the host is a
    // name.
    if (!server_address.is_unset() && !is_ip_address(host.c_str(), true)) {
      line.append(" (");
      line.append(server_address.to_string());
      line.append(")");
    }
    line.append("\r\n", 2);
    // The transcript may have become shorter during connect, and the insertion must stay within
    // it.
    if (mark > tr->length) mark = tr->length;
    tr->insert_str(line, mark);
    tr->append(log);
  }
  if (code == SMTP_OK) return true;
  connect_failure(message, code, log, greeting, was_empty, flags);
  return false;
}

// Records a failed connection; a failure no other server can mend (or the
// only server's) ends the delivery.
void SMTP_Client::connect_failure(EmailMessage* message, int code, const String& log, const String& greeting,
                                  bool was_empty, int32_t& flags) {
  // An abort while logging in keeps its own "Interrupted by user" error.
  if (!(code == SMTP_ABORTED && message->error_code == 4507))
    message->error_set(code, log.c_str(), smtp_result_text(code));
  message->last_reply_text = greeting;
  // With a mail exchanger no failure here is fatal, because the next exchanger or a configured
  // server may still work.
  if (session.direct_attempt) return;
  if (code == SMTP_NO_SERVERS || code == SMTP_SOCKET_CREATE) flags |= SMTP_DELIVER_FATAL;
  // These failures belong to one server. With a second one configured the fatal flag stays off and
  // deliver moves on to it.
  bool lone = servers.count <= 1;
  switch (code) {
    case SMTP_BAD_PORT: case SMTP_NO_HOST: case SMTP_HOST_NOT_FOUND: case SMTP_POP3_NOT_FOUND:
    case SMTP_POP3_LOGIN: case SMTP_BAD_GREETING: case SMTP_AUTH_FAILED: case SMTP_BAD_CHALLENGE:
      if (lone) flags |= SMTP_DELIVER_FATAL;
      if (lone && code == SMTP_HOST_NOT_FOUND && was_empty) message->transcript.clear();
      break;
    default:
      break;
  }
}

// RCPT TO for the session's recipients, with cc and bcc unless they are
// listed already; recipient states stay only for the listed ones.
bool SMTP_Client::recipients_send(EmailMessage* message, int32_t& flags) {
  Deque<String> extended;
  Deque<String>* list = session.recipients;
  Deque<String> empty;
  if (!list) list = &empty;
  int listed = list->count;
  if (!message->cc_bcc_listed && (!message->cc.is_blank() || !message->bcc.is_blank())) {
    // The addresses are copied first, so that cc and bcc do not enter the message's own list, to
    // which session.recipients points.
    for (const String& r : *list) extended.add(r);
    message->cc_bcc_append(extended);
    list = &extended;
  }
  // recipient adds a state per envelope address, cc and bcc included. With 2 listed recipients and
  // 1 cc the third state is dropped afterwards, even when sending failed.
  bool recipients_ok = recipient(message, *list, flags);
  while (message->recipient_states.count > listed) message->recipient_states.remove_last();
  return recipients_ok;
}

// Sends the text line by line with dot-stuffing, leaving out the leading
// "X-TLVK-" lines; false when the user aborts or a line cannot be sent.
bool SMTP_Client::data_lines_send(EmailMessage* message, const String& text, int32_t& flags) {
  int pos = 0;
  // Only lines at the very start of the text are skipped; the loop ends at the first line without
  // the prefix.
  while (pos < text.length && text.compare_at(pos, 7, "X-TLVK-", true) == 0) {
    int next = text.find("\r\n", pos);
    pos = next < 0 ? text.length : next + 2;
  }
  uint32_t last_report = 0;
  bool reported = false;
  int line_number = 0;
  while (pos < text.length) {
    int next = text.find("\r\n", pos);
    int end = next < 0 ? text.length : next + 2;
    // The clock is read every 64 lines and progress is reported at most every 100 ms, which keeps
    // the callback from slowing the transfer. The unsigned difference stays right when the tick
    // counter wraps.
    if (line_number % 64 == 0) {
      uint32_t now = net_tick();
      if (!reported || now - last_report >= 100) {
        reported = true;
        last_report = now;
        // Maps the position to 2000 up to just under 9600: halfway gives 5800. The 64-bit cast is
        // needed because 7600 * pos passes the 32-bit range at about 282,000 bytes.
        int64_t at = 2000 + static_cast<int64_t>(7600) * pos / text.length;
        if (message->progress_report(at, SMTP_PROGRESS_TOTAL, nullptr)) {
          message->error_set(4622, "Interrupted by user");
          flags |= SMTP_DELIVER_FATAL;
          return false;
        }
      }
    }
    String piece;
    // A line starting with a dot gets a second one, which the receiver removes. Without it a line
    // holding a lone dot would end the message early.
    if (text.data[pos] == '.') piece.append(".", 1);
    piece.append(text.data + pos, end - pos);
    if (!send_text(piece)) {
      send_failure_report(message, 4625);
      return false;
    }
    pos = end;
    ++line_number;
  }
  return true;
}

// The "." that ends the text, and the server's verdict on the message.
bool SMTP_Client::end_of_data(EmailMessage* message, int32_t& flags) {
  // The last chance to abort: until the final dot is sent, the server has no complete message.
  if (progress_text(message, 9700, "Finishing with ", email_address_of(session.first_recipient.c_str()))) {
    message->error_set(4632, "Interrupted by user");
    flags |= SMTP_DELIVER_FATAL;
    return false;
  }
  String reply;
  int code = exchange(transcript_of(message), &reply, String(".\r\n"));
  if (code == SMTP_REPLY_NOT_SENT) {
    send_failure_report(message, 4630);
    return false;
  }
  if (reply_accepted(code)) return true;
  if (code == SMTP_REPLY_RECEIVE_FAILED) {
    String t(reply);
    t.append("Failed to receive response to end-of-message");
    message->error_set(4636, t.c_str(), "Failed to receive response to end-of-message");
  } else if (code == SMTP_REPLY_TIMEOUT) {
    String t = String::from_format("Timeout waiting for response to end-of-message (%d seconds)",
                                   socket.timeout_ms / 1000);
    message->error_set(4635, t.c_str(), "Timeout on end-of-message");
  } else {
    String t = String::from_format("Invalid response to end-of-message(%d):\r\n%s", code, reply.c_str());
    message->error_set(4640, t.c_str(), "Server refused the email content");
    message->reply_set(code, reply.c_str());
    // A permanent refusal concerns the message itself, so other servers are not tried.
    if (smtp_code_is_permanent(code)) flags |= SMTP_DELIVER_FATAL;
  }
  return false;
}

// One attempt on the current server: compose, reuse or open the session, envelope, text, final
// dot. Each step records its own error and returns false, and deliver closes the session after any
// failure.
bool SMTP_Client::send_message(EmailMessage* message, int32_t& flags) {
  // Results of an earlier attempt are cleared, so states and refusals describe the latest one.
  message->aborted = false;
  message->sent_size = 0;
  message->recipient_states.clear();
  message->refused_text.clear();
  if (!message->compose_if_needed()) return false;
  if (!session_recycle(message, flags)) return false;
  SMTP_Server* server = current_server();
  if ((!session.session_open || socket.handle == INVALID_SOCKET) && !session_connect(message, server, flags))
    return false;

  if (progress_text(message, 700, "Sending ", email_address_of(session.first_recipient.c_str()))) {
    message->error_set(4552, "Interrupted by user");
    flags |= SMTP_DELIVER_FATAL;
    return false;
  }
  // Marks the session as reusable, so that the next message can go through session_recycle instead
  // of connecting again.
  session.session_open = true;
  if (!mail_from(message, flags)) return false;
  if (!recipients_send(message, flags)) return false;
  if (!data_phase(message, flags)) return false;
  if (message->progress_report(1900, SMTP_PROGRESS_TOTAL, nullptr)) {
    message->error_set(4613, "Interrupted by user");
    flags |= SMTP_DELIVER_FATAL;
    return false;
  }
  uint32_t clock_start = net_tick();
  // Works on a copy: composed_text stays unchanged, and a retry on another server can fill in that
  // server's names.
  String text = data_text(message->composed_text, server);
  // The hook may still change the text, so it runs before any line is sent.
  before_data(message, text);
  if (!data_lines_send(message, text, flags)) return false;
  // With the flag the message stays unfinished on the server, and success means only that the text
  // is out.
  if (!(flags & SMTP_DELIVER_NO_END_OF_DATA) && !end_of_data(message, flags)) return false;
  // The added 1 keeps the time above zero even when start and end fall on the same tick.
  message->elapsed_ms = static_cast<int32_t>(net_tick() - clock_start) + 1;
  message->sent_size = message->composed_text.length;
  message->progress_report(SMTP_PROGRESS_TOTAL, SMTP_PROGRESS_TOTAL, "");
  return true;
}

// Takes the exchangers away from the front, where exchangers_add put them, so the server list must
// not be reordered in between. Calling it again with inserted at 0 removes nothing and just
// restores the index.
void SMTP_Client::exchangers_remove(int& inserted, int saved_index) {
  while (inserted > 0 && servers.count > 0) {
    servers.remove_at(0);
    --inserted;
  }
  inserted = 0;
  current_server_index = saved_index;
}

// The envelope of a delivery: the sender and the recipients (the
// alternative list with SMTP_DELIVER_ALT_RECIPIENTS); null when either is
// missing.
Deque<String>* SMTP_Client::envelope_set(EmailMessage* message, int32_t flags) {
  session.sender = message->sender;
  // Sender takes precedence over From, as the envelope names who actually sends.
  if (session.sender.is_blank()) session.sender = message->from;
  if (session.sender.is_blank()) {
    message->error_set(4504, "The message has no \"From:\" nor \"Sender:\" field.");
    return nullptr;
  }
  sender_domain = email_domain_of(session.sender.c_str());
  Deque<String>& list = (flags & SMTP_DELIVER_ALT_RECIPIENTS) ? message->alt_recipients : message->recipients;
  if (list.count == 0) {
    message->error_set(4505, "The message has no recipients.");
    return nullptr;
  }
  // Points into the message, not to a copy; the list must stay alive and in place throughout the
  // delivery.
  session.recipients = &list;
  session.recipient_count = list.count;
  session.first_recipient = *list.at(0);
  return &list;
}

// Direct delivery: the mail exchangers of the recipient's domain go before
// the configured servers (inserted counts them). False when the delivery
// stops: the user aborted, or direct delivery is mandatory and impossible.
bool SMTP_Client::exchangers_insert(EmailMessage* message, int32_t flags, int& inserted) {
  // An open session belongs to a configured server, while the exchanger needs its own connection.
  quit();
  String address = email_address_of(session.first_recipient.c_str());
  // If no address can be parsed, the raw recipient text is searched for a domain.
  String domain = email_domain_of(address.is_empty() ? session.first_recipient.c_str() : address.c_str());
  if (domain.is_blank()) {
    if (!(flags & SMTP_DELIVER_DIRECT_ONLY)) return true;
    message->error_set(4509, "Direct delivery was mandatory, but the recipient's email address has no domain.");
    return false;
  }
  if (progress_text(message, 10, "Finding mail server for ", domain)) {
    message->error_set(4508, "Interrupted by user");
    return false;
  }
  String found;
  int code = exchangers_find(message, domain, found);
  if (code == 0 && !found.is_blank()) {
    message->transcript_format(">Found mail server(s): %s\r\n", found.c_str());
    exchangers_add(found, inserted);
    // Attempts start with the first exchanger. inserted can remain 0 although hosts were found,
    // when all of them are configured already; the index then keeps its value.
    if (inserted > 0) current_server_index = 0;
    return true;
  }
  String text = String::from_format("Failed to find mail server for '%s', code %d: %s", domain.c_str(), code,
                                    dns_error_text(code));
  message->error_set(4510, text.c_str(), "Failed to find mail server");
  // A permanent DNS failure is presented as if a server had answered 554, so that callers looking
  // at reply codes see it as final.
  if (dns_error_is_permanent(code)) message->reply_set(554, text.c_str());
  if (flags & SMTP_DELIVER_DIRECT_ONLY) return false;
  message->transcript_add_raw(">Retrying....\r\n");
  return true;
}

// Asks DNS for the domain's mail exchangers (abortable through the
// message's progress); the DNS result code.
int SMTP_Client::exchangers_find(EmailMessage* message, const String& domain, String& found) {
  message->transcript_format(">Attempting direct delivery to %s", domain.c_str());
  if (!session.local_adapter.is_unset())
    message->transcript_format(" on adapter %s", session.local_adapter.to_string().c_str());
  message->transcript_add_raw("\r\n");
  // The message's progress callback is lent to the DNS client for this one query and taken back
  // afterwards, so that a later lookup does not call into this message.
  dns.abort_callback = message->progress;
  dns.callback_user = message->progress_user;
  dns.local_address = session.local_adapter;
  uint32_t ttl = 0;
  uint32_t start = net_tick();
  int code = dns.mail_servers(domain.c_str(), found, DNS_MX_ALL, &ttl);
  // Adds up over the session's lookups instead of keeping just the last one.
  session.dns_ms += static_cast<int32_t>(net_tick() - start);
  dns.abort_callback = nullptr;
  dns.callback_user = nullptr;
  return code;
}

// Puts the found hosts not configured already at the front of the servers,
// up to mx_limit + 1 of them.
void SMTP_Client::exchangers_add(const String& found, int& inserted) {
  Array<String> hosts;
  dns_host_list_split(found.c_str(), hosts);
  // inserted starts at 0 and the test is <=, so an mx_limit of 3 admits 4 hosts. Skipped hosts do
  // not count towards it.
  for (int h = 0; h < hosts.count && inserted <= mx_limit; ++h) {
    String host(hosts.data[h]);
    host.trim_left_whitespace();
    host.trim_right_whitespace();
    if (host.is_empty()) continue;
    bool known = false;
    for (const SMTP_Server& s : servers)
      if (s.host.equals_nocase_str(host)) known = true;
    if (known) continue;
    SMTP_Server exchanger;
    exchanger.host = host;
    // Inserting at position inserted keeps the order in which DNS returned the hosts.
    servers.insert(inserted, exchanger);
    ++inserted;
  }
}

// Runs the attempts: i counts them, the first m go to exchangers and the rest to configured
// servers. Temporary exchanger entries are removed again however the loop ends.
bool SMTP_Client::deliver(EmailMessage* message, int32_t flags) {
  if (!message) return false;
  message->error_set(0, nullptr);
  if (!(flags & SMTP_DELIVER_KEEP_TRANSCRIPT)) message->transcript.clear();
  Deque<String>* recipients = envelope_set(message, flags);
  if (!recipients) return false;
  Deque<String>& list = *recipients;

  int saved_index = current_server_index;
  int inserted = 0;
  // Direct delivery is prepared for exactly one recipient, since the exchangers belong to one
  // domain. On false nothing has been inserted, so the early return leaves no entries behind.
  if (message->direct_delivery && list.count == 1 && !exchangers_insert(message, flags, inserted)) return false;

  // m keeps the original number of exchangers, while inserted drops to 0 once they are removed;
  // the limits below depend on m.
  int m = inserted;
  bool extra_granted = false;
  bool first_direct = m > 0;
  bool delivered = false;
  for (int i = 0;;) {
    bool direct = i < m;
    session.direct_attempt = direct;
    message->direct_attempt = direct;
    if (!direct && message->direct_delivery && (flags & SMTP_DELIVER_DIRECT_ONLY)) {
      // An error from an earlier direct attempt is more telling and is not overwritten.
      if (list.count > 1 && message->error_code == 0)
        message->error_set(4518, "Cannot send via direct delivery when there is more than one recipient.");
      break;
    }
    // The flag must reflect the coming attempt only, as it may earn one extra try.
    flags &= ~SMTP_DELIVER_RCPT_503;
    if (send_message(message, flags)) {
      // Counts messages that needed more than one attempt on configured servers; those that began
      // with an exchanger are left out.
      if (i > 0 && !direct && !first_direct) ++message->retry_successes;
      delivered = true;
      break;
    }
    quit();
    if (direct && i >= m - 1) {
      if (flags & SMTP_DELIVER_DIRECT_ONLY) break;
      exchangers_remove(inserted, saved_index);
    } else if (!direct && i >= m + extra_retries) {
      if ((flags & SMTP_DELIVER_RCPT_503) && !extra_granted) {
        extra_granted = true;
      } else {
        break;
      }
    }
    if (flags & SMTP_DELIVER_FATAL) {
      // For an exchanger a fatal error ends only the direct part. Setting i to m - 1 lets the
      // increment below arrive at m, the first attempt on a configured server.
      if (!direct || (flags & SMTP_DELIVER_DIRECT_ONLY)) break;
      exchangers_remove(inserted, saved_index);
      i = m - 1;
    }
    // Reached with an empty list when the exchangers were the only servers.
    if (servers.count == 0) break;
    // With at most one configured server the retry goes back to the same machine, hence the longer
    // pause; with several, the 20 ms below are enough.
    if (!direct && servers.count - inserted <= 1 && retry_pause_aborted(message)) {
      message->error_set(4542, "Interrupted by user");
      break;
    }
    smtp_sleep(20);
    ++i;
    message->transcript_format("\r\n>Retrying...attempt #%d\r\n", i);
    ++current_server_index;
  }
  if (inserted > 0) exchangers_remove(inserted, saved_index);
  // After a failure no recipient may appear as accepted, even if the server took some before the
  // attempt broke off.
  if (!delivered) message->recipient_states.clear();
  return delivered;
}
