// Composing an EmailMessage into RFC 5322 text with MIME parts.
//
// Structure, outermost first, each only when needed: multipart/mixed
// (attachments), multipart/related (HTML with embedded parts),
// multipart/alternative (text and HTML). Boundaries are made in that order.
// The ZIP archive of zip_name lives in a temporary file that is deleted on
// every path; its password is never recorded.
#include <cmath>

#include "qx/containers/deque.h"
#include "qx/core/charset_names.h"
#include "qx/core/codepage.h"
#include "qx/core/html_text.h"
#include "qx/core/random.h"
#include "qx/core/time_zone.h"
#include "qx/core/zip_writer.h"
#include "qx/net/email_message.h"
#include "qx/net/mime_parts.h"
#include "qx/system/file_errors.h"
#include "qx/system/file_ops.h"
#include "qx/system/file_spec_list.h"
#include "qx/system/file_transfer.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"

namespace {

uint32_t random_u32() { return static_cast<uint32_t>(random_next64() >> 32); }

const char* transfer_encoding_line(int encoding) {
  switch (encoding) {
    case MAIL_ENCODING_7BIT: return "Content-Transfer-Encoding: 7bit\r\n";
    case MAIL_ENCODING_8BIT: return "Content-Transfer-Encoding: 8bit\r\n";
    case MAIL_ENCODING_BASE64: return "Content-Transfer-Encoding: base64\r\n";
    default: return "Content-Transfer-Encoding: quoted-printable\r\n";
  }
}

// The body in its transfer encoding; with seven_bit, 7bit replaces every byte
// from 0x80 by 0x7F.
String body_encode(const String& body, int encoding, bool seven_bit) {
  String s(body);
  switch (encoding) {
    case MAIL_ENCODING_7BIT:
      if (seven_bit)
        for (int i = 0; i < s.length; i++)
          if (static_cast<unsigned char>(s.data[i]) >= 0x80) s.data[i] = 0x7F;
      break;
    case MAIL_ENCODING_8BIT: break;
    case MAIL_ENCODING_BASE64: s.base64_encode(true); break;
    default: s.quoted_printable_encode(false); break;
  }
  return s;
}

void multipart_open(String& out, const char* kind, const String& boundary, bool preamble) {
  out.append("Content-Type: multipart/");
  out.append(kind);
  out.append(";\r\n\tboundary=\"");
  out.append(boundary);
  out.append("\"\r\n\r\n");
  out.append(preamble ? "This is a multi-part message in MIME format.\r\n\r\n--" : "\r\n--");
  out.append(boundary);
  out.append("\r\n");
}

void boundary_close(String& out, const String& boundary) {
  out.append("\r\n--");
  out.append(boundary);
  out.append("--\r\n");
}

String lower(const String& s) {
  String t(s);
  t.to_lower_ascii();
  return t;
}

String utf16_to_utf8(const String& wide) {
  String s;
  wide_to_multibyte_str(wide, s, CODEPAGE_UTF8);
  return s;
}

// Deletes the temporary archive when the composition leaves, on every path.
struct TempArchive {
  String path;
  ~TempArchive() {
    if (!path.is_empty()) file_delete(path, 0);
  }
};

// The output's room: the bodies, the embedded parts and the attachments (a
// quarter of them when they go into the archive), grown by base64's third.
void output_reserve(EmailMessage& m, String& out) {
  double estimate = 0;
  for (const ConstructedAttachment& c : m.constructed) estimate += c.data.length;
  if (!m.zip_name.is_empty()) estimate /= 4;
  estimate += m.html.length + m.text.length;
  for (const InlinePart& part : m.inline_parts)
    estimate += part.image && part.image->get() ? part.image->get()->size() : part.data.length;
  double room = 10000 + 1.33 * estimate;
  out.reserve_empty(room > 1.5e9 ? 1500000000 : static_cast<int>(room));
}

// The header lines, in their order, with the extra headers last; display
// text in the header charset (the ANSI code page's unless one is given).
void headers_write(EmailMessage& m, String& out) {
  bool explicit_charset = !m.header_charset.is_empty();
  String charset(m.header_charset);
  if (charset.is_empty()) {
    const char* ansi = ansi_codepage_canonical_name();
    charset.assign(ansi && *ansi ? ansi : "windows-1252");
  }
  auto header = [&](const char* name, const String& value) {
    mime_header_write(out, name, value, charset.c_str(), explicit_charset, m.header_8bit_ok);
  };
  header("Reply-To", m.reply_to);
  header("From", m.from);
  if (!m.no_to_header) header("To", m.to);
  header("CC", m.cc);
  header("BCC", m.bcc);
  header("Subject", m.subject);
  if (!mail_has_header(m.extra_headers, "Date")) {
    out.append("Date: ");
    out.append(format_mail_date_now());
    out.append("\r\n");
  }
  if (m.include_message_id) header("Message-ID", m.message_id());
  out.append("MIME-Version: 1.0\r\n");
  if (!m.expires.date.is_null()) {
    out.append("Expires: ");
    out.append(m.expires.to_text());
    out.append("\r\n");
  }
  header("Disposition-Notification-To", m.disposition_notification_to);
  header("List-Unsubscribe", m.list_unsubscribe_value());
  Deque<String> lines;
  m.extra_headers.split(lines, "\r\n");
  for (const String& line : lines) {
    int colon = line.find_char(':');
    if (colon < 0 || colon >= line.length) continue;
    String name = line.substr(0, colon);
    String value = line.substr(colon + 1, line.length - colon - 1);
    value.trim_left(" ");
    header(name.c_str(), value);
  }
}

// Lists the files embedded in the HTML body and opens multipart/related
// when there are parts to embed (or the message forces it); the related
// boundary, empty when not opened.
String related_open(EmailMessage& m, String& out, MimeBoundaries& boundaries, Deque<String>& embedded_files) {
  String errors;
  expand_file_specification_list(m.embedded, embedded_files, m.embedded_base, &errors, nullptr, nullptr,
                                 FILESPEC_NO_MESSAGE_PUMP);
  if (!errors.is_empty()) m.transcript_format(">HTML embedded files errors:\r\n%s", errors.c_str());
  String related;
  if (embedded_files.count > 0 || m.inline_parts.count > 0 || m.force_related) {
    related = boundaries.next();
    multipart_open(out, "related", related, false);
  }
  return related;
}

void text_part_write(const EmailMessage& m, String& out) {
  String encoded = body_encode(m.text, m.text_encoding, true);
  out.append("Content-Type: text/");
  out.append(m.text_subtype == MAIL_TEXT_ENRICHED ? "enriched" : "plain");
  if (!m.text_charset.is_blank()) {
    out.append(";\r\n\tcharset=\"");
    out.append(lower(m.text_charset));
    out.append("\"");
  }
  out.append("\r\n");
  out.append(transfer_encoding_line(m.text_encoding));
  out.append("\r\n");
  out.append(encoded);
}

// The HTML part, after the text part within multipart/alternative (closed
// here) when there is one.
void html_part_write(const EmailMessage& m, String& out, const String& alternative) {
  if (!alternative.is_empty()) {
    out.append("\r\n--");
    out.append(alternative);
    out.append("\r\n");
  }
  out.append("Content-Type: text/html");
  if (!m.html_charset.is_empty()) {
    String cs = m.html_charset.equals_nocase("(Auto)") ? find_meta_charset(m.html) : m.html_charset;
    if (!cs.is_empty()) {
      out.append(";\r\n\tcharset=\"");
      out.append(lower(cs));
      out.append("\"");
    }
  }
  out.append("\r\n");
  out.append(transfer_encoding_line(m.html_encoding));
  out.append("\r\n");
  out.append(body_encode(m.html, m.html_encoding, false));
  if (!alternative.is_empty()) boundary_close(out, alternative);
}

// The embedded files (those an inline part of the same name replaces left
// out), then the inline parts; false when an embedded file cannot be read.
bool embedded_parts_write(EmailMessage& m, String& out, Deque<String>& embedded_files,
                          const String& related) {
  for (const String& file : embedded_files) {
    String name = path_name_part(file);
    if (m.embedded_names_w) name = path_from_wide(path_name_part_w(path_to_wide(file)));
    bool replaced = false;
    for (const InlinePart& part : m.inline_parts) {
      String bytes;
      if (part.name.equals_nocase_str(name) && part.bytes(bytes)) replaced = true;
    }
    if (replaced) continue;
    String data;
    if (file_load(file, data) != 0) {
      m.transcript_format(">Failed to load HTML embedded file: %s\r\n", file.c_str());
      return false;
    }
    mime_inline_part_write(out, name, data, related, String(), m.content_location_base);
  }
  for (const InlinePart& part : m.inline_parts) {
    String bytes;
    if (part.bytes(bytes))
      mime_inline_part_write(out, part.name, bytes, related, part.content_id, m.content_location_base);
  }
  return true;
}

// The attachments, each a part under the mixed boundary, or all of them
// gathered into the ZIP archive of zip_name that then goes out as one part.
// The archive's temporary file lives as long as the writer.
class AttachmentWriter {
 public:
  AttachmentWriter(EmailMessage& m, String& out, const String& mixed) : m_(m), out_(out), mixed_(mixed) {}

