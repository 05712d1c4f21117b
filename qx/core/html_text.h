// HTML text utilities: scanning HTML tag by tag (HTML_Tag), finding the
// character set a page declares, style attributes, plain text to HTML, file
// names safe for mail and web, and printing an HTML file through the
// system's HTML printing.
//
// Character references themselves are in qx/core/html_entities.h.
#pragma once

#include "qx/containers/hashtable.h"
#include "qx/core/string.h"

// One scanned tag. Names are lower-cased ASCII; a closing tag keeps its '/'
// ("/head"); a comment's name is its whole text from "!--".
class HTML_Tag {
 public:
  String name;
  HashTable<String, String> attributes;  // lower-cased name -> value
  bool self_closing = false;             // the tag ended in "/>"
  int start = -1;                        // index of the '<'; -1 when none was found

  HTML_Tag() { attributes.clear(21); }
  // Fills the tag from the text between '<' and '>'.
  void parse(const char* text);
  // The value of an attribute (name lower-cased first) or null.
  String* attribute_get(const char* name);
};

// From pos: `before` gets the text up to the next '<' (or the end), `tag`
// the text after '<' up to the next '>' (a comment: up to "-->", keeping its
// "--"), pos moves past it, *lt_pos (when given) gets the '<' index or -1.
// Without a '<' pos moves to the end and tag is left alone. False when pos
// is already at or beyond the end.
bool html_tag_span(const String& text, int& pos, String& before, String& tag, int* lt_pos);
// html_tag_span and HTML_Tag::parse; a missing tag leaves an empty tag with
// start -1.
bool find_next_html_tag(const String& text, int& pos, String& before, HTML_Tag& tag);
// The charset of a meta http-equiv Content-Type tag in the head, or empty.
String find_meta_charset(const String& html);

// Encloses the text in double quotes, or in apostrophes when it holds a
// double quote.
void quote_attribute_value(String& value);
// Appends a CSS declaration to a style text ("a: b; c: d").
void append_css_declaration(String& style, const char* declaration);

// Flags of text_to_html.
enum : unsigned {
  TEXT_HTML_NO_BODY = 0x1,
  TEXT_HTML_NO_HTML = 0x2,
  TEXT_HTML_ENCODED = 0x4,       // the text is HTML already
  TEXT_HTML_NO_URL_LINKS = 0x8,
  TEXT_HTML_PRE = 0x10,
  TEXT_HTML_PRE_WRAP = 0x20,
  TEXT_HTML_NO_MAIL_LINKS = 0x40,
  TEXT_HTML_LINK_LIMIT = 0x80,   // at most 100 links
  TEXT_HTML_UTF16 = 0x100,       // the text is UTF-16
  TEXT_HTML_DIV = 0x200,
  TEXT_HTML_NEW_WINDOW = 0x400,  // links get target="_blank"
  TEXT_HTML_MONOSPACED = 0x800,
  TEXT_HTML_BODY_STYLE = 0x1000, // with 0x800: the body keeps the style, with a margin
};
// Converts the text in place to an HTML page or fragment: encoded, spaces
// kept, URLs and mail addresses linked, wrapped as the flags say. The result
// is 8-bit (ASCII for UTF-16 input).
void text_to_html(String& text, unsigned flags, const char* style);

// Printing through the system's HTML printing: the command line
// "<system>\rundll32.exe" "<system>\mshtml.dll",PrintHTML "<path>" is
// started without waiting. False when it could not be started or the path
// holds a double quote.
bool print_html_file(const wchar_t* path);
bool print_html_file_a(const char* path);  // path in the ANSI code page
// The command line print_html_file starts (UTF-16); empty for a path with a
// double quote.
String print_html_command_w(const wchar_t* path);
// Starts a UTF-16 command line without waiting; true when it started.
using ProcessLauncher = bool (*)(const String& command_w);
// Replaces the launcher used by print_html_file (null: the system's process
// start) and returns the previous one. For tests.
ProcessLauncher print_html_launcher_set(ProcessLauncher launcher);
