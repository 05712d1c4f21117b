// The message record's small operations, the header-section helpers and the
// header writer.
#include "qx/net/email_message.h"

#include <cstdarg>

#include "qx/core/random.h"
#include "qx/core/url.h"
#include "qx/net/header_words.h"
#include "qx/net/mail_address.h"

#ifndef QX_MAIL_PLACEHOLDER_DOMAIN
// Last resort of message_id when neither from nor sender yields a domain; the build can define
// another name.
#define QX_MAIL_PLACEHOLDER_DOMAIN "mail.invalid"
#endif

namespace {

// The longest header line RFC 5322 allows, without its CR LF.
constexpr int HEADER_LINE_MAX = 998;

uint32_t random_u32() { return static_cast<uint32_t>(random_next64() >> 32); }

bool is_blank_byte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// End of the line that starts at i: the index after its line break (CR LF,
// LF CR, CR or LF); *content_end the index of the break.
int line_end(const String& text, int i, int* content_end) {
  int n = text.length;
  const char* p = text.data;
  while (i < n && p[i] != '\r' && p[i] != '\n') i++;
  *content_end = i;
  if (i >= n) return n;
  // Two different break characters count as one break and two equal ones as two, so "a\n\nb" has
  // an empty line between a and b. That empty line is how mail_header_find sees the end of the
  // section.
  if (i + 1 < n && (p[i + 1] == '\r' || p[i + 1] == '\n') && p[i + 1] != p[i]) return i + 2;
  return i + 1;
}

// Folds a header line longer than HEADER_LINE_MAX at blanks: the blank
// becomes CR LF and a tab. A line without a usable blank stays.
void fold_long_line(String& line) {
  // start is the beginning of the current output line, so each piece is measured by itself.
  int start = 0;
  while (line.length - start > HEADER_LINE_MAX) {
    int cut = -1;
    // The last blank within the limit is preferred. Only if there is none does the search go
    // forward, which leaves a line that is too long but as short as its blanks allow.
    for (int i = start + HEADER_LINE_MAX - 1; i > start; i--)
      if (line.data[i] == ' ') {
        cut = i;
        break;
      }
    if (cut < 0) {
      for (int i = start + HEADER_LINE_MAX; i < line.length; i++)
        if (line.data[i] == ' ') {
          cut = i;
          break;
        }
      if (cut < 0) return;
    }
    line.replace(cut, 1, "\r\n\t", 3);
    // The new line starts at the tab, two bytes after the cut, and the tab counts towards its
    // length. A cut at 997 puts the next start at 999.
    start = cut + 2;
  }
}

// Encodes a display stretch: pieces between ';' become words, each ';'
// stays plain.
void encode_pieces(String& out, const char* p, int n, const char* charset) {
  int piece = 0;
  // The turn with i equal to n closes the last piece: "a;b" gives the word for a, a plain
  // semicolon and the word for b.
  for (int i = 0; i <= n; i++) {
    if (i < n && p[i] != ';') continue;
    String word;
    word.assign(p + piece, i - piece);
    header_word_encode(word, true, charset);
    out.append(word);
    if (i < n) out.append(";", 1);
    piece = i + 1;
  }
}

}  // namespace

const char* mail_placeholder_domain() { return QX_MAIL_PLACEHOLDER_DOMAIN; }

// ---- InlinePart ----

InlinePart& InlinePart::operator=(const InlinePart& other) {
  // The copy constructor also comes through here, which works because image is already null by its
  // member initializer when dynamo_hold sees it.
  if (this == &other) return *this;
  name = other.name;
  data = other.data;
  content_id = other.content_id;
  dynamo_hold(image, other.image);
  return *this;
}

bool InlinePart::bytes(String& out) const {
  out.clear();
  // A loaded image decides alone: if it yields no bytes the result is false, and data is not
  // tried. data is used when there is no image or its get() returns null.
  if (image && image->get()) return image->get()->data(out) && !out.is_empty();
  out = data;
  return !out.is_empty();
}

// ---- the record ----