  // Creates the archive when the message asks for one; without it the
  // attachments go out one by one.
  void archive_open() {
    if (m_.zip_name.is_empty()) return;
    archive_.path = temp_file_name(String(), String(), 0);
    zip_.password = m_.zip_password;
    zipping_ = !archive_.path.is_empty() && zip_.create(archive_.path, nullptr);
    if (!zipping_) {
      m_.zip_name.clear();
      m_.transcript_add_raw(">Failed to create temporary zip file.\r\n");
    }
  }

  // Attachments named by path text.
  void listed_files() {
    if (m_.attachments.is_empty()) return;
    Deque<String> files;
    String errors;
    expand_file_specification_list(m_.attachments, files, m_.attach_base, &errors, nullptr, nullptr,
                                   FILESPEC_NO_MESSAGE_PUMP);
    if (!errors.is_empty()) m_.transcript_format(">Attached files errors:\r\n%s", errors.c_str());
    for (const String& file : files) {
      if (zipping_) {
        if (!zip_.add_file(file, ZIP_ADD_NAME_ONLY, String()))
          m_.transcript_format(">Failed to zip attachment: %s\r\n", file.c_str());
        continue;
      }
      String data;
      if (file_load(file, data) != 0) {
        m_.transcript_format(">Failed to load attachment: %s\r\n", file.c_str());
        continue;
      }
      mime_attachment_write(out_, path_name_part(file), data, mixed_, nullptr, nullptr, nullptr);
    }
  }

