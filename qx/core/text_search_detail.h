// Small shared pieces of the search, editing and scanner modules (not a
// public header): the ASCII word test of the scanners and set membership in
// which a zero character is never a member.
#pragma once

#include "qx/core/chars.h"
#include "qx/core/cstr.h"
#include "qx/core/wcstr.h"

namespace text_search_detail {

// ASCII letters, digits and the underscore.
inline bool is_word_char_ascii(int c) { return c == '_' || is_alnum_ascii(c); }

// Membership of a character in a C-string set (NUL never a member).
inline bool in_set(const char* set, int c) { return c != 0 && cstr_find_char(set, c) != nullptr; }
inline bool in_set_w(const wchar_t* set, int c) { return c != 0 && wcstr_find_char(set, c) != nullptr; }

}  // namespace text_search_detail
