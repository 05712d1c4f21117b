// EmailMessage: one outgoing e-mail. Callers fill its fields; compose()
// turns it into RFC 5322 text with MIME parts (ordered header lines with
// RFC 2047 words for display text, a Message-ID, multipart/mixed, related
// and alternative structures, four transfer encodings, embedded files,
// attachments from file lists or memory, optionally one password ZIP); the
// SMTP client writes its results (errors, replies, transcript, recipient
// states, statistics) back into it.
//
// Invariants: composed_text is empty until the message is composed and is
// then what every send transmits; the Message-ID is made once and kept;
// header lines never carry CR or LF out of a value and never exceed 998
// bytes while a blank allows folding. Composition records its problems in
// the transcript (when enabled) and fails only for an unreadable HTML
// embedded file.
#pragma once

#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/core/date.h"
#include "qx/core/string.h"
#include "qx/net/image_cache.h"

// Progress: (position, total, text or null, user value) -> true to abort.
using MailProgress = bool (*)(int64_t position, int64_t total, const char* text, void* user);

// Transfer encodings of text_encoding and html_encoding (others:
// quoted-printable).
enum : int {
  MAIL_ENCODING_7BIT = 1,
  MAIL_ENCODING_8BIT = 2,
  MAIL_ENCODING_BASE64 = 3,
  MAIL_ENCODING_QUOTED_PRINTABLE = 4,
};

// Delivery status notification modes.
enum : int {
  MAIL_DSN_NONE = 1,
  MAIL_DSN_SUCCESS_FAILURE = 2,
  MAIL_DSN_NEVER = 3,
};

// text_subtype value of "text/enriched" (other values: "text/plain").
constexpr int MAIL_TEXT_ENRICHED = 1;

// A part embedded in the HTML body, given in memory or through the image
// cache (the image, when held, supplies the bytes). A copy holds its own
// reference to the image.
class InlinePart {
 public:
  String name;        // file name of the part headers; '|' + UTF-8 for other names
  String data;
  ImageCacheRef* image = nullptr;
  String content_id;  // empty: the name

  InlinePart() = default;
  InlinePart(const InlinePart& other) { *this = other; }
  InlinePart& operator=(const InlinePart& other);
  ~InlinePart() { dynamo_hold(image, static_cast<ImageCacheRef*>(nullptr)); }
  // The bytes of the part (from the image when held); false when none.
  bool bytes(String& out) const;
};

// An attachment built in memory.
struct ConstructedAttachment {
  String name;
  String data;
  String content_id;
  String content_type;  // empty: from the name's extension
  String charset;       // empty: from the data's byte-order mark for text types
};

class EmailMessage {
 public:
  String attach_base;       // base folder of relative attachment entries
  String attach_base_w;     // UTF-16
  String attachments;       // file specifications, one per line
  String attachments_w;     // UTF-16
  String bcc;
  String cc;
  String content_location_base;
  bool transcript_enabled = false;
  bool direct_delivery = false;
  int32_t dsn_mode = MAIL_DSN_NONE;
  Deque<InlinePart> inline_parts;
  String error_short;
  String error_detail;
  int32_t error_code = 0;
  Deque<ConstructedAttachment> constructed;
  String raw_text;          // sent as it is when not empty
  DateTime expires;         // Expires header when the date is set
  bool header_8bit_ok = false;
  String from;
  String list_unsubscribe;  // "<sender>": the sender's address
  String header_charset;    // empty: the ANSI code page's charset name
  String extra_headers;     // "name: value" lines
  String embedded;          // files embedded in the HTML body, one per line
  String embedded_base;
  String html;
  String html_charset{"(Auto)"};  // "(Auto)": the charset of the HTML's meta tag
  bool embedded_names_w = false;
  int32_t html_encoding = MAIL_ENCODING_QUOTED_PRINTABLE;
  bool cc_bcc_listed = false;
  String message_id_text;   // the Message-ID once made
  bool include_message_id = true;
  String composed_text;
  bool no_to_header = false;
  int32_t sent_size = 0;
  String refused_text;
  MailProgress progress = nullptr;
  void* progress_user = nullptr;
  String disposition_notification_to;
  Deque<String> recipients;
  Deque<uint8_t> recipient_states;  // per recipient: 1 accepted
  String reply_to;
  String sender;            // envelope sender; empty: from
  String subject;
  int32_t text_encoding = MAIL_ENCODING_QUOTED_PRINTABLE;
  String to;
  Deque<String> alt_recipients;
  String text;
  String text_charset;
  int32_t text_subtype = 0;
  int32_t retry_successes = 0;
  String zip_name;          // not empty: all attachments in one ZIP of this name
  String zip_password;      // never logged
  bool force_alternative = false;
  bool force_related = false;
  bool direct_attempt = false;
  bool aborted = false;
  int32_t elapsed_ms = 0;
  String transcript;
  String server_used;
  int32_t server_ip = 0;
  int32_t last_reply_code = 0;
  String last_reply_text;
  int32_t local_ip = 0;

  EmailMessage() = default;
  EmailMessage(const EmailMessage&) = delete;
  EmailMessage& operator=(const EmailMessage&) = delete;

  // Builds composed_text; false only when an HTML embedded file cannot be
  // read.
  bool compose();
  bool compose_if_needed() { return composed_text.is_empty() ? compose() : true; }
  // The Message-ID (made once, then kept); empty without include_message_id.
  String message_id();

  void error_set(int code, const char* text, const char* short_text = nullptr);
  void reply_set(int code, const char* text);
  // True when the user aborts (at once once aborted).
  bool progress_report(int64_t position, int64_t total, const char* text);
  void transcript_add(const char* text);
  void transcript_add_raw(const char* text);
  void transcript_format(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
  uint8_t recipient_status(int index) const;
  void recipient_status_set(int index, uint8_t state);
  // Unless cc_bcc_listed, the addresses of cc and then bcc.
  void cc_bcc_append(Collection<String>& list) const;
  void refused_append(const char* text) { refused_text.append(text ? text : ""); }
  const String& sender_or_from() const { return sender.is_empty() ? from : sender; }
  String sender_domain() const;
  // The List-Unsubscribe value as written.
  String list_unsubscribe_value() const;
};

// ---- header sections of message texts ----
// A header line "name:" (ASCII case ignored) at or after start in the header
// section; start and end then cover the line with its continuation lines and
// its final line break.
bool mail_header_find(const String& text, const char* name, int& start, int& end);
bool mail_has_header(const String& text, const char* name);
// Removes every header line (with continuations) of the named headers; the
// list ends with null.
void mail_headers_remove(String& text, const char* name, ...);
inline bool smtp_code_is_permanent(int code) { return code >= 500 && code <= 599; }

// ---- the composer's writers ----
// One header line (see email_message.cpp): nothing for a blank value or a
// bad name; display text encoded as RFC 2047 words when needed.
void mime_header_write(String& out, const char* name, const String& value, const char* charset,
                       bool explicit_charset, bool header_8bit_ok);
// The content type of a file name by its extension; "application/octet-stream"
// when unknown.
const char* mime_type_of_file(const char* name);
// Rows of the extension table (for tests).
int mime_type_table_size();
// The host name that stands in for a missing sender domain (a setting of the
// build).
const char* mail_placeholder_domain();