  // Attachments named in UTF-16.
  void listed_files_w() {
    if (m_.attachments_w.is_empty()) return;
    Deque<String> files;
    String errors;
    expand_file_specification_list_w(m_.attachments_w, files, m_.attach_base_w, &errors, nullptr, nullptr,
                                     FILESPEC_NO_MESSAGE_PUMP);
    if (!errors.is_empty()) m_.transcript_format(">Attached files errors:\r\n%s", utf16_to_utf8(errors).c_str());
    for (const String& file : files) {
      if (zipping_) {
        if (!zip_.add_file(file, ZIP_ADD_NAME_ONLY | ZIP_ADD_WIDE_PATHS, String()))
          m_.transcript_format(">Failed to zip attachment: %s\r\n", utf16_to_utf8(file).c_str());
        continue;
      }
      String data;
      if (file_load_w(file, data) != 0) {
        m_.transcript_format(">Failed to load attachment: %s\r\n", utf16_to_utf8(file).c_str());
        continue;
      }
      mime_attachment_write_w(out_, path_name_part_w(file), data, mixed_, nullptr, nullptr, nullptr);
    }
  }

  // Attachments built in memory.
  void constructed_parts() {
    for (const ConstructedAttachment& c : m_.constructed) {
      String name(c.name);
      name.trim_left_whitespace();
      name.trim_right_whitespace();
      if (zipping_) {
        String data;
        if (c.charset.equals_nocase("utf-8")) data.assign("\xEF\xBB\xBF", 3);
        data.append(c.data);
        if (!zip_.add_buffer(data.data, data.length, name.c_str()))
          m_.transcript_format(">Failed to zip constructed attachment: %s\r\n", name.c_str());
        continue;
      }
      mime_attachment_write(out_, name, c.data, mixed_, c.content_id.c_str(), c.content_type.c_str(),
                            c.charset.c_str());
    }
  }

