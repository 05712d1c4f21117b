// System error texts and the thread's last error.
#pragma once

#include <cstdint>

class String;

// 0: empty; 86: "Incorrect password."; otherwise the system's text in the
// user's language with white space trimmed from the end.
void system_error_text_w(uint32_t code, String& out);
String system_error_text_w(uint32_t code);
// The same in the ANSI code page, '?' for characters it lacks.
String system_error_text(uint32_t code);
String last_error_text();
String last_error_text_w();
int last_error_set(uint32_t code);  // returns 0
void last_error_clear();
void set_invalid_parameter_error();  // 87
