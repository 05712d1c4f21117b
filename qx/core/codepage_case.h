// Letters and case of byte text in a code page, and the text transforms the
// edit box's case commands run.
//
// A byte is judged through its UTF-16 character in the given code page
// (0 when the code page gives none); a case change converts the new
// character back and keeps the byte when the code page cannot hold it.
// Text functions work in place on one pass over the bytes (count INT_MAX =
// measure up to the first zero byte) and return how many bytes they counted.
#pragma once

class String;

bool codepage_char_is_letter(unsigned char byte, int codepage);
bool codepage_char_is_lower(unsigned char byte, int codepage);
bool codepage_char_is_upper(unsigned char byte, int codepage);
unsigned char codepage_char_to_lower(unsigned char byte, int codepage);
unsigned char codepage_char_to_upper(unsigned char byte, int codepage);

// Counts the bytes that changed.
int codepage_text_to_lower(char* text, int count, int codepage);
int codepage_text_to_upper(char* text, int count, int codepage);
// Counts the cased letters met, changed or not.
int codepage_text_toggle_case(char* text, int count, int codepage);
// Words start after printable ASCII other than the apostrophe, CR and LF.
int codepage_text_to_title_case(char* text, int count, int codepage);
// Sentences start the text, follow a tab, CR or LF, or ". ", "? ", "! ".
int codepage_text_to_sentence_case(char* text, int count, int codepage);

// The same over a String's bytes (callbacks of the edit box's text commands).
int text_transform_lower(String& text, int codepage);
int text_transform_upper(String& text, int codepage);
int text_transform_toggle(String& text, int codepage);
int text_transform_title(String& text, int codepage);
int text_transform_sentence(String& text, int codepage);
// Reverses the characters of UTF-16 text, keeping surrogate pairs and
// characters the system joins with their combining marks whole; returns 0.
int text_transform_reverse_w(String& text);

// UTF-16 units of the character at p with the combining marks that follow
// it (0 at the terminating zero).
int utf16_char_units(const wchar_t* p);