String EmailMessage::message_id() {
  if (!include_message_id) return String();
  // Text already in message_id_text is kept, so repeated calls return the same ID.
  if (message_id_text.is_empty()) {
    String domain = sender_domain();
    // sender_domain looks at sender only when from is blank. This second try covers a from that
    // has text but no usable domain.
    if (domain.is_blank()) domain = email_domain_of(sender.c_str());
    if (domain.is_blank()) domain.assign(mail_placeholder_domain());
    String stamp = DateTime::now().format("yymmddHHiiss");
    uint32_t a = random_u32();
    uint32_t b = random_u32();
    message_id_text.format_set("<%s.%08X%08X@%s>", stamp.c_str(), a, b, domain.c_str());
  }
  return message_id_text;
}

// Also clears the last server reply, so reply_set has to come after this call if the reply is to
// be kept. Without short_text the short form is made from the full text.
void EmailMessage::error_set(int code, const char* text, const char* short_text) {
  error_code = code;
  last_reply_code = 0;
  last_reply_text.clear();
  String t(text ? text : "");
  error_short.assign(short_text ? short_text : t.c_str());
  error_short.trim_newlines_and_collapse();
  error_short.drop_prefix_char('>');
  if (code == 0 && t.is_empty()) {
    error_detail.clear();
  } else {
    error_detail.format_set(">SMTP Error %d:\r\n", code);
    // The text is appended instead of formatted, so a percent sign in a server's reply stays as it
    // is.
    error_detail.append(t);
  }
}

void EmailMessage::reply_set(int code, const char* text) {
  last_reply_code = code;
  last_reply_text.assign(text ? text : "");
}

bool EmailMessage::progress_report(int64_t position, int64_t total, const char* text) {
  if (!progress) return false;
  if (aborted) return true;
  // A true answer is stored in aborted, and later calls return true without asking the callback
  // again.
  if (progress(position, total, text, progress_user)) {
    aborted = true;
    return true;
  }
  return false;
}

void EmailMessage::transcript_add(const char* text) {
  if (!transcript_enabled) return;
  String t(text ? text : "");
  transcript.append(t);
  // The line break is added only when missing, so replies that bring their own do not leave empty
  // lines. Empty text adds nothing.
  if (!t.is_empty() && !t.last_char_in_set("\r\n")) transcript.append("\r\n", 2);
}

void EmailMessage::transcript_add_raw(const char* text) {
  if (transcript_enabled) transcript.append(text ? text : "");
}

void EmailMessage::transcript_format(const char* format, ...) {
  if (!transcript_enabled) return;
  va_list args;
  va_start(args, format);
  transcript.append_format_va(format, args);
  va_end(args);
}

// An index without an entry reads as 0, the same value recipient_status_set uses to fill gaps.
// Setting index 3 in an empty list makes four entries, the first three 0.
uint8_t EmailMessage::recipient_status(int index) const {
  if (index < 0 || index >= recipient_states.count) return 0;
  return *const_cast<Deque<uint8_t>&>(recipient_states).at(index);
}

void EmailMessage::recipient_status_set(int index, uint8_t state) {
  if (index < 0) return;
  while (recipient_states.count <= index) recipient_states.add(0);
  *recipient_states.at(index) = state;
}

void EmailMessage::cc_bcc_append(Collection<String>& list) const {
  if (cc_bcc_listed) return;
  email_addresses_split(cc, list);
  email_addresses_split(bcc, list);
}

// Here from comes first and sender is the substitute, the reverse of sender_or_from.
String EmailMessage::sender_domain() const {
  return email_domain_of(from.is_blank() ? sender.c_str() : from.c_str());
}

String EmailMessage::list_unsubscribe_value() const {
  String v(list_unsubscribe);
  if (v.equals_nocase("<sender>")) v = email_address_of(sender_or_from().c_str());
  v.trim_left_whitespace();
  v.trim_right_whitespace();
  if (v.is_empty()) return v;
  // A value that already starts and ends with brackets is left alone, which also covers a list
  // such as "<a>, <b>".
  if (v.byte_at(0) == '<' && v.last_char_is('>')) return v;
  String bare(v);
  bare.drop_prefix_nocase("mailto:");
  // A plain mail address gets "mailto:" whether or not it was written with it, because the prefix
  // was dropped just before. Other values, such as a web address, are only put in brackets.
  if (is_email_address(bare.c_str())) v = String("mailto:") + bare;
  v.enclose_pair('<', '>');
  return v;
}

