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

  // 3. The output, sized for the estimate.
  double estimate = 0;
  for (const ConstructedAttachment& c : constructed) estimate += c.data.length;
  if (!zip_name.is_empty()) estimate /= 4;
  estimate += html.length + text.length;
  for (const InlinePart& part : inline_parts)
    estimate += part.image && part.image->get() ? part.image->get()->size() : part.data.length;
  String out;
  double room = 10000 + 1.33 * estimate;
  out.reserve_empty(room > 1.5e9 ? 1500000000 : static_cast<int>(room));

  // 4. The charset of header words.
  bool explicit_charset = !header_charset.is_empty();
  String charset(header_charset);
  if (charset.is_empty()) {
    const char* ansi = ansi_codepage_canonical_name();
    charset.assign(ansi && *ansi ? ansi : "windows-1252");
  }
  auto header = [&](const char* name, const String& value) {
    mime_header_write(out, name, value, charset.c_str(), explicit_charset, header_8bit_ok);
  };

  // 5. - 11. The header lines.
  header("Reply-To", reply_to);
  header("From", from);
  if (!no_to_header) header("To", to);
  header("CC", cc);
  header("BCC", bcc);
  header("Subject", subject);
  if (!mail_has_header(extra_headers, "Date")) {
    out.append("Date: ");
    out.append(format_mail_date_now());
    out.append("\r\n");
  }
  if (include_message_id) header("Message-ID", message_id());
  out.append("MIME-Version: 1.0\r\n");
  if (!expires.date.is_null()) {
    out.append("Expires: ");
    out.append(expires.to_text());
    out.append("\r\n");
  }
  header("Disposition-Notification-To", disposition_notification_to);
  header("List-Unsubscribe", list_unsubscribe_value());
  {
    Deque<String> lines;
    extra_headers.split(lines, "\r\n");
    for (const String& line : lines) {
      int colon = line.find_char(':');
      if (colon < 0 || colon >= line.length) continue;
      String name = line.substr(0, colon);
      String value = line.substr(colon + 1, line.length - colon - 1);
      value.trim_left(" ");
      header(name.c_str(), value);
    }
  }

  // 12. multipart/mixed.
  String mixed;
  if (!attachments.is_empty() || !attachments_w.is_empty() || constructed.count > 0) {
    mixed = boundaries.next();
    multipart_open(out, "mixed", mixed, true);
  }

  // 13. multipart/related.
  bool has_html = !html.is_blank();
  bool has_text = !text.is_blank();
  Deque<String> embedded_files;
  String related;
  if (has_html) {
    String errors;
    expand_file_specification_list(embedded, embedded_files, embedded_base, &errors, nullptr, nullptr,
                                   FILESPEC_NO_MESSAGE_PUMP);
    if (!errors.is_empty()) transcript_format(">HTML embedded files errors:\r\n%s", errors.c_str());
    if (embedded_files.count > 0 || inline_parts.count > 0 || force_related) {
      related = boundaries.next();
      multipart_open(out, "related", related, false);
    }
  }

  // 14. multipart/alternative.
  String alternative;
  if (force_alternative || (has_text && has_html)) {
    alternative = boundaries.next();
    multipart_open(out, "alternative", alternative, false);
  }

  // 15. The text part.
  if (has_text) {
    String encoded = body_encode(text, text_encoding, true);
    out.append("Content-Type: text/");
    out.append(text_subtype == MAIL_TEXT_ENRICHED ? "enriched" : "plain");
    if (!text_charset.is_blank()) {
      out.append(";\r\n\tcharset=\"");
      out.append(lower(text_charset));
      out.append("\"");
    }
    out.append("\r\n");
    out.append(transfer_encoding_line(text_encoding));
    out.append("\r\n");
    out.append(encoded);
  }

  // 16. The HTML part and the embedded parts.
  if (has_html) {
    if (!alternative.is_empty()) {
      out.append("\r\n--");
      out.append(alternative);
      out.append("\r\n");
    }
    out.append("Content-Type: text/html");
    if (!html_charset.is_empty()) {
      String cs = html_charset.equals_nocase("(Auto)") ? find_meta_charset(html) : html_charset;
      if (!cs.is_empty()) {
        out.append(";\r\n\tcharset=\"");
        out.append(lower(cs));
        out.append("\"");
      }
    }
    out.append("\r\n");
    out.append(transfer_encoding_line(html_encoding));
    out.append("\r\n");
    out.append(body_encode(html, html_encoding, false));
    if (!alternative.is_empty()) boundary_close(out, alternative);

    if (!related.is_empty() && (embedded_files.count > 0 || inline_parts.count > 0)) {
      for (const String& file : embedded_files) {
        String name = path_name_part(file);
        if (embedded_names_w) name = path_from_wide(path_name_part_w(path_to_wide(file)));
        bool replaced = false;
        for (const InlinePart& part : inline_parts) {
          String bytes;
          if (part.name.equals_nocase_str(name) && part.bytes(bytes)) replaced = true;
        }
        if (replaced) continue;
        String data;
        if (file_load(file, data) != 0) {
          transcript_format(">Failed to load HTML embedded file: %s\r\n", file.c_str());
          return false;
        }
        mime_inline_part_write(out, name, data, related, String(), content_location_base);
      }
      for (const InlinePart& part : inline_parts) {
        String bytes;
        if (part.bytes(bytes))
          mime_inline_part_write(out, part.name, bytes, related, part.content_id, content_location_base);
      }
    }
    if (!related.is_empty()) boundary_close(out, related);
  }

  // 17. The archive of all attachments.
  ZipWriter zip;
  TempArchive archive;
  bool zipping = false;
  if (!zip_name.is_empty()) {
    archive.path = temp_file_name(String(), String(), 0);
    zip.password = zip_password;
    zipping = !archive.path.is_empty() && zip.create(archive.path, nullptr);
    if (!zipping) {
      zip_name.clear();
      transcript_add_raw(">Failed to create temporary zip file.\r\n");
    }
  }

  // 18. Attachments named by path text.
  if (!attachments.is_empty()) {
    Deque<String> files;
    String errors;
    expand_file_specification_list(attachments, files, attach_base, &errors, nullptr, nullptr,
                                   FILESPEC_NO_MESSAGE_PUMP);
    if (!errors.is_empty()) transcript_format(">Attached files errors:\r\n%s", errors.c_str());
    for (const String& file : files) {
      if (zipping) {
        if (!zip.add_file(file, ZIP_ADD_NAME_ONLY, String()))
          transcript_format(">Failed to zip attachment: %s\r\n", file.c_str());
        continue;
      }
      String data;
      if (file_load(file, data) != 0) {
        transcript_format(">Failed to load attachment: %s\r\n", file.c_str());
        continue;
      }
      mime_attachment_write(out, path_name_part(file), data, mixed, nullptr, nullptr, nullptr);
    }
  }

  // 19. Attachments named in UTF-16.
  if (!attachments_w.is_empty()) {
    Deque<String> files;
    String errors;
    expand_file_specification_list_w(attachments_w, files, attach_base_w, &errors, nullptr, nullptr,
                                     FILESPEC_NO_MESSAGE_PUMP);
    if (!errors.is_empty()) transcript_format(">Attached files errors:\r\n%s", utf16_to_utf8(errors).c_str());
    for (const String& file : files) {
      if (zipping) {
        if (!zip.add_file(file, ZIP_ADD_NAME_ONLY | ZIP_ADD_WIDE_PATHS, String()))
          transcript_format(">Failed to zip attachment: %s\r\n", utf16_to_utf8(file).c_str());
        continue;
      }
      String data;
      if (file_load_w(file, data) != 0) {
        transcript_format(">Failed to load attachment: %s\r\n", utf16_to_utf8(file).c_str());
        continue;
      }
      mime_attachment_write_w(out, path_name_part_w(file), data, mixed, nullptr, nullptr, nullptr);
    }
  }

  // 20. Attachments built in memory.
  for (const ConstructedAttachment& c : constructed) {
    String name(c.name);
    name.trim_left_whitespace();
    name.trim_right_whitespace();
    if (zipping) {
      String data;
      if (c.charset.equals_nocase("utf-8")) data.assign("\xEF\xBB\xBF", 3);
      data.append(c.data);
      if (!zip.add_buffer(data.data, data.length, name.c_str()))
        transcript_format(">Failed to zip constructed attachment: %s\r\n", name.c_str());
      continue;
    }
    mime_attachment_write(out, name, c.data, mixed, c.content_id.c_str(), c.content_type.c_str(),
                          c.charset.c_str());
  }

  // 21. The archive as one attachment.
  if (zipping) {
    int entries = zip.entries;
    zip.close();
    if (entries > 0) {
      String data;
      int code = file_load(archive.path, data);
      if (code != 0)
        transcript_format(">Failed to load zip file: %s\r\n", file_error_text(code));
      else
        mime_attachment_write(out, zip_name, data, mixed, nullptr, nullptr, nullptr);
    }
  }

  // 22. - 23.
  if (!mixed.is_empty()) boundary_close(out, mixed);
  out.to_crlf();
  composed_text.take(out);
  composed_text.compact();
  return true;
}
