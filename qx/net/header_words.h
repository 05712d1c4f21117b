// RFC 2047 encoded words in mail headers: the UTF-16 header encoder, which
// keeps addresses and separators plain and turns only display text that is
// not ASCII into words. The word encoder and the decoder are the core's
// (qx/core/header_words.h).
#pragma once

#include "qx/core/header_words.h"
#include "qx/core/string.h"

// 8-bit header text from UTF-16 header text: addresses, brackets and
// separators plain (in the ANSI code page), display text that is not ASCII
// as "=?UTF-8?B?" words.
void header_encode_w(const String& text_w, String& out);
