// Numbers in English words: amounts (plain, cheque, eighths, years, decimal
// digits) and ordinals ("Twenty First", "21st").
//
// Words are capitalised and separated by single spaces. Negative numbers
// start with "Negative ". String::from_ordinal_words and
// String::from_ordinal_number (string.h) return the ordinal forms as Strings.
#pragma once

#include "qx/core/string.h"

enum AmountWordsStyle {
  AMOUNT_WORDS_DIGITS = -1,  // "Two Point Zero Five"
  AMOUNT_WORDS_PLAIN = 0,    // the integer part only
  AMOUNT_WORDS_CHEQUE = 1,   // "... and 45/100", "... and No/100"
  AMOUNT_WORDS_EIGHTHS = 2,  // "... and Three Eighths", else "... and 300/1000"
  AMOUNT_WORDS_YEAR = 3,     // "Nineteen Oh Five", "Twenty Ten"
};

// Empty for infinity and NaN.
String amount_to_words(double x, int style);

// n as ordinal words ("First", "One Hundred Twelfth") into buffer, cut to
// size - 1 characters and always terminated when size > 0. Returns the full
// length of the words. 160 bytes hold every int.
int ordinal_words(int n, char* buffer, int size);
// n in decimal with "st", "nd", "rd" or "th" ("11th", "122nd") into buffer,
// cut like ordinal_words. Returns the full length. 16 bytes hold every int.
int ordinal_suffix_text(int n, char* buffer, int size);
