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
bool wide_to_multibyte_reuse(const wchar_t* units, int count, String& out, int codepage,
                             const char* default_char = "?", unsigned flags = 0, bool* lost = nullptr);
