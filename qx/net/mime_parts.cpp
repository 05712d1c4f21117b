// MIME part writers.
#include "qx/net/mime_parts.h"

#include "qx/core/charset_names.h"
#include "qx/core/codepage.h"
#include "qx/net/email_message.h"
#include "qx/net/header_words.h"

namespace {

// A name fit to stand between double quotes.
String quotable(const String& name) {
  // A double quote would end the quoted value early and a CR or LF would start a new header line,
  // so all three are dropped instead of escaped: a"b.txt becomes ab.txt.
  String s(name);
  s.remove_chars("\"\r\n");
  return s;
}

// '|' + UTF-8 text to one "utf-8" B word.
String utf8_word(const String& marked) {
  // The caller has already seen the '|' at byte 0; here it is cut off so that it does not become
  // part of the encoded name.
  String bytes = marked.substr(1, marked.length - 1);
  header_word_encode(bytes, true, "utf-8");
  return bytes;
}

// '|' + UTF-8 text to UTF-16.
String marked_to_wide(const String& marked) {
  String wide;
  // Pointer and length both skip the marker, so the text must hold at least that one byte.
  multibyte_to_wide(marked.c_str() + 1, marked.length - 1, wide, CODEPAGE_UTF8);
  return wide;
}

String ansi_charset_name() {
  const char* name = ansi_codepage_canonical_name();
  return String(name && *name ? name : "windows-1252");
}

}  // namespace

// The counter is raised after formatting, so successive calls differ: counter 0 gives
// "----=_NextPart_000_0012" and counter 1 gives "----=_NextPart_001_0013", each followed by the
// suffix.
String MimeBoundaries::next() {
  String b = String::from_format("----=_NextPart_%03d_%04d", counter, counter + 12);
  b.append(suffix);
  counter++;
  return b;
}

String mime_base64_lines(const String& data) {
  String s(data);
  s.base64_encode(true);
  return s;
}

void mime_content_type_write(String& out, const String& name, const char* type, const char* charset) {
  String written = name.byte_at(0) == '|' ? utf8_word(name) : quotable(name);
  // The lookup uses the raw name, because a base64 word has no dot and would hide the extension.
  String t(type && *type ? type : mime_type_of_file(name.c_str()));
  out.append("Content-Type: ");
  out.append(t);
  out.append("; name=\"");
  // This second pass also covers the encoded word; a name that was already stripped passes
  // unchanged.
  out.append(quotable(written));
  out.append("\"");
  if (charset && *charset) {
    out.append("; charset=\"");
    out.append(quotable(String(charset)));
    out.append("\"");
  }
  out.append("\r\n");
}

void mime_attachment_write(String& out, const String& name, const String& data, const String& boundary,
                           const char* content_id, const char* type, const char* charset) {
  // The type is settled before the name is encoded. It is never empty from here on, so
  // mime_content_type_write does not look for an extension in the encoded name.
  String t(type && *type ? type : mime_type_of_file(name.c_str()));
  String cs(charset ? charset : "");
  // Only text types get a guessed charset; for other types an empty one stays empty and the
  // parameter is left out.
  if (cs.is_empty() && t.starts_with_nocase("text/")) {
    // This picks the label only; the bytes are encoded below as they came, with their mark. Text
    // without a recognised mark is labelled with the ANSI code page.
    switch (data.detect_bom()) {
      case 2: cs.assign("utf-16"); break;
      case 3: cs.assign("unicodeFFFE"); break;
      case 4: cs.assign("utf-8"); break;
      default: cs = ansi_charset_name(); break;
    }
  }
  String written(name);
  if (written.byte_at(0) == '|') header_encode_w(marked_to_wide(name), written);
  written = quotable(written);
  // In MIME the line break before the dashes belongs to the delimiter, not to the body of the
  // preceding part.
  out.append("\r\n--");
  out.append(boundary);
  out.append("\r\n");
  mime_content_type_write(out, written, t.c_str(), cs.c_str());
  out.append("Content-Transfer-Encoding: base64\r\n");
  out.append("Content-Disposition: attachment; filename=\"");
  out.append(written);
  out.append("\"\r\n");
  // The id goes out as given, without added angle brackets, unlike in mime_inline_part_write.
  if (content_id && *content_id) {
    String id(content_id);
    id.remove_chars("\r\n");
    out.append("Content-ID: ");
    out.append(id);
    out.append("\r\n");
  }
  out.append("\r\n");
  out.append(mime_base64_lines(data));
  out.append("\r\n");
}

void mime_attachment_write_w(String& out, const String& name_w, const String& data, const String& boundary,
                             const char* content_id, const char* type, const char* charset) {
  String name;
  header_encode_w(name_w, name);
  String t(type && *type ? type : "");
  // The extension has to be read from the unencoded name. Passing the result on as a type keeps
  // mime_attachment_write from searching the encoded name.
  if (t.is_empty()) {
    String ansi;
    wide_to_multibyte_str(name_w, ansi, CODEPAGE_ANSI);
    t.assign(mime_type_of_file(ansi.c_str()));
  }
  mime_attachment_write(out, name, data, boundary, content_id, t.c_str(), charset);
}

void mime_inline_part_write(String& out, const String& name, const String& data, const String& boundary,
                            const String& content_id, const String& content_location_base) {
  // The return comes before the first append, so a skipped part leaves no stray boundary in the
  // output.
  if (name.is_blank() || data.is_empty()) return;
  bool marked = name.byte_at(0) == '|';
  out.append("\r\n--");
  out.append(boundary);
  out.append("\r\n");
  mime_content_type_write(out, name, nullptr, nullptr);
  out.append("Content-Transfer-Encoding: base64\r\n");
  // Without an id the name serves as one: "logo.png" gives Content-ID <logo.png>. Either source
  // may carry the '|' marker, so the check below looks at the chosen text.
  String id(content_id.is_empty() ? name : content_id);
  id = id.byte_at(0) == '|' ? utf8_word(id) : id;
  id.remove_chars("\r\n");
  out.append("Content-ID: <");
  out.append(id);
  out.append(">\r\n");
  if (marked) {
    String escaped = name.substr(1, name.length - 1);
    escaped.percent_escape();
    // The extended filename* form names its charset in front of the percent-escaped UTF-8 bytes.
    out.append("Content-Disposition: inline; filename*=\"utf-8''");
    out.append(quotable(escaped));
    out.append("\"\r\n");
    // Base and name are joined without a separator, so the base has to end with its own.
    if (!content_location_base.is_empty()) {
      out.append("Content-Location: ");
      out.append(content_location_base);
      out.append(utf8_word(name));
      out.append("\r\n");
    }
  } else {
    out.append("Content-Disposition: inline; filename=\"");
    out.append(quotable(name));
    out.append("\"\r\n");
    if (!content_location_base.is_empty()) {
      out.append("Content-Location: ");
      out.append(content_location_base);
      out.append(quotable(name));
      out.append("\r\n");
    }
  }
  out.append("\r\n");
  out.append(mime_base64_lines(data));
  out.append("\r\n");
}
