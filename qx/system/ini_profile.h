// Private-profile wrappers: single reads and writes of one INI key through
// the system's profile functions, in their UTF-16 form.
//
// Section, key and value texts are 8-bit C strings in the ANSI code page; the
// file is a framework path text (ANSI, or '|' + UTF-8), converted to UTF-16
// before every call; an empty file name means the system's "WIN.INI". Reads
// go through a buffer of 4096 UTF-16 units (longer values are cut to 4095)
// and come back as ANSI text, '?' standing for characters it lacks.
//
// Percent escaping: every byte below 32, '%', '"' and '\'' is written as '%'
// and two upper-case hex digits. Failures show nothing: reads give the
// default, writes give the system's success.
#pragma once

#include "qx/core/string.h"

String ini_read_string(const char* section, const char* key, const char* default_text, const String& file);
// True when the key is present (an empty value counts); the value goes to
// out when out is given, whole however long. False for an empty section or
// key.
bool ini_read_string_if_present(String* out, const char* section, const char* key, const String& file);
// ini_read_string_if_present, then percent-decoding of the value.
bool ini_read_escaped_string(String* out, const char* section, const char* key, const String& file);
int ini_read_int(const char* section, const char* key, int default_value, const String& file);
// True when the text equals "1" exactly.
bool ini_read_bool(const char* section, const char* key, bool default_value, const String& file);

// A null value deletes the key.
bool ini_write_string(const char* section, const char* key, const char* value, const String& file);
bool ini_delete_key(const char* section, const char* key, const String& file);
bool ini_write_bool(const char* section, const char* key, bool value, const String& file);
bool ini_write_int(const char* section, const char* key, int value, const String& file);
// Percent-encodes the value; quotes it when it begins or ends with white
// space (the reader removes the quotes again).
bool ini_write_escaped_string(const char* section, const char* key, const char* value, const String& file);

// Makes the system drop its cached copy of the file (UTF-16 name).
void ini_flush_cache(const String& file_w);

// '%' + two hex digits becomes that byte; the scan resumes one byte after
// the '%', so a decoded '%' is not decoded again ("%2541" -> "%41").
void percent_decode_in_place(String& text);
void percent_encode_for_ini(String& text);
