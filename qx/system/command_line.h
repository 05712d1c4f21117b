// The program's command line (UTF-16) split into arguments and switches.
//
// An argument runs to the next white space (blank, tab, CR, LF) outside
// double quotes; a quoted run keeps its quotes and may sit inside an
// argument (abc"d e"f is one argument); two double quotes inside a quoted run
// stand for one. A switch starts with '/' or '-'.
#pragma once

class String;

// GetCommandLineW without the program path, leading white space trimmed.
String command_line_arguments();
// Removes the first argument from the text and returns it.
String command_line_take_first(String& text);
// When the text begins with '/' or '-': removes it and answers true.
bool is_command_line_switch(String& text);
// Fatal reports (exit code 1) of a bad argument; they do not return.
[[noreturn]] void fail_invalid_parameter(const String& text);
[[noreturn]] void fail_invalid_switch(const String& text);