  // The archive, when it holds anything, as one attachment.
  void archive_attach() {
    if (!zipping_) return;
    int entries = zip_.entries;
    zip_.close();
    if (entries <= 0) return;
    String data;
    int code = file_load(archive_.path, data);
    if (code != 0)
      m_.transcript_format(">Failed to load zip file: %s\r\n", file_error_text(code));
    else
      mime_attachment_write(out_, m_.zip_name, data, mixed_, nullptr, nullptr, nullptr);
  }

 private:
  EmailMessage& m_;
  String& out_;
  const String& mixed_;
  ZipWriter zip_;
  TempArchive archive_;
  bool zipping_ = false;
};

}  // namespace

bool EmailMessage::compose() {
  // 1. A complete text goes out as it is.
  if (!raw_text.is_empty()) {
    composed_text = raw_text;
    return true;
  }

  // 2. Boundaries.
  MimeBoundaries boundaries;
  uint32_t s1 = random_u32();
  uint32_t s2 = random_u32();
  boundaries.suffix.format_set("_%08X.%08X", s1, s2);

  // 3. - 11. The output, sized for the estimate, and the header lines.
  String out;
  output_reserve(*this, out);
  headers_write(*this, out);

  // 12. - 14. multipart/mixed, multipart/related, multipart/alternative.
  String mixed;
  if (!attachments.is_empty() || !attachments_w.is_empty() || constructed.count > 0) {
    mixed = boundaries.next();
    multipart_open(out, "mixed", mixed, true);
  }
  bool has_html = !html.is_blank();
  bool has_text = !text.is_blank();
  Deque<String> embedded_files;
  String related;
  if (has_html) related = related_open(*this, out, boundaries, embedded_files);
  String alternative;
  if (force_alternative || (has_text && has_html)) {
    alternative = boundaries.next();
    multipart_open(out, "alternative", alternative, false);
  }

  // 15. - 16. The text part, the HTML part and the embedded parts.
  if (has_text) text_part_write(*this, out);
  if (has_html) {
    html_part_write(*this, out, alternative);
    if (!related.is_empty() && (embedded_files.count > 0 || inline_parts.count > 0) &&
        !embedded_parts_write(*this, out, embedded_files, related))
      return false;
    if (!related.is_empty()) boundary_close(out, related);
  }

  // 17. - 21. The attachments, or their archive as one attachment.
  AttachmentWriter attachments_out(*this, out, mixed);
  attachments_out.archive_open();
  attachments_out.listed_files();
  attachments_out.listed_files_w();
  attachments_out.constructed_parts();
  attachments_out.archive_attach();

  // 22. - 23.
  if (!mixed.is_empty()) boundary_close(out, mixed);
  out.to_crlf();
  composed_text.take(out);
  composed_text.compact();
  return true;
}
