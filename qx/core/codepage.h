// Code pages: conversion between byte text in a code page and UTF-16 text,
// byte-order marks, single characters, the pseudo code pages and the mapping
// between GDI font character sets and code pages.
//
// A code page is a plain int. 0 and -1 are the ANSI code page, 1 the OEM code
// page, 2 the Macintosh code page and 3 the thread's ANSI code page; the
// converters hand 0..3 to the system as they are and turn -1 into 0, while
// resolve_codepage() gives real numbers. 1200 and 1201 (UTF-16 LE / BE) never
// reach the system: their bytes are copied (and swapped for 1201). 20127
// (US-ASCII) is decoded as 1252, so bytes 0x80-0xFF still mean something.
//
// Every converter writes its result into `out`, which may be the source
// String itself. On failure `out` is empty, never half converted; an empty
// input succeeds with an empty `out`. A count of INT_MAX means: measure up to
// the first zero byte (zero unit for UTF-16 input).
//
// Characters the target code page cannot hold become the default character
// (or a best-fit look-alike unless CODEPAGE_NO_BEST_FIT is given). That is no
// failure; callers that must know (saving a file) pass `lost`, which switches
// best fit off and is set to true when any character was replaced.
#pragma once

#include <climits>

class String;
struct _cpinfoexW;
template <class T>
class Collection;

enum : int {
  CODEPAGE_ANSI = 0,
  CODEPAGE_OEM = 1,
  CODEPAGE_MAC = 2,
  CODEPAGE_THREAD_ANSI = 3,
  CODEPAGE_UTF16LE = 1200,
  CODEPAGE_UTF16BE = 1201,
  CODEPAGE_WINDOWS_1252 = 1252,
  CODEPAGE_US_ASCII = 20127,
  CODEPAGE_UTF7 = 65000,
  CODEPAGE_UTF8 = 65001,
};

// Flag bits of the UTF-16 to code page direction.
enum : unsigned {
  CODEPAGE_NO_BEST_FIT = 0x1,  // no look-alike replacements
};

// ---- byte text <-> UTF-16 ----
bool multibyte_to_wide(const char* bytes, int count, String& out, int codepage);
bool multibyte_to_wide_str(const String& source, String& out, int codepage);
bool wide_to_multibyte(const wchar_t* units, int count, String& out, int codepage,
                       const char* default_char = "?", unsigned flags = 0,
                       bool* lost = nullptr);
bool wide_to_multibyte_str(const String& source, String& out, int codepage,
                           const char* default_char = "?", unsigned flags = 0,
                           bool* lost = nullptr);

// Whether the code page reads the 128 ASCII bytes as themselves (and
// writes them back so): its ASCII text is the same characters in UTF-16.
bool codepage_keeps_ascii(int codepage);

// Bytes to UTF-16 honouring a leading FF FE, FE FF or EF BB BF; `codepage`
// serves when there is no mark.
bool decode_text_with_bom(const char* bytes, int count, String& out, int codepage);
bool decode_text_with_bom_str(const String& source, String& out, int codepage);
// Text that may start with a mark (UTF-16 LE, UTF-16 BE or UTF-8 bytes) to
// bytes of `codepage` without the mark; text without a mark is copied as is.
bool encode_text_with_bom(const String& source, String& out, int codepage,
                          const char* default_char = "?", unsigned flags = 0,
                          bool* lost = nullptr);
bool decode_utf7(const String& source, String& out);
// String::to_wide_if_ok on every String of a collection; false when any
// conversion failed (the others are still made).
bool list_to_wide(Collection<String>& list, bool already_wide, int codepage);

// One character each way; on failure the out value is '?' and false returns.
bool char_to_wide(unsigned char byte, wchar_t& out, int codepage);
bool wide_to_char(wchar_t unit, char& out, int codepage);

// ---- code pages and character sets ----
void resolve_codepage(int& codepage);
int mac_codepage();
int thread_ansi_codepage();
bool cp_info_ex_get(int codepage, _cpinfoexW* info);
String codepage_display_name(int codepage);    // UTF-16
String codepage_display_name_a(int codepage);  // ANSI code page
// GDI font character set (0 ANSI, 1 DEFAULT, 77 MAC, 255 OEM, ...; -1 unknown).
int charset_to_codepage(int charset);
int codepage_to_charset(int codepage);
int locale_ansi_codepage(unsigned long locale);
