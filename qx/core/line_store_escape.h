// Escaping of texts for line-based stores (INI files, one value a line).
//
// The store's reader trims the line and ends it at a line break: the text
// travels with backslashes doubled and control bytes as \XX, and so do the
// blanks at either end (\20); String::unescape_hex reverses both.
#pragma once

class String;

void escape_for_line_store(String& text);
