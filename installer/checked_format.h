// Formatting texts that come from the setup script.
//
// A script text is used as a format with arguments the program supplies. The
// checked formatter honours a conversion only when it is %d, %i, %s or %c
// (with flags, width and precision) and the argument at that position is of
// the matching kind: a number for %d and %i, a text for %s, a character for
// %c. Every other conversion, %n included, and a conversion whose argument
// is missing or of another kind, is copied literally. "%%" is one "%".
// Conversions take the arguments in order, whether honoured or not.
#pragma once

#include "qx/core/string.h"

struct FormatArgument {
  enum Kind { NUMBER, TEXT, CHARACTER } kind;
  int number = 0;
  const wchar_t* text = nullptr;
  wchar_t character = 0;

  static FormatArgument of(int n) { return {NUMBER, n, nullptr, 0}; }
  static FormatArgument of(const wchar_t* t) { return {TEXT, 0, t, 0}; }
  static FormatArgument of_char(wchar_t c) { return {CHARACTER, 0, nullptr, c}; }
};

// UTF-16 format and result.
String format_checked_w(const String& format_w, const FormatArgument* arguments, int count);
