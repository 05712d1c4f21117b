// Well-formed UTF-8 decoded to UTF-16 in one pass, without the system
// converter.
//
// Well-formed means: no overlong forms, no encoded surrogates, nothing
// above U+10FFFF, no sequence cut short or stray continuation byte. Such
// text has exactly one decoding, so the result is the system converter's;
// anything else is refused (-1) and left to the system converter, which
// substitutes as it always does. Runs of ASCII, most of any text, are
// widened a block at a time.
#pragma once

// The `count` bytes at `bytes` decoded into `out`, which has room for
// `count` units (no byte gives more than one unit). Answers the units of
// the text (0 for none); -1, the contents of `out` undefined, when the
// bytes are not well-formed UTF-8. Units beyond the answer, within the
// room, may be overwritten.
int utf8_widen_well_formed(const char* bytes, int count, wchar_t* out);
