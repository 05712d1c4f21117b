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

#include <cstddef>

#include "qx/core/string.h"

// One argument of a checked format. A text argument borrows the text of a
// String the caller keeps until the text is formatted, or of a literal: it
// cannot be made from a temporary String (those overloads are deleted), nor
// from a bare pointer, whose owner the compiler could not check (there is
// no overload for one).
struct FormatArgument {
  enum Kind { NUMBER, TEXT, CHARACTER };
  const Kind kind;
  const int number;
  const wchar_t* const text;
  const wchar_t character;

  static FormatArgument of(int n) { return {NUMBER, n, nullptr, 0}; }
  static FormatArgument of(const String& t) { return {TEXT, 0, t.c_str_w(), 0}; }
  static FormatArgument of(String&&) = delete;
  static FormatArgument of(const String&&) = delete;
  template <size_t N>
  static FormatArgument of(const wchar_t (&literal)[N]) {
    return {TEXT, 0, literal, 0};
  }
  static FormatArgument of_char(wchar_t c) { return {CHARACTER, 0, nullptr, c}; }

 private:
  // Only the makers above fill an argument.
  constexpr FormatArgument(Kind k, int n, const wchar_t* t, wchar_t c) : kind(k), number(n), text(t), character(c) {}
};

// UTF-16 format and result.
String format_checked_w(const String& format_w, const FormatArgument* arguments, int count);
