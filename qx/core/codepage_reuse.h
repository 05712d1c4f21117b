// Conversions between byte text in a code page and UTF-16 text into a
// buffer the caller keeps from call to call (the rules of codepage.h).
//
// The result goes into `out`'s own block, which grows (by doubling) only
// when too small, so that a reused buffer does not allocate per call; bytes
// are widened in one pass of the system converter instead of two. `out`
// must not hold the source; an empty result keeps the block.
#pragma once

class String;

bool multibyte_to_wide_reuse(const char* bytes, int count, String& out, int codepage);
// The bytes widened straight into `out`, room for `count` units (no byte
// gives more than one), in one pass: plain ASCII in a code page that keeps
// it, well-formed UTF-8, or one call of the system converter. Answers the
// units written (the units multibyte_to_wide_reuse gives); -1 when the text
// does not convert so (the UTF-16 code pages, text the converter refuses),
// for multibyte_to_wide_reuse to convert as always.
int multibyte_to_wide_room(const char* bytes, int count, wchar_t* out, int codepage);
bool wide_to_multibyte_reuse(const wchar_t* units, int count, String& out, int codepage,
                             const char* default_char = "?", unsigned flags = 0, bool* lost = nullptr);
