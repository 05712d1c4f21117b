// RFC 2047 encoded words: "=?" charset "?B?" or "?Q?" encoded text "?=".
//
// Encoding makes one word of a whole text (words are never split).
// Decoding turns every word of a header text back into UTF-16 text, the
// text around the words read in a given code page. The edit box's MIME
// header tools and the mail code both use these.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

// The longest header text header_decode takes.
constexpr int HEADER_DECODE_MAX_BYTES = 16384;

// Flag of header_decode: white space between adjacent words stays.
constexpr int HEADER_DECODE_KEEP_SPACE = 0x01;

// The whole text becomes one word in place (B or Q encoding); an empty text
// or one that already holds "=?" is left alone.
void header_word_encode(String& text, bool base64, const char* charset);
// UTF-16 text to UTF-8 ('?' for what cannot be mapped), then one B word of
// charset "utf-8".
void header_word_encode_utf8(String& text_w);
// Decodes every word; the text becomes UTF-16. False, text unchanged, when it
// holds no complete word or is longer than HEADER_DECODE_MAX_BYTES.
// charset_out (when given) receives the charset of the first word.
bool header_decode(String& text, int codepage, String* charset_out, int flags);
// header_decode with code page 1252 (the edit box's text tool); returns 0.
int header_decode_transform(String& text, int flags);
