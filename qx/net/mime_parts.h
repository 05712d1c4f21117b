// Writers of the MIME composer: boundaries, Content-Type lines, attachment
// parts and inline (embedded) parts, appended to the output text.
//
// Names written between double quotes (name=, filename=) lose '"', CR and
// LF; a name that begins with '|' is UTF-8 text and goes out as RFC 2047
// words.
#pragma once

#include "qx/core/string.h"

// Boundary counter and the message's suffix.
struct MimeBoundaries {
  int counter = 0;
  String suffix;  // "_%08X.%08X"
  // "----=_NextPart_%03d_%04d" (counter, counter + 12) + suffix; counter + 1.
  String next();
};

void mime_content_type_write(String& out, const String& name, const char* type, const char* charset);
// A base64 attachment part; an empty type comes from the name's extension,
// an empty charset of a text type from the data's byte-order mark.
void mime_attachment_write(String& out, const String& name, const String& data, const String& boundary,
                           const char* content_id, const char* type, const char* charset);
void mime_attachment_write_w(String& out, const String& name_w, const String& data, const String& boundary,
                             const char* content_id, const char* type, const char* charset);
// A base64 inline part; nothing for a blank name or empty data.
void mime_inline_part_write(String& out, const String& name, const String& data, const String& boundary,
                            const String& content_id, const String& content_location_base);
// Base64 with "\r\n" after every 72 characters.
String mime_base64_lines(const String& data);
