// Path text: the framework's 8-bit form of file names, and its conversions.
//
// Path text is a String of 8-bit characters: either text in a code page
// (normally the ANSI code page) or the marker '|' followed by the path in
// UTF-8, used when the name does not fit the code page. '|' never occurs in
// a real path, so the marker is unambiguous. Every system call receives the
// UTF-16 form; every file operation has a path-text form and a UTF-16 form
// (suffix _w).
//
// Code pages: -1 and 0 (CP_ACP) both mean the ANSI code page.
#pragma once

#include "qx/core/string.h"

// Path text to UTF-16: UTF-8 after a leading '|', else the given code page.
String path_to_wide(const String& path, int code_page = 0);
String path_to_wide(const char* path, int code_page = 0);
void path_to_wide_in_place(String& path, int code_page = 0);

// UTF-16 to path text: pure ASCII is narrowed unchanged; otherwise, when a
// code page is given (not -1) and the text survives the round trip through
// it, that code page's bytes; otherwise '|' and UTF-8.
String path_from_wide(const String& path_w, int code_page = 0);
String path_from_wide(const wchar_t* path_w, int code_page = 0);
void path_from_wide_in_place(String& path, int code_page = 0);

// Every line of a UTF-16 list of paths converted to path text; the line
// breaks are kept.
String path_lines_from_wide(const String& text_w, int code_page = 0);

// '|' and the UTF-8 form of path text (unchanged when it already has the
// marker); used when a marked and an unmarked text are joined.
String path_text_to_marked(const String& path);

// The program's own file.
String program_folder_w();
String program_folder();
String program_file_name_w();
// Upper-case drive letter of the program's path; 0 when it has none.
char program_drive_letter();
// path_join of the program's folder and a name (path text).
String program_folder_file(const char* name);