// ---- header sections ----

bool mail_header_find(const String& text, const char* name, int& start, int& end) {
  int name_length = 0;
  while (name && name[name_length]) name_length++;
  if (name_length == 0) return false;
  int i = 0;
  while (i < text.length) {
    int content_end;
    int next = line_end(text, i, &content_end);
    if (content_end == i) return false;  // the empty line ends the section
    bool continuation = text.data[i] == ' ' || text.data[i] == '\t';
    // The scan begins at the top of the text even for a later start, so that the end of the
    // section is noticed. The length test comes before the look at the colon and keeps that index
    // inside the line.
    if (!continuation && i >= start && content_end - i > name_length && text.data[i + name_length] == ':' &&
        text.compare_at(i, name_length, name, false) == 0) {
      int stop = next;
      while (stop < text.length && (text.data[stop] == ' ' || text.data[stop] == '\t')) {
        int ce;
        stop = line_end(text, stop, &ce);
      }
      start = i;
      end = stop;
      return true;
    }
    i = next;
  }
  return false;
}

bool mail_has_header(const String& text, const char* name) {
  int start = 0, end = 0;
  return mail_header_find(text, name, start, end);
}

void mail_headers_remove(String& text, const char* name, ...) {
  va_list args;
  va_start(args, name);
  for (const char* n = name; n; n = va_arg(args, const char*)) {
    // start stays where the last header was removed. The following text has moved up to that
    // place, so a second header of the same name directly behind it is found too.
    int start = 0, end = 0;
    while (mail_header_find(text, n, start, end)) text.replace(start, end - start, "", 0);
  }
  va_end(args);
}

// ---- the header writer ----

void mime_header_write(String& out, const char* name, const String& value, const char* charset,
                       bool explicit_charset, bool header_8bit_ok) {
  if (!name || !*name) return;
  for (const char* p = name; *p; p++)
    if (*p == ' ') return;
  bool blank = true;
  for (int i = 0; i < value.length && blank; i++) blank = is_blank_byte(value.data[i]);
  if (blank) return;

  String v(value);
  bool needs_encoding = explicit_charset;
  for (int i = 0; i < v.length; i++) {
    unsigned char c = static_cast<unsigned char>(v.data[i]);
    // Line breaks become blanks, so a value cannot begin a header line of its own. This must come
    // before fold_long_line, whose inserted breaks have to stay.
    if (c == 0 || c == '\t' || c == '\r' || c == '\n') v.data[i] = ' ';
    else if (c < 0x20) needs_encoding = true;
    else if (c >= 0x80 && !header_8bit_ok) needs_encoding = true;
  }

  String line(name);
  line.append(": ", 2);
  // Addresses must stay readable to mail servers, so only the text between them is encoded.
  // Priority is written plain even when an encoding was asked for.
  if (needs_encoding && !String(name).equals_nocase("Priority")) {
    int pending = 0, search = 0;
    int start = 0, end = 0;
    while (search < v.length) {
      start = search;
      if (!find_email_address(v.data, v.length, start, end, EMAIL_FIND_SKIP_QUOTED)) break;
      // end is the address's last byte, so b starts one past it. Both borders then widen over
      // blanks, brackets and semicolons: in "Name <address>" the name becomes a word and "
      // <address>" is copied as it is.
      int a = start, b = end + 1;
      while (a > pending && (v.data[a - 1] == ' ' || v.data[a - 1] == '<' || v.data[a - 1] == ';')) a--;
      while (b < v.length && (v.data[b] == ' ' || v.data[b] == '>' || v.data[b] == ';')) b++;
      encode_pieces(line, v.data + pending, a - pending, charset);
      line.append(v.data + a, b - a);
      // b lies behind the address, so each turn moves forward, and the text up to the next address
      // is encoded once.
      pending = search = b;
    }
    encode_pieces(line, v.data + pending, v.length - pending, charset);
  } else {
    line.append(v);
  }
  // Folding comes last because encoding changes the length and the field name counts too.
  fold_long_line(line);
  out.append(line);
  out.append("\r\n", 2);
}
